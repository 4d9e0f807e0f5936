#include "panes/advanced/ccDebugSettings.h"

namespace {

constexpr int DesignWidth = 481;
constexpr int DesignHeight = 441;

} // namespace

ccDebugSettings::ccDebugSettings(QWidget *parent) : ContainerQVR(parent)
{
    resize(DesignWidth, DesignHeight);
}

void ccDebugSettings::Open()
{
    resize(width(), DesignHeight);
}

void ccDebugSettings::LoadSettings()
{
    emit settingsLoaded();
}

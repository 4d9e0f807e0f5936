#include "panes/afp/ccAFPSettings.h"

ccAFPSettings::ccAFPSettings(QWidget *parent) : ContainerQVR(parent)
{
    resize(700, 450);
}

void ccAFPSettings::LoadAFPConfig(bool loadDefaults)
{
    emit loadStarted(loadDefaults);
}

#include "panes/smb/ccSMBSettings.h"

ccSMBSettings::ccSMBSettings(QWidget *parent) : ContainerQVR(parent)
{
    resize(700, 450);
}

void ccSMBSettings::LoadSambaConfig(bool loadDefaults)
{
    emit loadStarted(loadDefaults);
}

#pragma once

#include "kit/ContainerQVR.h"

// The SMB server settings pane, on the main window's fifth page.
// Until its controls are built it is an empty pane whose loader only
// reports that it ran.
class ccSMBSettings : public ContainerQVR
{
    Q_OBJECT
public:
    explicit ccSMBSettings(QWidget *parent = nullptr);

    // Fills the pane from the SMB server's settings file, or from its defaults with loadDefaults.
    void LoadSambaConfig(bool loadDefaults);

signals:
    // Raised as a load begins, with the loader's argument.
    void loadStarted(bool loadDefaults);
};

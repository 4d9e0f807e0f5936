#pragma once

#include "kit/ContainerQVR.h"

// The AFP server and client settings pane, on the main window's fourth page.
// Until its controls are built it is an empty pane whose loader only
// reports that it ran.
class ccAFPSettings : public ContainerQVR
{
    Q_OBJECT
public:
    explicit ccAFPSettings(QWidget *parent = nullptr);

    // Fills the pane from the AFP settings files, the server part from the server's defaults with loadDefaults.
    void LoadAFPConfig(bool loadDefaults);

signals:
    // Raised as a load begins, with the loader's argument.
    void loadStarted(bool loadDefaults);
};

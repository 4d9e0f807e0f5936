#pragma once

#include "kit/ContainerQVR.h"

// The advanced settings pane, the Preferences window's Debug page. Until its
// controls are built it is an empty pane that takes its height when it
// opens and whose loader only reports that it ran.
class ccDebugSettings : public ContainerQVR
{
    Q_OBJECT
public:
    explicit ccDebugSettings(QWidget *parent = nullptr);

    // Fills the pane's boxes and fields from the preferences.
    void LoadSettings();

signals:
    void settingsLoaded();

protected:
    void Open() override;
};

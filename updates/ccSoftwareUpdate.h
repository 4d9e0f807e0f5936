#pragma once

#include "kit/ContainerQVR.h"

class QLabel;
class QProgressBar;
class QPushButton;

// The Software Update pane, the Preferences window's second page. So far it
// holds the four controls the update check drives; the rest of the pane and
// its loader's work are still to come.
class ccSoftwareUpdate : public ContainerQVR
{
    Q_OBJECT
public:
    explicit ccSoftwareUpdate(QWidget *parent = nullptr);

    QPushButton *btnUpdateCheck() const;
    QLabel *lblLastThisCheck() const;
    QProgressBar *progUpdates() const;
    QLabel *lblLastChecked() const;

    // Fills the pane from the preferences.
    void LoadSettings();

signals:
    void settingsLoaded();

protected:
    void Open() override;
};

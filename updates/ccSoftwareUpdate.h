#pragma once

#include "kit/window/ContainerQVR.h"

#include <QList>

class QCheckBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

// The Software Update pane, the Preferences window's second page: what the
// update check does, the check-at-launch choice (written at once), Check
// Now, and the last check's result and moment. The check's code drives the
// result label, the date label, the progress bar and the button of every
// open pane directly (OpenPanes).
class ccSoftwareUpdate : public ContainerQVR
{
    Q_OBJECT
public:
    explicit ccSoftwareUpdate(QWidget *parent = nullptr);

    // True while LoadSettings fills the controls: the check box then stores
    // nothing.
    bool assigning_values = false;

    QLabel *lblDescription() const;
    QCheckBox *chkSUCheckAtStartup() const;
    QPushButton *btnUpdateCheck() const;
    QFrame *Separator1() const;
    QLabel *lblBigInfo(qint32 index) const;
    QLabel *lblLastThisCheck() const;
    QProgressBar *progUpdates() const;
    QLabel *lblLastChecked() const;

    // Fills the pane from the preferences.
    void LoadSettings();

    // The panes of the open Preferences windows, frontmost first.
    static QList<ccSoftwareUpdate *> OpenPanes();

    static QString kLocalDyn_SoftwareUpdate();
    static QString kLocal_Never();
    static QString kGUI_CheckUpdatesLaunch();
    static QString kGUI_CheckNow();
    static QString kLocalDyn_LastCheckedDate();
    static QString kGUI_LastCheck();
    static QString kGUI_NotChecked();

signals:
    void settingsLoaded();

protected:
    void Open() override;
    void Resized() override;

private:
    void chkSUCheckAtStartup_Action();
    void btnUpdateCheck_Action();
    void centreButton();
};

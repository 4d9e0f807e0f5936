#pragma once

#include "kit/window/WindowQVR.h"

class ApplicationIconCanvas;
class HTMLViewerQVR;
class QCheckBox;
class QLabel;
class QPushButton;

// Announces a newer posted version: the application's icon, a headline, a
// caution, the running version, the posted version's release notes, the
// check-at-launch and do-not-remind choices (each written at the click) and
// Ignore (Escape) or Download (Return). The version check makes, fills and
// shows it; it lives until closed.
class wndUpdateAvailable : public WindowQVR
{
    Q_OBJECT
public:
    explicit wndUpdateAvailable(QWidget *parent = nullptr);

    // What Download opens: the feed's download address; may be empty.
    QString downloadURL;
    // While true, the check boxes store nothing.
    bool assigning_values = false;
    // The posted version announced.
    QString foundVersion;

    ApplicationIconCanvas *cvsAppIcon() const;
    QLabel *lblMessage() const;
    QLabel *lblDetails() const;
    QLabel *lblThixVersionName() const;
    QLabel *lblCurrentVersion() const;
    QCheckBox *chkUpdates() const;
    QCheckBox *chkDoNotRemind() const;
    QPushButton *btnIgnore() const;
    QPushButton *btnClose() const;
    HTMLViewerQVR *htmlReleaseNotes() const;

    static QString kLocal_WindowTitle();
    static QString kLocalMsg_UpdateAvailable();
    static QString kLocal_BeforeDownloading();
    static QString kLocal_ThisVersion();
    static QString kLocalDyn_InstalledVersion();
    static QString kLocalDyn_WhatsNewInVersion();
    static QString kGUI_CheckUpdatesLaunch();
    static QString kGUI_DoNotRemind();
    static QString kGUI_Download();

protected:
    void Open() override;
    void Paint(QPainter &g) override;

private:
    void chkUpdates_Open();
    void chkUpdates_Action();
    void chkDoNotRemind_Action();
    void btnIgnore_Action();
    void btnClose_Action();
};

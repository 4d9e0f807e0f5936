#pragma once

#include "kit/window/WindowQVR.h"

#include <QPointer>

class ApplicationIconCanvas;
class CanvasQVR;
class HTMLViewerQVR;
class QCheckBox;
class QLabel;
class QMessageBox;
class QPushButton;
class QStackedWidget;
class TextAreaUndo;

// The first-run setup assistant: four pages (0 Introduction, 1 Release
// Notes, 2 License Agreement, 3 Additional) with a side bar of one marker
// and caption per page. Leaving it through Continue on the last page stores
// CompletedInitialSetup as true; every other way out asks whether to quit
// (stores false and closes) or to resume setup, except a quit the system
// asked for, which no one is there to answer: it ends as Quit does.
// Start-up makes it, calls ConfigureControls and shows it application-modal.
//
// The page panel panMain holds pages 0, 2 and 3 (panel values 0, 1, 2);
// the release notes viewer htmlPage lies above everything and is moved over
// the panel, which is hidden meanwhile, for page 1. The content area is
// 621 x 418 and cannot be resized.
class wndInitialSetup : public WindowQVR
{
    Q_OBJECT
public:
    explicit wndInitialSetup(QWidget *parent = nullptr);
    ~wndInitialSetup() override;

    // True once the user agreed on the agreement sheet; never stored.
    bool HasAgreed = false;
    // The quit-or-resume question while it is on screen.
    QPointer<QMessageBox> wMsg;

    // Fills the controls from the preferences and shows page 0.
    void ConfigureControls();
    // Shows page index (0 to 3); any other index only sets currentIndex.
    void ChangePane(qint32 index);
    qint32 CurrentIndex() const { return currentIndex; }

    QPushButton *btnForward() const;
    QPushButton *btnBack() const;
    QLabel *lblIntroduction() const;
    QLabel *lblLicenseAgreement() const;
    QLabel *lblAdditional() const;
    CanvasQVR *cvsIntroduction() const;
    CanvasQVR *cvsLicenseAgreement() const;
    CanvasQVR *cvsAdditional() const;
    QStackedWidget *panMain() const;
    TextAreaUndo *txtSLA() const;
    QLabel *lblSmallInfo(qint32 index) const;
    QCheckBox *chkSUCheckAtStartup() const;
    QLabel *lblSUDescrition() const;
    QCheckBox *chkDebugEnabled() const;
    ApplicationIconCanvas *cvsAppIcon() const;
    QLabel *lblApplicationName() const;
    QLabel *lblBigInfo(qint32 index) const;
    QLabel *lblHelpURL() const;
    QLabel *lblAppVersion() const;
    CanvasQVR *cvsReleaseNotes() const;
    QLabel *lblReleaseNotes() const;
    HTMLViewerQVR *htmlPage() const;

    // The side bar's marker and caption of a page, in page order.
    CanvasQVR *Marker(qint32 page) const;
    QLabel *Caption(qint32 page) const;

public slots:
    void btnForward_Action();
    void btnBack_Action();
    void chkSUCheckAtStartup_Action();
    void chkDebugEnabled_Action();
    bool lblHelpURL_MouseDown(qint32 x, qint32 y);
    void lblHelpURL_MouseUp(qint32 x, qint32 y);

protected:
    bool CancelClose(bool appQuitting) override;
    void Paint(QPainter &g) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void MarkSideBar(qint32 page);
    void MoveHtmlPage(QPoint topLeft);
    void LoadReleaseNotes();
    void CloseAgreementSheets();
    // Asks whether to quit or to resume; true for Quit.
    bool AskQuit();

    qint32 currentIndex = 0;
    bool assigning_values = false;
    bool Finished = false;
};

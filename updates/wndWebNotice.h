#pragma once

#include "kit/window/WindowQVR.h"

class ApplicationIconCanvas;
class HTMLViewerQVR;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QUrl;

// One notice from the maker's web server, framed as a page under a bold
// heading. Done and Ignore remember the notice in their own list of closed
// notices (WebNoticesAcknowledged, WebNoticesIgnored) so it never comes back;
// Remind Me Later and every other way of closing remember nothing. The check
// box switches the notice checks on or off at once.
class wndWebNotice : public WindowQVR
{
    Q_OBJECT
public:
    explicit wndWebNotice(QWidget *parent = nullptr);

    // True while the opener fills the controls: the check box writes nothing.
    bool assigning_values = false;
    // The notice shown; set by the opener before the window shows.
    qint32 ThisUUID = 0;

    ApplicationIconCanvas *cvsAppIcon() const;
    QPushButton *btnDone() const;
    QPushButton *btnRemindMeLater() const;
    QPushButton *btnIgnore() const;
    QCheckBox *chkShowAnnouncements() const;
    QLabel *lblBigInfo() const;
    QFrame *Rectangle1() const;
    HTMLViewerQVR *htmlMessage() const;

private:
    void btnDone_Action();
    void btnRemindMeLater_Action();
    void btnIgnore_Action();
    void chkShowAnnouncements_Action(bool checked);
    void htmlMessage_NewWindow(const QUrl &url);
    // Adds the notice to the stored list of that key unless it is there, then
    // closes the window.
    void remember(const QString &key);
};

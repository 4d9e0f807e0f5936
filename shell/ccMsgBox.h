#pragma once

#include "kit/window/ContainerQVR.h"
#include "shell/MsgBoxLabel.h"

class ApplicationIconCanvas;
class QPushButton;
class QScrollArea;
struct MsgBoxText;

// The body of every message window: the application icon, a bold header, a
// description in the small system font and an OK button, designed at
// 475 x 106. Both labels show plain text; a part of it without a break
// point (a long name) that is wider than its label breaks anywhere
// (MsgBoxLabel). The description sits in a scroll area that shows a scroll
// bar only when the window would not fit its screen.
class ccMsgBox : public ContainerQVR
{
    Q_OBJECT
public:
    explicit ccMsgBox(QWidget *parent = nullptr);

    ApplicationIconCanvas *cvsAppIcon() const { return m_cvsAppIcon; }
    MsgBoxLabel *lblHeader() const { return m_lblHeader; }
    MsgBoxLabel *lblDescription() const { return m_lblDescription; }
    QPushButton *btnDismiss() const { return m_btnDismiss; }
    QScrollArea *scrDescription() const { return m_scrDescription; }

    // Fills the labels, each as high as its text needs, places the button
    // below the description and the icon, and answers the window height
    // that holds it all. With a maximum height above 0 the answer never
    // exceeds it: the description then scrolls, and the button stays below
    // it.
    qint32 Fill(const MsgBoxText &text, qint32 maxHeight);

signals:
    void opened();

public slots:
    void btnDismiss_Action();

protected:
    void Open() override;

private:
    qint32 PlaceDescription(qint32 top, qint32 width);

    ApplicationIconCanvas *m_cvsAppIcon = nullptr;
    MsgBoxLabel *m_lblHeader = nullptr;
    MsgBoxLabel *m_lblDescription = nullptr;
    QPushButton *m_btnDismiss = nullptr;
    QScrollArea *m_scrDescription = nullptr;
};

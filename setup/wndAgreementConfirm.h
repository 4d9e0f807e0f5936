#pragma once

#include "kit/window/WindowQVR.h"

#include <QPointer>

class QLabel;
class QPushButton;
class wndInitialSetup;

// The sheet that asks for agreement to the licence before the assistant
// goes on: Read License closes it, Agree records the agreement in the
// assistant, Disagree stores that setup is not completed and asks the
// assistant to close. Made anew for each use by the assistant, which sets
// wParent and shows it with ShowModalWithin; none of its buttons is the
// default or cancel button, so Return and Escape choose none.
class wndAgreementConfirm : public WindowQVR
{
    Q_OBJECT
public:
    explicit wndAgreementConfirm(QWidget *parent = nullptr);

    // The assistant that opened the sheet.
    QPointer<wndInitialSetup> wParent;

    QLabel *lblBigInfo(qint32 index) const;
    QPushButton *btnReadLicense() const;
    QPushButton *btnAgree() const;
    QPushButton *btnDisagree() const;

    static QString kGUI_ToContinue();
    static QString kGUI_ClickAgree();
    static QString kGUI_Agree();
    static QString kGUI_Disagree();
    static QString kGUI_ReadLicense();

public slots:
    void btnReadLicense_Action();
    void btnAgree_Action();
    void btnDisagree_Action();
};

/*
 * Builds the licence confirmation sheet from a control table, fills its captions through
 * localisation lookups and wires its three buttons to slots. Its accessors find each control by
 * object name on every call, so the names in Controls are what tie the table to the code. The
 * sheet talks to the assistant only through wParent, a guarded pointer: Agree writes HasAgreed
 * there, and Disagree stores the preference and then asks the assistant to close.
 */
#include "setup/wndAgreementConfirm.h"

#include "common/prefs/CorePreferences.h"
#include "common/prefs/PreferenceKeys.h"
#include "kit/layout/ControlTable.h"
#include "setup/ControlSet.h"
#include "setup/FixedWindow.h"
#include "setup/wndInitialSetup.h"
#include "shell/GlobalLocalization.h"

#include <QLabel>
#include <QPushButton>

namespace {

using ControlTable::make;

// Used both as the coordinate space of the Controls rectangles and as the fixed content size, so
// the rectangles and the window size stay in step.
constexpr QSize DesignSize{505, 178};

// Captions come from the text constants after the table is built.
constexpr ControlRow Controls[] = {
    {"lblBigInfo(0)", make<QLabel>, {20, 22, 465, 34}},        {"lblBigInfo(1)", make<QLabel>, {20, 76, 465, 34}},
    {"btnReadLicense", make<QPushButton>, {20, 138, 119, 20}}, {"btnAgree", make<QPushButton>, {390, 138, 95, 20}},
    {"btnDisagree", make<QPushButton>, {283, 138, 95, 20}},
};

// The lookup key is the class name, a dot and the constant's name, for example
// "wndAgreementConfirm.kGUI_Agree", passed along with the English text.
QString text(const char *name, const char *english)
{
    return GlobalLocalization::Lookup(QStringLiteral("wndAgreementConfirm.") + QLatin1String(name),
                                      QString::fromUtf8(english));
}

} // namespace

wndAgreementConfirm::wndAgreementConfirm(QWidget *parent) : WindowQVR(parent)
{
    // A dialog window, so it is shown as a sheet or dialog over the assistant rather than as a
    // separate main window.
    setWindowFlags(Qt::Dialog);
    setWindowTitle(QString());
    auto *content = new QWidget(this);
    setCentralWidget(content);
    // The controls must exist before FixedWindow::Apply and before the accessors below, which
    // return nullptr for a name that was never built.
    ControlTable::build(content, DesignSize, Controls);
    FixedWindow::Apply(this, DesignSize, false);

    // Index 0 is the bold line and index 1 the plain one, matching lblBigInfo(0) and lblBigInfo(1)
    // in the table.
    const QString texts[] = {kGUI_ToContinue(), kGUI_ClickAgree()};
    for (qint32 index = 0; index < 2; ++index) {
        QLabel *label = lblBigInfo(index);
        label->setText(texts[index]);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setAutoFillBackground(true);
        QFont font = label->font();
        font.setBold(index == 0);
        label->setFont(font);
    }
    btnReadLicense()->setText(kGUI_ReadLicense());
    btnAgree()->setText(kGUI_Agree());
    btnDisagree()->setText(kGUI_Disagree());
    // With auto-default off, a button never becomes the default just because it has focus.
    for (QPushButton *button : {btnReadLicense(), btnAgree(), btnDisagree()})
        button->setAutoDefault(false);
    // Creation order is the tab order but for Agree before Disagree.
    setTabOrder(btnReadLicense(), btnAgree());
    setTabOrder(btnAgree(), btnDisagree());
    connect(btnReadLicense(), &QPushButton::clicked, this, &wndAgreementConfirm::btnReadLicense_Action);
    connect(btnAgree(), &QPushButton::clicked, this, &wndAgreementConfirm::btnAgree_Action);
    connect(btnDisagree(), &QPushButton::clicked, this, &wndAgreementConfirm::btnDisagree_Action);
}

QLabel *wndAgreementConfirm::lblBigInfo(qint32 index) const
{
    return ControlSet::Member(this, "lblBigInfo", index);
}

QPushButton *wndAgreementConfirm::btnReadLicense() const
{
    return ControlTable::control<QPushButton>(this, "btnReadLicense");
}

QPushButton *wndAgreementConfirm::btnAgree() const
{
    return ControlTable::control<QPushButton>(this, "btnAgree");
}

QPushButton *wndAgreementConfirm::btnDisagree() const
{
    return ControlTable::control<QPushButton>(this, "btnDisagree");
}

QString wndAgreementConfirm::kGUI_ToContinue()
{
    return text("kGUI_ToContinue", "To continue the initial setup for this software you must agree to the terms of "
                                   "the software license agreement.");
}

QString wndAgreementConfirm::kGUI_ClickAgree()
{
    return text("kGUI_ClickAgree", "Click agree to continue or click Disagree to cancel setup and quit the software.");
}

QString wndAgreementConfirm::kGUI_Agree()
{
    return text("kGUI_Agree", "Agree");
}

QString wndAgreementConfirm::kGUI_Disagree()
{
    return text("kGUI_Disagree", "Disagree");
}

QString wndAgreementConfirm::kGUI_ReadLicense()
{
    return text("kGUI_ReadLicense", "Read License");
}

void wndAgreementConfirm::btnReadLicense_Action()
{
    close();
}

void wndAgreementConfirm::btnAgree_Action()
{
    // wParent is null once the assistant is gone; the agreement is then recorded nowhere and the
    // sheet just closes.
    if (wParent)
        wParent->HasAgreed = true;
    close();
}

void wndAgreementConfirm::btnDisagree_Action()
{
    // Stored before anything closes, so the preference already holds false while the assistant's
    // own close handling runs.
    CorePreferences::SetPrefsValue(PreferenceKeys::CompletedInitialSetup, false, false);
    // Kept apart from the sheet: closing the assistant runs nested loops in
    // which the sheet may go.
    const QPointer<wndInitialSetup> assistant = wParent;
    // The sheet closes first; the assistant, if it still exists, is asked to close only
    // afterwards.
    close();
    if (assistant)
        assistant->close();
}

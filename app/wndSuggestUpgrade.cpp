/*
 * Shows an application-modal warning with the icon, two localized messages, a check box to keep
 * showing the warning, and Quit and Continue buttons. ShowModal centres the window and runs a
 * local event loop until the window closes or is destroyed. Any close writes the check box's state
 * to ShowUnsupportedWarning through CancelClose. Quit ends the program through the hook installed
 * with SetExit, or at once if no hook is set; Continue only closes.
 */
#include "app/wndSuggestUpgrade.h"

#include "common/prefs/CorePreferences.h"
#include "kit/canvas/ApplicationIconCanvas.h"
#include "kit/layout/ControlTable.h"
#include "shell/LocalizedTexts.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr QSize DesignSize(458, 188);

constexpr ControlRow Controls[] = {
    {"cvsAppIcon", ControlTable::make<ApplicationIconCanvas>, {20, 14, 64, 64}},
    {"lblBigBoldInfo",
     ControlTable::make<QLabel>,
     {96, 14, 346, 34},
     AnchorLayout::LockTopLeft | AnchorLayout::LockRight,
     "",
     "System"},
    {"lblSmallInfo", ControlTable::make<QLabel>, {96, 54, 346, 42}, AnchorLayout::LockTopLeft, "", "SmallSystem"},
    {"chkTigerWarning",
     ControlTable::make<QCheckBox>,
     {96, 108, 346, 20},
     AnchorLayout::LockTopLeft,
     "Continue to show this warning",
     "System"},
    {"btnQuit", ControlTable::make<QPushButton>, {96, 148, 69, 20}, AnchorLayout::LockTopLeft, "Quit", "System"},
    {"btnSubmitReport",
     ControlTable::make<QPushButton>,
     {348, 148, 90, 20},
     AnchorLayout::LockTopLeft,
     "Continue",
     "System"},
};

// A function-local static, so the hook is created on first use and shared by every instance.
wndSuggestUpgrade::Exit &installedExit()
{
    static wndSuggestUpgrade::Exit exit;
    return exit;
}

// Looks up a localized text under the window's prefix; for example, kGUI_MainAlert becomes
// wndSuggestUpgrade.kGUI_MainAlert.
QString text(const char *name)
{
    return LocalizedTexts::Text(QStringLiteral("wndSuggestUpgrade.") + QLatin1String(name));
}

} // namespace

wndSuggestUpgrade::wndSuggestUpgrade(QWidget *parent) : WindowQVR(parent)
{
    IncludeInWindowMenu = false;
    setWindowTitle(text("kLocal_WindowTitle"));
    // A dialog with a title but no close button, so it leaves only through its buttons or Ctrl+W.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::ApplicationModal);
    auto *content = new QWidget(this);
    setCentralWidget(content);
    ControlTable::build(content, DesignSize, Controls);
    // The icon takes no focus, so tabbing moves only between the check box and the buttons.
    cvsAppIcon()->setFocusPolicy(Qt::NoFocus);
    lblBigBoldInfo()->setText(text("kGUI_MainAlert"));
    lblSmallInfo()->setText(text("kGUI_ShortHelp"));
    QFont bold = lblBigBoldInfo()->font();
    bold.setBold(true);
    lblBigBoldInfo()->setFont(bold);
    for (QLabel *label : {lblBigBoldInfo(), lblSmallInfo()}) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(palette);
    }
    // Neither button is auto-default or default, so pressing Return cannot activate either one.
    for (QPushButton *button : {btnQuit(), btnSubmitReport()}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(btnQuit(), &QPushButton::clicked, this, &wndSuggestUpgrade::btnQuit_Action);
    connect(btnSubmitReport(), &QPushButton::clicked, this, &wndSuggestUpgrade::btnSubmitReport_Action);
    setFixedSize(DesignSize);
}

ApplicationIconCanvas *wndSuggestUpgrade::cvsAppIcon() const
{
    return ControlTable::control<ApplicationIconCanvas>(this, "cvsAppIcon");
}

QLabel *wndSuggestUpgrade::lblBigBoldInfo() const
{
    return ControlTable::control<QLabel>(this, "lblBigBoldInfo");
}

QLabel *wndSuggestUpgrade::lblSmallInfo() const
{
    return ControlTable::control<QLabel>(this, "lblSmallInfo");
}

QCheckBox *wndSuggestUpgrade::chkTigerWarning() const
{
    return ControlTable::control<QCheckBox>(this, "chkTigerWarning");
}

QPushButton *wndSuggestUpgrade::btnQuit() const
{
    return ControlTable::control<QPushButton>(this, "btnQuit");
}

QPushButton *wndSuggestUpgrade::btnSubmitReport() const
{
    return ControlTable::control<QPushButton>(this, "btnSubmitReport");
}

void wndSuggestUpgrade::ShowModal()
{
    QEventLoop loop;
    // Either signal ends the loop, so ShowModal returns whether the window is closed or deleted.
    connect(this, &WindowQVR::windowClosed, &loop, &QEventLoop::quit);
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    CenterOnFrontScreen();
    Show(true);
    // Blocks the caller here while events go on being processed.
    loop.exec();
}

void wndSuggestUpgrade::SetExit(Exit exit)
{
    installedExit() = std::move(exit);
}

bool wndSuggestUpgrade::CancelClose(bool appQuitting)
{
    Q_UNUSED(appQuitting)
    CorePreferences::SetPrefsValue(QStringLiteral("ShowUnsupportedWarning"), chkTigerWarning()->isChecked(), false);
    return false;
}

void wndSuggestUpgrade::keyPressEvent(QKeyEvent *event)
{
    // Neither button is the default or cancel button; Ctrl+W closes as
    // Continue does.
    if (event->matches(QKeySequence::Close)) {
        close();
        return;
    }
    // Escape, Return and Enter are swallowed, not passed to the base class, so none of them closes
    // the window or presses a button.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    WindowQVR::keyPressEvent(event);
}

void wndSuggestUpgrade::btnQuit_Action()
{
    // An installed hook decides how to quit and receives exit code 0.
    if (installedExit()) {
        installedExit()(0);
        return;
    }
    // Flushes every C output stream first, because std::_Exit ends the process without running
    // exit handlers or static destructors.
    std::fflush(nullptr);
    std::_Exit(0);
}

void wndSuggestUpgrade::btnSubmitReport_Action()
{
    // Continue only closes the window; the close goes through CancelClose, which saves the check
    // box.
    close();
}

/*
 * Shows a message either through an installed sink or in a window built for the case. MsgBoxQVR
 * runs the work through MainThread::Run and passes the parent as a QPointer, so a parent destroyed
 * meanwhile arrives as null. showOnMainThread picks the sheet, modal or modeless form, sizes it
 * with MsgBoxQVR_Setup and places it before showing it. A modal non-sheet window runs a local
 * event loop until it closes or is destroyed.
 */
#include "shell/CoreApplicationMsgBox.h"

#include "kit/window/KeptCloseRequests.h"
#include "shell/MainThread.h"
#include "shell/MsgBoxText.h"
#include "shell/MsgBoxWindowQVR.h"
#include "shell/ccMsgBox.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QScreen>
#include <QStyle>

namespace {

CoreApplication::MessageSink &sink()
{
    static CoreApplication::MessageSink installed;
    return installed;
}

// The parent's top-level window's screen comes first, then the active window's, then the primary
// screen.
QScreen *screenFor(const QWidget *parent)
{
    if (parent)
        return parent->window()->screen();
    if (const QWidget *active = QApplication::activeWindow())
        return active->screen();
    return QGuiApplication::primaryScreen();
}

// The height a window's client area may take on its screen: the available
// height without the title bar.
qint32 availableHeight(const WindowQVR *window)
{
    // With no screen this returns 0, the same limit MsgBoxQVR_Setup uses when there is no window.
    const QScreen *screen = window->screen();
    if (!screen)
        return 0;
    // Takes the larger of the frame height and the style's title bar metric.
    const qint32 titleBar =
        std::max(window->GetWindowFrameHeight(), window->style()->pixelMetric(QStyle::PM_TitleBarHeight));
    return screen->availableGeometry().height() - titleBar;
}

// Centred across the screen, a third of the free height above it.
void place(WindowQVR *window)
{
    const QRect free = window->screen()->availableGeometry();
    const qint32 titleBar = window->GetWindowFrameHeight();
    // Example: free area at 0,0 sized 1920x1040, window 400x200, title bar 30: Left = 760 and Top
    // = 30 + (1040-200-30)/3 = 300. The max with 0 keeps a too-tall window just below the title
    // bar.
    window->Left(free.left() + (free.width() - window->Width()) / 2);
    window->Top(free.top() + titleBar + std::max((free.height() - window->Height() - titleBar) / 3, 0));
}

MsgBoxWindowQVR *makeForm(bool modal, bool asSheet, WindowQVR *parent)
{
    // A sheet needs a parent; without one, asSheet falls through to the modal or plain form.
    if (asSheet && parent)
        return new wndMsgBoxSheet;
    if (modal)
        return new wndMsgBoxModal;
    return new wndMsgBox;
}

void runModal(WindowQVR *window)
{
    const KeptCloseRequests keptWhileShown;
    // show() can close or delete the window, so the guard skips exec on a window already gone,
    // which no signal would then end.
    QPointer<WindowQVR> guard(window);
    window->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(window, &WindowQVR::windowClosed, &loop, &QEventLoop::quit);
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    if (guard && guard->isVisible())
        loop.exec();
}

void showOnMainThread(const QString &text, bool quoteFix, bool modal, bool asSheet, WindowQVR *parent)
{
    // With a sink installed, no window is made: the modal, sheet and parent arguments are ignored.
    if (sink()) {
        const MsgBoxText parts = MsgBoxText::FromText(text, quoteFix);
        sink()(parts.header, parts.description);
        return;
    }
    MsgBoxWindowQVR *window = makeForm(modal, asSheet, parent);
    window->setScreen(screenFor(parent));
    if (window->form() != MsgBoxWindowQVR::Form::Sheet)
        window->AnimationStyle(2);
    // Setup comes before place, because place centres using the height that Setup sets.
    CoreApplication::MsgBoxQVR_Setup(window->ctnMsgBox(), text, quoteFix);
    place(window);
    if (window->form() == MsgBoxWindowQVR::Form::Sheet) {
        if (modal)
            window->ShowModalWithin(parent);
        else
            window->ShowWithin(parent);
    } else if (modal) {
        runModal(window);
    } else {
        window->Show(true);
    }
}

} // namespace

namespace CoreApplication {

void MsgBoxQVR(const QString &text, bool quoteFix, bool modal, bool asSheet, WindowQVR *parent)
{
    QPointer<WindowQVR> owner(parent);
    MainThread::Run([&] { showOnMainThread(text, quoteFix, modal, asSheet, owner); });
}

void MsgBoxQVR_Setup(ccMsgBox *box, const QString &text, bool quoteFix)
{
    auto *window = qobject_cast<WindowQVR *>(box->window());
    // Fill gets the height limit and returns the height it used, which becomes the window's
    // height.
    const qint32 height = box->Fill(MsgBoxText::FromText(text, quoteFix), window ? availableHeight(window) : 0);
    if (window)
        window->Height(height);
}

void SetMessageSink(MessageSink installed)
{
    sink() = std::move(installed);
}

// Returns a copy of the installed sink, which a caller can keep and later pass back to
// SetMessageSink.
MessageSink CurrentMessageSink()
{
    return sink();
}

} // namespace CoreApplication

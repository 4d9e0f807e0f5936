// Closing windows through the window system while a modal window (one run by
// ShowModal) shows a message from its handler: the message blocks the modal
// window and every window behind it, so the closes are kept. Once the
// message is answered the modal window closes; a window it blocks closes
// only after its run has ended.

#include "tests/shell/ShellFixture.h"

#include "kit/window/WindowQVR.h"
#include "shell/CoreApplicationMsgBox.h"
#include "shell/MessagePresenter.h"
#include "shell/MsgBoxWindowQVR.h"
#include "shell/ccMsgBox.h"
#include "tests/support/WhenShown.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <qpa/qwindowsysteminterface.h>

#include <functional>

namespace {

// Asks the window system to close the window, queued with the person's
// other input as an X11 window manager's request reaches Qt; the queue is
// then handled, as it is while the message shows, before a person can
// answer it.
void askToClose(QWidget *window)
{
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(window->windowHandle());
    QWindowSystemInterface::flushWindowSystemEvents();
}

// A modal window shown from a handler: `whileShown` runs from its event
// loop, then the window is answered.
struct Inner
{
    const char *what;
    void (*show)(const std::function<void()> &whileShown);
};

const Inner inners[] = {
    {"message window",
     [](const std::function<void()> &whileShown) {
         WhenShown<MsgBoxWindowQVR>([whileShown](MsgBoxWindowQVR *message) {
             whileShown();
             message->ctnMsgBox()->btnDismiss()->click();
         });
         CoreApplication::MsgBoxQVR(QStringLiteral("Sent."), false, true, false, nullptr);
     }},
    {"plain alert",
     [](const std::function<void()> &whileShown) {
         WhenShown<QMessageBox>([whileShown](QMessageBox *alert) {
             whileShown();
             alert->button(QMessageBox::Ok)->click();
         });
         MessagePresenter().showPlain(QStringLiteral("Sent."));
     }},
    {"modal window",
     [](const std::function<void()> &whileShown) {
         auto *window = new WindowQVR;
         QTimer::singleShot(0, window, [window, whileShown] {
             whileShown();
             window->close();
         });
         window->ShowModal();
     }},
};

// A window of the given name, and the names of the windows closed, in
// order.
struct Windows
{
    QStringList closed;

    WindowQVR *make(const QString &name)
    {
        auto *window = new WindowQVR;
        QObject::connect(window, &WindowQVR::windowClosed, window, [this, name] { closed.append(name); });
        return window;
    }
};

class NestedModalCloseTest : public ShellFixture
{
protected:
    Windows windows;

    // Runs `outer` modal, its handler showing `inner`, during which each of
    // `closing` is asked to close; returns once the outer run has ended.
    void closeWhileInnerShows(WindowQVR *outer, const Inner &inner, const QList<QWidget *> &closing)
    {
        QTimer::singleShot(0, outer, [&] {
            inner.show([&] {
                for (QWidget *window : closing)
                    askToClose(window);
                EXPECT_EQ(windows.closed, QStringList()) << "the windows wait for the answer";
            });
        });
        // Only bounds a hang when the kept close is never asked for again.
        bool hung = false;
        QTimer bound;
        bound.setSingleShot(true);
        QObject::connect(&bound, &QTimer::timeout, outer, [&] {
            hung = true;
            outer->close();
        });
        bound.start(20000);
        outer->ShowModal();
        EXPECT_FALSE(hung) << "the outer window closed once the inner one was answered";
    }
};

} // namespace

TEST_F(NestedModalCloseTest, TheOuterWindowClosesOnceTheInnerOneIsAnswered)
{
    for (const Inner &inner : inners) {
        SCOPED_TRACE(inner.what);
        windows.closed.clear();
        WindowQVR *outer = windows.make(QStringLiteral("outer"));

        closeWhileInnerShows(outer, inner, {outer});

        EXPECT_EQ(windows.closed, QStringList{"outer"});
    }
}

// A window behind the outer one is blocked by it after the inner one has
// gone: its close waits until the outer run has ended.
TEST_F(NestedModalCloseTest, AWindowTheOuterOneBlocksClosesAfterTheOuterRun)
{
    for (const Inner &inner : inners) {
        SCOPED_TRACE(inner.what);
        windows.closed.clear();
        WindowQVR *document = windows.make(QStringLiteral("document"));
        document->show();
        WindowQVR *outer = windows.make(QStringLiteral("outer"));

        closeWhileInnerShows(outer, inner, {document, outer});

        EXPECT_EQ(windows.closed, QStringList{"outer"}) << "the document waits while the outer window runs";
        EXPECT_TRUE(QTest::qWaitFor([this] { return windows.closed.size() == 2; }, 20000));
        EXPECT_EQ(windows.closed, (QStringList{"outer", "document"}));
    }
}

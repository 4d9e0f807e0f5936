#include "kit/window/KeptCloseRequests.h"

#include <QEvent>
#include <QList>
#include <QPointer>
#include <QWindow>
#include <private/qwindow_p.h>
#include <qpa/qwindowsysteminterface.h>
#include <qpa/qwindowsysteminterface_p.h>

#include <utility>

namespace {

bool blocked(QWindow *window)
{
    return QWindowPrivate::get(window)->blockedByModalWindow;
}

// Asks again for the close of its window once the handler running now has
// returned to its event loop and no modal window blocks the window (a
// closing one may still show for a moment). Qt runs a deferred deletion
// only once control has returned to the event loop that asked for it, so a
// handler that turns the event loop meanwhile does not take the request.
class AskAfterHandler : public QObject
{
public:
    explicit AskAfterHandler(QWindow *window) : m_window(window)
    {
        connect(window, &QObject::destroyed, this, &QObject::deleteLater);
        if (blocked(window))
            window->installEventFilter(this);
        else
            deleteLater();
    }
    ~AskAfterHandler() override
    {
        if (m_window)
            KeptCloseRequests::askToClose(m_window);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::WindowUnblocked)
            deleteLater();
        return false;
    }

private:
    QPointer<QWindow> m_window;
};

// Sees every window system event before Qt handles it, while modal windows
// run.
class Keeper : public QWindowSystemEventHandler
{
public:
    int runs = 0;
    QList<QPointer<QWindow>> kept;

    bool sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent *event) override
    {
        if (event->type == QWindowSystemInterfacePrivate::Close) {
            QWindow *window = static_cast<QWindowSystemInterfacePrivate::CloseEvent *>(event)->window;
            if (window && blocked(window)) {
                if (!kept.contains(window))
                    kept.append(window);
                return true;
            }
        }
        return QWindowSystemEventHandler::sendEvent(event);
    }
};

Keeper &keeper()
{
    static Keeper instance;
    return instance;
}

} // namespace

KeptCloseRequests::KeptCloseRequests()
{
    if (keeper().runs++ == 0)
        QWindowSystemInterfacePrivate::installWindowSystemEventHandler(&keeper());
}

KeptCloseRequests::~KeptCloseRequests()
{
    Keeper &held = keeper();
    const bool last = --held.runs == 0;
    if (last)
        QWindowSystemInterfacePrivate::removeWindowSystemEventhandler(&held);
    const QList<QPointer<QWindow>> windows = std::exchange(held.kept, {});
    for (QWindow *window : windows) {
        if (!window)
            continue;
        if (last || !blocked(window))
            new AskAfterHandler(window);
        else
            held.kept.append(window);
    }
}

void KeptCloseRequests::askToClose(QWindow *window)
{
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(window);
}

#include "records/EventLoopYield.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <memory>
#include <utility>

namespace EventLoopYield {

namespace {

// When this thread's event loop last turned here, in sliced() or
// whileRunning() alike, so that work passing from one to the other does not
// add a slice of each.
thread_local QElapsedTimer t_lastTurn;

// The event-loop level of the innermost turn running here; -1 when none
// runs.
thread_local int t_turnLevel = -1;

// Actions held back during turns. Qt runs a deferred deletion only once
// control has returned to the event loop that asked for it, after the
// handler that was running then: asked for below the outermost turn, the
// deletion (and so the actions) comes after the handler that turned the
// event loop.
class HeldActions : public QObject
{
public:
    ~HeldActions() override
    {
        for (const auto &[context, action] : std::as_const(m_actions)) {
            if (context)
                action();
        }
    }

    void hold(QObject *context, const std::function<void()> &action)
    {
        for (auto &[held, heldAction] : m_actions) {
            if (held == context) {
                heldAction = action;
                return;
            }
        }
        m_actions.append({QPointer<QObject>(context), action});
    }

private:
    QList<std::pair<QPointer<QObject>, std::function<void()>>> m_actions;
};

// Held during the turns running now; handed to the event loop when the
// outermost one ends.
thread_local HeldActions *t_held = nullptr;

// Milliseconds until the next turn is due; 0 when it is.
qint64 untilNextTurn()
{
    return t_lastTurn.isValid() ? std::max<qint64>(kSliceMs - t_lastTurn.elapsed(), 0) : 0;
}

// The first wait of whileRunning(): what is left of the slice since the
// last turn, a whole slice when that is over (work that ends at once then
// runs without a turn).
qint64 firstWait()
{
    const qint64 left = untilNextTurn();
    return left > 0 ? left : kSliceMs;
}

} // namespace

void turn()
{
    const int outer = std::exchange(t_turnLevel, QThread::currentThread()->loopLevel());
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    t_turnLevel = outer;
    t_lastTurn.start();
    if (t_held && t_turnLevel < 0)
        std::exchange(t_held, nullptr)->deleteLater();
}

void whileRunning(const std::function<void()> &work)
{
    const std::unique_ptr<QThread> thread(QThread::create(work));
    thread->start();
    for (qint64 wait = firstWait(); !thread->wait(QDeadlineTimer(wait)); wait = kSliceMs)
        turn();
}

void sliced()
{
    if (untilNextTurn() == 0)
        turn();
}

bool turning()
{
    return t_turnLevel >= 0 && t_turnLevel == QThread::currentThread()->loopLevel();
}

void afterHandler(QObject *context, const std::function<void()> &action)
{
    if (!turning()) {
        action();
        return;
    }
    if (!t_held)
        t_held = new HeldActions;
    t_held->hold(context, action);
}

} // namespace EventLoopYield

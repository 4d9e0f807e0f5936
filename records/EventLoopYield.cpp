#include "records/EventLoopYield.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

#include <algorithm>
#include <memory>

namespace EventLoopYield {

namespace {

// When this thread's event loop last turned here, in sliced() or
// whileRunning() alike, so that work passing from one to the other does not
// add a slice of each.
thread_local QElapsedTimer t_lastTurn;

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

void turn()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    t_lastTurn.start();
}

} // namespace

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

} // namespace EventLoopYield

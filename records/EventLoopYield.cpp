#include "records/EventLoopYield.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

#include <memory>

namespace EventLoopYield {

void whileRunning(const std::function<void()> &work)
{
    const std::unique_ptr<QThread> thread(QThread::create(work));
    thread->start();
    while (!thread->wait(QDeadlineTimer(kSliceMs)))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void sliced()
{
    static QElapsedTimer sinceLastTurn;
    if (sinceLastTurn.isValid() && !sinceLastTurn.hasExpired(kSliceMs))
        return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    sinceLastTurn.start();
}

} // namespace EventLoopYield

#include "records/EventLoopYield.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <memory>

namespace EventLoopYield {

void whileRunning(const std::function<void()> &work)
{
    const std::unique_ptr<QThread> thread(QThread::create(work));
    thread->start();
    while (!thread->wait(QDeadlineTimer(kSliceMs)))
        QCoreApplication::processEvents();
}

} // namespace EventLoopYield

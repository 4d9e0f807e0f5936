/*
 * Runs work on the main thread, and from another thread blocks until the work has run there.
 */
#include "shell/MainThread.h"

#include <QCoreApplication>
#include <QThread>

namespace MainThread {

void Run(const std::function<void()> &work)
{
    QCoreApplication *application = QCoreApplication::instance();
    // Without an application object there is no main thread to queue to, so the work runs at once
    // on the calling thread.
    if (!application || QThread::currentThread() == application->thread()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(application, work, Qt::BlockingQueuedConnection);
}

} // namespace MainThread

#include "common/net/NetworkThread.h"

#include "common/net/HandOff.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThread>

#include <atomic>
#include <chrono>

namespace {

// What a quit waits, at most, for the transfers to end.
constexpr std::chrono::milliseconds kStopWait{2000};

// The thread and the object its work is posted to. Made once and never
// deleted: a thread that did not end at quit may still run at the process's
// end.
class Network : public QThread
{
public:
    bool post(std::function<void()> &work)
    {
        QMutexLocker locker(&m_lock);
        if (m_stopping)
            return false;
        if (m_home == nullptr)
            startHome();
        HandOff::Posted(this);
        QMetaObject::invokeMethod(
            m_home,
            [this, work = std::move(work)] {
                HandOff::Taken(this);
                work();
            },
            Qt::QueuedConnection);
        return true;
    }

    QObject *home() const { return m_home; }
    bool stopping() const { return m_stopping.load(std::memory_order_relaxed); }

    // For good: nothing is posted after it, so the thread is never started again.
    void stopAndWait()
    {
        {
            QMutexLocker locker(&m_lock);
            m_stopping = true;
            if (m_home == nullptr)
                return;
        }
        quit();
        wait(QDeadlineTimer(kStopWait));
    }

    bool ended() const
    {
        QMutexLocker locker(&m_lock);
        return m_home == nullptr;
    }

private:
    void startHome()
    {
        m_home = new QObject;
        m_home->moveToThread(this);
        start();
    }

    void run() override
    {
        exec();
        // Posted work not run yet goes with the home, on this thread.
        QMutexLocker locker(&m_lock);
        delete m_home;
        m_home = nullptr;
    }

    mutable QMutex m_lock;
    QObject *m_home = nullptr;
    // Set under the lock; read without it by the transfers' callbacks.
    std::atomic<bool> m_stopping = false;
};

Network &network()
{
    static Network *const thread = [] {
        auto *made = new Network;
        made->setObjectName(QStringLiteral("Network"));
        return made;
    }();
    return *thread;
}

// Runs as the application object is made, before its own constructor or
// any other object can connect to aboutToQuit: the thread's stop comes first.
void stopAtQuit()
{
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &network(), &NetworkThread::Stop,
                     Qt::DirectConnection);
}
Q_COREAPP_STARTUP_FUNCTION(stopAtQuit)

} // namespace

namespace NetworkThread {

bool Post(std::function<void()> work)
{
    return network().post(work);
}

QObject *Home()
{
    return network().home();
}

bool Stopping()
{
    return network().stopping();
}

void Stop()
{
    network().stopAndWait();
}

bool Ended()
{
    return network().ended();
}

} // namespace NetworkThread

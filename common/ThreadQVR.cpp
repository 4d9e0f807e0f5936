/*
 * Runs a worker body, Run, on a QThread. The worker can pause itself in Suspend until another
 * thread calls Resume. Once interruption is requested, each check throws StopRequested, which run
 * catches quietly, so the worker ends early. The mutex guards the suspended and body-ended flags
 * and the stored exception. The condition variable wakes a suspended worker on Resume or KillQVR.
 * Suspend and RequestGUIUpdate must be called from the worker itself.
 */
#include "common/ThreadQVR.h"

#include <chrono>

namespace {

// Unforced update requests suspend the worker at most this often.
constexpr double kGUIUpdateIntervalMicroseconds = 250000;

} // namespace

ThreadQVR::ThreadQVR(QObject *parent) : QThread(parent) {}

ThreadQVR::~ThreadQVR()
{
    StopAndWait();
}

void ThreadQVR::StopAndWait()
{
    KillQVR();
    wait();
}

qint32 ThreadQVR::State() const
{
    std::lock_guard lock(m_mutex);
    if (m_suspended)
        return Suspended;
    // isRunning stays true a little after run returns, so m_bodyEnded reports NotRunning as soon
    // as the body is done.
    return isRunning() && !m_bodyEnded ? Running : NotRunning;
}

void ThreadQVR::Resume()
{
    std::lock_guard lock(m_mutex);
    m_suspended = false;
    m_resumed.notify_all();
}

void ThreadQVR::KillQVR()
{
    if (State() == NotRunning)
        return;
    requestInterruption();
    // A suspended worker wakes, sees the request and stops.
    std::lock_guard lock(m_mutex);
    m_resumed.notify_all();
}

std::exception_ptr ThreadQVR::RunException() const
{
    std::lock_guard lock(m_mutex);
    return m_exception;
}

void ThreadQVR::RequestGUIUpdate(bool force)
{
    // With the 250 ms interval, a call 100 ms after the last update only checks for a stop, while
    // one 300 ms after it suspends.
    if (!force && Microseconds() <= m_guiLastUpdateMicroseconds + kGUIUpdateIntervalMicroseconds) {
        stopIfAsked();
        return;
    }
    m_guiLastUpdateMicroseconds = Microseconds();
    SuspendForReason(-1);
}

void ThreadQVR::SuspendForReason(qint32 reason)
{
    SuspendReasonFinished = false;
    SuspendReason = reason;
    Suspend();
}

void ThreadQVR::Suspend()
{
    Q_ASSERT(QThread::currentThread() == this);
    {
        std::unique_lock lock(m_mutex);
        m_suspended = true;
        m_resumed.wait(lock, [this] { return !m_suspended || isInterruptionRequested(); });
        m_suspended = false;
    }
    stopIfAsked();
}

double ThreadQVR::Microseconds() const
{
    using namespace std::chrono;
    return double(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

void ThreadQVR::stopIfAsked() const
{
    if (isInterruptionRequested())
        throw StopRequested();
}

void ThreadQVR::run()
{
    {
        std::lock_guard lock(m_mutex);
        m_bodyEnded = false;
    }
    Fresh = false;
    std::exception_ptr failure;
    try {
        stopIfAsked();
        Run();
        Finished = true;
    } catch (const StopRequested &) {
    } catch (...) {
        failure = std::current_exception();
    }
    std::lock_guard lock(m_mutex);
    m_exception = failure;
    m_bodyEnded = true;
}

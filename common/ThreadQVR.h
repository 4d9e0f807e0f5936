#pragma once

#include <QString>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>

// Base class of the program's worker threads.
//
// The worker hands over to the main thread by suspending itself with a
// numbered reason (SuspendForReason, RequestGUIUpdate). A timer on the main
// thread watches State(): when the worker is Suspended and
// SuspendReasonFinished is false, it answers SuspendReason (-1: bring the
// window up to date) while the worker stands still, sets
// SuspendReasonFinished and calls Resume(). When the state is NotRunning the
// work is over and the watcher takes the results from the fields.
//
// KillQVR never ends the thread by force: it asks the thread to stop, and the
// worker stops at its next suspension point (every call of RequestGUIUpdate
// or SuspendForReason) or earlier where Run() itself tests
// isInterruptionRequested(). The stop unwinds Run() with an exception of its
// own; code in Run() must not swallow it with a catch (...) that does not
// rethrow.
class ThreadQVR : public QThread
{
    Q_OBJECT

public:
    enum ThreadState : qint32 { Running = 0, Suspended = 2, NotRunning = 4 };

    explicit ThreadQVR(QObject *parent = nullptr);
    // Stops the thread and waits for it (StopAndWait).
    ~ThreadQVR() override;

    // Status record for a subclass and its window. The main thread reads
    // and writes these only while the worker is suspended or has ended.
    bool WantsToCloseWindow = false;
    bool AskedToStop = false;
    QString LastMajorStatus;
    qint32 ProgressMaximum = 0;
    qint32 ProgressValue = 0;
    QString LastMinorStatus;

    // The hand-over protocol and the two progress flags.
    std::atomic<qint32> SuspendReason{0};
    std::atomic<bool> SuspendReasonFinished{false};
    std::atomic<bool> Finished{false};
    std::atomic<bool> Fresh{true};

    // Main thread.
    qint32 State() const;
    void Resume();
    void KillQVR();
    // The exception that left Run(), or none; a stop asked by KillQVR is not one.
    std::exception_ptr RunException() const;

    // Worker thread only.
    void RequestGUIUpdate(bool force);
    virtual void SuspendForReason(qint32 reason);

protected:
    // The work of the thread; runs on the worker thread.
    virtual void Run() {}
    // Asks a running thread to stop and waits until it has. A subclass whose
    // Run() uses the subclass's own members calls it in its own destructor:
    // by the time ~ThreadQVR runs, those members are already destroyed.
    void StopAndWait();
    // Suspends the calling worker until Resume() or KillQVR().
    void Suspend();
    // A monotonic counter in microseconds that paces RequestGUIUpdate.
    virtual double Microseconds() const;

private:
    struct StopRequested
    {
    };

    void run() final;
    void stopIfAsked() const;

    double m_guiLastUpdateMicroseconds = 0; // worker only
    // The standard mutex rather than QMutex so that thread checkers see the
    // hand-over; everything the worker wrote before it suspended or ended is
    // visible to the main thread once State() has said so.
    mutable std::mutex m_mutex;
    std::condition_variable m_resumed;
    bool m_suspended = false;       // guarded by m_mutex
    bool m_bodyEnded = false;       // guarded by m_mutex
    std::exception_ptr m_exception; // guarded by m_mutex
};

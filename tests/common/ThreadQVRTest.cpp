/*
 * Tests ThreadQVR, a thread base class that stops at suspension points until the main thread
 * answers. A Worker subclass runs a function as its body and can replace the microsecond counter
 * with a scripted value. Each suspension follows the same protocol: the worker publishes its
 * fields, sets SuspendReason and enters Suspended. The main side then reads those fields, sets
 * SuspendReasonFinished, and calls Resume. The watch helper plays that main side. The tests cover
 * this hand-over under load, the pacing of unforced update requests, killing, exceptions from Run,
 * and destruction.
 */
#include "common/ThreadQVR.h"

#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// A worker whose work is a function, so each test writes only its body.
class Worker : public ThreadQVR
{
public:
    // Run() uses body: the thread ends before it goes.
    ~Worker() override { StopAndWait(); }

    // Called on the worker thread with the worker itself, so the body can reach its protected
    // members.
    std::function<void(Worker &)> body;
    double now = -1; // a scripted microsecond counter when not negative; worker only

    using ThreadQVR::RequestGUIUpdate;

protected:
    void Run() override { body(*this); }
    // A negative scripted value falls back to the real counter.
    double Microseconds() const override { return now < 0 ? ThreadQVR::Microseconds() : now; }
};

// The main-thread side of the hand-over, as a window's timer runs it: each
// suspension with an unanswered reason is handed to `serve`, then marked
// answered and resumed. Returns false when the thread has not ended in time.
bool watch(ThreadQVR &thread, const std::function<void(qint32)> &serve, int timeoutMs = 30000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const qint32 state = thread.State();
        if (state == ThreadQVR::NotRunning)
            return true;
        // Only an unanswered suspension is served, so each suspension reaches serve exactly once.
        if (state == ThreadQVR::Suspended && !thread.SuspendReasonFinished) {
            serve(thread.SuspendReason);
            // The answer is marked before Resume, so the resumed worker never sees its own
            // suspension as still open.
            thread.SuspendReasonFinished = true;
            thread.Resume();
        } else {
            QThread::yieldCurrentThread();
        }
    }
    return false;
}

// Polls every millisecond for up to 30 seconds, then checks once more, so a state reached at the
// deadline still counts.
bool waitForState(const ThreadQVR &thread, qint32 state)
{
    QDeadlineTimer deadline(30000);
    while (thread.State() != state && !deadline.hasExpired())
        QThread::msleep(1);
    return thread.State() == state;
}

TEST(ThreadQVR, HandOverUnderLoadSeesEveryReasonWhileTheWorkerStandsStill)
{
    // Four workers of 300 steps each, all served from this thread at the same time.
    constexpr int kThreads = 4;
    constexpr int kSteps = 300;
    std::vector<std::unique_ptr<Worker>> workers;
    for (int t = 0; t < kThreads; ++t) {
        auto worker = std::make_unique<Worker>();
        worker->body = [](Worker &self) {
            for (int step = 1; step <= kSteps; ++step) {
                self.ProgressValue = step;
                self.LastMinorStatus = QString::number(step);
                // Every step suspends exactly once: steps that are multiples of 3 suspend with the
                // step as their reason, and the others with a forced update whose reason is -1.
                // For example, step 4 gives -1 and step 6 gives 6, which is why served[t] + 1 must
                // equal the step.
                if (step % 3 == 0)
                    self.SuspendForReason(step);
                else
                    self.RequestGUIUpdate(true);
            }
            self.LastMajorStatus = QStringLiteral("done");
        };
        EXPECT_TRUE(worker->Fresh);
        workers.push_back(std::move(worker));
    }
    for (auto &worker : workers)
        worker->start();

    // Serve all workers from this one thread, round robin, checking that
    // what each worker published is complete when its reason is answered.
    std::vector<int> served(kThreads, 0);
    // One deadline covers all workers together.
    QDeadlineTimer deadline(120000);
    bool allEnded = false;
    while (!allEnded && !deadline.hasExpired()) {
        allEnded = true;
        for (int t = 0; t < kThreads; ++t) {
            Worker &worker = *workers[t];
            if (worker.State() != ThreadQVR::NotRunning)
                allEnded = false;
            if (worker.State() != ThreadQVR::Suspended || worker.SuspendReasonFinished)
                continue;
            const int step = worker.ProgressValue;
            QThread::yieldCurrentThread(); // a worker that had not stopped would move on now
            EXPECT_EQ(worker.ProgressValue, step);
            EXPECT_EQ(worker.LastMinorStatus, QString::number(step));
            EXPECT_EQ(worker.SuspendReason, step % 3 == 0 ? step : -1);
            EXPECT_EQ(served[t] + 1, step) << "a suspension was skipped or answered twice";
            served[t] = step;
            worker.SuspendReasonFinished = true;
            worker.Resume();
        }
    }
    ASSERT_TRUE(allEnded);
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(served[t], kSteps);
        EXPECT_EQ(workers[t]->State(), ThreadQVR::NotRunning);
        EXPECT_TRUE(workers[t]->Finished);
        EXPECT_FALSE(workers[t]->Fresh);
        EXPECT_EQ(workers[t]->LastMajorStatus, QStringLiteral("done"));
    }
}

// Unforced requests pass at most once per 250,000 microseconds, measured
// from the last accepted one; the first compares against 0.
TEST(ThreadQVR, UnforcedUpdateRequestsArePaced)
{
    struct Case
    {
        const char *name;
        std::vector<std::pair<bool, double>> calls; // force, counter reading
        int suspensions;
    };
    // For example, in "forced restarts the interval", 300000 passes because it is over 250000 past
    // 0. The forced call at 500000 passes and becomes the new base, 700000 is dropped because it
    // is only 200000 later, and 750001 passes, giving 3.
    const std::vector<Case> cases = {
        {"first call at 250000 is dropped, just above passes", {{false, 250000}, {false, 250001}}, 1},
        {"second call 100000 later is dropped", {{false, 300000}, {false, 400000}}, 1},
        {"exactly 250000 later is dropped", {{false, 300000}, {false, 550000}}, 1},
        {"just over 250000 later passes", {{false, 300000}, {false, 550001}}, 2},
        {"forced always passes", {{true, 10}, {true, 20}, {true, 30}}, 3},
        {"forced restarts the interval", {{false, 300000}, {true, 500000}, {false, 700000}, {false, 750001}}, 3},
    };
    for (const Case &c : cases) {
        Worker worker;
        worker.body = [&](Worker &self) {
            for (const auto &[force, reading] : c.calls) {
                // Sets the scripted counter before each request, on the worker thread, where the
                // counter is read.
                self.now = reading;
                self.RequestGUIUpdate(force);
            }
        };
        int suspensions = 0;
        worker.start();
        // Every suspension in these cases comes from an update request, so its reason is -1.
        ASSERT_TRUE(watch(worker, [&](qint32 reason) {
            EXPECT_EQ(reason, -1);
            ++suspensions;
        })) << c.name;
        EXPECT_EQ(suspensions, c.suspensions) << c.name;
        EXPECT_TRUE(worker.Finished) << c.name;
    }
}

TEST(ThreadQVR, KillWhileSuspendedStopsAtOnceWithoutFinishing)
{
    Worker worker;
    std::atomic<bool> continued{false};
    worker.body = [&](Worker &self) {
        // The thread is killed while it is waiting here, so SuspendForReason never returns and
        // continued stays false.
        self.SuspendForReason(7);
        continued = true;
    };
    worker.start();
    ASSERT_TRUE(waitForState(worker, ThreadQVR::Suspended));
    EXPECT_EQ(worker.SuspendReason, 7);
    EXPECT_FALSE(worker.SuspendReasonFinished);

    worker.KillQVR();
    ASSERT_TRUE(worker.wait(QDeadlineTimer(30000)));
    EXPECT_EQ(worker.State(), ThreadQVR::NotRunning);
    EXPECT_FALSE(continued);
    EXPECT_FALSE(worker.Finished);
    EXPECT_FALSE(worker.Fresh);
    // A kill is not recorded as an exception from Run.
    EXPECT_FALSE(worker.RunException());
}

TEST(ThreadQVR, KillWhileRunningStopsAtTheNextSuspensionPoint)
{
    Worker worker;
    worker.now = 0; // the counter never moves: unforced requests never suspend
    std::atomic<int> passes{0};
    worker.body = [&](Worker &self) {
        for (;;) {
            ++passes;
            self.RequestGUIUpdate(false);
        }
    };
    worker.start();
    QDeadlineTimer deadline(30000);
    // Waits for 1000 passes, so the worker is surely in its loop before the kill.
    while (passes < 1000 && !deadline.hasExpired())
        QThread::yieldCurrentThread();
    EXPECT_EQ(worker.State(), ThreadQVR::Running);

    // The loop never ends by itself, so ending here shows that the unforced request, even one that
    // does not suspend, is where the kill takes effect.
    worker.KillQVR();
    ASSERT_TRUE(worker.wait(QDeadlineTimer(30000)));
    EXPECT_EQ(worker.State(), ThreadQVR::NotRunning);
    EXPECT_FALSE(worker.Finished);
}

TEST(ThreadQVR, KillOfAThreadThatIsNotRunningDoesNothing)
{
    Worker worker;
    std::atomic<bool> ran{false};
    worker.body = [&](Worker &) { ran = true; };
    worker.KillQVR(); // never started
    EXPECT_TRUE(worker.Fresh);
    EXPECT_EQ(worker.State(), ThreadQVR::NotRunning);

    worker.start();
    ASSERT_TRUE(worker.wait(QDeadlineTimer(30000)));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(worker.Finished);
    worker.KillQVR(); // already ended
    EXPECT_TRUE(worker.Finished);
}

TEST(ThreadQVR, AReasonOtherThanRefreshIsAnsweredAndResumed)
{
    Worker worker;
    worker.body = [](Worker &self) {
        // Any reason other than -1 goes through the same hand-over.
        self.SuspendForReason(42);
        self.ProgressValue = 1;
    };
    std::vector<qint32> reasons;
    worker.start();
    ASSERT_TRUE(watch(worker, [&](qint32 reason) { reasons.push_back(reason); }));
    EXPECT_EQ(reasons, std::vector<qint32>{42});
    EXPECT_TRUE(worker.SuspendReasonFinished);
    EXPECT_EQ(worker.ProgressValue, 1);
    EXPECT_TRUE(worker.Finished);
}

TEST(ThreadQVR, AnExceptionFromRunLeavesFinishedFalseAndIsKept)
{
    Worker worker;
    // Run's exception is caught and kept for the caller; Finished stays false.
    worker.body = [](Worker &) { throw std::runtime_error("disk gone"); };
    worker.start();
    ASSERT_TRUE(worker.wait(QDeadlineTimer(30000)));
    EXPECT_FALSE(worker.Finished);
    EXPECT_FALSE(worker.Fresh);
    ASSERT_TRUE(worker.RunException());
    EXPECT_THROW(std::rethrow_exception(worker.RunException()), std::runtime_error);
}

TEST(ThreadQVR, DestroyingASuspendedThreadEndsIt)
{
    auto worker = std::make_unique<Worker>();
    worker->body = [](Worker &self) { self.SuspendForReason(1); };
    worker->start();
    ASSERT_TRUE(waitForState(*worker, ThreadQVR::Suspended));
    worker.reset(); // must neither hang nor leave a thread behind
    SUCCEED();
}

} // namespace

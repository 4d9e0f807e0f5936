#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <functional>

// The clocks of the benchmarks.
namespace BenchClock {

// The time of one run, in milliseconds.
inline double timed(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// The processor time the calling thread has used, in milliseconds: its
// work, without the time it waited or was kept off the processor.
inline double threadTime()
{
    timespec clock{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &clock);
    return clock.tv_sec * 1e3 + clock.tv_nsec / 1e6;
}

// The longest gap, in milliseconds, between turns of the event loop while
// the work runs.
inline double longestGap(const std::function<void()> &work)
{
    QElapsedTimer sinceTurn;
    qint64 longest = 0;
    QTimer turns;
    turns.setInterval(0);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTurn.nsecsElapsed());
        sinceTurn.restart();
    });
    turns.start();
    sinceTurn.start();
    work();
    longest = std::max(longest, sinceTurn.nsecsElapsed());
    return longest / 1e6;
}

} // namespace BenchClock

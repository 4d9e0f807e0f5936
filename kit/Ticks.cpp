/*
 * Now answers from the installed clock when one is set, and otherwise from a timer started on its
 * first use.
 */
#include "kit/Ticks.h"

#include <QElapsedTimer>

namespace {

std::function<qint64()> &installedClock()
{
    static std::function<qint64()> current;
    return current;
}

qint64 monotonicTicks()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    // Converts nanoseconds to sixtieths, multiplying first: 0.5 s gives 500000000 x 60 /
    // 1000000000 = 30 ticks.
    return timer.nsecsElapsed() * 60 / 1000000000;
}

} // namespace

namespace Ticks {

qint64 Now()
{
    return installedClock() ? installedClock()() : monotonicTicks();
}

void SetClock(std::function<qint64()> replacement)
{
    installedClock() = std::move(replacement);
}

} // namespace Ticks

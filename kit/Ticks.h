#pragma once

#include <QtGlobal>

#include <functional>

// The clock of every timing rule of the controls (double clicks, type-ahead,
// key repeats): sixtieths of a second on a monotonic clock.
namespace Ticks {

// Sixtieths of a second since an arbitrary start, never going back.
qint64 Now();

// Tests replace the clock; an empty function restores the real one.
void SetClock(std::function<qint64()> clock);

} // namespace Ticks

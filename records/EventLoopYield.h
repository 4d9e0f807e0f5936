#pragma once

#include <functional>

// Keeps the windows alive during a long load on the main thread.
namespace EventLoopYield {

// The longest the event loop waits for a turn while work runs.
inline constexpr int kSliceMs = 15;

// Runs work on a thread of its own and lets the event loop of the calling
// thread turn every slice until the work has ended, the first turn a slice
// after the last one here or in sliced(), or a whole slice on when that was
// longer ago. The work must not touch widgets or objects of the calling
// thread. User input waits until the work has ended: paints and timers run,
// no click or key lands.
void whileRunning(const std::function<void()> &work);

// One pass of a long loop on the main thread: lets the event loop turn,
// without user input, when a slice has passed since it last did here or in
// whileRunning().
void sliced();

} // namespace EventLoopYield

#pragma once

#include <functional>

// Keeps the windows alive during a long load on the main thread.
namespace EventLoopYield {

// The longest the event loop waits for a turn while work runs.
inline constexpr int kSliceMs = 15;

// Runs work on a thread of its own and lets the event loop of the calling
// thread turn at least every slice until the work has ended. The work must
// not touch widgets or objects of the calling thread.
void whileRunning(const std::function<void()> &work);

} // namespace EventLoopYield

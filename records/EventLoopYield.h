#pragma once

#include <functional>

class QObject;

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

// Lets the event loop turn once now, without user input.
void turn();

// Whether what runs now runs inside one of those turns (and not in an event
// loop of its own started meanwhile, such as a modal window's): the handler
// that turned the event loop is still running below, and a window or object
// deleted now might be its own.
bool turning();

// While turning(): runs action once the handler below the turns has
// returned to its event loop, unless context is gone by then; one action
// per context waits, a later one replaces it. Otherwise runs it at once.
// What a close or a quit asked for meanwhile is held back with.
void afterHandler(QObject *context, const std::function<void()> &action);

} // namespace EventLoopYield

#pragma once

#include <functional>

// Work that must run on the main thread (windows, the modal loops).
namespace MainThread {

// Runs the work at once on the main thread; from any other thread it is
// queued to the main thread and the caller waits until it has run. The main
// thread must not be waiting for the caller meanwhile.
void Run(const std::function<void()> &work);

} // namespace MainThread

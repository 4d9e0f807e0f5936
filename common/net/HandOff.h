#pragma once

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

// Tells ThreadSanitizer of the order that Qt's posted-event queue gives work
// handed to another thread: what the posting thread did before it posted
// happens before the work runs. Qt takes a lock of the receiving thread's
// queue for both, but a Qt not built for ThreadSanitizer does so unseen.
// In any other build these do nothing.
namespace HandOff {

// Before posting work to the queue of the thread that queue stands for.
inline void Posted([[maybe_unused]] const void *queue)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_release(const_cast<void *>(queue));
#endif
}

// First thing in the posted work, on the receiving thread.
inline void Taken([[maybe_unused]] const void *queue)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(const_cast<void *>(queue));
#endif
}

} // namespace HandOff

// Preloaded into the staged program, it writes to standard error what the
// program's end looks like from outside: a thread started after its event
// loop ended, and an end through exit (the clean-up of the process ran),
// which _Exit skips.

#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace {

std::atomic<bool> loopEnded = false;

void say(const char *line)
{
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line, std::strlen(line));
}

template <typename Function> Function next(const char *name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

__attribute__((destructor)) void ended()
{
    say("exit-watch: the process ended through exit\n");
}

} // namespace

// QApplication::exec(), the program's event loop.
extern "C" int _ZN12QApplication4execEv()
{
    static const auto exec = next<int (*)()>("_ZN12QApplication4execEv");
    const int status = exec();
    loopEnded = true;
    return status;
}

extern "C" int pthread_create(pthread_t *thread, const pthread_attr_t *attributes, void *(*routine)(void *),
                              void *argument)
{
    using Create = int (*)(pthread_t *, const pthread_attr_t *, void *(*)(void *), void *);
    static const auto create = next<Create>("pthread_create");
    if (loopEnded)
        say("exit-watch: a thread started after the event loop\n");
    return create(thread, attributes, routine, argument);
}

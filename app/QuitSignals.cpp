/*
 * Turns the quit signals into a call on the event loop with the self-pipe pattern. Install opens a
 * non-blocking pipe, watches its read end with a QSocketNotifier, and sets a handler for each
 * signal that was not already ignored. The handler only resets the dispositions and writes one
 * byte. The notifier then disables itself and runs quit on the main thread once.
 */
#include "app/QuitSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kQuitSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int kSignalCount = int(std::size(kQuitSignals));

// Set before any handler is, and only read by them.
int wakeUp = -1;
// handled[i] records whether kQuitSignals[i] was not ignored at install time, so onQuitSignal
// resets only those.
bool handled[kSignalCount] = {};

void setHandler(int signal, void (*handler)(int))
{
    struct sigaction action
    {
    };
    action.sa_handler = handler;
    // SA_RESTART resumes system calls the signal interrupted instead of failing them with EINTR.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

// Async-signal-safe: gives SIGTERM and SIGINT back to the system, ignores
// SIGHUP from now on, and wakes the event loop.
void onQuitSignal(int)
{
    // write can change errno while the interrupted code may be reading it, so errno is restored.
    const int saved = errno;
    for (int index = 0; index < kSignalCount; ++index) {
        if (handled[index])
            setHandler(kQuitSignals[index], kQuitSignals[index] == SIGHUP ? SIG_IGN : SIG_DFL);
    }
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = ::write(wakeUp, &byte, 1);
    errno = saved;
}

bool ignored(int signal)
{
    struct sigaction current
    {
    };
    ::sigaction(signal, nullptr, &current);
    return current.sa_handler == SIG_IGN;
}

bool openPipe(int ends[2])
{
    if (::pipe(ends) != 0)
        return false;
    // Both ends close on exec, and neither blocks, so a write from the handler can never stall it.
    for (int index = 0; index < 2; ++index) {
        ::fcntl(ends[index], F_SETFD, FD_CLOEXEC);
        ::fcntl(ends[index], F_SETFL, O_NONBLOCK);
    }
    return true;
}

} // namespace

namespace QuitSignals {

void Install(QObject *context, std::function<void()> quit)
{
    int ends[2];
    if (!openPipe(ends))
        return;
    wakeUp = ends[1];
    auto *notifier = new QSocketNotifier(ends[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [notifier, quit = std::move(quit)] {
        notifier->setEnabled(false);
        quit();
    });
    for (int index = 0; index < kSignalCount; ++index) {
        handled[index] = !ignored(kQuitSignals[index]);
        if (handled[index])
            setHandler(kQuitSignals[index], onQuitSignal);
    }
}

} // namespace QuitSignals

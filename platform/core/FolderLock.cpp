#include "platform/core/FolderLock.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

// Between two tries of a bounded wait.
constexpr std::chrono::milliseconds kRetry{20};

// Tries without blocking until the lock is granted or the bound has passed;
// false with errno EWOULDBLOCK when it has.
bool lockWithin(int folder, int operation, std::chrono::milliseconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        if (FolderLock::lock(folder, operation | LOCK_NB))
            return true;
        if (errno != EWOULDBLOCK)
            return false;
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero())
            return false;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, kRetry));
    }
}

} // namespace

FolderLock::FolderLock(const QString &folder, int operation, std::optional<std::chrono::milliseconds> bound)
    : m_fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (m_fd >= 0 && !(bound ? lockWithin(m_fd, operation, *bound) : lock(m_fd, operation))) {
        m_timedOut = errno == EWOULDBLOCK;
        ::close(m_fd);
        m_fd = -1;
    }
}

bool FolderLock::lock(int folder, int operation)
{
    while (::flock(folder, operation) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

FolderLock::~FolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // releases the lock
}

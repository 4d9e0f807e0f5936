#include "platform/core/FolderLock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

FolderLock::FolderLock(const QString &folder, int operation)
    : m_fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (m_fd >= 0 && !lock(m_fd, operation)) {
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

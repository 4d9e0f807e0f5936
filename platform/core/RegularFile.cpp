#include "platform/core/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

bool readAll(int fd, QByteArray *bytes, qint64 maximumSize)
{
    bytes->clear();
    char buffer[65536];
    while (bytes->size() <= maximumSize) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        bytes->append(buffer, n);
    }
    return true;
}

Outcome readAt(int folder, const QByteArray &name, QByteArray *bytes, qint64 maximumSize)
{
    // What is no file is not opened at all (opening a device may act on
    // it). The open cannot block either: a FIFO put in the file's place
    // meanwhile would otherwise wait for a writer; the open file is checked
    // again.
    struct stat info;
    if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(info.st_mode))
        return S_ISLNK(info.st_mode) ? Outcome::Link : Outcome::NotRegular;
    const int fd = ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT ? Outcome::Missing : errno == ELOOP ? Outcome::Link : Outcome::Failed;
    Outcome outcome = Outcome::Read;
    if (::fstat(fd, &info) != 0)
        outcome = Outcome::Failed;
    else if (!S_ISREG(info.st_mode))
        outcome = Outcome::NotRegular;
    else if (info.st_size > maximumSize)
        outcome = Outcome::TooLarge;
    else if (!readAll(fd, bytes, maximumSize))
        outcome = Outcome::Failed;
    else if (bytes->size() > maximumSize) // it grew meanwhile
        outcome = Outcome::TooLarge;
    if (outcome == Outcome::TooLarge) {
        bytes->clear();
        errno = EFBIG;
    }
    const int error = errno;
    ::close(fd);
    errno = error;
    return outcome;
}

} // namespace RegularFile

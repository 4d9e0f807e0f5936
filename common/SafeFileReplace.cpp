/*
 * Replaces a file's contents so that readers see either the old file or the new one. The source is
 * copied into a fresh hidden file in the target's folder and flushed. When the target was a
 * regular file, the new file takes its owner, group and mode. It is then renamed over the target,
 * and the folder is synced. A failure before the rename deletes the hidden file, leaves the target
 * as it was, and reports the failing step with its errno.
 */
#include "common/SafeFileReplace.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 ChunkSize = 64 * 1024;

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// A new file beside the target, created exclusively: the name is fresh
// because open() refuses one that exists, never because it looked unused.
int createBeside(const QString &target, int mode, QString *created)
{
    const QFileInfo info(target);
    for (;;) {
        const QString candidate = info.absolutePath() + QLatin1String("/.") + info.fileName() + QLatin1Char('.') +
                                  QString::number(QRandomGenerator::system()->generate64(), 36);
        const int fd =
            ::open(encoded(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        // Only EEXIST retries with a new random name; any other error returns -1 and leaves errno
        // for the caller.
        if (fd >= 0 || errno != EEXIST) {
            *created = candidate;
            return fd;
        }
    }
}

bool writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

bool copyInto(int fd, QIODevice &source)
{
    QByteArray buffer(ChunkSize, Qt::Uninitialized);
    for (;;) {
        const qint64 got = source.read(buffer.data(), ChunkSize);
        if (got < 0) {
            // A failed QIODevice read sets no errno, so EIO is put there for the outcome.
            errno = EIO;
            return false;
        }
        if (got == 0)
            return true;
        if (!writeAll(fd, buffer.constData(), got))
            return false;
    }
}

// Owner and group first: changing them can clear the set-id bits, which the
// mode then puts back.
void takeAttributes(int fd, const struct stat &old)
{
    if (::fchown(fd, old.st_uid, old.st_gid) != 0)
        (void)::fchown(fd, uid_t(-1), old.st_gid);
    (void)::fchmod(fd, old.st_mode & 07777);
}

void syncFolder(const QString &target)
{
    const int dir = ::open(encoded(QFileInfo(target).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
}

SafeFileReplace::Outcome failure(SafeFileReplace::Step step, int error, const QString &leftover)
{
    if (!leftover.isEmpty())
        ::unlink(encoded(leftover).constData());
    return {step, error};
}

} // namespace

namespace SafeFileReplace {

Outcome replace(const QString &target, QIODevice &source, int newMode)
{
    struct stat old;
    // lstat does not follow links, so for a symbolic link no attributes are copied and the rename
    // replaces the link itself.
    const bool keepAttributes = ::lstat(encoded(target).constData(), &old) == 0 && S_ISREG(old.st_mode);

    QString fresh;
    // The file stays 0600 while the data is written; the old mode is applied only after the copy.
    const int fd = createBeside(target, keepAttributes ? 0600 : newMode, &fresh);
    if (fd < 0)
        return failure(Step::Write, errno, {});
    if (!copyInto(fd, source) || ::fsync(fd) != 0) {
        // errno is saved first because close can change it.
        const int error = errno;
        ::close(fd);
        return failure(Step::Write, error, fresh);
    }
    if (keepAttributes)
        takeAttributes(fd, old);
    if (::close(fd) != 0)
        return failure(Step::Write, errno, fresh);
    if (::rename(encoded(fresh).constData(), encoded(target).constData()) != 0)
        return failure(Step::Replace, errno, fresh);
    // Makes the rename itself durable; its result is not checked because the new file is already
    // in place.
    syncFolder(target);
    return {};
}

} // namespace SafeFileReplace

#include "platform/core/SafeFileReplace.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr qint64 ChunkSize = 64 * 1024;

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// How much of the target's name the new file's name repeats: enough to tell
// whose it is, short enough that a target of the longest name still has one.
constexpr qsizetype NameStart = 32;

// A new file beside the target, created exclusively: the name is fresh
// because open() refuses one that exists, never because it looked unused.
int createBeside(const QString &target, int mode, QString *created)
{
    const QFileInfo info(target);
    for (;;) {
        const QString candidate = info.absolutePath() + QLatin1String("/.") + info.fileName().left(NameStart) +
                                  QLatin1Char('.') + QString::number(QRandomGenerator::system()->generate64(), 36);
        const int fd =
            ::open(encoded(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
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
// mode then puts back. Only the mode is required; the owner is kept where
// the rights allow.
bool takeAttributes(int fd, const struct stat &like)
{
    if (::fchown(fd, like.st_uid, like.st_gid) != 0)
        (void)::fchown(fd, uid_t(-1), like.st_gid);
    return ::fchmod(fd, like.st_mode & 07777) == 0;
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

Outcome replace(const QString &target, QIODevice &source, int newMode, const struct stat *like)
{
    struct stat old;
    if (!like && ::lstat(encoded(target).constData(), &old) == 0 && S_ISREG(old.st_mode))
        like = &old;

    QString fresh;
    const int fd = createBeside(target, like ? 0600 : newMode, &fresh);
    if (fd < 0)
        return failure(Step::Create, errno, {});
    if (!copyInto(fd, source) || (like && !takeAttributes(fd, *like)) || ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        return failure(Step::Write, error, fresh);
    }
    if (::close(fd) != 0)
        return failure(Step::Write, errno, fresh);
    if (::rename(encoded(fresh).constData(), encoded(target).constData()) != 0)
        return failure(Step::Replace, errno, fresh);
    syncFolder(target);
    return {};
}

Outcome replace(const QString &target, const QByteArray &bytes, int newMode, const struct stat *like)
{
    QBuffer source;
    source.setData(bytes);
    source.open(QIODevice::ReadOnly);
    return replace(target, source, newMode, like);
}

} // namespace SafeFileReplace

#include "platform/core/SafeFileReplace.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr qint64 ChunkSize = 64 * 1024;

// How much of the target's name the new file's name repeats: enough to tell
// whose it is, short enough that a target of the longest name still has one.
constexpr qsizetype NameStart = 32;
// What ends the name of every new file, so that the leftovers of a writer
// that was killed can be told from every other file of the folder.
constexpr char TemporarySuffix[] = ".fl-partial";

bool isTemporaryName(const char *name)
{
    const QByteArrayView view(name);
    return view.startsWith('.') && view.endsWith(TemporarySuffix);
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A new file beside the target, created exclusively (the name is fresh
// because openat() refuses one that exists, never because it looked unused)
// and locked for as long as the writer lives: an unlocked one is a leftover.
// A file removed as a leftover between its creation and its lock is given up
// for another.
int createBeside(int folder, const QByteArray &target, int mode, QByteArray *created)
{
    for (;;) {
        *created = SafeFileReplace::temporaryName(target);
        const int fd =
            ::openat(folder, created->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return fd;
        struct stat info;
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        if (::fstat(fd, &info) == 0 && info.st_nlink > 0)
            return fd;
        ::close(fd);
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

// Removes the new file (still locked, so no one else removes it) and gives
// the outcome of the failed step.
SafeFileReplace::Outcome failure(SafeFileReplace::Step step, int error, int folder, int fd, const QByteArray &fresh)
{
    if (fd >= 0) {
        ::unlinkat(folder, fresh.constData(), 0);
        ::close(fd);
    }
    return {step, error};
}

} // namespace

namespace SafeFileReplace {

int removeLeftovers(int folder)
{
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *entries = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!entries) {
        if (listed >= 0)
            ::close(listed);
        return 0;
    }
    int removed = 0;
    while (const dirent *entry = ::readdir(entries)) {
        if (!isTemporaryName(entry->d_name))
            continue;
        const int fd = ::openat(folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened, named;
        // A writer that lives holds its lock; the name must still be the file
        // that was locked, not a newer one.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
            ::fstatat(folder, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(opened, named) &&
            ::unlinkat(folder, entry->d_name, 0) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(entries);
    return removed;
}

QByteArray temporaryName(const QByteArray &target)
{
    // Cut where a character of UTF-8 begins: a Mac's file systems refuse a
    // name that is not UTF-8.
    qsizetype cut = std::min(NameStart, target.size());
    while (cut > 0 && cut < target.size() && (uchar(target.at(cut)) & 0xC0) == 0x80)
        --cut;
    return '.' + target.left(cut) + '.' + QByteArray::number(QRandomGenerator::system()->generate64(), 36) +
           TemporarySuffix;
}

Outcome replaceAt(int folder, const QByteArray &name, QIODevice &source, int newMode, const struct stat *like)
{
    removeLeftovers(folder);
    struct stat old;
    if (!like && ::fstatat(folder, name.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode))
        like = &old;

    QByteArray fresh;
    const int fd = createBeside(folder, name, like ? 0600 : newMode, &fresh);
    if (fd < 0)
        return failure(Step::Create, errno, folder, fd, fresh);
    if (!copyInto(fd, source) || (like && !takeAttributes(fd, *like)) || ::fsync(fd) != 0)
        return failure(Step::Write, errno, folder, fd, fresh);
    // Renamed while still locked: until then no one takes it for a leftover.
    if (::renameat(folder, fresh.constData(), folder, name.constData()) != 0)
        return failure(Step::Replace, errno, folder, fd, fresh);
    ::close(fd);
    (void)::fsync(folder);
    return {};
}

Outcome replace(const QString &target, QIODevice &source, int newMode, const struct stat *like)
{
    const QFileInfo info(target);
    const int folder = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return {Step::Create, errno};
    const Outcome outcome = replaceAt(folder, QFile::encodeName(info.fileName()), source, newMode, like);
    ::close(folder);
    return outcome;
}

Outcome replace(const QString &target, const QByteArray &bytes, int newMode, const struct stat *like)
{
    QBuffer source;
    source.setData(bytes);
    source.open(QIODevice::ReadOnly);
    return replace(target, source, newMode, like);
}

} // namespace SafeFileReplace

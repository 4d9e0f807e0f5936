// mv [-f] source target for one regular file, absolute paths only. No
// component of either path may be a symbolic link; the target may not be a
// folder. What lands at the target is the very file that was opened and
// checked: a new name is linked to it and renamed over the target, or,
// across file systems, a copy of it is written beside the target and
// renamed into place. The source's name goes only while it still names
// that file.
#include "platform/core/SafeFileReplace.h"
#include "platform/tools/SafeFile.h"
#include "platform/tools/ToolSupport.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr char Tool[] = "mv";

using SafeFile::Descriptor;

// One side of the move: its folder, opened without following any link, and
// its name there.
struct Place
{
    QString path;
    Descriptor folder;
    QByteArray name;
};

bool open(const QString &path, Place *place, QString *error)
{
    place->path = path;
    place->folder.reset(SafeFile::openParent(QFile::encodeName(path), &place->name, error));
    return place->folder.get() >= 0;
}

// A second name for the open file beside the target (its temporary name
// while the source stays locked), renamed over the target. False with errno
// when the file system cannot link it there.
bool linkInto(int source, const Place &target)
{
    const QByteArray fresh = SafeFileReplace::temporaryName(target.name);
    const QByteArray self = SafeFile::descriptorPath(source);
    if (::linkat(AT_FDCWD, self.constData(), target.folder.get(), fresh.constData(), AT_SYMLINK_FOLLOW) != 0)
        return false;
    if (::renameat(target.folder.get(), fresh.constData(), target.folder.get(), target.name.constData()) == 0)
        return true;
    const int error = errno;
    ::unlinkat(target.folder.get(), fresh.constData(), 0);
    errno = error;
    return false;
}

// A copy of the open file renamed over the target, with its mode and (where
// the rights allow) its owner.
bool copyInto(int source, const struct stat &info, const Place &target, QString *error)
{
    QFile input;
    if (!input.open(source, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        *error = input.errorString();
        return false;
    }
    const SafeFileReplace::Outcome outcome =
        SafeFileReplace::replaceAt(target.folder.get(), target.name, input, 0600, &info);
    errno = outcome.error;
    if (!outcome.ok())
        *error = SafeFile::lastError();
    return outcome.ok();
}

// The regular file at the place, opened for reading; -1 with a message.
int openSource(const Place &source, struct stat *info, QString *error)
{
    Descriptor fd(
        ::openat(source.folder.get(), source.name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    const QString problem = fd.get() < 0 && errno == ELOOP ? QStringLiteral("is a symbolic link; refused")
                            : fd.get() < 0                 ? SafeFile::lastError()
                            : ::fstat(fd.get(), info) != 0 ? SafeFile::lastError()
                            : !S_ISREG(info->st_mode)      ? QStringLiteral("not a regular file")
                                                           : QString();
    if (problem.isEmpty())
        return fd.release();
    *error = QStringLiteral("%1: %2").arg(source.path, problem);
    return -1;
}

// Refuses a target that exists and is no regular file (a link, a folder),
// or is the source itself (moving it would remove its only name).
bool checkTarget(const Place &target, const struct stat &source, QString *error)
{
    struct stat existing;
    if (::fstatat(target.folder.get(), target.name.constData(), &existing, AT_SYMLINK_NOFOLLOW) != 0)
        return true;
    if (existing.st_dev == source.st_dev && existing.st_ino == source.st_ino) {
        *error = QStringLiteral("%1: the same file as the source").arg(target.path);
        return false;
    }
    if (S_ISREG(existing.st_mode))
        return true;
    *error = QStringLiteral("%1: %2").arg(target.path, S_ISLNK(existing.st_mode)
                                                           ? QStringLiteral("is a symbolic link; refused")
                                                           : QStringLiteral("not a regular file"));
    return false;
}

// Removes the source's name while it still names the moved file.
bool removeSource(const Place &source, const struct stat &moved)
{
    struct stat named;
    if (::fstatat(source.folder.get(), source.name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        named.st_dev != moved.st_dev || named.st_ino != moved.st_ino)
        return true; // already gone, or something else now: not ours to remove
    return ::unlinkat(source.folder.get(), source.name.constData(), 0) == 0;
}

int move(const QString &from, const QString &to)
{
    QString error;
    Place source, target;
    if (!open(from, &source, &error) || !open(to, &target, &error))
        return ToolSupport::fail(Tool, error);
    struct stat info;
    const Descriptor fd(openSource(source, &info, &error));
    if (fd.get() < 0 || !checkTarget(target, info, &error))
        return ToolSupport::fail(Tool, error);
    // Locked, the second name counts as a file being written, never as the
    // leftover of a killed writer.
    while (::flock(fd.get(), LOCK_EX) != 0 && errno == EINTR) {
    }
    const bool linked = linkInto(fd.get(), target);
    if (!linked && errno != EXDEV && errno != EPERM)
        return ToolSupport::fail(Tool, QStringLiteral("%1 -> %2: %3").arg(from, to, SafeFile::lastError()));
    if (!linked && !copyInto(fd.get(), info, target, &error))
        return ToolSupport::fail(Tool, QStringLiteral("%1 -> %2: %3").arg(from, to, error));
    if (!removeSource(source, info))
        return ToolSupport::fail(Tool, QStringLiteral("%1 -> %2: moved, but the source cannot be removed: %3")
                                           .arg(from, to, SafeFile::lastError()));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    return ToolSupport::main(Tool, argc, argv, [](QStringList arguments) {
        if (arguments.value(0) == QLatin1String("-f"))
            arguments.removeFirst(); // never asks anyway
        if (arguments.size() != 2 || arguments.first().startsWith(QLatin1Char('-')))
            return ToolSupport::fail(Tool, QStringLiteral("usage: mv [-f] source target"));
        return move(arguments.at(0), arguments.at(1));
    });
}

// mv [-f] source target for one regular file, absolute paths only. Neither
// path may end in a symbolic link; the target may not be a folder. Across
// file systems the file is copied beside the target and renamed into place.
#include "platform/tools/SafeFile.h"
#include "platform/tools/ToolSupport.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr char Tool[] = "mv";

// A copy of the open source file, written beside the target and renamed
// over it, with the source's mode and (where the rights allow) owner.
bool copyInto(int source, const struct stat &info, const QString &target, QString *error)
{
    QByteArray bytes;
    if (!SafeFile::readAll(source, &bytes)) {
        *error = SafeFile::lastError();
        return false;
    }
    return SafeFile::write(target, bytes, error, &info);
}

int move(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (!SafeFile::isAbsolute(source) || !SafeFile::isAbsolute(target))
        return ToolSupport::fail(Tool, QStringLiteral("both paths must be absolute"));
    const int fd = ::open(source.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    struct stat info;
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const QString problem = fd < 0 && errno == ELOOP ? QStringLiteral("is a symbolic link; refused")
                                : fd < 0                 ? SafeFile::lastError()
                                                         : QStringLiteral("not a regular file");
        if (fd >= 0)
            ::close(fd);
        return ToolSupport::fail(Tool, QStringLiteral("%1: %2").arg(from, problem));
    }
    struct stat existing;
    if (::lstat(target.constData(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        ::close(fd);
        return ToolSupport::fail(Tool, QStringLiteral("%1: %2").arg(
                                           to, S_ISLNK(existing.st_mode) ? QStringLiteral("is a symbolic link; refused")
                                                                         : QStringLiteral("not a regular file")));
    }
    // rename(2) replaces the target's name itself and follows no link there.
    QString error;
    bool moved = ::rename(source.constData(), target.constData()) == 0;
    if (!moved && errno != EXDEV)
        error = SafeFile::lastError();
    else if (!moved && copyInto(fd, info, to, &error)) {
        moved = ::unlink(source.constData()) == 0;
        if (!moved)
            error = QStringLiteral("copied, but the source cannot be removed: %1").arg(SafeFile::lastError());
    }
    ::close(fd);
    return moved ? 0 : ToolSupport::fail(Tool, QStringLiteral("%1 -> %2: %3").arg(from, to, error));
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

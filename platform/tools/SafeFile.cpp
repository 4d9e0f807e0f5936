#include "platform/tools/SafeFile.h"

#include "platform/core/RegularFile.h"
#include "platform/core/SafeFileReplace.h"
#include "platform/core/SystemRoot.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace SafeFile {

QString lastError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool isAbsolute(const QByteArray &path)
{
    return path.startsWith('/');
}

Descriptor::~Descriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void Descriptor::reset(int fd)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

int Descriptor::release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

namespace {

// Where the walk of an absolute path starts (the system root's folder when
// the path lies in it, else "/") and the components below it; "" with a
// message for a path that cannot be walked.
QByteArray splitPath(const QByteArray &path, QList<QByteArray> *parts, QString *problem)
{
    if (!isAbsolute(path)) {
        *problem = QStringLiteral("not an absolute path");
        return {};
    }
    const QByteArray root = QFile::encodeName(QDir::cleanPath(SystemRoot::root()));
    const bool inRoot = root.size() > 1 && path.startsWith(root + '/');
    for (const QByteArray &part : (inRoot ? path.mid(root.size()) : path).split('/')) {
        if (part == "..") {
            *problem = QStringLiteral("a path with \"..\" is refused");
            return {};
        }
        if (!part.isEmpty() && part != ".")
            parts->append(part);
    }
    return inRoot ? root : QByteArray("/");
}

// Opens the folders one inside the other from `start`, following no link,
// and gives the last one readable; missing ones are made (mode 0777 less the
// umask) when `create` is set. -1 with a message and errno set otherwise.
int openFolders(const QByteArray &start, const QList<QByteArray> &parts, bool create, const QString &shown,
                QString *error)
{
    const auto refuse = [&](const QString &problem, int code) {
        *error = QStringLiteral("%1: %2").arg(shown, problem);
        errno = code;
        return -1;
    };
    Descriptor folder(::open(start.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    QByteArray walked = start == "/" ? QByteArray() : start;
    for (const QByteArray &part : parts) {
        if (folder.get() < 0)
            break;
        walked += '/' + part;
        int fd = ::openat(folder.get(), part.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT && create &&
            (::mkdirat(folder.get(), part.constData(), 0777) == 0 || errno == EEXIST))
            fd = ::openat(folder.get(), part.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        folder.reset(fd);
        struct stat info;
        if (folder.get() < 0 || ::fstat(folder.get(), &info) != 0)
            return refuse(lastError(), errno);
        if (S_ISLNK(info.st_mode))
            return refuse(QStringLiteral("%1 is a symbolic link; refused").arg(QFile::decodeName(walked)), ELOOP);
        if (!S_ISDIR(info.st_mode))
            return refuse(QStringLiteral("%1 is not a folder").arg(QFile::decodeName(walked)), ENOTDIR);
    }
    const int readable = folder.get() < 0 ? -1 : ::openat(folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (readable < 0)
        return refuse(lastError(), errno);
    return readable;
}

} // namespace

int openParent(const QByteArray &path, QByteArray *name, QString *error)
{
    const QString shown = QFile::decodeName(path);
    QList<QByteArray> parts;
    QString problem;
    const QByteArray start = splitPath(path, &parts, &problem);
    if (parts.isEmpty() && problem.isEmpty())
        problem = QStringLiteral("names no file");
    if (!problem.isEmpty()) {
        *error = QStringLiteral("%1: %2").arg(shown, problem);
        errno = EINVAL;
        return -1;
    }
    *name = parts.takeLast();
    return openFolders(start, parts, false, shown, error);
}

int openFolder(const QByteArray &path, bool create, QString *error)
{
    QList<QByteArray> parts;
    QString problem;
    const QByteArray start = splitPath(path, &parts, &problem);
    if (!problem.isEmpty()) {
        *error = QStringLiteral("%1: %2").arg(QFile::decodeName(path), problem);
        errno = EINVAL;
        return -1;
    }
    return openFolders(start, parts, create, QFile::decodeName(path), error);
}

int openItem(const QByteArray &path, struct stat *info, QString *error)
{
    const QString name = QFile::decodeName(path);
    QByteArray last;
    const Descriptor folder(openParent(path, &last, error));
    if (folder.get() < 0)
        return -1;
    const int fd = ::openat(folder.get(), last.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        *error = QStringLiteral("%1: %2").arg(name, lastError());
        return -1;
    }
    QString problem;
    if (::fstat(fd, info) != 0)
        problem = lastError();
    else if (S_ISLNK(info->st_mode))
        problem = QStringLiteral("is a symbolic link; refused");
    if (problem.isEmpty())
        return fd;
    *error = QStringLiteral("%1: %2").arg(name, problem);
    ::close(fd);
    return -1;
}

QByteArray descriptorPath(int fd)
{
    return "/proc/self/fd/" + QByteArray::number(fd);
}

bool changeItem(const QString &path, const std::function<int(const char *)> &change, QString *error)
{
    const QByteArray name = QFile::encodeName(path);
    if (!isAbsolute(name)) {
        *error = QStringLiteral("%1: not an absolute path").arg(path);
        return false;
    }
    struct stat info;
    const Descriptor fd(openItem(name, &info, error));
    if (fd.get() < 0)
        return false;
    if (change(descriptorPath(fd.get()).constData()) != 0) {
        *error = QStringLiteral("%1: %2").arg(path, lastError());
        return false;
    }
    return true;
}

bool readAt(int folder, const QByteArray &name, const QString &shown, QByteArray *bytes, QString *error, bool *missing)
{
    const RegularFile::Outcome outcome = RegularFile::readAt(folder, name, bytes);
    if (missing)
        *missing = outcome == RegularFile::Outcome::Missing;
    switch (outcome) {
    case RegularFile::Outcome::Read:
        return true;
    case RegularFile::Outcome::Link:
        *error = QStringLiteral("%1: is a symbolic link; refused").arg(shown);
        return false;
    case RegularFile::Outcome::NotRegular:
        *error = QStringLiteral("%1: not a regular file").arg(shown);
        return false;
    case RegularFile::Outcome::Missing:
    case RegularFile::Outcome::TooLarge:
    case RegularFile::Outcome::Failed:
        break;
    }
    *error = QStringLiteral("%1: %2").arg(shown, lastError());
    return false;
}

bool read(const QString &path, QByteArray *bytes, QString *error, bool *missing)
{
    QByteArray name;
    const Descriptor folder(openParent(QFile::encodeName(path), &name, error));
    if (missing)
        *missing = folder.get() < 0 && errno == ENOENT;
    return folder.get() >= 0 && readAt(folder.get(), name, path, bytes, error, missing);
}

bool writeAt(int folder, const QByteArray &name, const QString &shown, const QByteArray &bytes, QString *error,
             const struct stat *like)
{
    struct stat old;
    if (::fstatat(folder, name.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(old.st_mode)) {
        *error = S_ISLNK(old.st_mode) ? QStringLiteral("%1: is a symbolic link; refused").arg(shown)
                                      : QStringLiteral("%1: not a regular file").arg(shown);
        return false;
    }
    QBuffer source;
    source.setData(bytes);
    source.open(QIODevice::ReadOnly);
    const SafeFileReplace::Outcome outcome = SafeFileReplace::replaceAt(folder, name, source, 0644, like);
    if (outcome.ok())
        return true;
    errno = outcome.error;
    *error = outcome.failedStep == SafeFileReplace::Step::Create
                 ? QStringLiteral("%1: cannot create a temporary file beside it: %2").arg(shown, lastError())
                 : QStringLiteral("%1: %2").arg(shown, lastError());
    return false;
}

bool write(const QString &path, const QByteArray &bytes, QString *error, const struct stat *like)
{
    QByteArray name;
    const Descriptor folder(openParent(QFile::encodeName(path), &name, error));
    return folder.get() >= 0 && writeAt(folder.get(), name, path, bytes, error, like);
}

} // namespace SafeFile

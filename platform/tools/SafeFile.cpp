#include "platform/tools/SafeFile.h"

#include "platform/core/SafeFileReplace.h"
#include "platform/core/SystemRoot.h"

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

int openParent(const QByteArray &path, QByteArray *name, QString *error)
{
    const QString shown = QFile::decodeName(path);
    const auto refuse = [&](const QString &problem) {
        *error = QStringLiteral("%1: %2").arg(shown, problem);
        return -1;
    };
    if (!isAbsolute(path))
        return refuse(QStringLiteral("not an absolute path"));
    const QByteArray root = QFile::encodeName(QDir::cleanPath(SystemRoot::root()));
    const bool inRoot = root.size() > 1 && path.startsWith(root + '/');
    QList<QByteArray> parts;
    for (const QByteArray &part : (inRoot ? path.mid(root.size()) : path).split('/')) {
        if (part == "..")
            return refuse(QStringLiteral("a path with \"..\" is refused"));
        if (!part.isEmpty() && part != ".")
            parts.append(part);
    }
    if (parts.isEmpty())
        return refuse(QStringLiteral("names no file"));
    *name = parts.takeLast();
    Descriptor folder(::open(inRoot ? root.constData() : "/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    QByteArray walked = inRoot ? root : QByteArray();
    for (const QByteArray &part : std::as_const(parts)) {
        walked += '/' + part;
        folder.reset(folder.get() < 0 ? -1 : ::openat(folder.get(), part.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat info;
        if (folder.get() < 0 || ::fstat(folder.get(), &info) != 0)
            return refuse(lastError());
        if (S_ISLNK(info.st_mode))
            return refuse(QStringLiteral("%1 is a symbolic link; refused").arg(QFile::decodeName(walked)));
        if (!S_ISDIR(info.st_mode))
            return refuse(QStringLiteral("%1 is not a folder").arg(QFile::decodeName(walked)));
    }
    const int readable = folder.get() < 0 ? -1 : ::openat(folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (readable < 0)
        return refuse(lastError());
    return readable;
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

bool readAll(int fd, QByteArray *bytes)
{
    bytes->clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        bytes->append(buffer, n);
    }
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

bool read(const QString &path, QByteArray *bytes, QString *error, bool *missing)
{
    const Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (missing)
        *missing = fd.get() < 0 && errno == ENOENT;
    if (fd.get() < 0) {
        *error = errno == ELOOP ? QStringLiteral("%1: is a symbolic link; refused").arg(path)
                                : QStringLiteral("%1: %2").arg(path, lastError());
        return false;
    }
    struct stat info;
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        *error = QStringLiteral("%1: not a regular file").arg(path);
        return false;
    }
    if (readAll(fd.get(), bytes))
        return true;
    *error = QStringLiteral("%1: %2").arg(path, lastError());
    return false;
}

bool write(const QString &path, const QByteArray &bytes, QString *error, const struct stat *like)
{
    struct stat old;
    if (::lstat(QFile::encodeName(path).constData(), &old) == 0 && !S_ISREG(old.st_mode)) {
        *error = S_ISLNK(old.st_mode) ? QStringLiteral("%1: is a symbolic link; refused").arg(path)
                                      : QStringLiteral("%1: not a regular file").arg(path);
        return false;
    }
    const SafeFileReplace::Outcome outcome = SafeFileReplace::replace(path, bytes, 0644, like);
    if (outcome.ok())
        return true;
    errno = outcome.error;
    *error = outcome.failedStep == SafeFileReplace::Step::Create
                 ? QStringLiteral("%1: cannot create a temporary file beside it: %2").arg(path, lastError())
                 : QStringLiteral("%1: %2").arg(path, lastError());
    return false;
}

} // namespace SafeFile

#include "platform/tools/SafeFile.h"

#include "platform/core/SafeFileReplace.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

namespace SafeFile {

QString lastError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool isAbsolute(const QByteArray &path)
{
    return path.startsWith('/');
}

int openItem(const QByteArray &path, struct stat *info, QString *error)
{
    const QString name = QFile::decodeName(path);
    const int fd = ::open(path.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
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

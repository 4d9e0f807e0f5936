#include "helper_tool/RollBackJournal.h"

#include "platform/core/SafeFileReplace.h"
#include "platform/core/SystemRoot.h"
#include "platform/tools/SafeFile.h"

#include <QBuffer>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RollBackJournal {

namespace {

const QByteArray kName("fl_task.journal");

QString folderPath()
{
    return SystemRoot::path(QStringLiteral("/var/db/ferrolin"));
}

// The journal's folder, made when missing: the helper's user's, and only it
// may read or write in it. -1 with a message.
int openFolder(bool create, QString *error)
{
    SafeFile::Descriptor folder(SafeFile::openFolder(QFile::encodeName(folderPath()), create, error));
    if (folder.get() < 0)
        return -1;
    struct stat info;
    if (::fstat(folder.get(), &info) != 0 || (info.st_uid == ::geteuid() && ::fchmod(folder.get(), 0700) != 0)) {
        *error = folderPath() + QStringLiteral(": ") + SafeFile::lastError();
        return -1;
    }
    if (info.st_uid != ::geteuid()) {
        *error = QStringLiteral("%1 is not safe: it does not belong to the helper's user.").arg(folderPath());
        return -1;
    }
    return folder.release();
}

bool syncFolder(int folder, QString *error)
{
    if (::fsync(folder) == 0)
        return true;
    *error = folderPath() + QStringLiteral(": ") + SafeFile::lastError();
    return false;
}

} // namespace

QString path()
{
    return folderPath() + QLatin1Char('/') + QLatin1String(kName);
}

bool write(const QString &section, QString *error)
{
    const SafeFile::Descriptor folder(openFolder(true, error));
    if (folder.get() < 0)
        return false;
    const QByteArray text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><commands/>" + section.toUtf8() + "</root>";
    QBuffer bytes;
    bytes.setData(text);
    bytes.open(QIODevice::ReadOnly);
    struct stat mine = {};
    mine.st_uid = ::geteuid();
    mine.st_gid = ::getegid();
    mine.st_mode = S_IFREG | S_IRUSR | S_IWUSR;
    const SafeFileReplace::Outcome outcome =
        SafeFileReplace::replaceAt(folder.get(), QLatin1String(kName), bytes, 0600, &mine);
    if (!outcome.ok()) {
        *error = path() + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(outcome.error));
        return false;
    }
    return syncFolder(folder.get(), error);
}

std::optional<QString> read(QString *error)
{
    const SafeFile::Descriptor folder(openFolder(false, error));
    if (folder.get() < 0) {
        if (errno == ENOENT)
            error->clear();
        return std::nullopt;
    }
    struct stat info;
    if (::fstatat(folder.get(), kName.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            *error = path() + QStringLiteral(": ") + SafeFile::lastError();
        return std::nullopt;
    }
    QByteArray text;
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        *error = QStringLiteral("%1 is not the helper's alone; it was removed without being run.").arg(path());
    } else if (SafeFile::readAt(folder.get(), kName, path(), &text, error)) {
        return QString::fromUtf8(text);
    }
    ::unlinkat(folder.get(), kName.constData(), 0);
    return std::nullopt;
}

bool remove(QString *error)
{
    const SafeFile::Descriptor folder(openFolder(false, error));
    if (folder.get() < 0)
        return errno == ENOENT;
    if (::unlinkat(folder.get(), kName.constData(), 0) != 0 && errno != ENOENT) {
        *error = path() + QStringLiteral(": ") + SafeFile::lastError();
        return false;
    }
    return syncFolder(folder.get(), error);
}

} // namespace RollBackJournal

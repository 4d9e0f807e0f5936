/*
 * Keeps the single roll-back journal in one folder under the system root. Every access opens that
 * folder as a descriptor and resolves the file name relative to it. write wraps the roll-back
 * section in a document frame, refuses an oversized one before touching the disk, replaces the
 * file through SafeFileReplace and then syncs the folder. read never creates the folder: it clears
 * leftover temporary files, checks the entry without following links, reads at most MaximumSize,
 * and passes anything it refuses to setAside, which renames the file instead of deleting it.
 * remove unlinks the file and syncs the folder.
 */
#include "helper_tool/RollBackJournal.h"

#include "helper_tool/CommandLog.h"
#include "platform/core/RegularFile.h"
#include "platform/core/SafeFileReplace.h"
#include "platform/core/SystemRoot.h"
#include "platform/tools/SafeFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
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
    // write passes create as true. read, setAside and remove pass false, so none of them creates
    // the folder.
    SafeFile::Descriptor folder(SafeFile::openFolder(QFile::encodeName(folderPath()), create, error));
    if (folder.get() < 0)
        return -1;
    struct stat info;
    // info is taken before the chmod. A folder owned by the effective user is reset to 0700 on
    // every open, which tightens a looser mode. A folder owned by anyone else is left unchanged
    // and is refused below.
    if (::fstat(folder.get(), &info) != 0 || (info.st_uid == ::geteuid() && ::fchmod(folder.get(), 0700) != 0)) {
        *error = folderPath() + QStringLiteral(": ") + SafeFile::lastError();
        return -1;
    }
    if (info.st_uid != ::geteuid()) {
        *error = QStringLiteral("%1 is not safe: it does not belong to the helper's user.").arg(folderPath());
        return -1;
    }
    // release hands the descriptor to the caller, which wraps it in its own Descriptor.
    return folder.release();
}

bool syncFolder(int folder, QString *error)
{
    // Syncing the folder makes a completed rename or unlink durable, and not just the file's
    // contents.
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
    // Without the empty commands element, CommandBatch::readText would answer NoCommands. With it,
    // the journal reads as a batch that has no commands and only this roll-back.
    const QByteArray text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><commands/>" + section.toUtf8() + "</root>";
    // The size test comes before the folder is opened, so an oversized roll-back leaves any
    // existing journal and folder untouched.
    if (text.size() > MaximumSize) {
        *error = QStringLiteral("%1: the roll-back takes %2 bytes, more than a journal holds (%3).")
                     .arg(path())
                     .arg(text.size())
                     .arg(MaximumSize);
        return false;
    }
    const SafeFile::Descriptor folder(openFolder(true, error));
    if (folder.get() < 0)
        return false;
    QBuffer bytes;
    bytes.setData(text);
    bytes.open(QIODevice::ReadOnly);
    struct stat mine = {};
    // Describes a regular file owned by the effective user and group with mode 0600; it is passed
    // to replaceAt along with the mode.
    mine.st_uid = ::geteuid();
    mine.st_gid = ::getegid();
    mine.st_mode = S_IFREG | S_IRUSR | S_IWUSR;
    const SafeFileReplace::Outcome outcome = SafeFileReplace::replaceAt(folder.get(), kName, bytes, 0600, &mine);
    if (!outcome.ok()) {
        *error = path() + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(outcome.error));
        return false;
    }
    return syncFolder(folder.get(), error);
}

std::optional<QString> read()
{
    QString error;
    const SafeFile::Descriptor folder(openFolder(false, &error));
    if (folder.get() < 0) {
        // A missing folder (ENOENT) is the ordinary case in which no journal was ever written, so
        // it is not logged.
        if (errno != ENOENT)
            CommandLog::write(QStringLiteral("Roll-back journal: %1").arg(error));
        return std::nullopt;
    }
    if (const int removed = SafeFileReplace::removeLeftovers(folder.get()))
        CommandLog::write(QStringLiteral("%1 unfinished journal file(s) of a helper stopped while it wrote one were "
                                         "removed from %2.")
                              .arg(removed)
                              .arg(folderPath()));
    // Only a file the helper could have written is read, and only as much
    // of it as the helper ever writes.
    struct stat info;
    if (::fstatat(folder.get(), kName.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            CommandLog::write(QStringLiteral("Roll-back journal: %1: %2").arg(path(), SafeFile::lastError()));
        return std::nullopt;
    }
    // Only a regular file's owner and mode are judged here. A link or other entry goes on to
    // readAt, which reports its kind. For example, mode 0640 has a group bit set and is set aside.
    if (S_ISREG(info.st_mode) && (info.st_uid != ::geteuid() || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)) {
        setAside(QStringLiteral("is not the helper's alone"));
        return std::nullopt;
    }
    QByteArray text;
    switch (RegularFile::readAt(folder.get(), kName, &text, MaximumSize)) {
    case RegularFile::Outcome::Read:
        return QString::fromUtf8(text);
    case RegularFile::Outcome::Missing:
        return std::nullopt;
    case RegularFile::Outcome::Link:
        setAside(QStringLiteral("is a symbolic link"));
        return std::nullopt;
    case RegularFile::Outcome::NotRegular:
        setAside(QStringLiteral("is not a regular file"));
        return std::nullopt;
    case RegularFile::Outcome::TooLarge:
        setAside(QStringLiteral("is larger than any the helper writes (%1 bytes)").arg(MaximumSize));
        return std::nullopt;
    // A failed read breaks out of the switch to the set-aside below, which records the last error.
    case RegularFile::Outcome::Failed:
        break;
    }
    setAside(QStringLiteral("could not be read (%1)").arg(SafeFile::lastError()));
    return std::nullopt;
}

void setAside(const QString &why)
{
    // The UTC time to the second plus the process id keeps set-aside names distinct, so a later
    // refusal does not overwrite an earlier one.
    const QString aside = QLatin1String(kName) + QStringLiteral(".refused-") +
                          QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
                          QLatin1Char('-') + QString::number(QCoreApplication::applicationPid());
    QString error;
    const SafeFile::Descriptor folder(openFolder(false, &error));
    // The rename stays inside the folder descriptor. If it fails, the journal stays where it is,
    // and the log says so.
    if (folder.get() >= 0 &&
        ::renameat(folder.get(), kName.constData(), folder.get(), QFile::encodeName(aside).constData()) == 0) {
        CommandLog::write(QStringLiteral("The roll-back journal %1 %2; it was set aside as %3 without being run.")
                              .arg(path(), why, aside));
        return;
    }
    if (folder.get() >= 0)
        error = SafeFile::lastError();
    CommandLog::write(QStringLiteral("The roll-back journal %1 %2; it was not run, and it could not be set aside: %3")
                          .arg(path(), why, error));
}

bool remove(QString *error)
{
    const SafeFile::Descriptor folder(openFolder(false, error));
    // A missing folder means there is no journal to remove, which counts as success. Any other
    // failure returns false with openFolder's message.
    if (folder.get() < 0)
        return errno == ENOENT;
    // An already absent file is also success, and the folder is still synced.
    if (::unlinkat(folder.get(), kName.constData(), 0) != 0 && errno != ENOENT) {
        *error = path() + QStringLiteral(": ") + SafeFile::lastError();
        return false;
    }
    return syncFolder(folder.get(), error);
}

} // namespace RollBackJournal

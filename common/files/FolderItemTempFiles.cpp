/*
 * Creates uniquely named temporary files, puts a finished one in its target's place, and turns
 * errno values into the program's file error codes and texts. ApplyTempFile leaves the replacement
 * to SafeFileReplace and reports each failure through report. The text for a failure comes from
 * failureText, which maps errno through FolderItemErrorCode and then looks up the text with
 * RetrieveFolderItemErrMsg. Each failure is reported once and ends the call, so a later step runs
 * only after the earlier ones succeed.
 */
#include "common/files/FolderItemTempFiles.h"

#include "common/core/DebugLog.h"
#include "common/core/GlobalMethods.h"
#include "common/core/UserMessages.h"
#include "common/files/FolderItemSupport.h"
#include "platform/core/SafeFileReplace.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString LineEnd = QStringLiteral("\n");

struct ErrorText
{
    qint32 code;
    const char *firstLine;
    const char *description;
};

// A code missing from this table gets the generic unknown-error text from
// RetrieveFolderItemErrMsg.
constexpr ErrorText ErrorTexts[] = {
    {-5000, "Access denied (-5000).", "The current user does not have the applicable permissions to the file."},
    {-33, "Directory is full (Code -33).", "The destination directory was full."},
    {-34, "No space left on disk (Code -34).", "The destination disk was full."},
    {100, "DestDoesNotExistError (Code 100).", "Destination does not exist. CopyFileTo or MoveFileTo."},
    {101, "FileNotFound (Code 101).", "The file was not found."},
    {102, "AccessDenied (Code 102).", "Access was denied."},
    {103, "NotEnoughMemory (Code 103).", "The system has run out of available memory."},
    {104, "FileInUse (Code 104).", "The file is in use."},
    {105, "InvalidName (Code 105).", "Invalid name specified."},
};

struct ErrnoCode
{
    int posixError;
    qint32 code;
};

// Several errno values share one code: ENOSPC, EDQUOT and EFBIG all count as a full disk (-34).
constexpr ErrnoCode ErrnoCodes[] = {
    {ENOSPC, -34}, {EDQUOT, -34}, {EFBIG, -34},        {EMLINK, -33}, {ENOTDIR, 100}, {ENOENT, 101},
    {EACCES, 102}, {EPERM, 102},  {EROFS, 102},        {ENOMEM, 103}, {EBUSY, 104},   {ETXTBSY, 104},
    {EISDIR, 104}, {EEXIST, 104}, {ENAMETOOLONG, 105}, {EINVAL, 105},
};

void report(const QString &text, bool quiet)
{
    if (quiet)
        DebugLog::write(text);
    else
        UserMessages::ShowPlain(text);
}

QString failureText(const char *headline, int posixError)
{
    using namespace FolderItemExtension;
    // The layout is headline, blank line, full error text, blank line; callers append the paths
    // after it.
    return QLatin1String(headline) + LineEnd + LineEnd +
           RetrieveFolderItemErrMsg(FolderItemErrorCode(posixError), false) + LineEnd + LineEnd;
}

// An empty file at the path, unless one exists: false with errno set.
bool createExclusively(const QString &path)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        return false;
    // A failing close also counts as failure, leaving errno as close set it.
    return ::close(fd) == 0;
}

} // namespace

namespace FolderItemExtension {

FolderItem GetTempFolderItemQVR(bool create, const QString &extension)
{
    Q_UNUSED(create);
    const FolderItem folder(QDir::tempPath());
    if (folder.isNull() || !folder.isDirectory())
        return {};
    // Retries with a fresh random name only on EEXIST; any other error ends with null.
    for (;;) {
        QString name = QStringLiteral("QVRTemp-") + GlobalMethods::CreateRandomString(20);
        if (!extension.isEmpty())
            name = FileNameWithNewExtension(name, extension);
        const FolderItem item = folder.child(name);
        if (createExclusively(item.path()))
            return item;
        if (errno != EEXIST)
            return {};
    }
}

bool ApplyTempFile(const FolderItem &tempFile, FolderItem &target, bool quiet)
{
    if (target.isNull()) {
        report(QStringLiteral("The destination location could not be found."), quiet);
        return false;
    }
    if (tempFile.isNull()) {
        report(QStringLiteral("The source file could not be found."), quiet);
        return false;
    }

    QFile source(tempFile.path());
    // The outcome starts as a write failure, which stands when the source cannot be opened.
    SafeFileReplace::Outcome outcome{SafeFileReplace::Step::Write, ENOENT};
    if (source.open(QIODevice::ReadOnly))
        outcome = SafeFileReplace::replace(target.path(), source);
    else
        outcome.error = tempFile.exists() ? EACCES : ENOENT;
    source.close();

    // A failure at the replace step has its own headline; every other failure, including a source
    // that cannot be opened, shares the copy message.
    if (outcome.failedStep == SafeFileReplace::Step::Replace) {
        report(failureText("Failed to delete pre-existing destination file.", outcome.error) + UnixPathQVR(target),
               quiet);
        return false;
    }
    if (!outcome.ok()) {
        report(failureText("Failed to copy temporary file to destination file.", outcome.error) +
                   QStringLiteral("From: ") + UnixPathQVR(tempFile) + LineEnd + QStringLiteral("To: ") +
                   UnixPathQVR(target),
               quiet);
        return false;
    }

    // The temporary file is deleted only after a successful replace, so after any earlier failure
    // it is left in place.
    if (::unlink(QFile::encodeName(tempFile.path()).constData()) != 0) {
        report(QStringLiteral("Failed to delete temp file: %1(%2)")
                   .arg(FolderItemErrorCode(errno))
                   .arg(UnixPathQVR(tempFile)),
               quiet);
        return false;
    }
    // The caller's target is reassigned, to a new item for the same path, only on success.
    target = FolderItem(target.path());
    return true;
}

QString RetrieveFolderItemErrMsg(qint32 code, bool firstLineOnly)
{
    for (const ErrorText &entry : ErrorTexts) {
        if (entry.code != code)
            continue;
        const QString firstLine = QLatin1String(entry.firstLine);
        return firstLineOnly ? firstLine : firstLine + LineEnd + LineEnd + QLatin1String(entry.description);
    }
    return QStringLiteral("Unknown File System Error (Code %1).").arg(code);
}

qint32 FolderItemErrorCode(int posixError)
{
    for (const ErrnoCode &entry : ErrnoCodes) {
        if (entry.posixError == posixError)
            return entry.code;
    }
    // An errno value that is not in the table comes back negated, for example 5 gives -5.
    return -posixError;
}

} // namespace FolderItemExtension

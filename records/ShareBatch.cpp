/*
 * Builds and runs the privileged batches that save and remove share points. A caller creates a
 * command document, adds commands through the append functions, each marked for the batch or its
 * roll-back and as stopping or not on failure, and then passes it to run or runWithHelper, which
 * authorises and runs it through the helper tool while the event loop keeps turning. The check
 * functions vet names, modes and paths before they become tool arguments. folderState captures a
 * folder so that appendFolderRestore can put it back.
 */
#include "records/ShareBatch.h"

#include "commands/GlobalAuthorization.h"
#include "common/core/UserMessages.h"
#include "common/files/FolderItemSupport.h"
#include "platform/core/ControlCharacters.h"
#include "platform/core/FolderItem.h"
#include "records/EventLoopYield.h"

#include <QCursor>
#include <QGuiApplication>

#include <algorithm>

namespace ShareBatch {

QString helperPath()
{
    // The bundle's Tools/fl_task/fl_task item; a missing file yields "" so that callers can report
    // it before any authorisation.
    const FolderItem helper = FolderItemExtension::GetLocalSupportFileQVR(
        false, {QStringLiteral("Tools"), QStringLiteral("fl_task"), QStringLiteral("fl_task")});
    return helper.exists() ? FolderItemExtension::UnixPathQVR(helper, false) : QString();
}

Result run(const QString &helper, const QDomDocument &document)
{
    Result result;
    const QStringList arguments = GlobalAuthorization::CommandDocumentArgumentsQVR(document);
    // The window keeps painting and its timers run while the helper works;
    // clicks and keys wait until the batch has ended.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The lambda captures result by reference, so the code and output the helper returns are in
    // result once whileRunning returns.
    EventLoopYield::whileRunning([&] {
        result.code = GlobalAuthorization::DoStandardAuthWithResult(QString(), result.output, false, false, false,
                                                                    false, helper, arguments);
    });
    QGuiApplication::restoreOverrideCursor();
    GlobalAuthorization::ProcessQVRAuthHelperResultQVR(result.output, result.code);
    // The busy text replaces whatever the helper wrote, so the caller shows plain words beside the
    // code.
    if (result.code == GlobalAuthorization::BusyCode)
        result.output = QStringLiteral("Another change is being saved. Try again in a moment.");
    return result;
}

std::optional<Result> runWithHelper(const QString &header, const QDomDocument &document)
{
    const QString helper = helperPath();
    if (helper.isEmpty()) {
        UserMessages::ShowMessage(header, QStringLiteral("The helper tool 'fl_task' could not be found."));
        return std::nullopt;
    }
    return run(helper, document);
}

std::optional<Result> plainWhenChanged(std::optional<Result> result, const QString &changed)
{
    // A missing result, or any other code, passes through untouched.
    if (result && result->code == GlobalAuthorization::RecordChangedCode)
        result->output = changed;
    return result;
}

// Example: -60006 lies in the range and counts as never run; -61000 and -1 do not.
bool neverRan(qint32 code)
{
    // -3: no helper or no authorization; Authorization Services' statuses
    // (-60000 and below) mean a refused or cancelled authorisation or start;
    // a busy helper refused the batch before any command.
    return code == -3 || code == GlobalAuthorization::BusyCode || (code <= -60000 && code > -61000);
}

// With output "x" and code 5, the text is "x", a blank line, then "Error Code: 5".
void showFailure(const QString &header, const Result &result)
{
    // The output's paragraph stays, empty when the tool said nothing.
    UserMessages::ShowMessage(header,
                              result.output + QStringLiteral("\n\nError Code: ") + QString::number(result.code));
}

QString checkRecordName(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("The record name is empty.");
    // The limit counts UTF-8 bytes, not characters: 128 copies of "é" make 256 bytes and are
    // refused.
    if (name.toUtf8().size() > 255 || name.contains(QLatin1Char('/')) || ControlCharacters::holds(name) ||
        name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("The record name \"%1\" is not valid.").arg(name);
    return {};
}

QString checkMode(const QString &mode)
{
    // An empty string passes this test, so only the size check below refuses it.
    const bool octal =
        std::all_of(mode.cbegin(), mode.cend(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('7'); });
    // "0755" passes; "75" fails on length and "0758" fails on the digit 8.
    if (mode.size() < 3 || mode.size() > 4 || !octal)
        return QStringLiteral("The permissions \"%1\" are not 3 or 4 octal digits.").arg(mode);
    return {};
}

QString checkAccountName(const QString &name)
{
    // A leading "-" would be read by chown as an option, and a ":" would split the owner:group
    // argument the name is joined into.
    if (name.isEmpty() || name.startsWith(QLatin1Char('-')) || name.contains(QLatin1Char(':')) ||
        name.contains(QLatin1Char('/')) || ControlCharacters::holds(name))
        return QStringLiteral("The owner or group name \"%1\" is not valid.").arg(name);
    return {};
}

QString checkFolderPath(const QString &path)
{
    // Only the first character is tested: "/" alone passes, while "Users/x" fails.
    if (!path.startsWith(QLatin1Char('/')) || ControlCharacters::holds(path))
        return QStringLiteral("The folder path \"%1\" is not an absolute path.").arg(path);
    return {};
}

QString modeText(int mode)
{
    // The mask keeps the low twelve bits and drops the file-type bits: 0100755 gives "755" and
    // 04755 gives "4755".
    return QStringLiteral("%1").arg(mode & 07777, 3, 8, QLatin1Char('0'));
}

std::optional<FolderState> folderState(const QString &path)
{
    const FolderItem folder(path);
    if (!folder.exists())
        return std::nullopt;
    // A name that fails checkAccountName becomes "", which makes appendFolderRestore skip chown
    // for this folder.
    const auto usable = [](const QString &name) { return checkAccountName(name).isEmpty() ? name : QString(); };
    return FolderState{folder.path(), usable(folder.ownerName()), usable(folder.groupName()), modeText(folder.mode())};
}

namespace {

void append(QDomDocument &document, Part part, bool failOnError, const QString &tool, const QStringList &arguments)
{
    // The two helper calls take failOnError in different argument positions.
    if (part == Part::Batch)
        GlobalAuthorization::AppendQVRAuthHelperCmdQVR(document, failOnError, tool, arguments);
    else
        GlobalAuthorization::AppendQVRAuthHelperRollbackCmdQVR(document, tool, arguments, failOnError);
}

} // namespace

void appendFolderRestore(QDomDocument &document, const FolderState &state)
{
    // chown first: it may clear the set-id bits that chmod then sets again.
    if (!state.owner.isEmpty() && !state.group.isEmpty())
        append(document, Part::RollBack, true, QStringLiteral("/usr/sbin/chown"),
               {state.owner + QLatin1Char(':') + state.group, state.path});
    append(document, Part::RollBack, true, QStringLiteral("/bin/chmod"), {state.mode, state.path});
}

void appendSynchronizeShares(QDomDocument &document, Part part)
{
    // The script runs as root through sudo, and failOnError is false whatever the part.
    append(document, part, false, QStringLiteral("/usr/bin/sudo"),
           {QStringLiteral("-u"), QStringLiteral("root"), QStringLiteral("/usr/libexec/samba/synchronize-shares")});
}

void appendDscl(QDomDocument &document, const QStringList &arguments, Part part)
{
    // A deletion in the roll-back removes what the batch may never have
    // made, and an addition finds the record only under a name the batch
    // gave it: their failure leaves nothing changed.
    const QString form = arguments.value(0);
    // Example: {"-create", path} in the roll-back is required, while {"-delete", path} there is
    // not; in the batch both are required.
    const bool required = part == Part::Batch || (form != QLatin1String("-delete") && form != QLatin1String("-append"));
    // localhost goes before the caller's arguments as the node dscl works on.
    append(document, part, required, QStringLiteral("/usr/bin/dscl"),
           QStringList{QStringLiteral("localhost")} + arguments);
}

void appendDsclAttribute(QDomDocument &document, const QString &path, const QString &attribute,
                         const QStringList &values)
{
    // Empty values go through appendDscl as a -delete in the batch part, so a failing delete stops
    // the batch.
    if (values.isEmpty())
        appendDscl(document, {QStringLiteral("-delete"), path, attribute});
    else
        appendDscl(document, QStringList{QStringLiteral("-create"), path, attribute} + values);
}

void appendAbsentCheck(QDomDocument &document, const QString &recordPath)
{
    GlobalAuthorization::AppendQVRAuthHelperAbsentCheckQVR(document, recordPath);
}

void appendUnchangedCheck(QDomDocument &document, const QString &recordPath,
                          const RecordDigest::Fingerprint &fingerprint)
{
    if (!fingerprint.digest.isEmpty())
        GlobalAuthorization::AppendQVRAuthHelperCheckQVR(document, recordPath, fingerprint);
}

} // namespace ShareBatch

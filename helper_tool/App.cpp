/*
 * Runs the helper tool's one argument as a command batch and writes a single answer to standard
 * output; the answer's status becomes the exit code. First the argument is read and checked for
 * NUL characters. The run then takes an exclusive lock on the system root, runs any roll-back that
 * an earlier cut-off batch left in the journal, runs the record checks, writes its own roll-back
 * journal, and runs the commands in order. A command that cannot be found, or that fails with
 * failOnError set, stops the batch and triggers its roll-back. The journal is removed once the
 * commands and any roll-back have run.
 */
#include "helper_tool/App.h"

#include "common/core/RecordDigest.h"
#include "helper_tool/CommandLog.h"
#include "helper_tool/HelperEnvironment.h"
#include "helper_tool/RollBackJournal.h"
#include "platform/core/FolderLock.h"
#include "platform/core/SystemRoot.h"
#include "platform/core/ToolProcess.h"
#include "platform/core/ToolResolver.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

#include <sys/file.h>

namespace {

// Every command-level failure shares this text shape: the status, the command as CommandLog
// describes it, then the tool's output or a reason.
QByteArray commandErrorText(qint32 status, const QString &commandLine, const QByteArray &output)
{
    return "Fatal Error: Command Error\nError Code: " + QByteArray::number(status) +
           "\nCommand: " + commandLine.toUtf8() + "\nResult: " + output;
}

} // namespace

qint32 App::Event_Run(const QStringList &arguments)
{
    // Any exception that escapes run becomes an answer with the Unhandled status, so the caller
    // still gets a text and a status.
    try {
        return run(arguments);
    } catch (...) {
        return Answer("Fatal Error: Unhandled exception.", Unhandled);
    }
}

qint32 App::Answer(const QByteArray &text, qint32 status)
{
    // The text goes out exactly as given, with no newline added, and it is flushed before the
    // status is returned.
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fflush(stdout);
    return status;
}

qint32 App::run(const QStringList &arguments)
{
    QStringList kept;
    // The first argument is the program path. Blank arguments are dropped before counting, so an
    // empty argument beside the document still counts as one argument.
    for (const QString &argument : arguments.mid(1)) {
        if (!argument.trimmed().isEmpty())
            kept.append(argument);
    }
    if (kept.isEmpty())
        return Answer("Fatal Error: No arguments were specified.", NoArguments);
    if (kept.size() > 1)
        return Answer("Fatal Error: Invalid argument count.", InvalidArgumentCount);

    CommandBatch::Batch batch;
    switch (CommandBatch::read(kept.first(), &batch)) {
    case CommandBatch::Reading::Read:
        break;
    case CommandBatch::Reading::NoCommands:
        return Answer("Fatal Error: No commands specified", NoCommands);
    case CommandBatch::Reading::TooDeep:
        CommandLog::write(QStringLiteral("The command document nests its elements more than %1 deep; nothing was run.")
                              .arg(CommandBatch::MaximumDepth));
        return Answer("Fatal Error: Invalid command document: its elements nest more than " +
                          QByteArray::number(CommandBatch::MaximumDepth) + " deep.",
                      TooDeep);
    }
    // firstWithNul returns 0 when nothing holds a NUL. It returns a negative number when a check's
    // record path does, and otherwise the position of the command that holds one.
    if (const qsizetype position = CommandBatch::firstWithNul(batch)) {
        const QByteArray where = position < 0 ? QByteArray("a check holds a NUL character in its record path.")
                                              : "command " + QByteArray::number(position) +
                                                    " holds a NUL character in its tool path or an argument.";
        return Answer("Fatal Error: Invalid command document: " + where, NoCommands);
    }

    // One batch at a time: what a check found still holds when the commands
    // run, and two batches never interleave their commands. (A root that
    // does not exist holds nothing the lock would guard.)
    const FolderLock lock(SystemRoot::root(), LOCK_EX, HelperEnvironment::lockWait());
    // If waiting longer than HelperEnvironment::lockWait allows, the answer is Busy and nothing
    // runs. A lock that could not be taken for any other reason is only logged, and the batch goes
    // on.
    if (lock.timedOut())
        return Answer(commandErrorText(Busy, CommandLog::describe(QCoreApplication::applicationFilePath(), {}),
                                       "Another change is being saved. Try again in a moment."),
                      Busy);
    if (!lock.held())
        CommandLog::write(QStringLiteral("The system root %1 could not be locked.").arg(SystemRoot::root()));
    // The leftover roll-back runs under the lock and before the checks, so the checks read the
    // records after that earlier batch has been taken back.
    runLeftRollBack();
    // The first check that fails ends the run before the journal is written or any command runs.
    for (const CommandBatch::Check &check : std::as_const(batch.checks)) {
        if (const std::optional<QByteArray> failure = failedCheck(check))
            return Answer(*failure, RecordChanged);
    }
    QString error;
    // A journal is written only when the batch carries roll-back commands. It stores the roll-back
    // section's text, which runLeftRollBack later reads with readText.
    if (!batch.rollback.isEmpty() && !RollBackJournal::write(batch.rollbackSection, &error))
        return Answer("Fatal Error: The roll-back journal could not be written, so nothing was run: " + error.toUtf8(),
                      Unhandled);
    std::optional<QByteArray> failure;
    qint32 status = 0;
    for (const CommandBatch::Command &command : std::as_const(batch.commands)) {
        // A tool that cannot be resolved stops the batch even when its command lacks failOnError.
        if (!ToolResolver::resolve(command.toolPath, command.arguments)) {
            failure = "Fatal Error: Helper tool '" + command.toolPath.toUtf8() + "' could not be found on this system.";
            status = ToolNotFound;
            break;
        }
        QByteArray output;
        status = TaskExecQVR(command.toolPath, command.arguments, output, true);
        // A non-zero status from a command without failOnError does not stop the batch. If the
        // batch succeeds, the answer is still 0.
        if (status != 0 && command.failOnError) {
            failure = commandErrorText(status, CommandLog::describe(command.toolPath, command.arguments), output);
            break;
        }
    }
    if (!failure) {
        removeJournal();
        return 0;
    }
    // The roll-back runs every one of its commands regardless of failures. The answer keeps the
    // first failure's text and status, and appends a count of the failed roll-back commands when
    // there are any.
    const qsizetype failedRollBack = rollBack(batch.rollback);
    removeJournal();
    if (failedRollBack > 0)
        *failure += "\nRoll-back Error: " + QByteArray::number(failedRollBack) +
                    " of the commands that take the batch back failed.";
    return Answer(*failure, status);
}

void App::runLeftRollBack()
{
    const std::optional<QString> journal = RollBackJournal::read();
    // There is nothing to do when RollBackJournal::read returns no text.
    if (!journal)
        return;
    CommandBatch::Batch left;
    const CommandBatch::Reading reading = CommandBatch::readText(*journal, &left);
    // A journal that cannot be run is set aside with a reason, and none of its commands runs.
    if (reading == CommandBatch::Reading::TooDeep) {
        RollBackJournal::setAside(
            QStringLiteral("nests its elements more than %1 deep").arg(CommandBatch::MaximumDepth));
        return;
    }
    // A non-zero result covers both cases: a NUL in a check (negative) and a NUL in a command
    // (positive).
    if (reading != CommandBatch::Reading::Read || CommandBatch::firstWithNul(left) != 0) {
        RollBackJournal::setAside(QStringLiteral("holds no roll-back that can be run"));
        return;
    }
    CommandLog::write(QStringLiteral("A batch was cut off before its end: its roll-back (%1) runs first.")
                          .arg(RollBackJournal::path()));
    const qsizetype failed = rollBack(left.rollback);
    CommandLog::write(QStringLiteral("The roll-back of the cut-off batch ran to its end; %1 of its %2 commands "
                                     "failed.")
                          .arg(failed)
                          .arg(left.rollback.size()));
    removeJournal();
}

void App::removeJournal()
{
    QString error;
    if (!RollBackJournal::remove(&error))
        CommandLog::write(QStringLiteral("Roll-back journal: %1").arg(error));
}

std::optional<QByteArray> App::failedCheck(const CommandBatch::Check &check)
{
    const QString dscl = QStringLiteral("/usr/bin/dscl");
    const QStringList arguments =
        QStringList{QStringLiteral("-plist"), QStringLiteral("localhost"), QStringLiteral("-read"), check.recordPath} +
        check.attributes;
    QByteArray output;
    const qint32 status =
        ToolResolver::resolve(dscl, arguments) ? TaskExecQVR(dscl, arguments, output, false) : qint32(ToolNotFound);
    // Without a digest, the check requires the record to be absent, so a zero status from the read
    // fails it. With a digest, the read must succeed and the printed attributes must give exactly
    // the stored digest.
    if (check.digest.isEmpty() ? status != 0
                               : status == 0 && RecordDigest::ofPrintedRecord(output, check.attributes) == check.digest)
        return std::nullopt;
    // The reason depends on the case. With no digest, the record was made. With a status of 0, the
    // record changed. Otherwise the reason is dscl's own output.
    const QByteArray reason =
        check.digest.isEmpty()
            ? "A record " + check.recordPath.toUtf8() + " was made since the records were read; nothing was run."
        : status == 0 ? "The record " + check.recordPath.toUtf8() + " was changed since it was read; nothing was run."
                      : output;
    return commandErrorText(RecordChanged, CommandLog::describe(dscl, arguments), reason);
}

qsizetype App::rollBack(const QList<CommandBatch::Command> &commands)
{
    qsizetype failed = 0;
    for (const CommandBatch::Command &command : commands) {
        if (!ToolResolver::resolve(command.toolPath, command.arguments)) {
            CommandLog::write(QStringLiteral("Roll-back: helper tool '%1' could not be found.").arg(command.toolPath));
            // A missing tool or a non-zero status counts toward the total only for failOnError
            // commands. Either way, the loop goes on to the next command.
            failed += command.failOnError ? 1 : 0;
            continue;
        }
        QByteArray output;
        if (const qint32 status = TaskExecQVR(command.toolPath, command.arguments, output, true)) {
            CommandLog::write(QStringLiteral("Roll-back: status %1: %2").arg(status).arg(QString::fromUtf8(output)));
            failed += command.failOnError ? 1 : 0;
        }
    }
    return failed;
}

qint32 App::TaskExecQVR(const QString &toolPath, const QStringList &arguments, QByteArray &output, bool convert)
{
    CommandLog::write(CommandLog::describe(toolPath, arguments));
    output.clear();
    const ToolProcess::Result result = ToolProcess::run(toolPath, arguments);
    if (result.outcome != ToolProcess::Result::Finished) {
        output = (result.errorName + QStringLiteral("\n\n") + result.errorReason).toUtf8();
        // A tool that did not finish yields kLaunchFailure, with the launch error's name and
        // reason as its output.
        return kLaunchFailure;
    }
    // Line ends are normalised only when convert is set. The checks pass false, so the digest sees
    // dscl's bytes as printed.
    const auto text = [convert](const QByteArray &bytes) {
        return convert ? ToolProcess::normalizedLineEnds(bytes) : bytes;
    };
    output = text(result.standardOutput);
    // Standard error stands in only when the tool failed and printed nothing on standard output.
    if (result.status != 0 && output.isEmpty())
        output = text(result.standardError);
    return result.status;
}

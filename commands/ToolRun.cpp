/*
 * Wraps ToolProcess::run for both runners: runWith maps the process result onto a BasicOutcome,
 * and run and runBytes supply how raw bytes and failure reasons become text or bytes.
 */
#include "commands/ToolRun.h"

#include "platform/core/ToolProcess.h"

namespace ToolRun {

namespace {

// The run, with fromStream making the output of a stream and fromReason the
// output of a run that did not happen.
template <class Output, class FromStream, class FromReason>
BasicOutcome<Output> runWith(const QString &path, const QStringList &arguments, const ToolProcess::Limits &limits,
                             FromStream fromStream, FromReason fromReason)
{
    const ToolProcess::Result result = ToolProcess::run(path, arguments, limits);
    BasicOutcome<Output> outcome;
    switch (result.outcome) {
    // Not found keeps the defaults: found and ran false, status -1.
    case ToolProcess::Result::NotFound:
        outcome.output =
            fromReason(QStringLiteral("Failed to execute the command was the tool was not found: ") + path);
        break;
    // Found but could not start: status stays -1 and the output is the reason, a blank line, then
    // the error's name.
    case ToolProcess::Result::FailedToStart:
        outcome.found = true;
        outcome.output = fromReason(result.errorReason + QStringLiteral("\n\n") + result.errorName);
        break;
    case ToolProcess::Result::Finished:
        outcome.found = true;
        outcome.ran = true;
        outcome.status = result.status;
        outcome.output = fromStream(result.standardOutput);
        // A failing tool that wrote nothing on standard output hands back its error output
        // instead; with status 0 an empty standard output stays empty.
        if (outcome.status != 0 && outcome.output.isEmpty())
            outcome.output = fromStream(result.standardError);
        break;
    }
    return outcome;
}

QByteArray normalized(const QByteArray &bytes, bool convert)
{
    // Most tools write no CR at all: their bytes are handed on as they are.
    return convert && bytes.contains('\r') ? ToolProcess::normalizedLineEnds(bytes) : bytes;
}

} // namespace

Outcome run(const QString &path, const QStringList &arguments, bool convert, const ToolProcess::Limits &limits)
{
    return runWith<QString>(
        path, arguments, limits,
        [convert](const QByteArray &bytes) {
            // Without convert each byte becomes one Latin-1 character, so toLatin1() restores the
            // exact bytes; with convert the bytes are read as UTF-8 after their line ends are
            // normalised.
            return convert ? QString::fromUtf8(normalized(bytes, true)) : QString::fromLatin1(bytes);
        },
        [](const QString &reason) { return reason; });
}

ByteOutcome runBytes(const QString &path, const QStringList &arguments, bool convert)
{
    return runWith<QByteArray>(
        path, arguments, {}, [convert](const QByteArray &bytes) { return normalized(bytes, convert); },
        [](const QString &reason) { return reason.toUtf8(); });
}

} // namespace ToolRun

/*
 * The three TaskExecQVR overloads clear the caller's output, run the tool through ToolRun as text
 * or bytes, and hand the outcome to handOver, which moves the output out and returns the status.
 */
#include "commands/TaskExecQVR.h"

#include "commands/ToolRun.h"
#include "common/core/DebugLog.h"
#include "common/prefs/GlobalMethodsDebugging.h"

#include <functional>
#include <utility>

namespace GlobalMethods {

namespace {

QString logLine(const QString &output)
{
    return output;
}

QString logLine(const QByteArray &output)
{
    return QString::fromUtf8(output);
}

template <class Output>
qint32 handOver(ToolRun::BasicOutcome<Output> &&outcome, Output &output, const std::function<bool()> &debugging)
{
    output = std::move(outcome.output);
    // Only a tool that was not found is logged, and debugging() is called only in that case, so
    // the switch is read just when a log line could follow.
    if (!outcome.found && debugging())
        DebugLog::write(logLine(output));
    return outcome.status;
}

} // namespace

qint32 TaskExecQVR(const QString &path, const QStringList &arguments, QString &output, bool convert)
{
    output.clear();
    return handOver(ToolRun::run(path, arguments, convert), output, DebuggingEnabledQVR);
}

qint32 TaskExecQVR(const QString &path, const QStringList &arguments, QByteArray &output, bool convert)
{
    output.clear();
    return handOver(ToolRun::runBytes(path, arguments, convert), output, DebuggingEnabledQVR);
}

qint32 TaskExecQVR(const QString &path, const QStringList &arguments, QByteArray &output, bool convert, bool debugging)
{
    output.clear();
    // The caller's flag is wrapped in a lambda, so DebuggingEnabledQVR is never read from the
    // worker thread.
    return handOver(ToolRun::runBytes(path, arguments, convert), output, [debugging] { return debugging; });
}

} // namespace GlobalMethods

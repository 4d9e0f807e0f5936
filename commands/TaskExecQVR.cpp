#include "commands/TaskExecQVR.h"

#include "commands/ToolRun.h"
#include "common/GlobalMethodsDebugging.h"
#include "common/core/DebugLog.h"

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

template <class Output> qint32 handOver(ToolRun::BasicOutcome<Output> &&outcome, Output &output)
{
    output = std::move(outcome.output);
    if (!outcome.found && DebuggingEnabledQVR())
        DebugLog::write(logLine(output));
    return outcome.status;
}

} // namespace

qint32 TaskExecQVR(const QString &path, const QStringList &arguments, QString &output, bool convert)
{
    output.clear();
    return handOver(ToolRun::run(path, arguments, convert), output);
}

qint32 TaskExecQVR(const QString &path, const QStringList &arguments, QByteArray &output, bool convert)
{
    output.clear();
    return handOver(ToolRun::runBytes(path, arguments, convert), output);
}

} // namespace GlobalMethods

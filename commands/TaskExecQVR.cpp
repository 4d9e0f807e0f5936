#include "commands/TaskExecQVR.h"

#include "commands/ToolRun.h"
#include "common/GlobalMethodsDebugging.h"
#include "common/core/DebugLog.h"

namespace GlobalMethods {

qint32 TaskExecQVR(const QString &path, const QStringList &arguments, QString &output, bool convert)
{
    output.clear();
    const ToolRun::Outcome outcome = ToolRun::run(path, arguments, convert);
    output = outcome.output;
    if (!outcome.found && DebuggingEnabledQVR())
        DebugLog::write(output);
    return outcome.status;
}

} // namespace GlobalMethods

#include "commands/TaskExecQVR.h"

#include "commands/ToolRun.h"

namespace GlobalMethods {

qint32 TaskExecQVR(const QString &path, const QStringList &arguments, QString &output, bool convert)
{
    output.clear();
    const ToolRun::Outcome outcome = ToolRun::run(path, arguments, convert);
    output = outcome.output;
    return outcome.status;
}

} // namespace GlobalMethods

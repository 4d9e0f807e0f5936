#include "commands/NSTaskQVR.h"

#include "commands/ToolRun.h"

qint32 NSTaskQVR::Run(const QString &path, const QStringList &arguments, QString &result, bool convert)
{
    NSTaskQVR task;
    task.Run(path, arguments, convert);
    result = task.Result;
    return task.ErrorCode;
}

void NSTaskQVR::Run(const QString &path, const QStringList &arguments, bool convert)
{
    const ToolRun::Outcome outcome = ToolRun::run(path, arguments, convert);
    Result = outcome.output;
    HadError = !outcome.ran;
    ErrorCode = outcome.status;
}

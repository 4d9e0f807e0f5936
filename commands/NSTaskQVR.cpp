/*
 * Both Run forms hand the work to ToolRun::run; the static one runs a throwaway task and copies
 * its Result and ErrorCode out.
 */
#include "commands/NSTaskQVR.h"

#include "commands/ToolRun.h"

qint32 NSTaskQVR::Run(const QString &path, const QStringList &arguments, QString &result, bool convert,
                      const ToolProcess::Limits &limits)
{
    NSTaskQVR task;
    task.Run(path, arguments, convert, limits);
    result = task.Result;
    return task.ErrorCode;
}

void NSTaskQVR::Run(const QString &path, const QStringList &arguments, bool convert, const ToolProcess::Limits &limits)
{
    const ToolRun::Outcome outcome = ToolRun::run(path, arguments, convert, limits);
    Result = outcome.output;
    // HadError follows only whether the tool ran, so a tool that started but ended with a non-zero
    // status is not an error here.
    HadError = !outcome.ran;
    ErrorCode = outcome.status;
}

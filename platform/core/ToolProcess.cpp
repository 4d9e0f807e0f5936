#include "platform/core/ToolProcess.h"

#include "platform/core/ToolResolver.h"

#include <QProcess>

namespace ToolProcess {

Result run(const QString &macPath, const QStringList &arguments)
{
    Result result;
    const std::optional<ToolResolver::Invocation> invocation = ToolResolver::resolve(macPath, arguments);
    if (!invocation) {
        result.errorReason = QStringLiteral("The tool is not on this system.");
        result.errorName = QStringLiteral("ToolNotFound");
        return result;
    }

    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(invocation->program, invocation->arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted(-1)) {
        result.outcome = Result::FailedToStart;
        result.errorReason = process.errorString();
        result.errorName = QStringLiteral("ToolLaunchException");
        return result;
    }
    // Waiting reads both pipes as data arrives.
    process.waitForFinished(-1);
    result.outcome = Result::Finished;
    result.standardOutput = process.readAllStandardOutput();
    result.standardError = process.readAllStandardError();
    result.status = process.exitCode();
    if (process.exitStatus() == QProcess::CrashExit && result.status == 0)
        result.status = -1;
    return result;
}

QByteArray normalizedLineEnds(const QByteArray &bytes)
{
    QByteArray text = bytes;
    return text.replace("\r\n", "\n").replace('\r', '\n');
}

} // namespace ToolProcess

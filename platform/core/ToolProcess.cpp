#include "platform/core/ToolProcess.h"

#include "platform/core/ToolResolver.h"

#include <QDeadlineTimer>
#include <QProcess>

#include <algorithm>

namespace ToolProcess {

namespace {

constexpr int kCancelPollMs = 50;

// Waits until the tool has ended, or kills it when a limit is reached.
void waitWithin(QProcess &process, const Limits &limits)
{
    if (limits.timeoutMs <= 0 && !limits.cancelled) {
        process.waitForFinished(-1);
        return;
    }
    const QDeadlineTimer deadline =
        limits.timeoutMs > 0 ? QDeadlineTimer(limits.timeoutMs) : QDeadlineTimer(QDeadlineTimer::Forever);
    while (process.state() != QProcess::NotRunning) {
        if (deadline.hasExpired() || (limits.cancelled && limits.cancelled())) {
            process.kill();
            process.waitForFinished(-1);
            return;
        }
        const qint64 slice =
            deadline.isForever() ? kCancelPollMs : std::min<qint64>(kCancelPollMs, deadline.remainingTime());
        process.waitForFinished(int(std::max<qint64>(slice, 1)));
    }
}

} // namespace

Result run(const QString &macPath, const QStringList &arguments, const Limits &limits)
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
    waitWithin(process, limits);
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

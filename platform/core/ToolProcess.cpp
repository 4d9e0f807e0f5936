/*
 * Runs a tool named by its Mac path, as ToolResolver resolves it, and collects its output and
 * status. run() starts the tool with no input. waitWithin() then waits either without limit or in
 * slices of at most 50 ms, checking the timeout and the cancellation callback between slices.
 * now() reads the clock that SetClock() installs, or Qt's current deadline-timer time when none is
 * set.
 */
#include "platform/core/ToolProcess.h"

#include "platform/core/ToolResolver.h"

#include <QDeadlineTimer>
#include <QProcess>

#include <algorithm>

namespace ToolProcess {

namespace {

constexpr int kCancelPollMs = 50;

std::function<qint64()> s_clock;

qint64 now()
{
    return s_clock ? s_clock() : QDeadlineTimer::current().deadline();
}

// Waits until the tool has ended, or kills it when a limit is reached.
void waitWithin(QProcess &process, const Limits &limits)
{
    if (limits.timeoutMs <= 0 && !limits.cancelled) {
        process.waitForFinished(-1);
        return;
    }
    const qint64 started = now();
    while (process.state() != QProcess::NotRunning) {
        // Without a timeout, the wait left is just the poll interval, so only cancellation ends it
        // early; with timeoutMs 120 and 100 ms gone, 20 ms are left for one more wait.
        const qint64 left = limits.timeoutMs > 0 ? limits.timeoutMs - (now() - started) : kCancelPollMs;
        if (left <= 0 || (limits.cancelled && limits.cancelled())) {
            process.kill();
            process.waitForFinished(-1);
            return;
        }
        // At least 1 ms so each slice really waits, and at most 50 ms so cancellation is polled
        // that often.
        process.waitForFinished(int(std::clamp<qint64>(left, 1, kCancelPollMs)));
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
    // A crash can leave an exit code of 0; it becomes -1 so that the status alone shows the run
    // did not end normally.
    if (process.exitStatus() == QProcess::CrashExit && result.status == 0)
        result.status = -1;
    return result;
}

void SetClock(std::function<qint64()> clock)
{
    s_clock = std::move(clock);
}

QByteArray normalizedLineEnds(const QByteArray &bytes)
{
    QByteArray text = bytes;
    // CRLF pairs are replaced first, so "a\r\nb\rc" becomes "a\nb\nc" rather than getting a
    // doubled break.
    return text.replace("\r\n", "\n").replace('\r', '\n');
}

QString normalizedLineEnds(const QString &text)
{
    QString normalized = text;
    return normalized.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
}

} // namespace ToolProcess

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// Runs one Mac command line through the tool resolver, as the current user,
// and collects both output streams. No shell is involved; both pipes are
// drained while the tool runs, so a tool that writes much to either never
// blocks. Standard input is the null device.
namespace ToolProcess {

struct Result
{
    enum Outcome {
        NotFound,      // the path is not in the tool table, or its executable is missing
        FailedToStart, // the executable exists but could not be started
        Finished,      // the tool ran and ended
    };
    Outcome outcome = NotFound;
    // Finished: the exit status, or the number of the signal that ended the
    // tool (never 0 then). -1 otherwise.
    qint32 status = -1;
    QByteArray standardOutput;
    QByteArray standardError;
    // Why the tool did not run, and the kind of failure.
    QString errorReason;
    QString errorName;
};

// When a run stops waiting for its tool: after timeoutMs milliseconds (0:
// never), or as soon as cancelled answers true (asked every 50 ms). The
// tool is then killed (it alone, not what it started) and its result is
// what it wrote until then.
struct Limits
{
    qint32 timeoutMs = 0;
    std::function<bool()> cancelled;
};

Result run(const QString &macPath, const QStringList &arguments, const Limits &limits = {});

// The clock of timeoutMs: milliseconds on a monotonic clock. Tests replace
// it; an empty function restores the real one.
void SetClock(std::function<qint64()> clock);

// The bytes with every CR LF, lone CR and lone LF made the platform line end
// ("\n"); every other byte unchanged.
QByteArray normalizedLineEnds(const QByteArray &bytes);
// The same for a text.
QString normalizedLineEnds(const QString &text);

} // namespace ToolProcess

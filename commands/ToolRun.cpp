#include "commands/ToolRun.h"

#include "platform/core/ToolProcess.h"

namespace {

QString toText(const QByteArray &bytes, bool convert)
{
    return convert ? QString::fromUtf8(ToolProcess::normalizedLineEnds(bytes)) : QString::fromLatin1(bytes);
}

} // namespace

namespace ToolRun {

Outcome run(const QString &path, const QStringList &arguments, bool convert)
{
    const ToolProcess::Result result = ToolProcess::run(path, arguments);
    Outcome outcome;
    switch (result.outcome) {
    case ToolProcess::Result::NotFound:
        outcome.output = QStringLiteral("Failed to execute the command was the tool was not found: ") + path;
        break;
    case ToolProcess::Result::FailedToStart:
        outcome.found = true;
        outcome.output = result.errorReason + QStringLiteral("\n\n") + result.errorName;
        break;
    case ToolProcess::Result::Finished:
        outcome.found = true;
        outcome.ran = true;
        outcome.status = result.status;
        outcome.output = toText(result.standardOutput, convert);
        if (outcome.status != 0 && outcome.output.isEmpty())
            outcome.output = toText(result.standardError, convert);
        break;
    }
    return outcome;
}

} // namespace ToolRun

#include "helper_tool/App.h"

#include "helper_tool/CommandBatch.h"
#include "helper_tool/CommandLog.h"
#include "platform/core/ToolProcess.h"
#include "platform/core/ToolResolver.h"

#include <cstdio>
#include <exception>

namespace {

QByteArray commandErrorText(qint32 status, const QString &commandLine, const QByteArray &output)
{
    return "Fatal Error: Command Error\nError Code: " + QByteArray::number(status) +
           "\nCommand: " + commandLine.toUtf8() + "\nResult: " + output;
}

} // namespace

qint32 App::Event_Run(const QStringList &arguments)
{
    try {
        return run(arguments);
    } catch (...) {
        return Answer("Fatal Error: Unhandled exception.", Unhandled);
    }
}

qint32 App::Answer(const QByteArray &text, qint32 status)
{
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fflush(stdout);
    return status;
}

qint32 App::run(const QStringList &arguments)
{
    QStringList kept;
    for (const QString &argument : arguments.mid(1)) {
        if (!argument.trimmed().isEmpty())
            kept.append(argument);
    }
    if (kept.isEmpty())
        return Answer("Fatal Error: No arguments were specified.", NoArguments);
    if (kept.size() > 1)
        return Answer("Fatal Error: Invalid argument count.", InvalidArgumentCount);

    QList<CommandBatch::Command> batch;
    if (!CommandBatch::read(kept.first(), &batch))
        return Answer("Fatal Error: No commands specified", NoCommands);
    if (const qsizetype position = CommandBatch::firstWithNul(batch)) {
        return Answer("Fatal Error: Invalid command document: command " + QByteArray::number(position) +
                          " holds a NUL character in its tool path or an argument.",
                      NoCommands);
    }
    for (const CommandBatch::Command &command : std::as_const(batch)) {
        if (!ToolResolver::resolve(command.toolPath, command.arguments)) {
            return Answer("Fatal Error: Helper tool '" + command.toolPath.toUtf8() +
                              "' could not be found on this system.",
                          ToolNotFound);
        }
        QByteArray output;
        const qint32 status = TaskExecQVR(command.toolPath, command.arguments, output, true);
        if (status != 0 && command.failOnError)
            return Answer(commandErrorText(status, CommandLog::describe(command.toolPath, command.arguments), output),
                          status);
    }
    return 0;
}

qint32 App::TaskExecQVR(const QString &toolPath, const QStringList &arguments, QByteArray &output, bool convert)
{
    CommandLog::write(CommandLog::describe(toolPath, arguments));
    output.clear();
    const ToolProcess::Result result = ToolProcess::run(toolPath, arguments);
    if (result.outcome != ToolProcess::Result::Finished) {
        output = (result.errorName + QStringLiteral("\n\n") + result.errorReason).toUtf8();
        return kLaunchFailure;
    }
    const auto text = [convert](const QByteArray &bytes) {
        return convert ? ToolProcess::normalizedLineEnds(bytes) : bytes;
    };
    output = text(result.standardOutput);
    if (result.status != 0 && output.isEmpty())
        output = text(result.standardError);
    return result.status;
}

#include "helper_tool/App.h"

#include "common/core/GlobalMethods.h"
#include "common/core/URLCoding.h"
#include "common/core/XMLData.h"
#include "common/core/XMLExtension.h"
#include "helper_tool/CommandLog.h"
#include "platform/core/ToolProcess.h"
#include "platform/core/ToolResolver.h"

#include <QDomNode>

#include <cstdio>
#include <exception>

namespace {

// The document behind the argument, read with the helper tool's decoding.
XMLData loadDocument(const QString &argument)
{
    const QString text = URLCoding::decodeText(argument);
    const XMLData document = XMLExtension::LoadXMLStr(text, false);
    if (!text.isEmpty() && !document.Exists())
        CommandLog::write(QStringLiteral("The string could not be parsed as XML."));
    return XMLData(document.GetNode(QString()), XMLData::Flavour::HelperTool);
}

QStringList commandArguments(const XMLData &command)
{
    QStringList arguments;
    const QDomNodeList items = command.GetNode(QStringLiteral("arguments")).childNodes();
    for (int i = 0, count = items.size(); i < count; ++i)
        arguments.append(
            XMLData(items.at(i), XMLData::Flavour::HelperTool).GetURLDecodedString(QStringLiteral("value"), {}, false));
    return arguments;
}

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

    const XMLData document = loadDocument(kept.first());
    const QDomNode commands = document.GetNode(QStringLiteral("commands"));
    if (commands.isNull())
        return Answer("Fatal Error: No commands specified", NoCommands);

    const QDomNodeList children = commands.childNodes();
    for (int i = 0, count = children.size(); i < count; ++i) {
        const QDomNode child = children.at(i);
        if (child.nodeName().compare(QLatin1String("command"), Qt::CaseInsensitive) != 0)
            continue;
        const XMLData command(child, XMLData::Flavour::HelperTool);
        const QString toolPath = command.GetURLDecodedString(QStringLiteral("tool_path"), {}, false);
        const QStringList toolArguments = commandArguments(command);
        if (!ToolResolver::resolve(toolPath, toolArguments)) {
            return Answer("Fatal Error: Helper tool '" + toolPath.toUtf8() + "' could not be found on this system.",
                          ToolNotFound);
        }
        QByteArray output;
        const qint32 status = TaskExecQVR(toolPath, toolArguments, output, true);
        if (status != 0 && command.GetBoolean(QStringLiteral("fail_on_error"), false))
            return Answer(commandErrorText(status, CommandLog::describe(toolPath, toolArguments), output), status);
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

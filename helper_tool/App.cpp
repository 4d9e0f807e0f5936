#include "helper_tool/App.h"

#include "common/core/GlobalMethods.h"
#include "common/core/URLCoding.h"
#include "common/core/XMLData.h"
#include "common/core/XMLExtension.h"
#include "helper_tool/CommandLog.h"
#include "platform/core/ToolProcess.h"
#include "platform/core/ToolResolver.h"

#include <QDomNode>

#include <algorithm>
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

struct Command
{
    QString toolPath;
    QStringList arguments;
    bool failOnError = false;
};

// Each child visited once through its sibling link: a node list indexed by
// position walks from its start at every index.
template <typename Visit> void forEachChild(const QDomNode &parent, Visit visit)
{
    for (QDomNode child = parent.firstChild(); !child.isNull(); child = child.nextSibling())
        visit(child);
}

Command readCommand(const QDomNode &node)
{
    const XMLData command(node, XMLData::Flavour::HelperTool);
    Command result{command.GetURLDecodedString(QStringLiteral("tool_path"), {}, false),
                   {},
                   command.GetBoolean(QStringLiteral("fail_on_error"), false)};
    forEachChild(command.GetNode(QStringLiteral("arguments")), [&result](const QDomNode &item) {
        result.arguments.append(
            XMLData(item, XMLData::Flavour::HelperTool).GetURLDecodedString(QStringLiteral("value"), {}, false));
    });
    return result;
}

// The position (from 1) of the first command whose tool path or an argument
// holds a NUL character, 0 when none does: the process interface would cut
// such a text at the NUL and run another command than the document asks for.
qsizetype firstWithNul(const QList<Command> &commands)
{
    const auto holdsNul = [](const QString &text) { return text.contains(QChar(0)); };
    for (qsizetype i = 0; i < commands.size(); ++i) {
        const Command &command = commands.at(i);
        if (holdsNul(command.toolPath) || std::any_of(command.arguments.begin(), command.arguments.end(), holdsNul))
            return i + 1;
    }
    return 0;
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

    QList<Command> batch;
    forEachChild(commands, [&batch](const QDomNode &child) {
        if (child.nodeName().compare(QLatin1String("command"), Qt::CaseInsensitive) == 0)
            batch.append(readCommand(child));
    });
    if (const qsizetype position = firstWithNul(batch)) {
        return Answer("Fatal Error: Invalid command document: command " + QByteArray::number(position) +
                          " holds a NUL character in its tool path or an argument.",
                      NoCommands);
    }
    for (const Command &command : std::as_const(batch)) {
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

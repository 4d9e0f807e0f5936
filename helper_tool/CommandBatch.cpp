#include "helper_tool/CommandBatch.h"

#include "common/core/URLCoding.h"
#include "common/core/XMLData.h"
#include "common/core/XMLExtension.h"
#include "helper_tool/CommandLog.h"

#include <QDomNode>

#include <algorithm>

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

// Each child visited once through its sibling link: a node list indexed by
// position walks from its start at every index.
template <typename Visit> void forEachChild(const QDomNode &parent, Visit visit)
{
    for (QDomNode child = parent.firstChild(); !child.isNull(); child = child.nextSibling())
        visit(child);
}

CommandBatch::Command readCommand(const QDomNode &node)
{
    const XMLData command(node, XMLData::Flavour::HelperTool);
    CommandBatch::Command result{command.GetURLDecodedString(QStringLiteral("tool_path"), {}, false),
                                 {},
                                 command.GetBoolean(QStringLiteral("fail_on_error"), false)};
    forEachChild(command.GetNode(QStringLiteral("arguments")), [&result](const QDomNode &item) {
        result.arguments.append(
            XMLData(item, XMLData::Flavour::HelperTool).GetURLDecodedString(QStringLiteral("value"), {}, false));
    });
    return result;
}

// The command elements among the children of list.
QList<CommandBatch::Command> readCommands(const QDomNode &list)
{
    QList<CommandBatch::Command> commands;
    forEachChild(list, [&commands](const QDomNode &child) {
        if (child.nodeName().compare(QLatin1String("command"), Qt::CaseInsensitive) == 0)
            commands.append(readCommand(child));
    });
    return commands;
}

bool holdsNul(const QString &text)
{
    return text.contains(QChar(0));
}

} // namespace

namespace CommandBatch {

bool read(const QString &argument, Batch *batch)
{
    *batch = Batch();
    const XMLData document = loadDocument(argument);
    const QDomNode list = document.GetNode(QStringLiteral("commands"));
    if (list.isNull())
        return false;
    forEachChild(document.GetNode(QStringLiteral("checks")), [batch](const QDomNode &child) {
        if (child.nodeName().compare(QLatin1String("check"), Qt::CaseInsensitive) != 0)
            return;
        const XMLData check(child, XMLData::Flavour::HelperTool);
        batch->checks.append({check.GetURLDecodedString(QStringLiteral("record_path"), {}, false),
                              check.GetURLDecodedString(QStringLiteral("digest"), {}, false).toLatin1()});
    });
    batch->commands = readCommands(list);
    batch->rollback = readCommands(document.GetNode(QStringLiteral("rollback")));
    return true;
}

qsizetype firstWithNul(const Batch &batch)
{
    if (std::any_of(batch.checks.begin(), batch.checks.end(),
                    [](const Check &check) { return holdsNul(check.recordPath); }))
        return -1;
    const QList<Command> commands = batch.commands + batch.rollback;
    for (qsizetype i = 0; i < commands.size(); ++i) {
        const Command &command = commands.at(i);
        if (holdsNul(command.toolPath) || std::any_of(command.arguments.begin(), command.arguments.end(), holdsNul))
            return i + 1;
    }
    return 0;
}

} // namespace CommandBatch

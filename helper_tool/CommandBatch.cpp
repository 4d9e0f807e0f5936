#include "helper_tool/CommandBatch.h"

#include "common/core/URLCoding.h"
#include "common/core/XMLData.h"
#include "common/core/XMLExtension.h"
#include "helper_tool/CommandLog.h"

#include <QDomNode>
#include <QTextStream>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

// The document of a text, read as the helper tool reads its argument's.
XMLData loadDocument(const QString &text)
{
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

// The texts of a list element: <name><Item0><value>…</value></Item0>…</name>.
QStringList readList(const XMLData &parent, const QString &name)
{
    QStringList texts;
    forEachChild(parent.GetNode(name), [&texts](const QDomNode &item) {
        texts.append(
            XMLData(item, XMLData::Flavour::HelperTool).GetURLDecodedString(QStringLiteral("value"), {}, false));
    });
    return texts;
}

CommandBatch::Command readCommand(const QDomNode &node)
{
    const XMLData command(node, XMLData::Flavour::HelperTool);
    return {command.GetURLDecodedString(QStringLiteral("tool_path"), {}, false),
            readList(command, QStringLiteral("arguments")), command.GetBoolean(QStringLiteral("fail_on_error"), false)};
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

// Whether an element of the text opens deeper than MaximumDepth before the
// text ends or stops parsing. The reader is set as the document's parser
// sets its own (no namespace processing), so that both cut the text into the
// same elements; past a parse error the parser builds nothing more either.
bool nestsTooDeep(const QString &text)
{
    QXmlStreamReader reader(text);
    reader.setNamespaceProcessing(false);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement)
            --depth;
        else if (token == QXmlStreamReader::StartElement && ++depth > CommandBatch::MaximumDepth)
            return true;
    }
    return false;
}

bool holdsNul(const QString &text)
{
    return text.contains(QChar(0));
}

} // namespace

namespace CommandBatch {

Reading read(const QString &argument, Batch *batch)
{
    return readText(URLCoding::decodeText(argument), batch);
}

Reading readText(const QString &text, Batch *batch)
{
    *batch = Batch();
    if (nestsTooDeep(text))
        return Reading::TooDeep;
    const XMLData document = loadDocument(text);
    const QDomNode list = document.GetNode(QStringLiteral("commands"));
    if (list.isNull())
        return Reading::NoCommands;
    forEachChild(document.GetNode(QStringLiteral("checks")), [batch](const QDomNode &child) {
        if (child.nodeName().compare(QLatin1String("check"), Qt::CaseInsensitive) != 0)
            return;
        const XMLData check(child, XMLData::Flavour::HelperTool);
        batch->checks.append({check.GetURLDecodedString(QStringLiteral("record_path"), {}, false),
                              readList(check, QStringLiteral("attributes")),
                              check.GetURLDecodedString(QStringLiteral("digest"), {}, false).toLatin1()});
    });
    batch->commands = readCommands(list);
    const QDomNode rollback = document.GetNode(QStringLiteral("rollback"));
    batch->rollback = readCommands(rollback);
    if (!rollback.isNull()) {
        QTextStream stream(&batch->rollbackSection);
        rollback.save(stream, -1);
    }
    return Reading::Read;
}

qsizetype firstWithNul(const Batch &batch)
{
    if (std::any_of(batch.checks.begin(), batch.checks.end(), [](const Check &check) {
            return holdsNul(check.recordPath) ||
                   std::any_of(check.attributes.begin(), check.attributes.end(), holdsNul);
        }))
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

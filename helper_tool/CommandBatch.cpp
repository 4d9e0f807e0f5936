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

} // namespace

namespace CommandBatch {

bool read(const QString &argument, QList<Command> *commands)
{
    commands->clear();
    const QDomNode list = loadDocument(argument).GetNode(QStringLiteral("commands"));
    if (list.isNull())
        return false;
    forEachChild(list, [commands](const QDomNode &child) {
        if (child.nodeName().compare(QLatin1String("command"), Qt::CaseInsensitive) == 0)
            commands->append(readCommand(child));
    });
    return true;
}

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

} // namespace CommandBatch

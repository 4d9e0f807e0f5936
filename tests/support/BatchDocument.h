/*
 * Builds and reads back the helper tool's command document for tests. batchArguments feeds each
 * BatchCommand through GlobalAuthorization's builders to get the argument list, and decodeBatch
 * parses one URL-coded argument back into commands, so a test can compare them with ==. PrintTo
 * gives each command a readable form in test output.
 */
#pragma once

#include "commands/GlobalAuthorization.h"
#include "common/core/URLCoding.h"

#include <QList>
#include <QStringList>

#include <ostream>

// One command of a test batch.
struct BatchCommand
{
    // Whether the batch stops when this command fails, as PrintTo labels it.
    bool failOnError;
    QString tool;
    QStringList arguments;

    bool operator==(const BatchCommand &other) const = default;
};

inline void PrintTo(const BatchCommand &command, std::ostream *out)
{
    *out << (command.failOnError ? "[stops] " : "[goes on] ") << command.tool.toStdString();
    for (const QString &argument : command.arguments)
        *out << " '" << argument.toStdString() << "'";
}

// The helper tool's argument list for a batch, as every caller builds it.
inline QStringList batchArguments(const QList<BatchCommand> &commands)
{
    QDomDocument document = GlobalAuthorization::CreateQVRAuthHelperCommandXML();
    for (const BatchCommand &command : commands)
        GlobalAuthorization::AppendQVRAuthHelperCmdQVR(document, command.failOnError, command.tool, command.arguments);
    return GlobalAuthorization::CommandDocumentArgumentsQVR(document);
}

// The commands of the helper tool's one argument, read back; empty for an
// argument that holds no command document.
inline QList<BatchCommand> decodeBatch(const QString &argument)
{
    QDomDocument document;
    // A string that is not a well-formed document after URL decoding yields an empty list, the
    // same as a document holding no commands.
    if (!document.setContent(URLCoding::decode(argument)))
        return {};
    QList<BatchCommand> commands;
    // Each child node of the commands element becomes one command; with no commands element there
    // are no nodes.
    const QDomNodeList nodes = document.documentElement().firstChildElement(QStringLiteral("commands")).childNodes();
    for (int i = 0; i < nodes.count(); ++i) {
        const QDomElement command = nodes.at(i).toElement();
        // Only the exact text "True" sets the flag, so a missing fail_on_error element reads as
        // false.
        BatchCommand decoded{command.firstChildElement(QStringLiteral("fail_on_error")).text() == QLatin1String("True"),
                             URLCoding::decodeText(command.firstChildElement(QStringLiteral("tool_path")).text()),
                             {}};
        const QDomNodeList items = command.firstChildElement(QStringLiteral("arguments")).childNodes();
        for (int j = 0; j < items.count(); ++j)
            decoded.arguments.append(
                URLCoding::decodeText(items.at(j).toElement().firstChildElement(QStringLiteral("value")).text()));
        commands.append(decoded);
    }
    return commands;
}

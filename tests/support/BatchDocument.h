#pragma once

#include "commands/GlobalAuthorization.h"

#include <QList>
#include <QStringList>

// One command of a test batch.
struct BatchCommand
{
    bool failOnError;
    QString tool;
    QStringList arguments;
};

// The helper tool's argument list for a batch, as every caller builds it.
inline QStringList batchArguments(const QList<BatchCommand> &commands)
{
    QDomDocument document = GlobalAuthorization::CreateQVRAuthHelperCommandXML();
    for (const BatchCommand &command : commands)
        GlobalAuthorization::AppendQVRAuthHelperCmdQVR(document, command.failOnError, command.tool, command.arguments);
    return GlobalAuthorization::CommandDocumentArgumentsQVR(document);
}

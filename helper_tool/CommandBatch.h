#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The commands of the helper tool's one argument, the URL-encoded command
// document, read in one pass before any of them runs.
namespace CommandBatch {

struct Command
{
    QString toolPath;
    QStringList arguments;
    bool failOnError = false;
};

// False when the document has no commands element (an empty or unparsable
// document included; a parse error is logged). Otherwise the command
// elements of it in document order; other elements are passed over.
bool read(const QString &argument, QList<Command> *commands);

// The position (from 1) of the first command whose tool path or an argument
// holds a NUL character, 0 when none does: the process interface would cut
// such a text at the NUL and run another command than the document asks for.
qsizetype firstWithNul(const QList<Command> &commands);

} // namespace CommandBatch

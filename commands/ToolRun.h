#pragma once

#include <QString>
#include <QStringList>

// The run that both tool runners of the application share: one tool as the
// current user, both streams collected, and the one output text the runners
// hand back.
namespace ToolRun {

struct Outcome
{
    // False when the tool is not on this system.
    bool found = false;
    // False when the tool was not found or could not be started.
    bool ran = false;
    // The tool's termination status; -1 when it did not run.
    qint32 status = -1;
    // Not run: "Failed to execute the command was the tool was not found: "
    // and the path, or the start failure's reason, a blank line and its name.
    // Ran: the standard output, or the error output when the status is not 0
    // and the standard output is empty. convert declares the text UTF-8 and
    // normalises its line ends; otherwise each byte is one character
    // (toLatin1() gives the bytes back).
    QString output;
};

Outcome run(const QString &path, const QStringList &arguments, bool convert);

} // namespace ToolRun

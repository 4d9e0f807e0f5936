#pragma once

#include "platform/core/ToolProcess.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The run that both tool runners of the application share: one tool as the
// current user, both streams collected, and the one output the runners hand
// back, as text or as bytes.
namespace ToolRun {

template <class Output> struct BasicOutcome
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
    // and the standard output is empty.
    Output output;
};

// Text: convert declares the output UTF-8 and normalises its line ends;
// otherwise each byte is one character (toLatin1() gives the bytes back).
using Outcome = BasicOutcome<QString>;
// Bytes: the tool's own, with their line ends normalised when convert is
// set; the reason of a run that did not happen in UTF-8.
using ByteOutcome = BasicOutcome<QByteArray>;

Outcome run(const QString &path, const QStringList &arguments, bool convert, const ToolProcess::Limits &limits = {});
ByteOutcome runBytes(const QString &path, const QStringList &arguments, bool convert);

} // namespace ToolRun

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace GlobalMethods {

// Runs one tool as the current user (no shell: the arguments reach it as
// given), waits for its end and returns its termination status, or -1 when
// the tool is not found or cannot be started. output is replaced: the
// tool's standard output, or its error output when the status is not 0 and
// it wrote nothing else; for -1 the reason (see ToolRun::Outcome). convert
// declares the text UTF-8 and normalises its line ends. A missing tool is
// also written to the debug log in debugging mode.
qint32 TaskExecQVR(const QString &path, const QStringList &arguments, QString &output, bool convert);

// The same with the output as the tool wrote it (line ends normalised when
// convert is set), for callers that parse bytes; the reason for -1 in UTF-8.
qint32 TaskExecQVR(const QString &path, const QStringList &arguments, QByteArray &output, bool convert);

// The same for a run aside from the main thread: the caller has read the
// debugging switch (the preferences store belongs to the main thread).
qint32 TaskExecQVR(const QString &path, const QStringList &arguments, QByteArray &output, bool convert, bool debugging);

} // namespace GlobalMethods

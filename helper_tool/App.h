#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The helper tool's run: reads the command document given as its only
// argument, runs its commands in order, stops at the first failing command
// that asks for it, and answers with one text on standard output (nothing on
// success) and its exit status.
class App
{
public:
    // Exit statuses of the tool's own failures.
    enum Status : qint32 {
        Unhandled = -1,
        NoArguments = -101,
        InvalidArgumentCount = -102,
        NoCommands = -103, // also a document with a NUL in a tool path or argument
        ToolNotFound = -104,
    };
    // What a command that cannot be started reports as its status: as the
    // shell's "cannot execute", never 0.
    static constexpr qint32 kLaunchFailure = 126;

    // arguments[0] is the program's path. Returns the exit status.
    qint32 Event_Run(const QStringList &arguments);

    // Runs one command of the batch and returns its status; output gets its
    // standard output, or its error output when the status is not 0 and it
    // wrote nothing else. convert normalises the line ends; the bytes are
    // never re-encoded.
    qint32 TaskExecQVR(const QString &toolPath, const QStringList &arguments, QByteArray &output, bool convert);

    // Writes the answer in one piece, without a line end, and returns status.
    static qint32 Answer(const QByteArray &text, qint32 status);

private:
    qint32 run(const QStringList &arguments);
};

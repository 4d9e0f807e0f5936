#pragma once

#include "helper_tool/CommandBatch.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The helper tool's run: reads the command document given as its only
// argument, checks that the records it names are as the program read them,
// runs its commands in order, stops at the first failing command that asks
// for it (then runs the document's roll-back, every command of it, whatever
// fails), and answers with one text on standard output (nothing on success)
// and its exit status. Batches run one at a time, under an exclusive lock of
// the system root's folder; a batch that cannot have it within
// HelperEnvironment::lockWait() is refused with Busy, in the command-error
// form, so that the program learns the code.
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
        RecordChanged = -105, // a checked record is not as the program read it
        Busy = -106,          // another batch held the system root's lock for the whole wait; nothing ran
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
    // The command-error text when the record does not print as the check
    // expects, or cannot be read; nothing when it does.
    std::optional<QByteArray> failedCheck(const CommandBatch::Check &check);
    void rollBack(const QList<CommandBatch::Command> &commands);
};

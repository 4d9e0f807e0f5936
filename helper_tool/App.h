#pragma once

#include "helper_tool/CommandBatch.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The helper tool's run: reads the command document given as its only
// argument; under an exclusive lock of the system root's folder (batches run
// one at a time; a batch that cannot have it within
// HelperEnvironment::lockWait() is refused with Busy, in the command-error
// form, so that the program learns the code) first runs the roll-back that a
// run cut off before its end left in the journal (RollBackJournal), then
// checks that the records the document names are as the program read them,
// writes the document's roll-back to the journal, runs its commands in order,
// stops at the first failing command that asks for it (then runs the
// roll-back, every command of it, whatever fails, and adds a "Roll-back
// Error: " line to the answer when a required one failed), removes the
// journal, and answers with one text on standard output (nothing on success)
// and its exit status.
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
        TooDeep = -107,       // the document nests deeper than any the program writes; nothing was built or run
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
    // expects, or cannot be read (or, for a check that no record is at the
    // path, prints); nothing when it does.
    std::optional<QByteArray> failedCheck(const CommandBatch::Check &check);
    // Runs every command of a roll-back, whatever fails; the number of
    // required ones (fail_on_error in the roll-back) that failed or could
    // not be found.
    qsizetype rollBack(const QList<CommandBatch::Command> &commands);
    // The roll-back that a run cut off before its end left in the journal,
    // run and logged, and the journal removed; a journal that holds none
    // that can be run is set aside instead.
    void runLeftRollBack();
    void removeJournal();
};

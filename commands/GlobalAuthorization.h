#pragma once

#include "common/core/RecordDigest.h"
#include "platform/core/Authorization.h"

#include <QDomDocument>
#include <QString>
#include <QStringList>

#include <memory>

// The privileged command channel: a batch of system commands is written as a
// command document, run by the helper tool fl_task with administrator rights
// after one authorisation, and its answer turned into a result code and a
// text. Every batch calls, in this order: CreateQVRAuthHelperCommandXML,
// AppendQVRAuthHelperCmdQVR per command, CommandDocumentArgumentsQVR,
// DoStandardAuthWithResult, ProcessQVRAuthHelperResultQVR. Nothing here
// shows a message or throws.
namespace GlobalAuthorization {

// The right authorised on a saved authorization.
inline constexpr char kRightName[] = "com.vorlekhq.Ferrolin";

// The authorization of the last batch that obtained rights, and its external
// form (empty until the first success). Kept until the program ends.
extern std::unique_ptr<Authorization> SavedAuth;
extern QString SavedAuthForm;

// A new command document: <root><commands/></root>.
QDomDocument CreateQVRAuthHelperCommandXML();

// Appends one command at the end of the document's commands: the tool's Mac
// path, whether its failure stops the batch, and its arguments (the caller's
// list is not changed). The document must come from
// CreateQVRAuthHelperCommandXML. A tool path or argument holding a NUL
// character cannot reach a tool as it stands: the command is still appended,
// so that nothing of the batch is silently left out, false is returned, and
// DoStandardAuthWithResult refuses the whole batch before anything runs.
bool AppendQVRAuthHelperCmdQVR(QDomDocument &document, bool failOnError, const QString &toolPath,
                               const QStringList &arguments);

// The helper tool's one argument: the document's text form, URL-encoded.
QStringList CommandDocumentArgumentsQVR(const QDomDocument &document);

// The one road into the helper tool: checks that the tool exists, obtains or
// reuses the authorization (the password is asked at the first batch of a
// run, and again only when the saved one cannot be reused), runs the tool
// with the arguments, and reads its whole output into output (UTF-8,
// trimmed). Returns 0 when the tool ran and ended well or answered, -3 when
// the tool is missing, a command of the document holds a NUL character, the authorization service is unusable, no
// authorization could be made or the argument is longer than one
// command-line argument can be here (output then says so), the service's
// status when the authorisation or the start was refused (-60006 cancelled),
// or the tool's own status when it ended badly without writing anything
// (output then kHelperStoppedText when a signal ended it).
// title and the four flags are accepted for the callers' sake and change
// nothing: every caller passes "" and false.
qint32 DoStandardAuthWithResult(const QString &title, QString &output, bool flag1, bool flag2, bool flag3, bool flag4,
                                const QString &toolPath, const QStringList &arguments);

// Turns the helper tool's text into the batch result: for a failed command
// its status and "Command: …" and "Result: …" lines; for another failure of
// the tool -1 and the text after "Fatal Error: "; anything else unchanged.
// Line ends become "\n".
void ProcessQVRAuthHelperResultQVR(QString &output, qint32 &code);

// A command of the document's roll-back: what the helper tool runs, every
// command of it in order whatever fails, when a command of the batch that
// stops it on failure fails. The helper owns the roll-back, so it happens
// even when the program has gone meanwhile. A required command's failure
// means the batch was not taken back in full: the helper's answer then holds
// a RollBackFailedLine. Same NUL rule as above.
bool AppendQVRAuthHelperRollbackCmdQVR(QDomDocument &document, const QString &toolPath, const QStringList &arguments,
                                       bool required = false);

// A check that the helper tool makes, holding its batch lock, before any
// command runs: the attributes the fingerprint names of the directory record
// at recordPath ("/Local/Default/…/name"), or all of the record when it names
// none, must print as they did when the program read them (dscl -read of the
// record and just those attributes, or of the whole record).
// When they do not, or the record cannot be read, nothing runs and the
// answer is a command error with the code RecordChangedCode. A fingerprint
// without a digest checks the opposite: that no record is at recordPath.
// False for a NUL in the path or an attribute name.
bool AppendQVRAuthHelperCheckQVR(QDomDocument &document, const QString &recordPath,
                                 const RecordDigest::Fingerprint &fingerprint);

// A check, made as above, that no record is at recordPath (dscl -read of it
// fails). False for a NUL in the path.
bool AppendQVRAuthHelperAbsentCheckQVR(QDomDocument &document, const QString &recordPath);

// The code of a batch refused by a check.
inline constexpr qint32 RecordChangedCode = -105;

// The code of a batch that the helper refused, running nothing, because
// another batch held the system for longer than the helper waits.
inline constexpr qint32 BusyCode = -106;

// What a save says of a batch the helper did not finish (it was stopped by
// a signal): any part of it may have run.
inline constexpr char kHelperStoppedText[] =
    "The helper stopped before it finished, so this change may or may not have been saved.";

// The line the helper tool adds to the answer of a failed batch when
// commands of its roll-back failed too: what the batch did may not have been
// taken back.
inline constexpr char RollBackFailedLine[] = "Roll-back Error: ";

} // namespace GlobalAuthorization

#pragma once

#include "common/core/RecordDigest.h"

#include <QDomDocument>
#include <QString>
#include <QStringList>

#include <optional>

// What the share point save and removal share: the checks of the values that
// reach the privileged tools, and one batch run through the helper tool with
// administrator rights.
namespace ShareBatch {

inline constexpr char kSharePointsNode[] = "/Local/Default/SharePoints/";
inline constexpr char kGroupsNode[] = "/Local/Default/Groups/";
inline constexpr char kUsersNode[] = "/Local/Default/Users/";

struct Result
{
    qint32 code = 0; // 0: every command ran (or failed without stopping)
    QString output;  // the text to show for a failure; may be empty
};

// The helper tool's host path inside the bundle, or "" when it is missing.
QString helperPath();

// Runs the document through the helper tool at helper: the authorization,
// the run, the reading of its answer. Meanwhile the event loop turns for
// paints and timers, user input waits, and the cursor shows the wait. A
// batch refused because another one was being saved has the code
// GlobalAuthorization::BusyCode and says so in plain words.
Result run(const QString &helper, const QDomDocument &document);

// Finds the helper and runs the document; nothing (header and "The helper
// tool 'fl_task' could not be found." shown) when the helper is missing.
std::optional<Result> runWithHelper(const QString &header, const QDomDocument &document);

// The result, its output replaced by changed when a check refused the batch
// (the record was changed since it was shown).
std::optional<Result> plainWhenChanged(std::optional<Result> result, const QString &changed);

// Whether a failed batch ran none of its commands: the authorisation was
// cancelled or refused, the helper could not be started or was not there,
// or it was busy with another batch.
bool neverRan(qint32 code);

// Shows header, the batch's output (an empty paragraph when there is none)
// and its code, each paragraph after a blank line.
void showFailure(const QString &header, const Result &result);

// Reasons a value may not reach a privileged tool, or "" when it may. A
// record name is non-empty, at most 255 bytes, holds no "/" and no control
// character and is not "." or "..". A mode is 3 or 4 octal digits. An owner
// or group name is non-empty, holds no ":", "/" or control character and does
// not begin with "-". A folder path is absolute and holds no control
// character.
QString checkRecordName(const QString &name);
QString checkMode(const QString &mode);
QString checkAccountName(const QString &name);
QString checkFolderPath(const QString &path);

// At least three octal digits of the mode's permission, set-id and sticky
// bits, as chmod takes them.
QString modeText(int mode);

// A folder's owner, group and mode, as a save found them: what a failed save
// puts back.
struct FolderState
{
    QString path;
    QString owner; // "" when the name may not reach chown
    QString group;
    QString mode;
};

// The folder's state now; none when it does not exist.
std::optional<FolderState> folderState(const QString &path);

// Where a command goes: the batch itself, or the roll-back that the helper
// runs when a command of the batch fails (every roll-back command runs,
// whatever fails).
enum class Part { Batch, RollBack };

// chown and chmod putting the folder back as it was, in the roll-back; their
// failure leaves the batch not taken back.
void appendFolderRestore(QDomDocument &document, const FolderState &state);

// The synchronisation of the SMB shares that ends every batch and roll-back;
// its failure never stops one.
void appendSynchronizeShares(QDomDocument &document, Part part = Part::Batch);

// dscl localhost with the arguments; in the batch its failure stops it, in
// the roll-back the failure of any but a -delete or an -append leaves the
// batch not taken back.
void appendDscl(QDomDocument &document, const QStringList &arguments, Part part = Part::Batch);

// An attribute of the record at path rewritten in one step: created with
// every value, in order (a create replaces the values it held), or deleted
// when values is empty. Written so, the record never goes without the
// attribute, not even when the batch is cut short, and two saves of it never
// merge their values.
void appendDsclAttribute(QDomDocument &document, const QString &path, const QString &attribute,
                         const QStringList &values);

// The batch runs only while the record at recordPath is as it was loaded
// (its fingerprint); see GlobalAuthorization::AppendQVRAuthHelperCheckQVR.
// No check for a record without a fingerprint.
void appendUnchangedCheck(QDomDocument &document, const QString &recordPath,
                          const RecordDigest::Fingerprint &fingerprint);

// The batch runs only while no record is at recordPath (none has its name).
void appendAbsentCheck(QDomDocument &document, const QString &recordPath);

} // namespace ShareBatch

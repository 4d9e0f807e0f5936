#pragma once

#include "records/ShareBatch.h"
#include "records/UserQVR.h"

#include <QDomDocument>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// Saving a user from the user editor: every editable attribute of its record
// under /Local/Default/Users rewritten by one privileged dscl batch.
namespace UserSave {

inline constexpr char FailureHeader[] = "Failed to save this user.";

// What the editor holds, each text as shown (nothing trimmed).
struct Form
{
    QString realName;
    bool guest = false;
    QString userShell;
    QString picturePath;
    QString homeDirectory;
    // The values the rows write, in row order: a row filled from the record
    // and left as it was its entry as printed, any other its tag.
    QStringList groupMembership;
    QString primaryGroupID;
    // The same for the rows' texts.
    QStringList authenticationAuthority;
    QString authenticationHint;
    QString smbRID;
    QString smbSID;
    QString defaultLanguage;
    // The record as the editor showed it (UserQVR::Fingerprint, taken when
    // the save starts): the save runs only while the directory still holds
    // it so.
    RecordDigest::Fingerprint shownFingerprint;
    // The one-value attributes whose field (or guest box) still holds what
    // the editor was filled with, by attribute ("RealName"), with every value
    // the record printed for each: written in place of the field's text.
    QMap<QString, QStringList> printed = {};
};

// Puts into form (what the editor holds now) the printed values of every
// field that is as in shown (the form the editor held when it showed user):
// the single-line fields, the paths, the primary group and the guest flag.
void keepPrinted(Form &form, const Form &shown, const UserQVR &user);

// Whether the form may be saved for user; when not, the reason has been
// shown. The full name must not be empty; no single-line field (full name,
// shell, picture and home paths, hint, SMB RID and SID, default language)
// may hold a control character as entered (the line names the value as
// written, a field left as filled by the first value the record holds); a
// guest account
// must be the only one in the directory as it is read now (another user
// with the guest flag stops the save; a failed read lets it pass); the
// record name must be one that dscl may be given.
bool check(const UserQVR &user, const Form &form);

// The batch for the record at recordPath, run only while the record is as
// shown: the record created, its authentication authorities and group
// memberships each rewritten in one step (so that the record never goes
// without them, and two saves never merge them), its hint, home folder,
// picture, primary group, full name and shell created with their values
// (empty ones too), and the default language, guest flag, SMB RID and SMB
// SID each created with its values in one step when set or left as filled,
// deleted only when emptied: a batch cut short never loses one. A field
// left as filled writes its printed values (keepPrinted).
QDomDocument batch(const QString &recordPath, const Form &form);

// Builds the batch for the record named recordName, finds the helper and
// runs it: nothing when the helper is missing (told), otherwise the result;
// for a record changed since it was shown, its code and the output "This
// user was changed by someone else. Reload and try again."
std::optional<ShareBatch::Result> run(const QString &recordName, const Form &form);

} // namespace UserSave

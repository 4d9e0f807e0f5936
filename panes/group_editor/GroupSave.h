#pragma once

#include "common/core/RecordDigest.h"
#include "records/GroupQVR.h"
#include "records/ShareBatch.h"

#include <QDomDocument>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// Saving a group from the group editor: the whole group (full name, Samba
// SID and its three lists) written as one privileged dscl batch on its
// record under /Local/Default/Groups.
namespace GroupSave {

inline constexpr char FailureHeader[] = "Failed to save this group.";

// What the editor holds: its two fields and the values its lists' rows
// write (a row filled from the record and left as it was its entry as
// printed, any other its tag).
struct Form
{
    QString realName;
    QString smbSID;
    QStringList groupMembership;
    QStringList nestedGroups;
    QStringList groupMembers;
    // The record as the editor showed it (GroupQVR::Fingerprint, taken when
    // the save starts): the save runs only while the directory still holds
    // it so.
    RecordDigest::Fingerprint shownFingerprint;
    // The one-value attributes whose field still holds what the editor was
    // filled with, by attribute ("RealName"), with every value the record
    // printed for each: written in place of the field's text.
    QMap<QString, QStringList> printed = {};
};

// Puts into form (what the editor holds now) the printed values of each of
// the two fields that is as in shown (the form the editor held when it
// showed group).
void keepPrinted(Form &form, const Form &shown, const GroupQVR &group);

// The batch for the record at recordPath, run only while the record is as
// shown: the record and its full name created, and the Samba SID and each
// list attribute written in one step with its values (a batch cut short
// never loses one), or deleted when the field is empty or the list has
// none. A field left as filled writes its printed values (keepPrinted).
// Every command stops the batch when it fails.
QDomDocument batch(const QString &recordPath, const Form &form);

// Checks form and the record name, builds the batch, finds the helper and
// runs it. Nothing (the reason shown, nothing run) when the full name is
// empty, a field holds a control character as entered (the line names the
// first value it writes), the record name cannot reach dscl or the helper
// is missing; otherwise the batch's result (for a record changed since it
// was shown, its code and the output "This group was changed by someone
// else. Reload and try again.").
std::optional<ShareBatch::Result> run(const QString &recordName, const Form &form);

} // namespace GroupSave

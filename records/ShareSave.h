#pragma once

#include <QString>

class SharePointQVR;

// Writing a share point as a directory record in one batch: the folder's
// mode, owner and group, the share group, then the record, whole and linked
// to that group, each record in one dscl step. The batch carries its own
// roll-back, which the helper tool runs when a command of it fails, so that
// a failed save leaves the directory and the folder as they were even when
// the program has gone meanwhile; and as each record is written in one step
// after what it links, a share point is never seen half written or linked
// to a group that is not there.
namespace ShareSave {

// The reason the share's values may not reach the privileged tools under
// recordName, or "": a control character in the record name, the three share
// names or the folder path (named as "The Macintosh share name \"a\\nb\"
// holds a control character."), then what ShareBatch's checks refuse.
QString problemWith(const SharePointQVR &share, const QString &recordName);

// Saves a new share point; the record name written (its own or with "-1",
// "-2", … when that is taken), or "" when the save failed (the failure has
// been shown).
QString save(const SharePointQVR &share);

struct Replaced
{
    QString recordName; // the record written; "" when the save failed
    bool ran = false;   // the batch ran (and, failing, was rolled back)
};

// Saves the edited share point in place of the one shown, in the same
// batch: the shown record is replaced (or, when the edited one is named
// otherwise, deleted once the new one is written; renamed by letter case
// only, deleted just before the new one is written, which then has the new
// spelling) and its share groups deleted. The new record keeps, as printed,
// every attribute of the shown one that no field of a share point stands
// for. The helper runs the batch only when the shown record is still as it
// was loaded; otherwise nothing runs and "This share was changed by someone
// else. Reload and try again." is shown. Every failure but a cancelled
// password dialog is shown.
Replaced replace(const SharePointQVR &shown, const SharePointQVR &edited);

} // namespace ShareSave

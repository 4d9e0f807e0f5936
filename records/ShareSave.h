#pragma once

#include <QString>

class SharePointQVR;

// Writing a share point as a directory record in one batch: the folder's
// mode, owner and group, the share group, then the record linked to that
// group. The batch carries its own roll-back, which the helper tool runs
// when a command of it fails, so that a failed save leaves the directory and
// the folder as they were even when the program has gone meanwhile; and as
// a record links a share group only once it is written, and an old group
// goes only once nothing links it, a share point is never linked to a group
// that is not there.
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

// Saves the edited share point in place of the one shown, in one batch:
// the record is changed where it stands. Renamed (also in letter case only),
// it keeps every attribute and its other names; each attribute of a field
// the person changed is written as the editor holds it (deleted when
// emptied), the record links the share group the save makes, and its old
// share groups are deleted. Every other attribute stays exactly as it is,
// whatever its key, kind or values. The helper runs the batch only when the
// shown record is still as it was loaded (and a new name is free);
// otherwise nothing runs and "This share was changed by someone else.
// Reload and try again." is shown. Every failure but a cancelled password
// dialog is shown.
Replaced replace(const SharePointQVR &shown, const SharePointQVR &edited);

} // namespace ShareSave

#pragma once

#include <QString>

// Deleting a share point record with its share groups, then synchronising
// the SMB shares, in one batch.
namespace ShareRemoval {

// Deletes the share point at recordPath ("/Local/Default/SharePoints/" and
// its name) when the directory holds it, every group that one of its
// share group identifiers names, and the group named shareGroupName when one
// is given and exists (the group a failed save had made). Each group is
// deleted once. True when the batch ran to its end; false when the directory
// could not be read, the helper is missing, or the batch failed or never ran
// (a cancelled password dialog shows no message; every other failure does).
bool remove(const QString &recordPath, const QString &shareGroupName = QString());

} // namespace ShareRemoval

#pragma once

#include "records/ShareBatch.h"

#include <QString>

#include <optional>

// Deleting a share point record with its share groups, then synchronising
// the SMB shares, in one batch.
namespace ShareRemoval {

// Deletes the share point at recordPath ("/Local/Default/SharePoints/" and
// its name) when the directory holds it, every share group that one of its
// share group identifiers names and no other share point links, and the
// group named shareGroupName when one is given and exists (the group a
// failed save had made). Only groups named "com.apple.sharepoint.group.…"
// are share groups; each is deleted once. True when the batch ran to its
// end; false when the directory could not be read, the helper is missing,
// or the batch failed or never ran (a cancelled password dialog shows no
// message; every other failure does).
// folder, when given, is put back as it was, first, without stopping the
// batch.
bool remove(const QString &recordPath, const QString &shareGroupName = QString(),
            const std::optional<ShareBatch::FolderState> &folder = std::nullopt);

// Takes back a share point that a save has just written, with the share
// group it made, by their names alone: the directory is not read, so a
// roll-back never depends on a load that has just failed. True when both
// are gone; a failure is shown as the removal's.
// folder, when given, is put back as in remove().
bool rollBack(const QString &recordPath, const QString &shareGroupName,
              const std::optional<ShareBatch::FolderState> &folder = std::nullopt);

} // namespace ShareRemoval

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class GroupQVR;
class SharePointQVR;

// Deleting a share point record with its share groups, then synchronising
// the SMB shares, in one batch.
namespace ShareRemoval {

// Deletes the share point at recordPath ("/Local/Default/SharePoints/" and
// its name) when the directory holds it, and every share group that one of
// its share group identifiers names and no other share point links. True
// when the batch ran to its end; false when the directory could not be
// read, the helper is missing, or the batch failed or never ran (a
// cancelled password dialog shows no message; every other failure does).
bool remove(const QString &recordPath);

// The names of the share groups that go with the share point named
// recordName (letter case ignored): the groups one of its share group
// identifiers names, whose names are those of share groups
// ("com.apple.sharepoint.group.…"), and that no other share point links;
// each once, in the order of the loaded groups.
QStringList shareGroupsOf(const QString &recordName, const QList<SharePointQVR> &shares, const QList<GroupQVR> &groups);

} // namespace ShareRemoval

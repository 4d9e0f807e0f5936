#pragma once

#include <QString>

#include <sys/types.h>

// User and group names and ids as the simulated Mac knows them: first the
// local directory (the user whose UniqueID, the group whose PrimaryGroupID
// is the id; a record by any of its names, letter case ignored), then the
// host's account database, then the decimal id itself. Folder items, chown
// and the share point records all ask here.
//
// Each node's records are indexed by id and by name; the index is built
// again when the node's folder changes, so a lookup reads no record file
// while the directory stays as it is. Only regular record files are read,
// never through a link and never in a way that could block; a FIFO or
// device named like a record is passed over. Safe to call from any thread.
namespace AccountNames {

// The name of the id: the first record name of the directory's account,
// else the host's name, else the id in decimal.
QString userName(uid_t id);
QString groupName(gid_t id);

// The id of a name: the directory's account (an account there without a
// number is an error), else the host's, else a name of decimal digits read
// as the id. False with a message in *error when the name names nothing;
// an empty name names nothing.
bool userId(const QString &name, uid_t *id, QString *error);
bool groupId(const QString &name, gid_t *id, QString *error);

} // namespace AccountNames

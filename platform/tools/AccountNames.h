#pragma once

#include <QString>

#include <sys/types.h>

// Owner and group names as chown takes them: a decimal id, or a name looked
// up first in the simulated Mac's directory (UniqueID, PrimaryGroupID) and
// then in the host's own databases. An empty name matches nothing.
namespace AccountNames {

bool userId(const QString &name, uid_t *id, QString *error);
bool groupId(const QString &name, gid_t *id, QString *error);

} // namespace AccountNames

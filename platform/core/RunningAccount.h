#pragma once

#include <QString>

// Makes a freshly seeded demo system root the running account's own Mac:
// the Linux account becomes a local user of the directory (same name and
// id, member of "admin"), its primary group a local group, the template's
// share points point at their folders inside the root, and the folders the
// program writes to (the account's Mac home, Applications, var/db/samba)
// exist. Records already in the template (a name or id in use) are kept.
namespace RunningAccount {

bool fillIn(const QString &root, QString *error);

} // namespace RunningAccount

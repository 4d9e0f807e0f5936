#pragma once

#include <QString>

// Facts about the running account, as the Mac's system information gives
// them. The one place that looks the account up.
namespace SystemInformation {

// The account's short (login) name: its password entry's name, else $USER,
// else its numeric user id.
QString LoginName();

// The first field of the account's comment (GECOS) entry; may be empty.
QString FullName();

// The account's full name, or the login name when that is empty.
QString UserName();

// The name of the account's primary group, or the login name when the group
// has no entry.
QString PrimaryGroupName();

// The account's Mac home folder under the system root: <root>/Users/<login>.
QString HomeFolder();

} // namespace SystemInformation

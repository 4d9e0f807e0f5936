#pragma once

#include <QString>

// Facts about the running account, as the Mac's system information gives
// them.
namespace SystemInformation {

// The account's short (login) name.
QString LoginName();

// The account's full name: the first field of its comment (GECOS) entry, or
// the login name when that is empty.
QString UserName();

// The account's Mac home folder under the system root: <root>/Users/<login>.
QString HomeFolder();

} // namespace SystemInformation

#pragma once

#include <QString>

// The system's preference panes (Network, Sharing, Accounts). This system
// has no program that shows them: opening one only writes a debug line in
// debugging mode.
namespace SystemPreferencePanes {

// Opens the pane of that name; 0, as the callers ignore the result.
qint32 Open(const QString &name);

} // namespace SystemPreferencePanes

#pragma once

#include <QString>

// The panes of the Mac's System Preferences ("SharingPref", "Accounts").
// This platform has no such program: opening one writes a line to the debug
// log in debugging mode and opens nothing.
namespace SystemPreferencesPanes {

// False: no pane was opened.
bool OpenPane(const QString &name);

} // namespace SystemPreferencesPanes

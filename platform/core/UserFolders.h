#pragma once

#include <QString>

// Folders of the application's own files on this machine.
namespace UserFolders {

// Where the preferences domains live: FERROLIN_PREFERENCES_DIR, else
// $XDG_CONFIG_HOME/ferrolin/Preferences.
QString preferences();

} // namespace UserFolders

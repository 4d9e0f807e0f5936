#pragma once

#include <QString>

// The folder that plays the simulated Mac's "/". Every Mac system path the
// program reads or writes goes through path().
namespace SystemRoot {

// FERROLIN_SYSTEM_ROOT, else $XDG_DATA_HOME/ferrolin/system; setRoot() wins
// over both (the helper tool sets it from its own configuration).
QString root();
void setRoot(const QString &folder);

// Host path of an absolute Mac path, e.g. "/Library/Preferences/x.plist".
QString path(const QString &macPath);

// Creates a missing root from the bundle's Platform/system-template.
// Returns false with a message when the root cannot be made.
bool seed(QString *error);

} // namespace SystemRoot

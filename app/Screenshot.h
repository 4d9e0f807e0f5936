#pragma once

#include <QString>

class App;

// A run that shows one window (or one pane of it) once start-up has opened
// the main window, writes its picture to a PNG file and quits through the
// quit path: "main", "preferences", "about" or "warning", a pane named by
// its toolbar identifier without "btn" ("main/users", "preferences/debug");
// or "setup" (the first-run assistant, "setup/2" its page 2), taken while
// start-up shows it on fresh preferences, after which start-up ends as after
// an unfinished setup.
namespace Screenshot {

// Arranges the picture for after start-up. False, with the reason, when the
// window is not one of those above.
bool Arrange(App &app, const QString &target, const QString &file, QString *error);

} // namespace Screenshot

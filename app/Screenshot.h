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

// Whether the target names one of the windows above (and, for the setup
// assistant, one of its pages); false with the reason otherwise. Needs no
// application object, so a wrong target ends a run before anything starts.
bool CheckTarget(const QString &target, QString *error);

// Arranges the picture of a checked target for after start-up.
void Arrange(App &app, const QString &target, const QString &file);

} // namespace Screenshot

#pragma once

#include <QUrl>

#include <functional>

class menuMain;
class QMenuBar;

// The Help menu's enabling and its Release Notes command.
namespace CoreApplication {

// Enables Check for Updates while the bar holds it, then About, Help,
// Release Notes and Report a Bug (every enabling pass).
void EnableGlobalMenuItems(QMenuBar *bar);

// Opens the bundle's HTML/releasenotes.html with the desktop's handler of
// its file URL; when it is missing, says so in a message and opens nothing.
void ShowReleaseNotes();

// Replaces the opener of the release notes' file URL (tests); an empty
// function restores the desktop's.
using FileOpener = std::function<bool(const QUrl &url)>;
void SetReleaseNotesOpener(FileOpener opener);

// Registers the Release Notes handler.
void RegisterHelpHandlers(menuMain &menus);

} // namespace CoreApplication

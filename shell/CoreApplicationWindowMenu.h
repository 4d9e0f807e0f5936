#pragma once

class menuMain;
class QAction;
class QMenuBar;

// The Window menu's list of windows and Bring All to Front.
namespace CoreApplication {

// Rebuilds the bar's list of windows (every enabling pass): the template
// item stays hidden, the previous entries go, and each listable window gets
// one, frontmost first. Listable: a visible WindowQVR shown as an ordinary
// top-level window (not a dialog, sheet or tool window), not modal, with
// IncludeInWindowMenu. The entry of the frontmost window is checked unless
// it is minimised; a listed window that is not minimised enables Bring All
// to Front.
void CreateWindowMenuEnable(QMenuBar *bar);

// Makes the program the active one: raises its visible windows from back
// to front and activates the frontmost.
void BringAllWindowsToFront();

// The command of a list entry: brings its window forward (un-minimised);
// nothing when the window has gone. Always handled.
bool WindowArray_Action(QAction *item);

// Registers the handlers of the Window menu's list and of Bring All to
// Front.
void RegisterWindowMenuHandlers(menuMain &menus);

} // namespace CoreApplication

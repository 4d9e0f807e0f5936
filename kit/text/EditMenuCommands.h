#pragma once

#include <QString>
#include <QStringList>

class QAction;
class QKeyEvent;
class QWidget;

// The Edit menu and its Speech submenu in any window whose menu bar holds
// actions named EditUndo, EditCut, EditCopy, EditPaste, EditClear,
// EditSelectAll, SpeechStartSpeaking and SpeechStopSpeaking: a chosen item
// runs the focused control's handler of that name (MenuHandlerTarget), else
// the standard editing of a focused text entry; the enabling pass sets the
// items by the focused text entry, then lets the focused control set the
// items it serves.
namespace EditMenuCommands {

const QStringList &ItemNames();

// The item of that name in window's menus, nullptr when it has none.
QAction *Item(const QWidget *window, const QString &name);

// Connects window's items to Run (again after menus were added).
void Bind(QWidget *window);

// Runs the command for the focused widget of window; False when nothing
// handled it.
bool Run(const QWidget *window, const QString &name);

// The enabling of the items for the focused widget of window: Undo, Cut,
// Copy, Paste, Delete and Select All by a focused line edit or text edit
// (all off without one), the speech items off, then the focused control's
// own enabling.
void Enable(QWidget *window);

// The item that a text control takes over from the menu bar's shortcuts:
// EditUndo for Ctrl+Z, EditSelectAll for Ctrl+A; empty for other keys.
QString ShortcutItem(const QKeyEvent &event);
// Redo keys, which the text controls take and ignore (they have no redo).
bool IsRedo(const QKeyEvent &event);

} // namespace EditMenuCommands

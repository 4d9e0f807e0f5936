#pragma once

#include <QString>

class QWidget;

// The framework's own editing of the focused text widget behind the Edit
// menu's items with automatic enabling: EditUndo, EditCut, EditCopy,
// EditPaste, EditClear and EditSelectAll on a line edit (an editable combo
// box's included), a text edit or a plain text edit.
namespace StandardEditing {

bool IsEditItem(const QString &name);

// True when the widget can run the item now: undo with something to undo,
// cut and delete with a selection in an editable widget, copy with a
// selection (never out of a password field), paste with text on the
// clipboard into an editable widget, select all with text. False for any
// other widget or name.
bool CanRun(const QWidget *widget, const QString &name);

// Runs the item on the widget when it can; true when it ran.
bool Run(QWidget *widget, const QString &name);

} // namespace StandardEditing

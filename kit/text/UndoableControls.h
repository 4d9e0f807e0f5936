#pragma once

class QWidget;

// The undoable text controls of a window or pane.
namespace UndoableControls {

// Resets the undo history of every undoable text control of root, in
// control order: a combo box by reset and then a check of its text.
void ResetUndo(const QWidget *root);

} // namespace UndoableControls

/*
 * Walks root's controls in control order and resets the undo history of each undoable text field,
 * text area and combo box. A combo box is also made to check its text again.
 */
#include "kit/text/UndoableControls.h"

#include "kit/popup/ComboBoxUndo.h"
#include "kit/text/TextAreaUndo.h"
#include "kit/text/TextFieldUndo.h"
#include "kit/window/ControlOrder.h"

namespace UndoableControls {

void ResetUndo(const QWidget *root)
{
    for (QWidget *control : ControlOrder::Controls(root)) {
        if (auto *field = qobject_cast<TextFieldUndo *>(control)) {
            field->ResetHistory();
        } else if (auto *area = qobject_cast<TextAreaUndo *>(control)) {
            area->ResetHistory();
        } else if (auto *combo = qobject_cast<ComboBoxUndo *>(control)) {
            combo->ResetHistory();
            combo->ForceCheckTextChanged();
        }
    }
}

} // namespace UndoableControls

#pragma once

class QPushButton;
class QWidget;

// Return and Escape in a window that is not a QDialog, as a dialog has
// them: Return (and keypad Enter) presses the window's default button (a
// QPushButton set with setDefault), Escape its cancel button. Only keys that
// the focused control leaves unused reach the window, so a text area keeps
// its Return; only a button of this very window (not one of a sheet or
// another window shown on it) that is visible and enabled is pressed; a
// window without such a button ignores the key.
namespace DefaultButtons {

// Makes the window answer Return, Enter and Escape; once per window.
void Install(QWidget *window);

// Marks or unmarks the button as its window's cancel button (Escape).
void SetCancel(QPushButton *button, bool cancel);
bool IsCancel(const QPushButton *button);

// The button that Return or Escape presses in the window now; nullptr when
// there is none.
QPushButton *DefaultButton(const QWidget *window);
QPushButton *CancelButton(const QWidget *window);

} // namespace DefaultButtons

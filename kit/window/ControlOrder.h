#pragma once

#include <QList>

class QWidget;

// The controls of a window or pane in control order: every widget inside
// root, depth first in creation order. Other windows (dialogs, popups) are
// left out, and a pane is listed without its own controls, which it
// handles itself.
namespace ControlOrder {

QList<QWidget *> Controls(const QWidget *root);

// The opening of a window's or pane's controls: its panes open, then every
// control goes through the control size checks.
void OpenControls(const QWidget *root);

} // namespace ControlOrder

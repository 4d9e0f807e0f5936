#pragma once

#include <QList>

class QWidget;

// The program's windows from front to back, for every walk "from the
// frontmost window": a window moves to the front when it is shown or
// activated, and leaves the list when it is destroyed. Closed windows that
// live on stay in it, hidden.
namespace WindowOrder {

// Starts following the windows; the window base class does it when the
// first window is made. Main thread only.
void Track();

// The windows followed, frontmost first.
QList<QWidget *> Windows();

} // namespace WindowOrder

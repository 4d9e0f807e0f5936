#pragma once

#include <QtGlobal>

// The double-click rule of the button bar and the divider: a press at most
// 30 ticks after the previous press is the second click of a double click,
// unless the previous press was one itself, so that a third quick press
// starts over.
class DoubleClickTicks
{
public:
    // Called at every press; true when this press completes a double click.
    bool Press();

    // 1 while the current press was taken as a double click, else 0.
    qint32 iDownMode = 0;
    // The tick count at the last press, 0 before the first.
    double lastClickTicks = 0;

private:
    // The kit's clock starts near 0 with the program, so a first press is
    // never taken as the second click of one.
    bool m_pressedBefore = false;
};

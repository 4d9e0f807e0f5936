/*
 * Remembers the time of the last press and whether that press was a double click, so that each
 * Press call can tell whether it completes one.
 */
#include "kit/canvas/DoubleClickTicks.h"

#include "kit/Ticks.h"

namespace {

constexpr double kDoubleClickTicks = 30;

} // namespace

bool DoubleClickTicks::Press()
{
    const double now = static_cast<double>(Ticks::Now());
    const bool doubleClick = m_pressedBefore && now <= lastClickTicks + kDoubleClickTicks && iDownMode == 0;
    m_pressedBefore = true;
    lastClickTicks = static_cast<double>(Ticks::Now());
    iDownMode = doubleClick ? 1 : 0;
    return doubleClick;
}

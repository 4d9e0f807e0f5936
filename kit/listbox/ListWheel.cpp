#include "kit/listbox/ListWheel.h"

#include <algorithm>

namespace {

constexpr int Notch = 120;
constexpr int PixelsPerNotch = 20;

} // namespace

namespace ListWheel {

QPoint Steps(const QPoint &angleDelta, const QPoint &pixelDelta, int rowHeight, int linesPerNotch, QPoint &remainder)
{
    // Qt counts a turn away from the user (up, or left) as positive.
    if (!pixelDelta.isNull()) {
        remainder.ry() -= pixelDelta.y();
        const int rows = remainder.y() / std::max(rowHeight, 1);
        remainder.ry() -= rows * std::max(rowHeight, 1);
        return QPoint(-pixelDelta.x(), rows);
    }
    remainder -= angleDelta;
    const int notchesY = remainder.y() / Notch;
    const int notchesX = remainder.x() / Notch;
    remainder -= QPoint(notchesX, notchesY) * Notch;
    return QPoint(notchesX * PixelsPerNotch, notchesY * linesPerNotch);
}

} // namespace ListWheel

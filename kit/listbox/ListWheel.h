#pragma once

#include <QPoint>

// The list's wheel rule: a turn of the wheel as rows (y, positive towards
// the end of the list) and pixels (x, positive to the right). One notch
// (120 units of angle) is linesPerNotch rows down or 20 pixels across.
// Parts of a notch and pixel deltas (touch pads) add up in remainder until
// they make a whole notch or a whole row of rowHeight pixels.
namespace ListWheel {

QPoint Steps(const QPoint &angleDelta, const QPoint &pixelDelta, int rowHeight, int linesPerNotch, QPoint &remainder);

} // namespace ListWheel

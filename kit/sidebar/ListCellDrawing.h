#pragma once

#include "kit/listbox/Listbox.h"

#include <QColor>

// Drawing steps of the list's cell painters, in the cell's coordinates.
// Lines include both end points.
namespace ListCellDrawing {

void Line(CellGraphics &g, qint32 x1, qint32 y1, qint32 x2, qint32 y2, const QColor &color);
void Fill(CellGraphics &g, qint32 x, qint32 y, qint32 width, qint32 height, const QColor &color);
// Lines top + 0 ... top + last from x = left to left + width - 1, blended
// from color1 to color2 over last steps (ExtensionGraphics::PaintGradientQVR).
// A last index of 0, in rows under 4 pixels high, draws its one line in
// color1 instead of dividing by zero.
void GradientRows(CellGraphics &g, qint32 top, qint32 last, const QColor &color1, const QColor &color2, qint32 left,
                  qint32 width);

// The sort arrow of an in-list header cell: 8 pixels wide from x = width -
// 17, 6 high about half the row height, its apex up when ascending.
void SortTriangle(CellGraphics &g, qint32 rowHeight, bool ascending, const QColor &color);

} // namespace ListCellDrawing

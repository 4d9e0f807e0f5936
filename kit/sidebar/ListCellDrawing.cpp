/*
 * Thin wrappers over the QPainter of a CellGraphics for list cells: lines, filled rectangles,
 * gradient bands and the header's sort triangle.
 */
#include "kit/sidebar/ListCellDrawing.h"

#include "common/pictures/ExtensionGraphics.h"

#include <QPainter>

#include <algorithm>

namespace ListCellDrawing {

void Line(CellGraphics &g, qint32 x1, qint32 y1, qint32 x2, qint32 y2, const QColor &color)
{
    // A line is a filled rectangle between its end points, both corners included; a diagonal pair
    // fills the whole box between them.
    g.painter.fillRect(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2))),
                       color);
}

void Fill(CellGraphics &g, qint32 x, qint32 y, qint32 width, qint32 height, const QColor &color)
{
    g.painter.fillRect(QRect(x, y, width, height), color);
}

void GradientRows(CellGraphics &g, qint32 top, qint32 last, const QColor &color1, const QColor &color2, qint32 left,
                  qint32 width)
{
    // A negative last draws nothing.
    if (last > 0)
        ExtensionGraphics::PaintGradientQVR(g.painter, 0, last, top, color1, color2, left, width, false);
    else if (last == 0)
        Line(g, left, top, left + width - 1, top, color1);
}

void SortTriangle(CellGraphics &g, qint32 rowHeight, bool ascending, const QColor &color)
{
    const double middle = rowHeight / 2.0;
    // Example: rowHeight 17 gives middle 8.5; ascending puts the base at 11 and the apex at 5, as
    // the casts truncate.
    const qint32 baseY = static_cast<qint32>(ascending ? middle + 3 : middle - 3);
    const qint32 apexY = static_cast<qint32>(ascending ? middle - 3 : middle + 3);
    const QPoint corners[] = {{g.width - 17, baseY}, {g.width - 9, baseY}, {g.width - 13, apexY}};
    // save and restore keep this pen and brush from leaking into later drawing steps.
    g.painter.save();
    g.painter.setPen(Qt::NoPen);
    g.painter.setBrush(color);
    g.painter.drawPolygon(corners, 3);
    g.painter.restore();
}

} // namespace ListCellDrawing

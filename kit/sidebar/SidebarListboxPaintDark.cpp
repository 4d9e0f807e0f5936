// The dark background style.
#include "kit/sidebar/SidebarListbox.h"

#include "kit/sidebar/ListCellDrawing.h"

#include <QPainter>

using namespace ListCellDrawing;

namespace {

// The in-list header cell's colours in one state. Halves run from the first
// to the second colour; edges have a top and a bottom half; an invalid
// colour is not drawn.
struct DarkHeaderLook
{
    QColor a1, a2, b1, b2;
    // r1 to r4 draw the one-pixel column at the cell's right edge and l1 to l4 the column at its
    // left edge, in upper then lower halves; the unsorted looks leave l1 to l4 invalid.
    QColor r1, r2, r3, r4;
    QColor l1, l2, l3, l4;
    // The triangle colour is read only when the column is sorted.
    QColor bottomLine, triangle;
};

// [sorted][pressed]
const DarkHeaderLook DarkHeader[2][2] = {
    {{QColor(0x3A3A3A),
      QColor(0x2A2A2A),
      QColor(0x232323),
      QColor(0x252525),
      QColor(0x484848),
      QColor(0x393939),
      QColor(0x313131),
      QColor(0x333333),
      {},
      {},
      {},
      {},
      QColor(0x202020),
      {}},
     {QColor(0x272727),
      QColor(0x1D1D1D),
      QColor(0x181818),
      QColor(0x1A1A1A),
      QColor(0x272727),
      QColor(0x1D1D1D),
      QColor(0x181818),
      QColor(0x1A1A1A),
      {},
      {},
      {},
      {},
      QColor(0x171717),
      {}}},
    {{QColor(0x608ED0), QColor(0x3875C9), QColor(0x2568C5), QColor(0x4A7FD0), QColor(0x719BD5), QColor(0x4C84D1),
      QColor(0x3978CB), QColor(0x5C8ED4), QColor(0x719BD5), QColor(0x4C84D1), QColor(0x3978CB), QColor(0x5C8ED4),
      QColor(0x1D529D), QColor(0x184585)},
     {QColor(0x3E5C84), QColor(0x264C80), QColor(0x19437E), QColor(0x305383), QColor(0x496488), QColor(0x325685),
      QColor(0x264E82), QColor(0x3C5C86), QColor(0x496488), QColor(0x325685), QColor(0x264E82), QColor(0x3C5C86),
      QColor(0x143564), QColor(0x0F274A)}},
};

// Body: [odd row] top, bottom, column edge, inner column edge.
struct DarkGridLook
{
    // stripe fills the row; top and bottom are one-pixel rows; edge and innerEdge are the vertical
    // lines at the column width less 1 and less 2.
    QColor stripe, top, bottom, edge, innerEdge;
};
const DarkGridLook DarkEvenRow{QColor(0x262626), QColor(0x454545), QColor(0x171717), QColor(0x454545),
                               QColor(0x171717)};
const DarkGridLook DarkOddRow{QColor(0x383838), QColor(0x545454), QColor(0x282828), QColor(0x545454), QColor(0x282828)};

} // namespace

// True only while a header press is under way, a mouse button is down, and the given point maps to
// exactly this row and column.
bool SidebarListbox::headerPressed(qint32 row, qint32 column, qint32 x, qint32 y) const
{
    return CurrentlyPressingHeader && MouseButtonDown() && ColumnFromXY(x, y, false) == column &&
           RowFromXY(x, y) == row;
}

void SidebarListbox::PaintBackground_Dark(CellGraphics &g, qint32 row, qint32 column)
{
    const qint32 rh = RowHeight();
    const qint32 w = ColumnWidthActual(column);
    const bool inBounds = RowInBounds(row);
    if (inBounds && VisualRowIsEntireListHeaderQVR(row)) {
        // Splits the row into halves: row height 20 gives an upper half ending at 9 and a lower
        // half starting at 10.
        const qint32 top = rh / 2 - 1;
        const qint32 bottom = rh / 2;
        const QPoint mouse = MousePosition();
        const bool sorted = SortedColumn() == column;
        // The look is indexed by sorted state and by whether the header is pressed under the
        // current mouse position.
        const DarkHeaderLook &look = DarkHeader[sorted][headerPressed(row, column, mouse.x(), mouse.y())];
        GradientRows(g, 0, top, look.a1, look.a2, -1, g.width + 2);
        GradientRows(g, bottom, bottom, look.b1, look.b2, -1, g.width + 2);
        // When the next column is the sorted one, this cell draws no right edge; that column draws
        // its own left edge at x 0.
        if (SortedColumn() != column + 1) {
            GradientRows(g, 0, top, look.r1, look.r2, g.width - 1, 1);
            GradientRows(g, bottom, bottom, look.r3, look.r4, g.width - 1, 1);
        }
        if (sorted) {
            GradientRows(g, 0, top, look.l1, look.l2, 0, 1);
            GradientRows(g, bottom, bottom, look.l3, look.l4, 0, 1);
        }
        Line(g, 0, rh - 1, g.width - 1, rh - 1, look.bottomLine);
        if (sorted)
            SortTriangle(g, rh, ColumnSortDirection(column) == 1, look.triangle);
        return;
    }
    // A selected body row gets a fixed grey gradient; with grid lines on, it also gets two
    // vertical gradient lines at the column's right edge.
    const bool selected = inBounds && Selected(row);
    if (selected) {
        PaintGradient(g, QColor(0x7E7E7E), QColor(0x979797), QColor(0x666666));
        if (ShowGridLines()) {
            GradientRows(g, 0, rh - 1, QColor(0x747474), QColor(0x424242), w - 2, 1);
            GradientRows(g, 0, rh - 1, QColor(0xC8C8C8), QColor(0x848484), w - 1, 1);
        }
        return;
    }
    // A negative row gives a remainder of -1, so it takes the odd look.
    const DarkGridLook &look = row % 2 != 0 ? DarkOddRow : DarkEvenRow;
    Fill(g, 0, 0, g.width, g.height, look.stripe);
    if (!ShowGridLines())
        return;
    Line(g, 0, 0, g.width, 0, look.top);
    Line(g, 0, rh - 1, g.width, rh - 1, look.bottom);
    // The vertical lines use ColumnWidthActual rather than the cell's painting width.
    Line(g, w - 1, 0, w - 1, rh - 1, look.edge);
    Line(g, w - 2, 0, w - 2, rh - 1, look.innerEdge);
}

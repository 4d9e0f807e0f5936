// The striped background style and its variant.
#include "kit/sidebar/SidebarListbox.h"

#include "kit/sidebar/HighlightColors.h"
#include "kit/sidebar/ListCellDrawing.h"

using namespace ListCellDrawing;

namespace {

// The in-list header cell in one state; an invalid colour is not drawn.
struct StripedHeaderLook
{
    QColor upperStart, upperEnd, lowerStart, lowerEnd;
    QColor leftSeparator;
    // rightUpper and rightLower are the two halves of the right separator. The unsorted looks
    // leave leftSeparator and arrow invalid, and the pressed unsorted look also leaves the right
    // separator invalid, so isValid() skips them.
    QColor rightUpper, rightLower;
    QColor bottomLine, arrow;
};

// [sorted][pressed]
const StripedHeaderLook StripedHeader[2][2] = {
    {{QColor(0xFFFFFF),
      QColor(0xF1F1F1),
      QColor(0xE7E7E7),
      QColor(0xF6F6F6),
      {},
      QColor(0xC1C1C1),
      QColor(0xAFAFAF),
      QColor(0xA6A6A6),
      {}},
     {QColor(0xD9D9D9), QColor(0xCDCDCD), QColor(0xC4C4C4), QColor(0xD1D1D1), {}, {}, {}, QColor(0x8E8E8E), {}}},
    {{QColor(0x7CA2E2), QColor(0x3E7BDA), QColor(0x3071DC), QColor(0x71AAE1), QColor(0x415DB8), QColor(0x415DB8),
      QColor(0x415DB8), QColor(0x1D4592), QColor(0x285AAC)},
     {QColor(0x536C96), QColor(0x274E8C), QColor(0x1F4A8F), QColor(0x4A7094), QColor(0x25366B), QColor(0x25366B),
      QColor(0x25366B), QColor(0x0E2145), QColor(0x16325E)}},
};

// Header-look rows: top line, gradient start and end.
struct HeaderRowLook
{
    QColor topLine, start, end;
};
// Inactive lists use the inactive look; active lists use graphite under GraphiteTheme and blue
// otherwise.
const HeaderRowLook GraphiteHeaderRow{QColor(0x68788C), QColor(0x8192A5), QColor(0x435A73)};
const HeaderRowLook BlueHeaderRow{QColor(0x2D79DE), QColor(0x4797EA), QColor(0x0959D4)};
const HeaderRowLook InactiveHeaderRow{QColor(0x7E7E7E), QColor(0x979797), QColor(0x666666)};

// Grid line colours by row parity.
struct GridLook
{
    QColor light, dark;
};
// The light colour goes on the top line and the outer column line, the dark on the bottom line and
// the inner column line.
const GridLook OddGrid{QColor(0xFEFEFE), QColor(0xE8E9E8)};
const GridLook EvenGrid{QColor(0xF5F7FB), QColor(0xE2E5E9)};

// Both halves of a one-pixel column in one colour each.
void separator(CellGraphics &g, qint32 x, qint32 rowHeight, const QColor &upper, const QColor &lower)
{
    // The upper colour fills rows 0 to half - 1 and the lower colour starts at half; e.g. row
    // height 20 splits at 9 and 10.
    const qint32 half = rowHeight / 2;
    GradientRows(g, 0, half - 1, upper, upper, x, 1);
    GradientRows(g, half, half, lower, lower, x, 1);
}

} // namespace

void SidebarListbox::PaintBackground_Striped(CellGraphics &g, qint32 row, qint32 column, bool variant)
{
    const qint32 h = RowHeight();
    const bool inBounds = RowInBounds(row);
    if (inBounds && VisualRowIsEntireListHeaderQVR(row)) {
        const qint32 half = h / 2;
        const bool sorted = SortedColumn() == column;
        // Pressed state here is judged at MouseDownX and MouseDownY, where the dark style uses the
        // current mouse position.
        const StripedHeaderLook &look = StripedHeader[sorted][headerPressed(row, column, MouseDownX, MouseDownY)];
        GradientRows(g, 0, half - 1, look.upperStart, look.upperEnd, -1, g.width + 2);
        GradientRows(g, half, half, look.lowerStart, look.lowerEnd, -1, g.width + 2);
        // The right separator is skipped when the next column is sorted or the look has no right
        // colour.
        if (SortedColumn() != column + 1 && look.rightUpper.isValid())
            separator(g, g.width - 1, h, look.rightUpper, look.rightLower);
        if (look.leftSeparator.isValid())
            separator(g, 0, h, look.leftSeparator, look.leftSeparator);
        Line(g, 0, h - 1, g.width - 1, h - 1, look.bottomLine);
        if (look.arrow.isValid())
            SortTriangle(g, h, ColumnSortDirection(column) == 1, look.arrow);
        return;
    }
    const bool selected = Selected(row);
    // The variant paints every in-bounds row with the header-row gradient, selected or not.
    if (inBounds && (variant || RowIsHeader(row))) {
        const HeaderRowLook &look = !listActive()                         ? InactiveHeaderRow
                                    : mCurrentAppleTheme == GraphiteTheme ? GraphiteHeaderRow
                                                                          : BlueHeaderRow;
        PaintGradient(g, look.topLine, look.start, look.end);
    } else if (selected) {
        Fill(g, 0, 0, g.width, g.height,
             listFocused() ? CoreApplication::DarkHighlightColor() : CoreApplication::InactiveHighlightColor());
    } else {
        // Unselected rows alternate OddRowColor and EvenRowColor by row parity.
        Fill(g, 0, 0, g.width, g.height, row % 2 != 0 ? OddRowColor : EvenRowColor);
    }
    // Grid lines are skipped for the visual header and for selected in-bounds rows; unselected
    // rows and out-of-bounds rows still get them.
    if (!ShowGridLines() || VisualRowIsEntireListHeaderQVR(row) || (inBounds && selected))
        return;
    const GridLook &grid = row % 2 != 0 ? OddGrid : EvenGrid;
    const qint32 cw = ColumnWidthActual(column);
    Line(g, 0, 0, g.width, 0, grid.light);
    Line(g, 0, h - 1, g.width, h - 1, grid.dark);
    Line(g, cw - 1, 0, cw - 1, h - 1, grid.light);
    Line(g, cw - 2, 0, cw - 2, h - 1, grid.dark);
}

// The cell pass, the cell text and the default, source-list and Duranium
// backgrounds.
#include "kit/sidebar/SidebarListbox.h"

#include "common/ExtensionRectControl.h"
#include "common/pictures/BundlePictures.h"
#include "common/pictures/ExtensionGraphics.h"
#include "kit/layout/ControlFont.h"
#include "kit/sidebar/HighlightColors.h"
#include "kit/sidebar/ListCellDrawing.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

using namespace ListCellDrawing;

namespace {

// Pixels kept free at the cell's right edge past the text; paintBadge adds each badge slot to
// this, so the text stops short of the badge.
constexpr qint32 RightReserve = 4;
// Space left after the checkbox and after the row picture before whatever follows.
constexpr qint32 ExtrasGap = 4;
// Drawn as a one-pixel vertical line at the right edge of the last column when mHasRightBorder is
// set.
const QColor RightBorder(0xC3C3C3);

// Badge geometry and colours.
constexpr qint32 BadgeExtraWidth = 14;
// A badge is the text advance plus BadgeExtraWidth wide and the font height plus this tall; e.g. a
// 10 px advance and a 13 px font height give a 24 by 15 badge.
constexpr qint32 BadgeExtraHeight = 2;
// Space beside the badge; the reserved slot is the badge width plus this gap.
constexpr qint32 BadgeGap = 4;
// Half of BadgeExtraWidth, so the text sits centred across the badge.
constexpr qint32 BadgeTextInset = 7;
// Fill of an unlit badge in every style but the two Duranium ones.
const QColor BadgeFill(0x8898BC);
// Text colour on the white fill of a lit badge outside the Duranium styles.
const QColor BadgeHighlightedText(0x4289D6);
// Duranium badge fill when unlit and its text colour when lit.
const QColor DuraniumBadge(0x444F5C);

// Duranium: background, grid lines, selection lines and gradient.
const QColor DuraniumBackground(0x202630);
// The dark grid line goes on a row's top pixel and the light one just below it, for every
// in-bounds row but row 0.
const QColor DuraniumGridDark(0x0E1014);
const QColor DuraniumGridLight(0x2E3540);
// Top-to-bottom gradient colours of the pill drawn behind a selected row in the pill style.
const QColor PillStart(0x3167C2);
const QColor PillEnd(0x1C4284);
// White with 188 of 255 transparency.
const QColor PillOutline(255, 255, 255, 255 - 188);

// One selected-row look: a one-pixel top line, a one-pixel bottom line and the gradient's start
// and end colours.
struct SelectionLook
{
    QColor topLine, bottomLine, start, end;
};
// Chosen by listActive(): active when true, inactive otherwise.
const SelectionLook DuraniumActive{QColor(0x6290D9), QColor(0x142B50), QColor(0x3167C2), QColor(0x1C4284)};
const SelectionLook DuraniumInactive{QColor(0x9A9A9A), QColor(0x2E2E2E), QColor(0x737373), QColor(0x4B4B4B)};
// Source list: the selected row's top line and gradient.
const SelectionLook SourceListActive{QColor(0xA1B1C9), {}, QColor(0xB0BFD7), QColor(0x8096B6)};
// The source-list looks leave bottomLine default; PaintBackground_SourcesList never reads it.
const SelectionLook SourceListInactive{QColor(0xA8A8A8), {}, QColor(0xC1C1C1), QColor(0x9C9C9C)};
// Source-list row fill while the list is active; the next colour is used while it is inactive.
const QColor SourceListBackground(0xCCD3DD);
const QColor SourceListInactiveBackground(0xE8E8E8);
// Outer rounded rectangle of a drag target row; the inside colour is drawn over it, inset by 2 px,
// only when that row is not selected, leaving a ring.
const QColor SourceListRing(0x4D73D4);
const QColor SourceListRingInside(0xCFDFF3);

// Returns the bundle picture for the checked or unchecked state; the strings are the bundle's
// picture keys.
PictureQVR checkBoxPair(bool checked)
{
    return BundlePictures::pair(checked ? QStringLiteral("imgDarkCheckboxCheckedNormal")
                                        : QStringLiteral("imgDarkCheckboxUnCheckedNormal"));
}

// A real half difference as whole pixels.
qint32 centred(qint32 room, qint32 size)
{
    // Truncation goes toward zero: room 20, size 15 gives 2.5 and then 2; room 10, size 15 gives
    // -2.5 and then -2.
    return static_cast<qint32>((room - size) / 2.0);
}

// Antialiased fill with no outline; ovalSize is the corner diameter, so passing the height gives
// fully round ends. save and restore keep the caller's pen, brush and hints.
void roundFill(CellGraphics &g, qint32 x, qint32 y, qint32 width, qint32 height, qint32 ovalSize, const QColor &color)
{
    g.painter.save();
    g.painter.setRenderHint(QPainter::Antialiasing);
    g.painter.setPen(Qt::NoPen);
    g.painter.setBrush(color);
    g.painter.drawRoundedRect(QRectF(x, y, width, height), ovalSize / 2.0, ovalSize / 2.0);
    g.painter.restore();
}

} // namespace

// Draws nothing and returns true; the cell text is drawn by PaintCellText, which
// cellBackgroundPaint calls.
bool SidebarListbox::cellTextPaint(CellGraphics &, qint32, qint32, qint32, qint32)
{
    return true;
}

// True only for in-bounds, non-header rows that are selected or are the current drag target;
// paintBadge uses this to invert the badge colours.
bool SidebarListbox::highlighted(qint32 row)
{
    return RowInBounds(row) && !RowIsHeader(row) && (Selected(row) || row == mDragHighlightRow);
}

bool SidebarListbox::cellBackgroundPaint(CellGraphics &g, qint32 row, qint32 column)
{
    // Painting column 0 of the first visible row refreshes the scrollbar first, which also moves
    // the floating list header before the row is drawn.
    if (column == 0 && row == ScrollPosition())
        UpdateScrollbar();
    // The background goes first so the extras and text draw over it.
    paintBackground(g, row, column);
    // A selected header row gets its text style and the event, then stops whatever the event
    // returns: no right border, extras or default text.
    if (RowInBounds(row) && RowIsHeader(row) && Selected(row)) {
        SetProperListTextStyle(g, row, column);
        Event_CellBackgroundPaint(g, row, column);
        return true;
    }
    if (mHasRightBorder && column == ColumnCount() - 1)
        Line(g, g.width - 1, 0, g.width - 1, g.height - 1, RightBorder);
    // paintExtras moves x past the checkbox and picture and grows rightReserve when it draws a
    // badge.
    qint32 x = AbsoluteCellIndentQVR(row, column);
    qint32 rightReserve = RightReserve;
    if (CellInBounds(row, column))
        paintExtras(g, row, column, x, rightReserve);
    // A true result skips only the default text; the background and extras are already drawn.
    if (Event_CellBackgroundPaint(g, row, column))
        return true;
    if (RowInBounds(row) && ColumnInBounds(column)) {
        // The text area runs from the text indent to rightReserve short of the right edge. The
        // clip width is clamped at 0, but the negative width still reaches PaintCellText, which
        // then draws nothing.
        const qint32 textLeft = AbsoluteCellTextIndentQVR(row, column);
        const qint32 textWidth = g.width - textLeft - rightReserve;
        g.painter.save();
        g.painter.setClipRect(QRect(textLeft, 0, std::max(textWidth, 0), g.height), Qt::IntersectClip);
        // Translating lets PaintCellText work from its own origin; restore undoes both the clip
        // and the translation.
        g.painter.translate(textLeft, 0);
        CellGraphics text{g.painter, textWidth, g.height};
        PaintCellText(text, row, column);
        g.painter.restore();
    }
    return true;
}

void SidebarListbox::paintBackground(CellGraphics &g, qint32 row, qint32 column)
{
    // Both striped styles share one painter through a flag, as do both Duranium styles; any other
    // value paints the default background.
    switch (mBackgroundStyle) {
    case StyleStriped:
        return PaintBackground_Striped(g, row, column, false);
    case StyleSourceList:
        return PaintBackground_SourcesList(g, row, column);
    case StyleDark:
        return PaintBackground_Dark(g, row, column);
    case StyleDuranium:
        return PaintBackground_Duranium(g, row, column, false);
    case StyleDuraniumPill:
        return PaintBackground_Duranium(g, row, column, true);
    case StyleStripedVariant:
        return PaintBackground_Striped(g, row, column, true);
    default:
        return PaintBackground_Default(g, row, column);
    }
}

void SidebarListbox::paintExtras(CellGraphics &g, qint32 row, qint32 column, qint32 &x, qint32 &rightReserve)
{
    // The scale factor is truncated to a whole number, so 1.5 becomes 1.
    const qint32 scale = static_cast<qint32>(ExtensionRectControl::BackingScaleFactorQVR(this));
    // Each extra is centred on the row height, and x then moves by its width plus ExtrasGap; e.g.
    // a 14 px checkbox at x 10 leaves x at 28.
    if (CellHasCheckboxQVR(row, column)) {
        const PictureQVR box = checkBoxPair(CellCheck(row, column));
        ExtensionGraphics::DrawPictureQVR(g.painter, box, x, centred(RowHeight(), box.HeightQVR()), scale);
        x += box.WidthQVR() + ExtrasGap;
    }
    // Asking with true may call Event_GetCustomRowIcon and store its answer; this runs for every
    // column, even though only picture columns draw the picture.
    const PictureQVR picture = RowPictureRetina(row, true);
    if (!picture.isNull() && isPictureColumn(column)) {
        ExtensionGraphics::DrawPictureQVR(g.painter, picture, x, centred(RowHeight(), picture.HeightQVR()), scale);
        x += picture.WidthQVR() + ExtrasGap;
    }
    // The count badge appears only in the last column.
    if (RowShowCount(row) && column == ColumnCount() - 1)
        paintBadge(g, row, x, rightReserve);
}

void SidebarListbox::paintBadge(CellGraphics &g, qint32 row, qint32 x, qint32 &rightReserve)
{
    const QVariant value = RowCountBoxValue(row);
    // Numbers use up to 15 significant digits, so 3.0 shows as "3"; any other value uses
    // toString().
    const QString text = isNumberVariant(value) ? QString::number(value.toDouble(), 'g', 15) : value.toString();
    // The bold small font stays set on the painter after the badge is drawn.
    QFont font = ControlFont::Resolve(ControlFont::SmallSystem, 0, QApplication::font());
    font.setBold(true);
    g.painter.setFont(font);
    const QFontMetrics metrics(font);
    const qint32 width = metrics.horizontalAdvance(text) + BadgeExtraWidth;
    const qint32 height = metrics.height() + BadgeExtraHeight;
    const qint32 slot = width + BadgeGap;
    // The slot must fit to the right of x: width 100, x 80 and slot 24 give -4, so no badge is
    // drawn. rightReserve is not part of this check.
    if (g.width - x - slot <= 0)
        return;
    const bool duranium = mBackgroundStyle == StyleDuranium || mBackgroundStyle == StyleDuraniumPill;
    const QColor dark = duranium ? DuraniumBadge : BadgeFill;
    const bool lit = highlighted(row);
    // The badge is placed from the right edge: width 200, slot 28 and reserve 4 put the 24 px
    // badge at 168 to 192, leaving the 4 px gap and then the 4 px reserve.
    const qint32 left = g.width - slot - rightReserve;
    // A lit row inverts the badge into a white fill with coloured text.
    roundFill(g, left, centred(RowHeight(), height), width, height, height, lit ? QColor(Qt::white) : dark);
    g.painter.setPen(lit ? (duranium ? DuraniumBadge : BadgeHighlightedText) : QColor(Qt::white));
    // The baseline centres the font height within the row and then adds the ascent.
    g.painter.drawText(left + BadgeTextInset, (RowHeight() - metrics.height()) / 2 + metrics.ascent(), text);
    // Growing the reserve makes cellBackgroundPaint narrow the text clip, so the text stops before
    // the badge.
    rightReserve += slot;
}

void SidebarListbox::PaintCellText(CellGraphics &g, qint32 row, qint32 column)
{
    // The row standing in as the floating list header draws row 0's text.
    if (VisualRowIsEntireListHeaderQVR(row))
        row = 0;
    if (!RowInBounds(row))
        return;
    const QString text = Cell(row, column);
    qint32 alignment = ColumnAlignment(column);
    if (CellAlignment(row, column) != AlignDefault)
        alignment = CellAlignment(row, column);
    // A selected row in the pill style is always centred, whatever alignment it is given.
    if (mBackgroundStyle == StyleDuraniumPill && Selected(row))
        alignment = AlignCenter;
    // Measured in the cell's own text style; decimal alignment draws like right.
    SetProperListTextStyle(g, row, column);
    const QFontMetricsF metrics(g.painter.font());
    const double textWidth = metrics.horizontalAdvance(text);
    qint32 x = 0;
    qint32 width = g.width;
    // Right and decimal alignment keep a 4 px margin: width 100 and text 30.6 give x 65 (65.4
    // truncated) and width 31.
    if (alignment == AlignRight || alignment == AlignDecimal) {
        x = static_cast<qint32>(g.width - textWidth - 4);
        width = g.width - x - 4;
    } else if (alignment == AlignCenter) {
        // Centring width 100 and text 30.6 gives x 34 (34.7 truncated) and width 66.
        x = static_cast<qint32>((g.width - textWidth) / 2);
        width = g.width - x;
    }
    // Empty text is centred on the ascent alone rather than the full font height.
    const double height = text.isEmpty() ? metrics.ascent() : metrics.height();
    const qint32 y = static_cast<qint32>((RowHeight() - height) / 2 + metrics.ascent());
    // The event gets the computed position; returning true skips the default drawing.
    if (Event_CellTextPaint(g, row, column, x, y))
        return;
    // A zero or negative width, such as one passed in when the reserve exceeds the cell, draws
    // nothing.
    if (width <= 0)
        return;
    // The half pixel keeps a text that fits exactly from losing its end.
    const QString shown = metrics.elidedText(text, Qt::ElideRight, width + 0.5);
    // The shadow is drawn one pixel lower in TextShadowColor, and then the pen is restored for the
    // main text.
    if (TextShadowEnabled) {
        const QPen pen = g.painter.pen();
        g.painter.setPen(TextShadowColor);
        g.painter.drawText(x, y + 1, shown);
        g.painter.setPen(pen);
    }
    g.painter.drawText(x, y, shown);
}

void SidebarListbox::PaintGradient(CellGraphics &g, const QColor &lineColor, const QColor &topColor,
                                   const QColor &bottomColor)
{
    // Draws one line for each i from 0 to height inclusive, mixing from the top colour at 0 to the
    // bottom colour at height; e.g. height 4, i 1 gives 0.25 bottom plus 0.75 top per channel,
    // truncated. Lines overhang 1 px on each side, and lineColor finally replaces row 0.
    const qint32 height = g.height;
    if (height <= 0)
        return;
    for (qint32 i = 0; i <= height; ++i) {
        const double t = double(i) / height;
        const double s = double(height - i) / height;
        const auto channel = [t, s](int bottom, int top) { return static_cast<int>(t * bottom + s * top); };
        const QColor color(channel(bottomColor.red(), topColor.red()), channel(bottomColor.green(), topColor.green()),
                           channel(bottomColor.blue(), topColor.blue()));
        Line(g, -1, i, g.width + 1, i, color);
    }
    Line(g, -1, 0, g.width + 1, 0, lineColor);
}

void SidebarListbox::PaintBackground_Default(CellGraphics &g, qint32 row, qint32)
{
    // Out-of-bounds rows, the visual list header and header rows are left unpainted.
    if (!RowInBounds(row) || VisualRowIsEntireListHeaderQVR(row) || RowIsHeader(row))
        return;
    QColor color = Qt::white;
    // Selection uses the dark highlight while the list has focus and the inactive highlight
    // otherwise.
    if (Selected(row))
        color = listFocused() ? CoreApplication::DarkHighlightColor() : CoreApplication::InactiveHighlightColor();
    Fill(g, 0, 0, g.width, g.height, color);
}

void SidebarListbox::PaintBackground_SourcesList(CellGraphics &g, qint32 row, qint32)
{
    // The base fill covers every cell, header and out-of-bounds rows included.
    Fill(g, 0, 0, g.width, g.height, listActive() ? SourceListBackground : SourceListInactiveBackground);
    if (!RowInBounds(row) || RowIsHeader(row))
        return;
    // A drag target takes precedence over selection; a selected drag target gets no inner fill, so
    // the whole rounded shape keeps the ring colour.
    if (row == mDragHighlightRow) {
        roundFill(g, 1, 0, g.width - 2, RowHeight(), 8, SourceListRing);
        if (!Selected(row))
            roundFill(g, 3, 2, g.width - 6, RowHeight() - 4, 8, SourceListRingInside);
    } else if (Selected(row)) {
        const SelectionLook &look = listActive() ? SourceListActive : SourceListInactive;
        PaintGradient(g, look.topLine, look.start, look.end);
    }
}

void SidebarListbox::PaintBackground_Duranium(CellGraphics &g, qint32 row, qint32, bool pill)
{
    Fill(g, 0, 0, g.width, g.height, DuraniumBackground);
    const bool inBounds = RowInBounds(row);
    // Grid lines skip row 0 and rows out of bounds.
    if (mShowGridLines && row != 0 && inBounds) {
        Line(g, 0, 0, g.width, 0, DuraniumGridDark);
        Line(g, 0, 1, g.width, 1, DuraniumGridLight);
    }
    // Only in-bounds, non-header rows that are selected or are the drag target get a selection
    // look.
    if (!inBounds || RowIsHeader(row) || !(Selected(row) || row == mDragHighlightRow))
        return;
    if (!pill) {
        const SelectionLook &look = listActive() ? DuraniumActive : DuraniumInactive;
        Line(g, 0, 0, g.width - 1, 0, look.topLine);
        Line(g, 0, g.height - 1, g.width - 1, g.height - 1, look.bottomLine);
        // The gradient fills the row between its top and bottom lines and overhangs 1 px at each
        // side.
        ExtensionGraphics::PaintGradientNewQVR(g.painter, false, -1, 1, g.width + 2, RowHeight() - 2, look.start,
                                               look.end, 0);
        return;
    }
    // The pill is made at twice the size and drawn at half.
    const qint32 textHeight = QFontMetrics(g.painter.font()).height();
    QImage pillImage((g.width - 4) * 2, textHeight * 4, QImage::Format_ARGB32_Premultiplied);
    // If the image cannot be made it is null, and no pill is drawn.
    if (pillImage.isNull())
        return;
    pillImage.fill(Qt::transparent);
    {
        // The scoped painter ends before drawImage, so the image is complete when it is drawn.
        QPainter p(&pillImage);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal radius = textHeight * 2.0;
        QPainterPath shape;
        shape.addRoundedRect(QRectF(pillImage.rect()), radius, radius);
        // Clipping to the rounded shape gives the gradient the pill outline; clipping is then
        // turned off so the 2 px stroke, inset by 1, stays inside the image.
        p.setClipPath(shape);
        ExtensionGraphics::PaintGradientNewQVR(p, false, 0, 0, pillImage.width(), pillImage.height(), PillStart,
                                               PillEnd, 0);
        p.setClipping(false);
        p.setPen(QPen(PillOutline, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(pillImage.rect()).adjusted(1, 1, -1, -1), radius, radius);
    }
    // Halving the image into a rect centred on the row height; the pill starts at x 0 and leaves 4
    // px free at the right.
    g.painter.drawImage(QRect(0, (RowHeight() - 2 * textHeight) / 2, g.width - 4, 2 * textHeight), pillImage);
}

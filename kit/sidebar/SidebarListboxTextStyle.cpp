// Text style and the horizontal layout of a cell.
#include "kit/sidebar/SidebarListbox.h"

#include "common/pictures/BundlePictures.h"
#include "kit/layout/ControlFont.h"

#include <QApplication>
#include <QPainter>

namespace {

const QString CheckedBox = QStringLiteral("imgDarkCheckboxCheckedNormal");
const QString DuraniumFont = QStringLiteral("Helvetica Neue");

// Amounts added up by the indent methods below. For example, a checkbox cell in column 0 of a
// hierarchical list at level 2 gets 20 + 20 + 12*2 = 64, plus 12 more in a source list.
constexpr qint32 BaseIndent = 4;
constexpr qint32 HierarchyIndent = 20;
constexpr qint32 CheckBoxCellIndent = 20;
constexpr qint32 LevelIndent = 12;
constexpr qint32 SourceListIndent = 12;
constexpr qint32 ExtrasGap = 4;

// The width of the checked checkbox picture stands for every checkbox in the indent sums; it is
// looked up on every call.
qint32 checkBoxWidth()
{
    return BundlePictures::picture(CheckedBox).width();
}

// The parts of a text style that the style table changes.
struct TextStyle
{
    QString font;
    // A size of 0 means none was chosen; the Duranium styles replace it with 11 or 13.
    qint32 size = 0;
    QColor color;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

} // namespace

// A CustomRowPictureColumn of -1 puts the row picture in column 0; any other value names its
// column.
bool SidebarListbox::isPictureColumn(qint32 column) const
{
    return column == (CustomRowPictureColumn == -1 ? 0 : CustomRowPictureColumn);
}

// Builds the cell's font and pen in layers. It starts from the list's cell font, its size and
// black, or the row's alternate color. The background style then overrides these, and the cell's
// own bold, italic and underline are OR-ed in last, so they can add emphasis but never remove it.
void SidebarListbox::SetProperListTextStyle(CellGraphics &g, qint32 row, qint32 column)
{
    // Cleared first so that a shadow from the previous cell does not carry over; only the shadow
    // lambda turns it back on.
    TextShadowEnabled = false;
    const bool inBounds = RowInBounds(row);
    const bool selected = Selected(row);
    const bool header = RowIsHeader(row);
    TextStyle style{mCellTextFont, mCellTextSize, QColor(0, 0, 0)};
    if (inBounds && UseAltRowTextColor(row))
        style.color = RowTextColor(row);
    const auto shadow = [this](const QColor &color) {
        TextShadowEnabled = true;
        TextShadowColor = color;
    };

    switch (mBackgroundStyle) {
    case StyleDuranium:
    case StyleDuraniumPill:
        style.color = QColor(0xD6E6FF);
        // The size is chosen from the list's font before that font is replaced: SmallSystem gives
        // 11, any other font gives 13. A size that is already set is kept.
        if (style.size == 0)
            style.size = style.font.compare(ControlFont::SmallSystem, Qt::CaseInsensitive) == 0 ? 11 : 13;
        style.font = DuraniumFont;
        if (inBounds && selected)
            shadow(QColor(0x1C1F24));
        break;
    case StyleDark:
        style.color = Qt::white;
        if (inBounds && header) {
            style.bold = true;
            // A header that spans the whole list also drops to size 12.
            if (VisualRowIsEntireListHeaderQVR(row))
                style.size = 12;
        }
        break;
    case StyleStriped:
        // A whole-list header marks the sorted column: only that column is bold and white, and the
        // others use the grey colour.
        if (inBounds && header && VisualRowIsEntireListHeaderQVR(row)) {
            const bool sorted = column == SortedColumn();
            style.bold = sorted;
            style.color = sorted ? QColor(Qt::white) : QColor(0x333333);
            style.size = 12;
        } else if (inBounds && header) {
            style.bold = true;
            style.color = Qt::white;
        } else {
            // An ordinary row turns white only while it is selected and the list has focus.
            style.color = inBounds && selected && listFocused() ? Qt::white : Qt::black;
        }
        break;
    case StyleSourceList:
        if (inBounds && header) {
            style.bold = true;
            style.font = ControlFont::SmallSystem;
            style.size = 11;
            // Header colour and shadow follow listActive(); an inactive list has no header shadow.
            style.color = listActive() ? QColor(0x728291) : QColor(96, 96, 96);
            if (listActive())
                shadow(QColor(0xEBEFF2));
        } else if (inBounds && selected) {
            style.bold = true;
            style.color = Qt::white;
            shadow(listActive() ? QColor(0x556D91) : QColor(100, 100, 100));
        }
        break;
    default:
        if (inBounds && selected)
            style.color = listFocused() ? Qt::white : Qt::black;
        break;
    }

    // Cell emphasis is read only when both the row and the column exist.
    if (inBounds && ColumnInBounds(column)) {
        style.bold = style.bold || CellBold(row, column);
        style.italic = style.italic || CellItalic(row, column);
        style.underline = style.underline || CellUnderline(row, column);
    }
    QFont font = ControlFont::Resolve(style.font, style.size, QApplication::font());
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    g.painter.setFont(font);
    g.painter.setPen(style.color);
}

// The offset where a cell's contents start; it is 0 when the row or the column is out of range.
qint32 SidebarListbox::AbsoluteCellIndentQVR(qint32 row, qint32 column)
{
    if (!RowInBounds(row) || !ColumnInBounds(column))
        return 0;
    qint32 indent = Hierarchical() && column == 0 ? HierarchyIndent : BaseIndent;
    if (CellType(row, column) == TypeCheckBox)
        indent += CheckBoxCellIndent;
    // The level and source-list indents apply to column 0 only. Source-list headers skip the extra
    // 12, and so does every cell while SkipDefaultIndent is set.
    if (column == 0) {
        indent += LevelIndent * RowLevelQVR(row);
        if (mBackgroundStyle == StyleSourceList && !RowIsHeader(row) && !SkipDefaultIndent)
            indent += SourceListIndent;
    }
    return indent;
}

// The width taken by the row picture (in the picture column only) and by the checkbox, each
// followed by ExtrasGap. A null picture adds nothing. For example, a picture 16 wide and a
// checkbox 14 wide give 16+4+14+4 = 38.
qint32 SidebarListbox::AbsoluteCellExtrasWidthQVR(qint32 row, qint32 column)
{
    if (!RowInBounds(row) || !ColumnInBounds(column))
        return 0;
    qint32 width = 0;
    if (isPictureColumn(column)) {
        const PictureQVR picture = RowPictureRetina(row, true);
        if (!picture.isNull())
            width = picture.WidthQVR() + ExtrasGap;
    }
    if (CellHasCheckboxQVR(row, column))
        width += checkBoxWidth() + ExtrasGap;
    return width;
}

// The text starts after the indent and the extras; both callees check bounds themselves, so this
// check only returns early.
qint32 SidebarListbox::AbsoluteCellTextIndentQVR(qint32 row, qint32 column)
{
    if (!RowInBounds(row) || !ColumnInBounds(column))
        return 0;
    return AbsoluteCellIndentQVR(row, column) + AbsoluteCellExtrasWidthQVR(row, column);
}

// Unlike AbsoluteCellIndentQVR, there is no bounds check and no hierarchy or level indent. A
// checkbox uses its picture's width instead of CheckBoxCellIndent, and CellAlignmentOffset is
// added last.
qint32 SidebarListbox::GetRowCellIndent(qint32 row, qint32 column)
{
    qint32 indent = BaseIndent;
    if (CellHasCheckboxQVR(row, column))
        indent = BaseIndent + checkBoxWidth() + ExtrasGap;
    if (mBackgroundStyle == StyleSourceList && !RowIsHeader(row) && !SkipDefaultIndent)
        indent += SourceListIndent;
    return indent + CellAlignmentOffset(row, column);
}

qint32 SidebarListbox::GetRowTextIndent(qint32 row, qint32 column)
{
    qint32 indent = GetRowCellIndent(row, column);
    if (isPictureColumn(column)) {
        const PictureQVR picture = RowPictureRetina(row, true);
        if (!picture.isNull())
            indent += picture.WidthQVR() + ExtrasGap;
    }
    // A row that is a whole-list header is pushed right by one more BaseIndent.
    if (RowInBounds(row) && ActualRowIsEntireListHeaderQVR(row))
        indent += BaseIndent;
    return indent;
}

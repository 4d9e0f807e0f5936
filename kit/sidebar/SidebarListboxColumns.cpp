// Columns, headings and sorting of the source list.
#include "kit/sidebar/SidebarListbox.h"

#include "kit/layout/ControlFont.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QRegularExpression>

#include <cmath>
#include <stdexcept>

namespace {

// A text "is numeric" when it reads whole as a number; Val reads the number
// at its start, 0 when there is none.
bool isNumeric(const QString &text)
{
    // Only these begin a number (a digit, a sign, a point, "inf", "nan"):
    // other texts are turned away without a parse.
    static const QString starts = QStringLiteral("0123456789+-.iInN\u2212");
    // Whitespace at both ends is dropped first, so " 12 " counts as numeric, while an empty or
    // all-blank text does not.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || !starts.contains(trimmed.front()))
        return false;
    bool ok = false;
    trimmed.toDouble(&ok);
    return ok;
}

double leadingNumber(const QString &text)
{
    // The pattern allows leading whitespace, a sign, digits with an optional point (or a point and
    // then digits), and an optional exponent; "3.5kg" gives 3.5 and "abc" gives 0.
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(0).trimmed().toDouble() : 0.0;
}

qint32 order(double a, double b)
{
    // When neither a > b nor a < b holds, as with a NaN on either side, the result is 0.
    return a > b ? 1 : a < b ? -1 : 0;
}

} // namespace

bool SidebarListbox::isNumberVariant(const QVariant &value)
{
    // Only these six numeric types count; a cell tag that holds a string is judged by isNumeric in
    // sortKey instead.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

void SidebarListbox::SetColumnCount(qint32 count)
{
    if (count < 1)
        throw std::out_of_range("SidebarListbox: column count " + std::to_string(count) + " out of range");
    // On shrinking, e.g. from 4 columns to 2, a heading index or sorted column of 2 or 3 would lie
    // past the new last column (1), so both are cleared to -1 before the base list resizes.
    if (count < ColumnCount() && (count - 1 < HeadingIndex() || count - 1 < SortedColumn()))
        SetHeadingIndex(-1);
    Listbox::SetColumnCount(count);
}

void SidebarListbox::SetHeadingIndex(qint32 column)
{
    Listbox::SetHeadingIndex(column);
    // The sorted column always follows the heading index, which keeps the two in step.
    Listbox::SetSortedColumn(column);
}

void SidebarListbox::SetSortedColumn(qint32 column)
{
    // This also ends the recursion below: SetSortedColumn(-1) while the sorted column is already
    // -1 returns here.
    if (column == SortedColumn())
        return;
    // With 3 columns, column 5 is turned into -1, which clears both the heading index and the
    // sorted column.
    if (column > ColumnCount() - 1)
        return SetSortedColumn(-1);
    SetHeadingIndex(column);
}

void SidebarListbox::PressHeader(qint32 column)
{
    // Pressing the column that is already sorted does nothing here, whereas endHeaderPress flips
    // its direction.
    if (column == SortedColumn())
        return;
    SetHeadingIndex(column);
    Sort();
}

SidebarListbox::SortKey &SidebarListbox::sortKey(qint32 row, qint32 column, SortKey &scratch)
{
    // While beginSort's keys exist, the row indexes them directly and scratch is left untouched,
    // so row must be below the count taken at beginSort.
    if (!mSortKeys.empty())
        return mSortKeys[size_t(row)];
    scratch.header = ActualRowIsEntireListHeaderQVR(row);
    // With column -1 the key stays non-numeric, and only the header flag matters.
    if (column >= 0) {
        if (CompareRowsCellTag) {
            const QVariant tag = CellTag(row, column);
            scratch.numeric = isNumberVariant(tag) || (tag.typeId() == QMetaType::QString && isNumeric(tag.toString()));
        } else {
            scratch.numeric = isNumeric(Cell(row, column));
        }
    }
    return scratch;
}

double SidebarListbox::sortNumber(SortKey &key, qint32 row, qint32 column)
{
    if (!key.number)
        key.number = CompareRowsCellTag ? CellTag(row, column).toDouble() : leadingNumber(Cell(row, column));
    return *key.number;
}

void SidebarListbox::beginSort(qint32 column)
{
    // Clearing first makes sortKey below fill the scratch keys rather than return stale cached
    // ones.
    mSortKeys.clear();
    std::vector<SortKey> keys(static_cast<size_t>(ListCount()));
    for (qint32 row = 0; row < ListCount(); ++row)
        sortKey(row, column, keys[size_t(row)]);
    mSortKeys.swap(keys);
}

bool SidebarListbox::compareRows(qint32 row1, qint32 row2, qint32 column, qint32 &result)
{
    // Ascending when no column is sorted or the sorted column's direction is 1.
    const bool forward = SortedColumn() == -1 || ColumnSortDirection(SortedColumn()) == 1;
    SortKey scratch1, scratch2;
    SortKey &key1 = sortKey(row1, column, scratch1);
    SortKey &key2 = sortKey(row2, column, scratch2);
    if (key1.header || key2.header) {
        // Entire-list header rows are ranked before the framework or the pane can see them:
        // against a plain row a header row gives -1 when ascending and 1 when descending, and two
        // header rows give 0.
        result = key1.header && key2.header ? 0 : (key1.header == forward ? -1 : 1);
        return true;
    }
    if (Event_CompareRows(row1, row2, column, result))
        return true;
    // False leaves the comparison to the base list; when only one of the two rows is numeric, both
    // are still compared by number.
    if (column == -1 || (!key1.numeric && !key2.numeric))
        return false;
    result = order(sortNumber(key1, row1, column), sortNumber(key2, row2, column));
    return true;
}

void SidebarListbox::endHeaderPress()
{
    CurrentlyPressingHeader = false;
    // The press is judged by the row and column recorded at mouseDown, not by where the button is
    // released.
    if (ColumnInBounds(LastClickedColumn) && VisualRowIsEntireListHeaderQVR(LastClickedRow)) {
        const qint32 column = LastClickedColumn;
        if (column == SortedColumn()) {
            // Direction 1 becomes -1 and any other value becomes 1, followed by a re-sort.
            SetColumnSortDirection(column, ColumnSortDirection(column) == 1 ? -1 : 1);
            Sort();
        } else {
            SetSortedColumn(column);
        }
        Event_HeaderPressed(column);
    }
    // Column -1 invalidates the whole row, so the pressed look is redrawn away.
    InvalidateCell(LastClickedRow, -1);
}

void SidebarListbox::AdjustColumnWidths()
{
    QFont font = ControlFont::Resolve(mCellTextFont, mCellTextSize, QApplication::font());
    const auto textWidth = [&font](const QString &text) { return QFontMetricsF(font).horizontalAdvance(text); };
    QStringList widths;
    for (qint32 column = 0; column < ColumnCount(); ++column) {
        double w = 0;
        for (qint32 row = 0; row < ListCount(); ++row) {
            qint32 custom = 0;
            if (Event_GetCustomCellWidth(row, column, custom)) {
                // Each step truncates to whole pixels; a width given by the handler replaces the
                // measurement for that cell.
                w = static_cast<qint32>(std::max(w, double(custom)));
                continue;
            }
            font.setBold(CellBold(row, column));
            const qint32 box = CellType(row, column) == TypeCheckBox ? 16 : 0;
            // Text indent, plus 16 for a check box, plus the text, plus 4; e.g. 20 + 16 + 50.3 + 4
            // = 90.3, stored as 90.
            const double cell = GetRowTextIndent(row, column) + box + textWidth(Cell(row, column)) + 4;
            w = static_cast<qint32>(std::max(cell, w));
        }
        if (ListCount() == 0)
            w = ColumnWidthActual(column) - 4;
        // The heading needs its text plus 12; e.g. a heading of 40 against cells of 90 gives
        // max(52, 90) + 4 = 94.
        w = static_cast<qint32>(std::max(textWidth(Heading(column)) + 12, w) + 4);
        // The minimum is applied after the maximum, so it wins when the two conflict; -1 means no
        // limit.
        if (ColumnMaxWidth(column) != -1)
            w = std::min(w, double(ColumnMaxWidth(column)));
        if (ColumnMinWidth(column) != -1)
            w = std::max(w, double(ColumnMinWidth(column)));
        // The 13 is added after the limits, so column 0 may end up past ColumnMaxWidth.
        if (column == 0 && Hierarchical())
            w += 13;
        widths << QString::number(static_cast<qint32>(w));
    }
    SetColumnWidths(widths.join(QLatin1Char(',')));
}

QString SidebarListbox::GetActualColumnWidths(qint32 minimumWidth) const
{
    QStringList widths;
    for (qint32 column = 0; column < ColumnCount(); ++column)
        widths << QString::number(std::max(ColumnWidthActual(column), minimumWidth));
    return widths.join(QLatin1Char(','));
}

qint32 SidebarListbox::GetTotalColumnWidths() const
{
    qint32 total = 0;
    for (qint32 column = 0; column < ColumnCount(); ++column)
        total += ColumnWidthActual(column);
    return total;
}

// Resizing a column from the rows

bool SidebarListbox::startColumnResize(qint32 x)
{
    qint32 left = -ScrollPositionX();
    for (qint32 column = 0; column < ColumnCount(); ++column) {
        const qint32 width = ColumnWidthActual(column);
        // Both ends count, so a border x belongs to the column on its left, which is checked
        // first.
        if (x >= left && x <= left + width) {
            ColumnDownLocalStart = left;
            ColumnDownDistToEnd = left + width - x;
            // Only a press within 2 px of the right edge starts a resize; e.g. left 100, width 80
            // and x 179 give a distance of 1.
            if (ColumnDownDistToEnd <= 2) {
                ColumnDownNum = column;
                if (ColumnUserResizable(column)) {
                    CurrentlyResizingColumn = true;
                    return true;
                }
            }
        }
        left += width;
    }
    return false;
}

void SidebarListbox::resizeColumn(qint32 x)
{
    // The press offset is kept: with start 100 and distance 1, dragging to x 219 gives 120; a
    // ColumnMinWidth of -1 sets no floor.
    const qint32 width = std::max(x - ColumnDownLocalStart + ColumnDownDistToEnd, ColumnMinWidth(ColumnDownNum));
    SetColumnWidth(ColumnDownNum, width);
}

// Selection, keys, type-ahead, mouse and wheel of the source list.
#include "kit/sidebar/SidebarListbox.h"

#include "common/pictures/BundlePictures.h"
#include "kit/Ticks.h"
#include "kit/VariantEquality.h"
#include "kit/sidebar/SidebarListboxData.h"

#include <QApplication>
#include <QMenu>
#include <QMimeData>

#include <cmath>

namespace {

const QChar UpArrow(30);
const QChar DownArrow(31);
const QChar RightArrow(29);
const QChar LeftArrow(28);

// Keys that never take part in the type-ahead search: Enter, Return,
// Backspace, the arrows and Delete.
bool isControlKey(QChar c)
{
    static const QString keys = QStringLiteral("\x03\x0d\x08\x1c\x1d\x1e\x1f\x7f");
    return keys.contains(c);
}

// Ticks within which the same letter again is a key repeat, and within
// which a letter extends the search text.
constexpr qint64 RepeatTicks = 20;
constexpr qint64 SearchTicks = 60;

QSize checkBoxSize()
{
    // Both check-box hit tests take their size from this one picture.
    return BundlePictures::picture(QStringLiteral("imgDarkCheckboxCheckedNormal")).size();
}

} // namespace

// Keys

bool SidebarListbox::keyDown(const QString &key)
{
    // Only the first character is tested; an empty key gives a null character, which matches none
    // of the arrows.
    const QChar c = key.isEmpty() ? QChar() : key.at(0);
    const qint32 selected = ListIndex();
    const bool shift = ModifiersNow() & Qt::ShiftModifier;
    if (c == UpArrow || c == DownArrow) {
        // With nothing selected, the arrows are consumed but do nothing.
        if (selected == -1)
            return true;
        const bool up = c == UpArrow;
        qint32 next = -1;
        // Up walks from the row above ListIndex and down from the row below SelEndIndex, skipping
        // header rows; with rows 2 to 4 selected and row 5 a header, down lands on 6.
        for (qint32 row = up ? selected - 1 : SelEndIndex() + 1; row >= 0 && row < ListCount(); row += up ? -1 : 1) {
            if (!RowIsHeader(row)) {
                next = row;
                break;
            }
        }
        // When no plain row lies that way, the key is consumed and the selection stays.
        if (next == -1)
            return true;
        // Without Shift the selection is replaced; with Shift the row is added to it and the list
        // scrolls only as far as it needs to.
        if (!shift) {
            SetListIndex(next);
        } else if (up) {
            SetSelected(next, true);
            if (ListIndex() < ScrollPosition())
                SetScrollPosition(ListIndex());
        } else {
            SetSelected(next, true);
            // This is the top row that puts next at the bottom; e.g. a height of 200 and a row
            // height of 20 give 10 rows, so next 25 gives a top of 16.
            const qint32 top = next - static_cast<qint32>(std::floor(double(height()) / RowHeight())) + 1;
            if (top < SelEndIndex())
                SetScrollPosition(top);
        }
        // The selected row would sit under the floating header, so the list goes back one row.
        if (up && VisualRowIsEntireListHeaderQVR(ListIndex()))
            SetScrollPosition(ScrollPosition() - 1);
        return true;
    }
    if ((c == RightArrow || c == LeftArrow) && selected != -1) {
        // Right expands and Left collapses; both are consumed even on rows that are not folders.
        SetExpanded(selected, c == RightArrow);
        return true;
    }
    // Other keys reach the pane first and reach the type-ahead search only if the pane did not use
    // them.
    if (Event_KeyDown(key))
        return true;
    return SearchOnKeydown && HandleKeyDownSearch(key);
}

void SidebarListbox::keyUp(const QString &key)
{
    // The scrollbar and header are brought up to date before KeyUp handlers run.
    UpdateScrollbar();
    Event_KeyUp(key);
}

bool SidebarListbox::HandleKeyDownSearch(const QString &key)
{
    // Keys with Control, Alt or Meta are left unused for others.
    if (ModifiersNow() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (key.isEmpty() || isControlKey(key.at(0)))
        return false;
    const qint32 column =
        std::clamp(std::max(SortedColumn() != -1 ? SortedColumn() : DefaultSearchColumn, 0), 0, ColumnCount() - 1);
    const double since = Ticks::Now() - LastKeyPressedAt;
    // The same letter again (ignoring case) within RepeatTicks counts as a key repeat and is
    // ignored.
    if (since < RepeatTicks && !LastKeyPressed.isEmpty() &&
        LastKeyPressed.right(1).compare(key, Qt::CaseInsensitive) == 0)
        return false;
    // Within SearchTicks the key is appended ("a" then "b" searches "ab"); otherwise the search
    // starts again from this key.
    LastKeyPressed = since < SearchTicks ? LastKeyPressed + key : key;
    LastKeyPressedAt = Ticks::Now();
    for (qint32 row = 0; row < ListCount(); ++row) {
        if (RowIsHeader(row))
            continue;
        // The first plain row from the top whose cell starts with the search text, ignoring case,
        // is selected.
        if (Cell(row, column).left(LastKeyPressed.size()).compare(LastKeyPressed, Qt::CaseInsensitive) == 0) {
            SetListIndex(row);
            return true;
        }
    }
    // When nothing matches, the selection is cleared unless the list requires one, and the key
    // still reports as unused.
    if (!RequiresSelection())
        SetListIndex(-1);
    return false;
}

// The selection

void SidebarListbox::change()
{
    UpdateScrollbar();
    const qint32 selected = ListIndex();
    // A selection made only of header rows is cleared and returns early, without raising Change or
    // updating LastListIndex on this path.
    if (RowInBounds(selected) && SelCount() >= 1) {
        std::vector<qint32> headers;
        bool plainRow = false;
        for (qint32 row = 0; row < ListCount(); ++row) {
            if (!Selected(row))
                continue;
            if (RowIsHeader(row))
                headers.push_back(row);
            else
                plainRow = true;
        }
        if (!plainRow) {
            SetListIndex(-1);
            return;
        }
        // In a mixed selection, only the header rows are deselected.
        for (qint32 header : headers)
            SetSelected(header, false);
    } else if (selected != -1) {
        SetListIndex(-1);
    }
    Event_Change();
    // It is recorded after the handler, so during Change LastListIndex still holds the previous
    // value.
    mLastListIndex = ListIndex();
}

void SidebarListbox::SetSelectionFromXY(qint32 x, qint32 y)
{
    const qint32 row = RowFromXY(x, y);
    const qint32 selected = ListIndex();
    // Rows out of range, header rows and the row already at ListIndex are ignored.
    if (!RowInBounds(row) || RowIsHeader(row) || row == selected)
        return;
    const Qt::KeyboardModifiers modifiers = ModifiersNow();
    if (modifiers & Qt::ShiftModifier) {
        // Shift adds the rows between ListIndex and row, leaving ListIndex out and skipping
        // headers: 5 to 2 adds 2 to 4, 5 to 8 adds 6 to 8, and -1 to 3 adds 0 to 3.
        const qint32 from = row < selected ? row : std::max(selected + 1, 0);
        const qint32 to = row < selected ? selected - 1 : row;
        for (qint32 r = from; r <= to; ++r) {
            if (!RowIsHeader(r))
                SetSelected(r, true);
        }
    } else if (modifiers & (Qt::ControlModifier | Qt::MetaModifier)) {
        SetSelected(row, !Selected(row));
    } else {
        SetListIndex(row);
    }
}

void SidebarListbox::SetListboxSelection(const QVariant &primaryTag, const QVariant &secondaryTag, qint32 fallbackRow)
{
    // Every row is searched for the primary tag before any row is searched for the secondary one.
    for (const QVariant &tag : {primaryTag, secondaryTag}) {
        for (qint32 row = 0; row < ListCount(); ++row) {
            if (VariantEquality::Equal(RowTag(row), tag)) {
                SetListIndex(row);
                return;
            }
        }
    }
    SetListIndex(fallbackRow);
}

qint32 SidebarListbox::SelEndIndex() const
{
    for (qint32 row = ListCount() - 1; row >= 0; --row) {
        if (Selected(row))
            return row;
    }
    return -1;
}

bool SidebarListbox::ClickWasInCheckbox(qint32 row, qint32 column, qint32 x, qint32)
{
    if (!RowInBounds(row) || column != 0)
        return false;
    // The box's left edge is 20 when row 0 is a folder row and 4 otherwise; y is not consulted.
    const qint32 left = RowTypeForIndex(0) == 1 ? 20 : 4;
    return x >= left && x <= left + checkBoxSize().width();
}

qint32 SidebarListbox::ColumnFromXY(qint32 x, qint32 y, bool useListMethod) const
{
    if (useListMethod)
        return Listbox::ColumnFromXY(x, y);
    qint32 left = -ScrollPositionX();
    for (qint32 column = 0; column < ColumnCount(); ++column) {
        const qint32 width = ColumnWidthActual(column);
        if (x >= left && x <= left + width)
            return column;
        left += width;
    }
    return -1;
}

// Mouse

bool SidebarListbox::cellClick(qint32 row, qint32 column, qint32 x, qint32 y)
{
    // This is recorded before any check; Handle_DoubleClick later edits this cell.
    LastCellClickColumn = column;
    LastCellClickRow = row;
    if (RowInBounds(row) && CellHasCheckboxQVR(row, column)) {
        const QSize box = checkBoxSize();
        const qint32 left = AbsoluteCellIndentQVR(row, column);
        // The box is centred vertically (row height 22 and box 14 give a top of 4), and the hit
        // area reaches 4 px past its right edge.
        const qint32 top = static_cast<qint32>((RowHeight() - box.height()) / 2.0);
        if (x >= left && x <= left + box.width() + 4 && y >= top && y <= top + box.height()) {
            // Toggling raises CellAction through SetCellCheck, and the CellClick hook is not
            // called.
            SetCellCheck(row, column, !CellCheck(row, column));
            return true;
        }
    }
    return Event_CellClick(row, column, x, y);
}

bool SidebarListbox::mouseDown(qint32 x, qint32 y)
{
    LastClickedRow = RowFromXY(x, y);
    LastClickedColumn = ColumnFromXY(x, y, false);
    MouseDownX = x;
    MouseDownY = y;
    // xInColumn subtracts the widths of the columns to the left without the horizontal scroll;
    // with column -1 it stays x.
    qint32 xInColumn = x;
    for (qint32 column = 0; column < LastClickedColumn; ++column)
        xInColumn -= ColumnWidthActual(column);
    // A resize press is taken before header presses and before the pane's MouseDown.
    if (ColumnsResizable() && mColumnsResizableFromRows && startColumnResize(x))
        return true;
    if (ColumnInBounds(LastClickedColumn) && VisualRowIsEntireListHeaderQVR(LastClickedRow)) {
        // A contextual click hands a new, empty menu to ConstructContextualMenu.
        if (IsContextualClick()) {
            QMenu base;
            Event_ConstructContextualMenu(base, x, y);
        } else {
            // The press only marks and redraws the cell; sorting waits for mouseUp.
            CurrentlyPressingHeader = true;
            InvalidateCell(LastClickedRow, LastClickedColumn);
        }
        return true;
    }
    return Event_MouseDown(x, y, xInColumn, LastClickedRow, LastClickedColumn);
}

void SidebarListbox::mouseUp(qint32 x, qint32 y)
{
    // Ending a resize still raises MouseUp; releasing a header press does not.
    if (CurrentlyResizingColumn) {
        CurrentlyResizingColumn = false;
        viewport()->unsetCursor();
        Event_MouseUp(x, y);
    } else if (CurrentlyPressingHeader) {
        endHeaderPress();
    } else {
        Event_MouseUp(x, y);
    }
}

void SidebarListbox::mouseDrag(qint32 x, qint32 y)
{
    // MouseDrag is raised on every drag, before the list handles it; while a header is held, the
    // selection does not follow the mouse.
    Event_MouseDrag(x, y);
    if (CurrentlyResizingColumn)
        resizeColumn(x);
    else if (!CurrentlyPressingHeader)
        SetSelectionFromXY(x, y);
}

void SidebarListbox::mouseMove(qint32 x, qint32 y)
{
    Event_MouseMove(x, y);
    if (!ColumnsResizable() || !mColumnsResizableFromRows || CurrentlyResizingColumn)
        return;
    const qint32 column = ColumnFromXY(x, y, false);
    // The split cursor appears within 2 px of a column's right edge, the same distance that
    // startColumnResize accepts.
    if (column >= 0 && ColumnLeft(column) + ColumnWidthActual(column) - x <= 2)
        viewport()->setCursor(Qt::SplitHCursor);
    else
        viewport()->unsetCursor();
}

void SidebarListbox::doubleClick()
{
    // The list's own handling runs before DoubleClick is raised.
    Handle_DoubleClick();
    Event_DoubleClick();
}

void SidebarListbox::Handle_DoubleClick()
{
    const qint32 selected = ListIndex();
    // In a hierarchical list, double-clicking a folder row toggles it.
    if (selected != -1 && Hierarchical() && RowTypeForIndex(selected) == 1)
        SetExpanded(selected, !Expanded(selected));
    if (CellInBounds(LastCellClickRow, LastCellClickColumn)) {
        const qint32 type = CellType(LastCellClickRow, LastCellClickColumn);
        if (type == TypeEditable || type == TypeTextArea)
            EditCell(LastCellClickRow, LastCellClickColumn);
    }
}

bool SidebarListbox::constructContextualMenu(QMenu &base, qint32 x, qint32 y)
{
    return Event_ConstructContextualMenu(base, x, y);
}

void SidebarListbox::expandRow(qint32 row)
{
    Event_ExpandRow(row);
    // Expanding also repaints the viewport; collapsing only updates the scrollbar.
    UpdateScrollbar();
    viewport()->update();
}

void SidebarListbox::collapseRow(qint32 row)
{
    Event_CollapseRow(row);
    UpdateScrollbar();
}

// Wheel

bool SidebarListbox::mouseWheel(qint32 x, qint32 y, qint32 deltaX, qint32 deltaY)
{
    if (Event_MouseWheel(x, y, deltaX, deltaY))
        return true;
    // Vertical scrolling is clamped only at the bottom: 50 rows with 10 visible allow at most 40;
    // horizontal scrolling stays between 0 and the total width less the visible width.
    SetScrollPosition(std::min(ScrollPosition() + deltaY, ListCount() - VisibleRowCountQVR()));
    SetScrollPositionX(std::max(std::min(ScrollPositionX() + deltaX, GetTotalColumnWidths() - width()), 0));
    UpdateScrollbar();
    return true;
}

// Dragging

bool SidebarListbox::dragRow(QMimeData &drag, qint32 row)
{
    // When the pane fills the drag itself, its contents are kept unchanged.
    if (Event_DragRow(drag, row))
        return true;
    if (CurrentlyResizingColumn || !EnableDrag)
        return false;
    const auto line = [this](const std::function<QString(qint32)> &text) {
        QStringList cells;
        for (qint32 column = 0; column < ColumnCount(); ++column)
            cells << text(column);
        return cells.join(QLatin1Char('\t'));
    };
    QStringList lines;
    // A heading line is added only when every row is selected and the list shows a heading.
    if (SelCount() == ListCount() && HasHeading())
        lines << line([this](qint32 column) { return Heading(column); });
    for (qint32 r = 0; r < ListCount(); ++r) {
        if (Selected(r))
            lines << line([this, r](qint32 column) { return Cell(r, column); });
    }
    // Cells are joined by tabs and rows by newlines, e.g. "a\tb\nc\td".
    drag.setText(lines.join(QLatin1Char('\n')));
    return true;
}

bool SidebarListbox::dragReorderRows(qint32 newPosition, qint32 parentRow)
{
    const qint32 selected = ListIndex();
    const qint32 step = newPosition < selected ? -1 : 1;
    // The walk from ListIndex to newPosition includes both ends; any header row on the way beeps
    // and consumes the move.
    if (newPosition != selected) {
        for (qint32 row = selected;; row += step) {
            if (RowIsHeader(row)) {
                QApplication::beep();
                return true;
            }
            if (row == newPosition)
                break;
        }
    }
    // Otherwise the pane's answer is returned.
    return Event_DragReorderRows(newPosition, parentRow);
}

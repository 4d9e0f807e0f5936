// The list's input: keys, mouse, wheel, hierarchy, the column settings that
// the user changes, and sorting.
#include "kit/listbox/Listbox.h"

#include "kit/listbox/CaselessKey.h"
#include "kit/listbox/ListWheel.h"
#include "kit/listbox/ListboxRow.h"
#include "kit/text/KeyText.h"

#include <QApplication>
#include <QDrag>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

Qt::KeyboardModifiers Listbox::ModifiersNow() const
{
    // Handlers set m_eventModifiers around each callback and clear it after, so within a callback
    // the event's own modifiers count even when the global state differs.
    return QGuiApplication::keyboardModifiers() | m_eventModifiers;
}

// Keys

bool Listbox::keyDown(const QString &)
{
    return false;
}

void Listbox::keyPressEvent(QKeyEvent *event)
{
    const QString key = KeyText::Of(*event);
    // Keys with no text and lone modifier presses go to the scroll area's default handling.
    if (key.isEmpty() || KeyText::IsModifierOnly(*event)) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    m_eventModifiers = event->modifiers();
    const bool used = keyDown(key);
    m_eventModifiers = {};
    // An unused key stays unaccepted and so passes on to the parent widget.
    event->setAccepted(used);
}

void Listbox::keyReleaseEvent(QKeyEvent *event)
{
    const QString key = KeyText::Of(*event);
    if (key.isEmpty() || KeyText::IsModifierOnly(*event)) {
        QAbstractScrollArea::keyReleaseEvent(event);
        return;
    }
    m_eventModifiers = event->modifiers();
    keyUp(key);
    m_eventModifiers = {};
}

// Mouse

void Listbox::press(QMouseEvent *event)
{
    const qint32 x = event->position().toPoint().x();
    const qint32 y = event->position().toPoint().y();
    // m_contextualPress is true only while mouseDown runs.
    m_contextualPress = event->button() == Qt::RightButton;
    const bool taken = mouseDown(x, y);
    m_contextualPress = false;
    if (taken)
        return;
    // A right press that mouseDown did not take never selects; its menu opens only when the
    // handler answers True and put at least one entry in it.
    if (event->button() == Qt::RightButton) {
        QMenu menu;
        if (constructContextualMenu(menu, x, y) && !menu.isEmpty())
            menu.exec(event->globalPosition().toPoint());
        return;
    }
    const qint32 r = RowFromXY(x, y);
    const qint32 column = ColumnFromXY(x, y);
    if (r >= 0 && column >= 0) {
        // Cell-relative point: at RowHeight 18, ScrollPosition 2 and column left 40, a press at
        // (50, 40) falls on row 4 and gives (10, 4).
        if (cellClick(r, column, x - ColumnLeft(column), y - (r - m_scrollPosition) * m_rowHeight))
            return;
        // The disclosure box: for a folder at indent 1 with column 0 starting at 0, a press at x
        // below 36 opens or closes it.
        if (m_hierarchical && column == 0 && row(r).folder &&
            x < ColumnLeft(0) + 20 + row(r).indent * DisclosureIndent) {
            SetExpanded(r, !row(r).expanded);
            return;
        }
    }
    // A press below the rows gives r = -1, which clears the selection in selectByClick; a press in
    // a row but past the last column still selects it.
    selectByClick(r);
}

void Listbox::moveWithButton(const QPoint &at)
{
    // Once a reorder drag runs, further moves do nothing until the release drops it.
    if (m_rowDragging)
        return;
    // The distance is the Manhattan length: a move from (10, 10) to (14, 13) counts 7.
    const bool far = (at - m_pressPosition).manhattanLength() >= QApplication::startDragDistance();
    if (m_pressRow < 0 || !far) {
        mouseDrag(at.x(), at.y());
        return;
    }
    // Reordering only marks the drag here; the release in viewportEvent moves the row.
    if (EnableDragReorder) {
        m_rowDragging = true;
        return;
    }
    auto data = std::make_unique<QMimeData>();
    const qint32 dragged = m_pressRow;
    // Cleared first, so later moves of this press go to mouseDrag and its release does not select
    // the row.
    m_pressRow = -1;
    // When dragRow declines, the unique pointer frees the data; otherwise the QDrag takes it over.
    if (dragRow(*data, dragged))
        execDrag(data.release());
}

void Listbox::execDrag(QMimeData *data)
{
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
}

void Listbox::dropReorder(const QPoint &at)
{
    m_rowDragging = false;
    const qint32 moved = ListIndex();
    // The place between rows nearest to the pointer.
    const qint32 position = std::clamp(m_scrollPosition + (at.y() + m_rowHeight / 2) / m_rowHeight, 0, ListCount());
    // With RowHeight 18 and ScrollPosition 0, a release at y = 30 gives (30 + 9) / 18 = 2, the gap
    // before row 2. The row moved is the lowest selected one; with none, or when dragReorderRows
    // answers True, nothing moves.
    if (moved < 0 || dragReorderRows(position, -1))
        return;
    Row row = std::move(m_rows[size_t(moved)]);
    m_rows.erase(m_rows.begin() + moved);
    // Removing the row first shifts later places up one: moving row 1 to position 4 inserts it at
    // 3, just before the old row 4.
    const qint32 target = position > moved ? position - 1 : position;
    m_rows.insert(m_rows.begin() + target, std::move(row));
    viewport()->update();
}

bool Listbox::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
        // open() runs on the first Show only.
        if (!m_opened) {
            m_opened = true;
            open();
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        setFocus(Qt::MouseFocusReason);
        m_buttonDown = true;
        m_mousePosition = mouse->position().toPoint();
        m_pressPosition = m_mousePosition;
        // Drag state is reset before press, since selectByClick may set m_pressRow for this very
        // press.
        m_rowDragging = false;
        m_pressRow = -1;
        m_eventModifiers = mouse->modifiers();
        press(mouse);
        // A double click first runs as a press, then doubleClick.
        if (event->type() == QEvent::MouseButtonDblClick)
            doubleClick();
        m_eventModifiers = {};
        // Presses are answered here and do not reach the scroll area.
        return true;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint at = mouse->position().toPoint();
        m_mousePosition = at;
        m_eventModifiers = mouse->modifiers();
        // Any held button counts as a move with the button, not only the one pressed.
        mouse->buttons() != Qt::NoButton ? moveWithButton(at) : mouseMove(at.x(), at.y());
        m_eventModifiers = {};
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        m_buttonDown = false;
        m_mousePosition = at;
        if (m_rowDragging) {
            dropReorder(at);
        } else {
            // A press kept for a drag that did not come selects its row.
            if (m_pressRow >= 0 && m_pressRow < ListCount()) {
                const qint32 pressed = m_pressRow;
                setSelection([pressed](qint32 r) { return r == pressed; });
            }
            mouseUp(at.x(), at.y());
        }
        m_pressRow = -1;
        return true;
    }
    case QEvent::Enter:
        mouseEnter();
        break;
    case QEvent::Leave:
        mouseExit();
        break;
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void Listbox::selectByClick(qint32 clicked)
{
    const Qt::KeyboardModifiers modifiers = ModifiersNow();
    if (clicked < 0) {
        if (!m_requiresSelection)
            setSelection([](qint32) { return false; });
        return;
    }
    // Shift extends from the anchor and leaves it in place: with anchor 3, Shift clicks on 7 then
    // 1 select 3 to 7, then 1 to 3.
    if (m_selectionType == 1 && (modifiers & Qt::ShiftModifier) && m_anchorRow >= 0) {
        const qint32 from = std::min(m_anchorRow, clicked);
        const qint32 to = std::max(m_anchorRow, clicked);
        setSelection([from, to](qint32 r) { return r >= from && r <= to; });
        return;
    }
    m_anchorRow = clicked;
    // Control toggles just the clicked row, which becomes the new anchor; in a single-selection
    // list Shift and Control clicks act as plain clicks.
    if (m_selectionType == 1 && (modifiers & Qt::ControlModifier)) {
        SetSelected(clicked, !Selected(clicked));
        return;
    }
    // A press on a selected row of a list whose rows drag keeps the
    // selection for the drag; the release selects the row alone.
    if (Selected(clicked) && (EnableDrag || EnableDragReorder)) {
        m_pressRow = clicked;
        return;
    }
    setSelection([clicked](qint32 r) { return r == clicked; });
}

void Listbox::setSelection(const std::function<bool(qint32)> &selected)
{
    bool changed = false;
    // One pass sets each row and repaints only the rows that changed; Change then runs once at
    // most.
    for (qint32 i = 0; i < ListCount(); ++i) {
        const bool now = selected(i);
        if (m_rows[size_t(i)].selected != now) {
            m_rows[size_t(i)].selected = now;
            InvalidateCell(i, -1);
            changed = true;
        }
    }
    if (changed)
        selectionChanged();
}

// Wheel

void Listbox::wheelEvent(QWheelEvent *event)
{
    // The wheel's angle and pixel deltas become steps, using the row height, the system's lines
    // per notch and m_wheelRemainder.
    const QPoint steps = ListWheel::Steps(event->angleDelta(), event->pixelDelta(), m_rowHeight,
                                          QApplication::wheelScrollLines(), m_wheelRemainder);
    const QPoint at = event->position().toPoint();
    m_eventModifiers = event->modifiers();
    mouseWheel(at.x(), at.y(), steps.x(), steps.y());
    m_eventModifiers = {};
    // Accepted whatever mouseWheel answers, so the wheel never passes to the parent.
    event->accept();
}

bool Listbox::mouseWheel(qint32, qint32, qint32 deltaX, qint32 deltaY)
{
    // deltaY moves by whole rows, deltaX by pixels.
    SetScrollPosition(m_scrollPosition + deltaY);
    SetScrollPositionX(m_scrollPositionX + deltaX);
    return true;
}

// Hierarchy

bool Listbox::Expanded(qint32 r) const
{
    return row(r).expanded;
}

void Listbox::SetExpanded(qint32 r, bool expanded)
{
    Row &folder = row(r);
    // Only folders of a hierarchical list open or close, and asking for the current state does
    // nothing.
    if (!m_hierarchical || !folder.folder || folder.expanded == expanded)
        return;
    folder.expanded = expanded;
    const qint32 indent = folder.indent;
    if (expanded) {
        // While expandRow runs, rows the subclass adds go below the folder, one indent deeper; the
        // mark is cleared after.
        m_expandingAt = r + 1;
        m_expandingIndent = indent + 1;
        expandRow(r);
        m_expandingAt = -1;
        return;
    }
    bool removedSelected = false;
    // Collapsing removes the following rows deeper than the folder: a folder at indent 0 with rows
    // below at indents 1, 2 and 0 loses the first two.
    while (r + 1 < ListCount() && m_rows[size_t(r + 1)].indent > indent) {
        removedSelected = removedSelected || m_rows[size_t(r + 1)].selected;
        m_rows.erase(m_rows.begin() + r + 1);
    }
    // Upkeep runs before collapseRow, and Change runs only when a removed row was selected.
    rowsChanged(r + 1);
    collapseRow(r);
    if (removedSelected)
        selectionChanged();
}

// Column settings

qint32 Listbox::ColumnMinWidth(qint32 column) const
{
    return columnState(column).minWidth;
}

void Listbox::SetColumnMinWidth(qint32 column, qint32 width)
{
    columnState(column).minWidth = width;
}

qint32 Listbox::ColumnMaxWidth(qint32 column) const
{
    return columnState(column).maxWidth;
}

void Listbox::SetColumnMaxWidth(qint32 column, qint32 width)
{
    columnState(column).maxWidth = width;
}

bool Listbox::ColumnUserResizable(qint32 column) const
{
    return columnState(column).userResizable;
}

void Listbox::SetColumnUserResizable(qint32 column, bool on)
{
    columnState(column).userResizable = on;
}

QString Listbox::ColumnWidths() const
{
    // Shared widths are written as "*": a fixed 120 followed by a shared column gives "120,*".
    QStringList widths;
    for (const ColumnState &column : m_columns)
        widths << (column.width < 0 ? QStringLiteral("*") : QString::number(column.width));
    return widths.join(QLatin1Char(','));
}

void Listbox::SetColumnWidths(const QString &widths)
{
    const QStringList parts = widths.split(QLatin1Char(','));
    for (qint32 column = 0; column < m_columnCount; ++column) {
        bool number = false;
        // Entries that are not whole numbers, and missing ones, share the room; negative numbers
        // become 0: "120,*,-5" for four columns gives 120, -1, 0, -1.
        const qint32 width = parts.value(column).trimmed().toInt(&number);
        m_columns[size_t(column)].width = number ? std::max(width, 0) : -1;
    }
    updateScrollBars();
    viewport()->update();
}

QString Listbox::Heading(qint32 column) const
{
    return columnState(column).heading;
}

void Listbox::SetHeading(qint32 column, const QString &text)
{
    columnState(column).heading = text;
    syncHeading();
}

void Listbox::SetHeadingIndex(qint32 column)
{
    m_headingIndex = column;
    // Only repaints; the value is not checked against the columns.
    viewport()->update();
}

// Sorting

void Listbox::Sort()
{
    if (m_sortedColumn < 0 || ListCount() < 2)
        return;
    const qint32 column = m_sortedColumn;
    // Any direction other than -1 sorts ascending.
    const qint32 direction = m_columns[size_t(column)].sortDirection == -1 ? -1 : 1;
    // The texts are folded once, for the comparisons that fall back on them.
    std::vector<CaselessKey::Key> texts(static_cast<size_t>(ListCount()));
    // Folding each text once costs one folding per row instead of two per comparison.
    for (qint32 i = 0; i < ListCount(); ++i)
        texts[size_t(i)] = CaselessKey::of(cellText(i, column));
    // True when row a goes after row b. Rows keep their places while the
    // order is worked out, so the indexes stay valid for compareRows.
    const auto after = [&](qint32 a, qint32 b) {
        qint32 result = 0;
        if (!compareRows(a, b, column, result))
            result = texts[size_t(a)].compare(texts[size_t(b)]);
        // The direction flips the answer: when descending, a result of -1 means row a goes after
        // b.
        return direction * result > 0;
    };
    beginSort(column);
    // endSort runs from this guard's destructor, so it follows beginSort even when a comparison
    // throws.
    const struct Ending
    {
        Listbox *list;
        ~Ending() { list->endSort(); }
    } ending{this};
    // A bottom-up merge: stable, and safe with any answers.
    std::vector<qint32> order(static_cast<size_t>(ListCount()));
    for (qint32 i = 0; i < ListCount(); ++i)
        order[size_t(i)] = i;
    std::vector<qint32> merged(order.size());
    // Runs of width 1, 2, 4 and so on merge in turn: five rows take passes merging pairs, then
    // fours, then all five.
    for (size_t width = 1; width < order.size(); width *= 2) {
        for (size_t left = 0; left < order.size(); left += 2 * width) {
            const size_t middle = std::min(left + width, order.size());
            const size_t right = std::min(left + 2 * width, order.size());
            size_t i = left, j = middle, k = left;
            // The right element is taken only when the left goes strictly after it, so equal rows
            // keep their order.
            while (i < middle && j < right)
                merged[k++] = after(order[i], order[j]) ? order[j++] : order[i++];
            while (i < middle)
                merged[k++] = order[i++];
            while (j < right)
                merged[k++] = order[j++];
        }
        // order holds each index once whatever after answers, so the merge stays in bounds.
        order.swap(merged);
    }
    std::vector<Row> sorted;
    sorted.reserve(order.size());
    for (qint32 index : order)
        sorted.push_back(std::move(m_rows[size_t(index)]));
    // The selected flag moves with its Row into the new order.
    m_rows.swap(sorted);
    viewport()->update();
}

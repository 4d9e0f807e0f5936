/*
 * A scrolling list of rows and columns, drawn by hand onto the viewport. A row's cells are created
 * only when a setter touches them, so getters answer defaults for cells never set. Changes to the
 * row list, the column count or widths, the row height or the size clamp the scroll positions at
 * once and queue one scroll bar update. Drawing goes row by row through paintCell, whose
 * background and text steps cellBackgroundPaint and cellTextPaint can take over. Selection changes
 * funnel into selectionChanged, which raises change once per change, never while one is running
 * and never in quiet mode.
 */
#include "kit/listbox/Listbox.h"

#include "kit/layout/ControlFont.h"
#include "kit/listbox/ListboxRow.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

// Every range check ends here; e.g. row 7 of a five-row list throws std::out_of_range with the
// message "Listbox: row 7 out of range".
[[noreturn]] void outOfRange(const char *what, qint32 index)
{
    throw std::out_of_range(std::string("Listbox: ") + what + " " + std::to_string(index) + " out of range");
}

} // namespace

Listbox::Listbox(QWidget *parent) : QAbstractScrollArea(parent), m_columns(1)
{
    // StrongFocus lets the list take focus both by Tab and by click.
    setFocusPolicy(Qt::StrongFocus);
    // The cells are drawn to the edges; a border is the HasRightBorder line
    // or the pane's own.
    setFrameShape(QFrame::NoFrame);
    // The viewport fills itself with the white Base colour, and that is all that shows below the
    // last row, since cellBackgroundPaint fills only existing rows.
    viewport()->setAutoFillBackground(true);
    // Moves without a button held are reported too.
    viewport()->setMouseTracking(true);
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Base, Qt::white);
    viewport()->setPalette(palette);
    viewport()->setBackgroundRole(QPalette::Base);
    // Vertical scroll values count rows, not pixels, so one arrow step moves one row.
    verticalScrollBar()->setSingleStep(1);
    // Queues the first scroll bar sync.
    updateScrollBars();
}

Listbox::~Listbox() = default;

qint32 Listbox::ListCount() const
{
    return static_cast<qint32>(m_rows.size());
}

// Both row overloads share this check; the non-const one only casts away const from its result.
const Listbox::Row &Listbox::row(qint32 index) const
{
    if (index < 0 || index >= ListCount())
        outOfRange("row", index);
    return m_rows[size_t(index)];
}

Listbox::Row &Listbox::row(qint32 index)
{
    return const_cast<Row &>(std::as_const(*this).row(index));
}

void Listbox::checkColumn(qint32 column) const
{
    if (column < 0 || column >= m_columnCount)
        outOfRange("column", column);
}

const Listbox::ColumnState &Listbox::columnState(qint32 column) const
{
    checkColumn(column);
    return m_columns[size_t(column)];
}

Listbox::ColumnState &Listbox::columnState(qint32 column)
{
    return const_cast<ColumnState &>(std::as_const(*this).columnState(column));
}

// A column past the end of the row's cells has never been set: this gives nullptr for it, and the
// getters then answer their defaults.
const Listbox::CellState *Listbox::cellState(qint32 rowIndex, qint32 column) const
{
    const Row &r = row(rowIndex);
    checkColumn(column);
    return size_t(column) < r.cells.size() ? &r.cells[size_t(column)] : nullptr;
}

const QString &Listbox::cellText(qint32 rowIndex, qint32 column) const
{
    // A static empty string, so the returned reference stays valid for cells that were never set.
    static const QString none;
    const CellState *cell = cellState(rowIndex, column);
    return cell ? cell->text : none;
}

// Grows the row's cells up to column, so setting column 3 of a one-cell row also makes default
// cells 1 and 2.
Listbox::CellState &Listbox::cellState(qint32 rowIndex, qint32 column)
{
    Row &r = row(rowIndex);
    checkColumn(column);
    if (size_t(column) >= r.cells.size())
        r.cells.resize(size_t(column) + 1);
    return r.cells[size_t(column)];
}

// Rows

void Listbox::insertRow(qint32 index, const QString &text, bool folder, qint32 indent)
{
    // Rows added while a folder expands go below it, one level deeper.
    if (m_expandingAt >= 0 && index == ListCount()) {
        // m_expandingAt moves down by one with each row, so rows appended during one expansion
        // keep their order; e.g. starting at 5, three appended rows land at 5, 6 and 7.
        index = m_expandingAt++;
        indent = m_expandingIndent;
    }
    // Runs before the vector shifts the rows from index on.
    closeEditorFrom(index);
    Row r;
    r.cells.resize(1);
    r.cells[0].text = text;
    r.folder = folder;
    r.indent = indent;
    m_rows.insert(m_rows.begin() + index, std::move(r));
    // Kept so a caller can reach the new row even when an expansion moved it away from the end.
    m_lastIndex = index;
    rowsChanged(index);
}

void Listbox::AddRow(const QString &text)
{
    insertRow(ListCount(), text, false, 0);
}

void Listbox::AddRow(const QStringList &texts)
{
    // An empty list still adds a row with empty text; texts past the column count are dropped, and
    // SetCell goes through m_lastIndex because the row need not be the last one.
    insertRow(ListCount(), texts.value(0), false, 0);
    for (qint32 i = 1; i < std::min<qint32>(static_cast<qint32>(texts.size()), m_columnCount); ++i)
        SetCell(m_lastIndex, i, texts.at(i));
}

void Listbox::AddFolder(const QString &text)
{
    insertRow(ListCount(), text, true, 0);
}

void Listbox::InsertRow(qint32 index, const QString &text, qint32 indent)
{
    // index may equal ListCount, which appends.
    if (index < 0 || index > ListCount())
        outOfRange("row", index);
    insertRow(index, text, false, indent);
}

void Listbox::InsertFolder(qint32 index, const QString &text, qint32 indent)
{
    if (index < 0 || index > ListCount())
        outOfRange("row", index);
    insertRow(index, text, true, indent);
}

void Listbox::RemoveRow(qint32 index)
{
    // row throws for an out-of-range index before anything changes; the flag is read now because
    // the row is gone afterwards.
    const bool wasSelected = row(index).selected;
    closeEditorFrom(index);
    m_rows.erase(m_rows.begin() + index);
    rowsChanged(index);
    if (wasSelected)
        selectionChanged();
}

void Listbox::DeleteAllRows()
{
    // Counted before clearing, so change is raised only when some row was selected.
    const bool hadSelection = SelCount() > 0;
    closeEditorFrom(0);
    m_rows.clear();
    m_lastIndex = -1;
    rowsChanged(0);
    if (hadSelection)
        selectionChanged();
}

void Listbox::rowsChanged(qint32 first)
{
    // The position before clamping, used to notice whether the view scrolled.
    const qint32 top = m_scrollPosition;
    updateScrollBars();
    // Rows from first on moved; nothing visible changed when they all lie
    // below the visible ones.
    if (top != m_scrollPosition || first <= m_scrollPosition + VisibleRowCount())
        viewport()->update();
}

// Cells

QString Listbox::Cell(qint32 r, qint32 column) const
{
    return cellText(r, column);
}

void Listbox::SetCell(qint32 r, qint32 column, const QString &text)
{
    // Each cell setter repaints only its own cell.
    cellState(r, column).text = text;
    InvalidateCell(r, column);
}

bool Listbox::CellCheck(qint32 r, qint32 column) const
{
    const CellState *cell = cellState(r, column);
    return cell && cell->checked;
}

void Listbox::SetCellCheck(qint32 r, qint32 column, bool checked)
{
    cellState(r, column).checked = checked;
    InvalidateCell(r, column);
}

qint32 Listbox::CellType(qint32 r, qint32 column) const
{
    const CellState *cell = cellState(r, column);
    return cell ? cell->type : TypeDefault;
}

void Listbox::SetCellType(qint32 r, qint32 column, qint32 type)
{
    cellState(r, column).type = type;
    InvalidateCell(r, column);
}

qint32 Listbox::CellAlignment(qint32 r, qint32 column) const
{
    const CellState *cell = cellState(r, column);
    return cell ? cell->alignment : AlignDefault;
}

void Listbox::SetCellAlignment(qint32 r, qint32 column, qint32 alignment)
{
    cellState(r, column).alignment = alignment;
    InvalidateCell(r, column);
}

qint32 Listbox::CellAlignmentOffset(qint32 r, qint32 column) const
{
    const CellState *cell = cellState(r, column);
    return cell ? cell->alignmentOffset : 0;
}

void Listbox::SetCellAlignmentOffset(qint32 r, qint32 column, qint32 offset)
{
    cellState(r, column).alignmentOffset = offset;
    InvalidateCell(r, column);
}

bool Listbox::CellBold(qint32 r, qint32 column) const
{
    const CellState *cell = cellState(r, column);
    return cell && cell->bold;
}

void Listbox::SetCellBold(qint32 r, qint32 column, bool on)
{
    cellState(r, column).bold = on;
    InvalidateCell(r, column);
}

bool Listbox::CellItalic(qint32 r, qint32 column) const
{
    const CellState *cell = cellState(r, column);
    return cell && cell->italic;
}

void Listbox::SetCellItalic(qint32 r, qint32 column, bool on)
{
    cellState(r, column).italic = on;
    InvalidateCell(r, column);
}

bool Listbox::CellUnderline(qint32 r, qint32 column) const
{
    const CellState *cell = cellState(r, column);
    return cell && cell->underline;
}

void Listbox::SetCellUnderline(qint32 r, qint32 column, bool on)
{
    cellState(r, column).underline = on;
    InvalidateCell(r, column);
}

bool Listbox::RowIsFolder(qint32 r) const
{
    return row(r).folder;
}

qint32 Listbox::RowIndent(qint32 r) const
{
    return row(r).indent;
}

ListboxTag *Listbox::RowData(qint32 r) const
{
    return row(r).tag.get();
}

void Listbox::SetRowData(qint32 r, std::unique_ptr<ListboxTag> tag)
{
    row(r).tag = std::move(tag);
}

ListboxTag *Listbox::CellData(qint32 r, qint32 column) const
{
    const CellState *cell = cellState(r, column);
    return cell ? cell->tag.get() : nullptr;
}

void Listbox::SetCellData(qint32 r, qint32 column, std::unique_ptr<ListboxTag> tag)
{
    cellState(r, column).tag = std::move(tag);
}

// Columns

void Listbox::SetColumnCount(qint32 count)
{
    // At least one column; cells beyond the new count are discarded, while the columns that remain
    // keep their states.
    m_columnCount = std::max(count, 1);
    m_columns.resize(size_t(m_columnCount));
    // A sorted column that no longer exists becomes none.
    if (m_sortedColumn >= m_columnCount)
        m_sortedColumn = -1;
    for (Row &r : m_rows) {
        if (r.cells.size() > size_t(m_columnCount))
            r.cells.resize(size_t(m_columnCount));
    }
    updateScrollBars();
    viewport()->update();
}

qint32 Listbox::ColumnWidth(qint32 column) const
{
    return columnState(column).width;
}

void Listbox::SetColumnWidth(qint32 column, qint32 width)
{
    columnState(column).width = width;
    updateScrollBars();
    viewport()->update();
}

// A negative width marks a column that shares the room the fixed columns leave; e.g. a 301-pixel
// viewport, 100 fixed pixels and two shared columns give a room of 201 and shares of 100 and 101.
std::vector<qint32> Listbox::actualWidths() const
{
    qint32 fixed = 0;
    qint32 shared = 0;
    for (const ColumnState &column : m_columns)
        column.width < 0 ? ++shared : fixed += column.width;
    // Never negative: when the fixed columns overflow the viewport, the shared columns get zero
    // width.
    const qint32 room = std::max(viewport()->width() - fixed, 0);
    std::vector<qint32> widths;
    qint32 given = 0;
    qint32 sharesLeft = shared;
    for (const ColumnState &column : m_columns) {
        if (column.width >= 0) {
            widths.push_back(column.width);
            continue;
        }
        // The last shared column takes the pixels that the division leaves.
        const qint32 share = --sharesLeft == 0 ? room - given : room / shared;
        given += share;
        widths.push_back(share);
    }
    return widths;
}

qint32 Listbox::ColumnWidthActual(qint32 column) const
{
    checkColumn(column);
    return actualWidths()[size_t(column)];
}

// The left edge in viewport coordinates, already shifted by the horizontal scroll, so it may be
// negative.
qint32 Listbox::ColumnLeft(qint32 column) const
{
    checkColumn(column);
    const std::vector<qint32> widths = actualWidths();
    qint32 x = -m_scrollPositionX;
    for (qint32 i = 0; i < column; ++i)
        x += widths[size_t(i)];
    return x;
}

qint32 Listbox::ColumnAlignment(qint32 column) const
{
    return columnState(column).alignment;
}

void Listbox::SetColumnAlignment(qint32 column, qint32 alignment)
{
    columnState(column).alignment = alignment;
    // Row -1 repaints the whole column.
    InvalidateCell(-1, column);
}

void Listbox::SetSortedColumn(qint32 column)
{
    // Any index outside the columns, -1 included, clears the sorted column.
    m_sortedColumn = column >= 0 && column < m_columnCount ? column : -1;
    viewport()->update();
}

qint32 Listbox::ColumnSortDirection(qint32 column) const
{
    return columnState(column).sortDirection;
}

void Listbox::SetColumnSortDirection(qint32 column, qint32 direction)
{
    columnState(column).sortDirection = direction;
    InvalidateCell(-1, column);
}

void Listbox::SetHierarchical(bool on)
{
    m_hierarchical = on;
    viewport()->update();
}

// Geometry and scrolling

void Listbox::SetRowHeight(qint32 height)
{
    // At least 1, because the row height divides in VisibleRowCount and RowFromXY.
    m_rowHeight = std::max(height, 1);
    updateScrollBars();
    viewport()->update();
}

qint32 Listbox::VisibleRowCount() const
{
    // Only whole rows count: a 90-pixel viewport with 20-pixel rows gives 4.
    return viewport()->height() / m_rowHeight;
}

void Listbox::SetScrollPosition(qint32 r)
{
    // Clamped so the last row may sit at the bottom but never higher; 10 rows with 4 visible allow
    // positions 0 to 6.
    const qint32 clamped = std::clamp(r, 0, std::max(ListCount() - VisibleRowCount(), 0));
    if (clamped == m_scrollPosition)
        return;
    m_scrollPosition = clamped;
    updateScrollBars();
    viewport()->update();
}

void Listbox::SetScrollPositionX(qint32 x)
{
    // The width of every column as laid out, shared ones included.
    qint32 total = 0;
    for (qint32 width : actualWidths())
        total += width;
    const qint32 clamped = std::clamp(x, 0, std::max(total - viewport()->width(), 0));
    if (clamped == m_scrollPositionX)
        return;
    m_scrollPositionX = clamped;
    updateScrollBars();
    viewport()->update();
}

void Listbox::updateScrollBars()
{
    // Positions are clamped at once, so reads made before the queued sync already see valid
    // values.
    m_scrollPosition = std::clamp(m_scrollPosition, 0, std::max(ListCount() - VisibleRowCount(), 0));
    m_scrollPositionX = std::clamp(m_scrollPositionX, 0, std::max(totalFixedWidth() - viewport()->width(), 0));
    // The scroll bars follow once the present changes are done: adding many
    // rows sets them once.
    if (m_scrollBarsPending)
        return;
    // Stays set until syncScrollBars runs, so further calls in the same pass queue nothing more.
    m_scrollBarsPending = true;
    QMetaObject::invokeMethod(this, &Listbox::syncScrollBars, Qt::QueuedConnection);
}

// Shared columns count as zero here.
qint32 Listbox::totalFixedWidth() const
{
    qint32 total = 0;
    for (const ColumnState &column : m_columns)
        total += std::max(column.width, 0);
    return total;
}

void Listbox::syncScrollBars()
{
    m_scrollBarsPending = false;
    // Marks the values set below as the list's own, so scrollContentsBy ignores the scrolling they
    // trigger.
    m_syncingScrollBars = true;
    // The range ends where SetScrollPosition clamps; the page step stays at least 1 even when no
    // whole row fits.
    verticalScrollBar()->setRange(0, std::max(ListCount() - VisibleRowCount(), 0));
    verticalScrollBar()->setPageStep(std::max(VisibleRowCount(), 1));
    verticalScrollBar()->setValue(m_scrollPosition);
    horizontalScrollBar()->setRange(0, std::max(totalFixedWidth() - viewport()->width(), 0));
    horizontalScrollBar()->setPageStep(std::max(viewport()->width(), 1));
    horizontalScrollBar()->setValue(m_scrollPositionX);
    m_syncingScrollBars = false;
}

// QAbstractScrollArea calls this when a scroll bar moves; the bar values become the list's scroll
// positions, clamped by the setters.
void Listbox::scrollContentsBy(int, int)
{
    if (m_syncingScrollBars)
        return;
    SetScrollPosition(verticalScrollBar()->value());
    SetScrollPositionX(horizontalScrollBar()->value());
}

qint32 Listbox::RowFromXY(qint32 x, qint32 y) const
{
    // Points outside the viewport or below the last row give -1; e.g. with row height 20 and
    // scroll position 3, y 45 gives row 5.
    if (x < 0 || y < 0 || x >= viewport()->width() || y >= viewport()->height())
        return -1;
    const qint32 r = m_scrollPosition + y / m_rowHeight;
    return r < ListCount() ? r : -1;
}

qint32 Listbox::ColumnFromXY(qint32 x, qint32 y) const
{
    if (x < 0 || y < 0 || x >= viewport()->width() || y >= viewport()->height())
        return -1;
    // Columns start at the scrolled left edge; an x to the right of every column gives -1.
    qint32 left = -m_scrollPositionX;
    const std::vector<qint32> widths = actualWidths();
    for (qint32 column = 0; column < m_columnCount; ++column) {
        left += widths[size_t(column)];
        if (x < left)
            return column;
    }
    return -1;
}

void Listbox::InvalidateCell(qint32 r, qint32 column)
{
    // Row -1 means every row; column -1, or one out of range, means every column.
    QRect area = viewport()->rect();
    if (r >= 0)
        area &= QRect(0, (r - m_scrollPosition) * m_rowHeight, viewport()->width(), m_rowHeight);
    // A row scrolled out of view leaves an empty area, and nothing is repainted.
    if (area.isEmpty())
        return;
    if (column >= 0 && column < m_columnCount) {
        const qint32 left = ColumnLeft(column);
        area &= QRect(left, 0, actualWidths()[size_t(column)], viewport()->height());
    }
    if (!area.isEmpty())
        viewport()->update(area);
}

// Selection

bool Listbox::Selected(qint32 r) const
{
    // An out-of-range row counts as unselected rather than as an error.
    return r >= 0 && r < ListCount() && m_rows[size_t(r)].selected;
}

void Listbox::SetSelected(qint32 r, bool selected)
{
    Row &target = row(r);
    if (target.selected == selected)
        return;
    // Selection type 0 holds one selected row: selecting one clears the others, all under a single
    // change.
    if (selected && m_selectionType == 0) {
        for (qint32 i = 0; i < ListCount(); ++i) {
            if (m_rows[size_t(i)].selected) {
                m_rows[size_t(i)].selected = false;
                InvalidateCell(i, -1);
            }
        }
    }
    target.selected = selected;
    InvalidateCell(r, -1);
    selectionChanged();
}

qint32 Listbox::ListIndex() const
{
    // The first selected row, which is the lowest when several are selected.
    for (qint32 i = 0; i < ListCount(); ++i) {
        if (m_rows[size_t(i)].selected)
            return i;
    }
    return -1;
}

void Listbox::SetListIndex(qint32 r)
{
    // Only checks r, throwing when it is out of range; -1 clears the selection.
    if (r != -1)
        row(r);
    bool changed = false;
    for (qint32 i = 0; i < ListCount(); ++i) {
        const bool selected = i == r;
        if (m_rows[size_t(i)].selected != selected) {
            m_rows[size_t(i)].selected = selected;
            InvalidateCell(i, -1);
            changed = true;
        }
    }
    // Scrolls even when r was already the selected row.
    if (r != -1)
        scrollIntoView(r);
    if (changed)
        selectionChanged();
}

void Listbox::scrollIntoView(qint32 r)
{
    // At least one row, so a list too short for a whole row still scrolls r to the top; e.g. at
    // scroll 0 with 5 visible, row 8 scrolls the list to 4, making it the last visible row.
    const qint32 visible = std::max(VisibleRowCount(), 1);
    if (r < m_scrollPosition)
        SetScrollPosition(r);
    else if (r >= m_scrollPosition + visible)
        SetScrollPosition(r - visible + 1);
}

void Listbox::setListIndexQuietly(qint32 r)
{
    // Restores the earlier flag rather than clearing it, so a quiet call nested in another stays
    // quiet.
    const bool wasQuiet = m_quiet;
    m_quiet = true;
    SetListIndex(r);
    m_quiet = wasQuiet;
}

qint32 Listbox::SelCount() const
{
    return static_cast<qint32>(std::count_if(m_rows.begin(), m_rows.end(), [](const Row &r) { return r.selected; }));
}

void Listbox::selectionChanged()
{
    // No change is raised inside another change or in quiet mode.
    if (m_inChange || m_quiet)
        return;
    m_inChange = true;
    // The flag is reset even when change throws, so later changes still raise it.
    try {
        change();
    } catch (...) {
        m_inChange = false;
        throw;
    }
    m_inChange = false;
}

// Fonts and state

QString Listbox::TextFont() const
{
    return ControlFont::Name(this);
}

double Listbox::TextSize() const
{
    return ControlFont::Size(this);
}

void Listbox::SetTextFont(const QString &name, double size)
{
    // The size is cut to whole points: 10.5 applies 10.
    ControlFont::Apply(this, name, static_cast<int>(size));
    viewport()->update();
}

bool Listbox::Active() const
{
    // Enabled, and in the active window.
    return isEnabled() && isActiveWindow();
}

// Drawing

void Listbox::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new size changes the visible rows and the shared widths, so the positions are clamped
    // again.
    updateScrollBars();
    syncHeading();
}

void Listbox::paintEvent(QPaintEvent *event)
{
    syncHeading();
    QPainter painter(viewport());
    const std::vector<qint32> widths = actualWidths();
    const QRect dirty = event->rect();
    // Walks from the top visible row down the viewport's height, possibly past the last row; rows
    // outside the dirty area are skipped.
    for (qint32 r = m_scrollPosition, y = 0; y < viewport()->height(); ++r, y += m_rowHeight) {
        if (y + m_rowHeight <= dirty.top() || y > dirty.bottom())
            continue;
        qint32 x = -m_scrollPositionX;
        // x advances by each column's laid-out width, shared columns included.
        for (qint32 column = 0; column < m_columnCount; x += widths[size_t(column)], ++column) {
            const QRect cell(x, y, widths[size_t(column)], m_rowHeight);
            if (cell.intersects(dirty))
                paintCell(painter, r, column, cell);
        }
    }
}

void Listbox::paintCell(QPainter &painter, qint32 r, qint32 column, const QRect &cell)
{
    // Saving and restoring keeps one cell's clip, translation, font and pen from reaching the
    // next; each cell draws from its own origin.
    painter.save();
    painter.setClipRect(cell);
    painter.translate(cell.topLeft());
    // Each cell starts with the list's font and a black pen.
    painter.setFont(font());
    painter.setPen(Qt::black);
    CellGraphics g{painter, cell.width(), cell.height()};
    // A true result leaves out the default text; the disclosure triangle is drawn in either case.
    const bool drawn = cellBackgroundPaint(g, r, column);
    // Only folder rows in column 0 of a hierarchical list get a triangle.
    if (m_hierarchical && column == 0 && r < ListCount() && m_rows[size_t(r)].folder)
        paintDisclosure(painter, m_rows[size_t(r)], cell.height());
    // Rows past the last one get nothing but the viewport's own background.
    if (!drawn && r < ListCount()) {
        const QFontMetrics metrics(font());
        // Centres the font's line in the cell: a 20-pixel cell with font height 14 and ascent 11
        // gives baseline 14.
        const qint32 baseline = (cell.height() - metrics.height()) / 2 + metrics.ascent();
        painter.setPen(Selected(r) ? palette().highlightedText().color() : palette().text().color());
        // The text starts 4 pixels in and is elided to leave 4 pixels on each side, unless
        // cellTextPaint drew it.
        if (!cellTextPaint(g, r, column, 4, baseline))
            painter.drawText(4, baseline, metrics.elidedText(Cell(r, column), Qt::ElideRight, cell.width() - 8));
    }
    painter.restore();
}

void Listbox::paintDisclosure(QPainter &painter, const Row &folder, qint32 height)
{
    // A triangle in the folder row's indent: right when closed, down when open.
    const double left = DisclosureLeft + folder.indent * DisclosureIndent;
    const double middle = height / 2.0;
    // Closed points right, 7 wide and 8 high; open points down, 8 wide and 6 high; both are
    // centred on the row's middle.
    const QPointF closed[] = {{left, middle - 4}, {left + 7, middle}, {left, middle + 4}};
    const QPointF open[] = {{left, middle - 3}, {left + 8, middle - 3}, {left + 4, middle + 3}};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x6E6E6E));
    painter.drawPolygon(folder.expanded ? open : closed, 3);
    painter.restore();
}

// The default background is the highlight colour for selected rows and white for others; returning
// false lets the default text follow.
bool Listbox::cellBackgroundPaint(CellGraphics &g, qint32 r, qint32)
{
    if (r < ListCount())
        g.painter.fillRect(0, 0, g.width, g.height, Selected(r) ? palette().highlight() : QBrush(Qt::white));
    return false;
}

// The default text step draws nothing and returns false, so paintCell draws the cell's text
// itself.
bool Listbox::cellTextPaint(CellGraphics &, qint32, qint32, qint32, qint32)
{
    return false;
}

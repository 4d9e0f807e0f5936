#pragma once

#include <QAbstractScrollArea>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QPainter;

// What the list's row and cell tags hold: a subclass keeps its own records
// there, and the list owns them with their row or cell.
class ListboxTag
{
public:
    virtual ~ListboxTag() = default;
};

// One cell's drawing surface: the painter is translated to the cell's top
// left corner and clipped to it; width and height are the cell's size.
struct CellGraphics
{
    QPainter &painter;
    qint32 width;
    qint32 height;
};

// The list control that the program's lists stand on: rows of cell texts
// with their check states, alignments and tags, columns, whole-row scrolling
// and the selection. It draws every visible cell, rows past the last one
// included: first the background (cellBackgroundPaint), then, unless that
// drew everything, the text (cellTextPaint). One geometry serves drawing and
// hit-testing: row r lies at y = (r - ScrollPosition) x RowHeight, column c
// at the summed widths of the columns before it, less ScrollPositionX.
//
// Row and column arguments out of range throw std::out_of_range, except in
// the bounds tests, Selected, RowFromXY and ColumnFromXY.
//
// The selection: Change (the protected change()) runs once after each change
// of the set of selected rows, by the selecting operations or by removing
// selected rows, never while it runs.
class Listbox : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit Listbox(QWidget *parent = nullptr);
    ~Listbox() override;

    // Check-box cells (CellType 2) and their framework check state.
    enum CellTypes { TypeDefault = 0, TypeNormal = 1, TypeCheckBox = 2, TypeEditable = 3, TypeTextArea = 4 };
    enum Alignments { AlignDefault = 0, AlignLeft = 1, AlignCenter = 2, AlignRight = 3, AlignDecimal = 4 };

    // Rows.
    qint32 ListCount() const;
    // The row that the last adding or inserting operation made, -1 before any.
    qint32 LastIndex() const { return m_lastIndex; }
    // Appends a row: its first cell holds the first text, the next cells the
    // next texts; no texts add a row of empty cells.
    void AddRow(const QStringList &texts);
    void AddRow(const QString &text);
    void AddFolder(const QString &text);
    void InsertRow(qint32 row, const QString &text, qint32 indent);
    void InsertFolder(qint32 row, const QString &text, qint32 indent);
    void RemoveRow(qint32 row);
    void DeleteAllRows();

    // Cells.
    QString Cell(qint32 row, qint32 column) const;
    void SetCell(qint32 row, qint32 column, const QString &text);
    bool CellCheck(qint32 row, qint32 column) const;
    void SetCellCheck(qint32 row, qint32 column, bool checked);
    qint32 CellType(qint32 row, qint32 column) const;
    void SetCellType(qint32 row, qint32 column, qint32 type);
    qint32 CellAlignment(qint32 row, qint32 column) const;
    void SetCellAlignment(qint32 row, qint32 column, qint32 alignment);
    qint32 CellAlignmentOffset(qint32 row, qint32 column) const;
    void SetCellAlignmentOffset(qint32 row, qint32 column, qint32 offset);
    bool CellBold(qint32 row, qint32 column) const;
    void SetCellBold(qint32 row, qint32 column, bool on);
    bool CellItalic(qint32 row, qint32 column) const;
    void SetCellItalic(qint32 row, qint32 column, bool on);
    bool CellUnderline(qint32 row, qint32 column) const;
    void SetCellUnderline(qint32 row, qint32 column, bool on);
    // The row's folder flag and hierarchical indent.
    bool RowIsFolder(qint32 row) const;
    qint32 RowIndent(qint32 row) const;

    // The tags, owned by their row or cell; null when none was stored.
    ListboxTag *RowData(qint32 row) const;
    void SetRowData(qint32 row, std::unique_ptr<ListboxTag> tag);
    ListboxTag *CellData(qint32 row, qint32 column) const;
    void SetCellData(qint32 row, qint32 column, std::unique_ptr<ListboxTag> tag);

    // Columns: at least one. A width of -1 shares the room that the fixed
    // widths leave; the actual width is what the column gets.
    qint32 ColumnCount() const { return m_columnCount; }
    void SetColumnCount(qint32 count);
    qint32 ColumnWidth(qint32 column) const;
    void SetColumnWidth(qint32 column, qint32 width);
    qint32 ColumnWidthActual(qint32 column) const;
    qint32 ColumnAlignment(qint32 column) const;
    void SetColumnAlignment(qint32 column, qint32 alignment);
    // -1 when no column is sorted.
    qint32 SortedColumn() const { return m_sortedColumn; }
    void SetSortedColumn(qint32 column);
    // 1 ascending, -1 descending.
    qint32 ColumnSortDirection(qint32 column) const;
    void SetColumnSortDirection(qint32 column, qint32 direction);
    bool Hierarchical() const { return m_hierarchical; }
    void SetHierarchical(bool on);

    // Geometry and scrolling.
    qint32 RowHeight() const { return m_rowHeight; }
    void SetRowHeight(qint32 height);
    // The top visible row, kept within 0 ... ListCount - VisibleRowCount.
    qint32 ScrollPosition() const { return m_scrollPosition; }
    void SetScrollPosition(qint32 row);
    // Pixels scrolled to the right.
    qint32 ScrollPositionX() const { return m_scrollPositionX; }
    void SetScrollPositionX(qint32 x);
    // Whole rows that fit in the visible height.
    qint32 VisibleRowCount() const;
    // The row or column under a point of the visible area; -1 for none.
    qint32 RowFromXY(qint32 x, qint32 y) const;
    qint32 ColumnFromXY(qint32 x, qint32 y) const;
    // Left edge of a column in the visible area.
    qint32 ColumnLeft(qint32 column) const;
    // Repaints a cell at the next pass: -1 as row or column stands for every
    // row or every column.
    void InvalidateCell(qint32 row, qint32 column);

    // Selection. SelectionType 0 keeps one row at most, 1 any number.
    bool Selected(qint32 row) const;
    void SetSelected(qint32 row, bool selected);
    // The lowest selected row, -1 for none.
    qint32 ListIndex() const;
    // Selects that row alone; -1 clears the selection.
    void SetListIndex(qint32 row);
    qint32 SelCount() const;
    qint32 SelectionType() const { return m_selectionType; }
    void SetSelectionType(qint32 type) { m_selectionType = type; }
    bool RequiresSelection() const { return m_requiresSelection; }
    void SetRequiresSelection(bool on) { m_requiresSelection = on; }

    // The list's own font name and size (ControlFont names, 0 the default).
    QString TextFont() const;
    double TextSize() const;
    void SetTextFont(const QString &name, double size);

    // The window is active and the list enabled.
    bool Active() const;

protected:
    // The framework's events of the list. cellBackgroundPaint draws a cell's
    // background and answers True when it drew the whole cell; the default
    // fills unselected rows white and selected ones in the palette's
    // highlight. cellTextPaint draws the text at (x, baseline y) unless it
    // answers True. change() follows the selection rule above; open() runs
    // once, when the list is first shown.
    virtual bool cellBackgroundPaint(CellGraphics &g, qint32 row, qint32 column);
    virtual bool cellTextPaint(CellGraphics &g, qint32 row, qint32 column, qint32 x, qint32 y);
    virtual void change() {}
    virtual void open() {}

    // Sets the selection without raising Change.
    void setListIndexQuietly(qint32 row);

    bool viewportEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct CellState;
    struct Row;

    const Row &row(qint32 index) const;
    Row &row(qint32 index);
    const CellState *cellState(qint32 row, qint32 column) const;
    CellState &cellState(qint32 row, qint32 column);
    void checkColumn(qint32 column) const;
    void insertRow(qint32 index, const QString &text, bool folder, qint32 indent);
    // Upkeep after rows from first on moved.
    void rowsChanged(qint32 first);
    // Runs Change after the set of selected rows has changed.
    void selectionChanged();
    void paintCell(QPainter &painter, qint32 row, qint32 column, const QRect &cell);
    // Keeps the scroll positions within range; the scroll bars follow at
    // the next pass of the event loop.
    void updateScrollBars();
    void syncScrollBars();
    qint32 totalFixedWidth() const;
    std::vector<qint32> actualWidths() const;

    std::vector<Row> m_rows;
    qint32 m_lastIndex = -1;
    qint32 m_columnCount = 1;
    std::vector<qint32> m_columnWidths{-1};
    std::vector<qint32> m_columnAlignments{0};
    std::vector<qint32> m_sortDirections{1};
    qint32 m_sortedColumn = -1;
    bool m_hierarchical = false;
    qint32 m_rowHeight = 18;
    qint32 m_scrollPosition = 0;
    qint32 m_scrollPositionX = 0;
    qint32 m_selectionType = 0;
    bool m_requiresSelection = false;
    bool m_inChange = false;
    bool m_quiet = false;
    bool m_opened = false;
    bool m_syncingScrollBars = false;
    bool m_scrollBarsPending = false;
};

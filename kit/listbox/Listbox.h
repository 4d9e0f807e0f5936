#pragma once

#include <QAbstractScrollArea>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QHeaderView;
class QMenu;
class QStandardItemModel;
class QMimeData;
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
    // Selects that row alone and scrolls the fewest rows that show it
    // whole; -1 clears the selection.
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

    // Hierarchy: a folder row of a hierarchical list expands, and rows
    // added while expandRow runs go below it, one indent deeper; collapsing
    // removes the rows below it that are indented deeper.
    bool Expanded(qint32 row) const;
    void SetExpanded(qint32 row, bool expanded);

    // Column bounds (-1 for none) and resizing by the user.
    qint32 ColumnMinWidth(qint32 column) const;
    void SetColumnMinWidth(qint32 column, qint32 width);
    qint32 ColumnMaxWidth(qint32 column) const;
    void SetColumnMaxWidth(qint32 column, qint32 width);
    bool ColumnUserResizable(qint32 column) const;
    void SetColumnUserResizable(qint32 column, bool on);
    bool ColumnsResizable() const { return m_columnsResizable; }
    void SetColumnsResizable(bool on) { m_columnsResizable = on; }
    // The widths as one text, "120,80"; a "*" or empty entry shares the room.
    QString ColumnWidths() const;
    void SetColumnWidths(const QString &widths);

    QString Heading(qint32 column) const;
    void SetHeading(qint32 column, const QString &text);
    // A heading row above the rows (a QHeaderView); a click on a heading is
    // the headerPressed notice, and when that does not take it the list
    // sorts by the column (the other way round when sorted by it already).
    bool HasHeading() const { return m_header != nullptr; }
    void SetHasHeading(bool on);
    QHeaderView *HeadingView() const { return m_header; }

    // The heading drawn pressed; -1 for none.
    qint32 HeadingIndex() const { return m_headingIndex; }
    void SetHeadingIndex(qint32 column);

    // Sorts the rows, with their tags and selection, by SortedColumn in its
    // direction: a stable merge of compareRows answers, or, where it answers
    // False, of the cell texts compared without regard to case. Comparisons
    // need not be a strict order.
    void Sort();

    // The mouse as the list last saw it: a button held since a press in the
    // list, and the pointer's position in the visible area.
    bool MouseButtonDown() const { return m_buttonDown; }
    QPoint MousePosition() const { return m_mousePosition; }

    // True while a contextual press (the right button) is handled.
    bool IsContextualClick() const { return m_contextualPress; }

    // Opens an editor over a cell of type 3 (one line) or 4 (several): each
    // change is written into the cell at once and reported by
    // CellTextChange; Return, Enter (one line) and the editor losing the
    // focus end editing with cellAction; Escape puts back the text the cell
    // had and ends editing. Other cells open nothing. Adding, removing or
    // emptying rows that moves or removes the edited row closes the editor
    // and writes nothing more: what was typed stays where it went.
    void EditCell(qint32 row, qint32 column);
    // The open editor, null when none.
    QWidget *ActiveCellEditor() const { return m_editor; }

    // Dragging rows: with EnableDrag a press on a selected row moved past
    // the start distance drags the text that dragRow puts in the drag; with
    // EnableDragReorder the press drags the selected row to a place between
    // rows instead, where dragReorderRows may take the move or let the list
    // move the row.
    bool EnableDrag = false;
    bool EnableDragReorder = false;

    // The modifier keys at this moment, those of the input event being
    // handled included.
    Qt::KeyboardModifiers ModifiersNow() const;

signals:
    void CellTextChange(qint32 row, qint32 column);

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
    // Input. keyDown answers True when it used the key; mouseDown True when
    // it took the press (the list then does not select); cellClick, for a
    // press on a cell in range with x and y relative to the cell, True when
    // it took the click; mouseWheel True when it scrolled (the default
    // scrolls by deltaY rows and deltaX pixels).
    virtual bool keyDown(const QString &key);
    virtual void keyUp(const QString &) {}
    virtual bool mouseDown(qint32, qint32) { return false; }
    virtual void mouseUp(qint32, qint32) {}
    virtual void mouseDrag(qint32, qint32) {}
    virtual void mouseMove(qint32, qint32) {}
    virtual void mouseEnter() {}
    virtual void mouseExit() {}
    virtual bool cellClick(qint32, qint32, qint32, qint32) { return false; }
    virtual void doubleClick() {}
    virtual bool constructContextualMenu(QMenu &, qint32, qint32) { return false; }
    virtual bool mouseWheel(qint32 x, qint32 y, qint32 deltaX, qint32 deltaY);
    virtual void expandRow(qint32) {}
    virtual void collapseRow(qint32) {}
    virtual void cellAction(qint32, qint32) {}
    virtual bool headerPressed(qint32) { return false; }
    // True lets the drag start with what the handler put in drag.
    virtual bool dragRow(QMimeData &, qint32) { return false; }
    // True: the move was refused or done by the handler.
    virtual bool dragReorderRows(qint32, qint32) { return false; }
    // Runs the drag of data (a QDrag of the list).
    virtual void execDrag(QMimeData *data);
    // result below 0 puts row1 first; answer False to compare the texts.
    virtual bool compareRows(qint32, qint32, qint32, qint32 &) { return false; }
    // Sort() calls beginSort before its first compareRows and endSort after
    // its last: between them the rows stay as they are, so a subclass may
    // read what it compares of each row once instead of at every comparison.
    virtual void beginSort(qint32) {}
    virtual void endSort() {}

    // The list's own selection by a press at a row (-1 below the rows):
    // the row alone; with SelectionType 1, Shift extends from the last
    // clicked row and Control toggles; below the rows the selection is
    // cleared unless RequiresSelection.
    void selectByClick(qint32 row);

    // Sets the selection without raising Change.
    void setListIndexQuietly(qint32 row);

    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct CellState;
    struct Row;
    struct ColumnState;

    const Row &row(qint32 index) const;
    Row &row(qint32 index);
    const CellState *cellState(qint32 row, qint32 column) const;
    // The cell's text without a copy; a missing cell's is empty.
    const QString &cellText(qint32 row, qint32 column) const;
    CellState &cellState(qint32 row, qint32 column);
    void checkColumn(qint32 column) const;
    const ColumnState &columnState(qint32 column) const;
    ColumnState &columnState(qint32 column);
    void insertRow(qint32 index, const QString &text, bool folder, qint32 indent);
    // Upkeep after rows from first on moved.
    void rowsChanged(qint32 first);
    // Runs Change after the set of selected rows has changed.
    void selectionChanged();
    // Scrolls the fewest rows that show the row whole.
    void scrollIntoView(qint32 row);
    void press(QMouseEvent *event);
    // A move with the button held: a row drag once past the start distance,
    // else mouseDrag. The release ends a reorder drag.
    void moveWithButton(const QPoint &at);
    void dropReorder(const QPoint &at);
    // The heading row follows the columns: texts, widths, offset, sorting.
    void syncHeading();
    void clickHeading(qint32 column);
    void endEditing(bool keep);
    // Closes the editor when its row is first or below: rows from first on
    // are about to move or go.
    void closeEditorFrom(qint32 first);
    void closeEditor();
    // Sets every row's selection at once: Change runs once when any changed.
    void setSelection(const std::function<bool(qint32)> &selected);
    void paintDisclosure(QPainter &painter, const Row &folder, qint32 height);
    // The disclosure triangle's place: its left edge, and how far it moves
    // in for each level of the hierarchy; a press left of its box plus 20
    // opens or closes the folder.
    static constexpr qint32 DisclosureLeft = 6;
    static constexpr qint32 DisclosureIndent = 16;
    void paintCell(QPainter &painter, qint32 row, qint32 column, const QRect &cell);
    // Keeps the scroll positions within range; the scroll bars follow at
    // the next pass of the event loop.
    void updateScrollBars();
    void syncScrollBars();
    qint32 totalFixedWidth() const;
    std::vector<qint32> actualWidths() const;

    std::vector<Row> m_rows;
    std::vector<ColumnState> m_columns;
    qint32 m_lastIndex = -1;
    qint32 m_columnCount = 1;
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
    bool m_columnsResizable = false;
    // Where rows go while a folder expands; -1 otherwise.
    qint32 m_expandingAt = -1;
    qint32 m_expandingIndent = 0;
    qint32 m_anchorRow = -1;
    qint32 m_headingIndex = -1;
    bool m_contextualPress = false;
    bool m_buttonDown = false;
    // The press that may start a row drag, and whether one runs.
    QPoint m_pressPosition;
    qint32 m_pressRow = -1;
    bool m_rowDragging = false;
    QHeaderView *m_header = nullptr;
    QStandardItemModel *m_headerModel = nullptr;
    QPoint m_mousePosition;
    QWidget *m_editor = nullptr;
    qint32 m_editRow = -1;
    qint32 m_editColumn = -1;
    QString m_editOriginal;
    Qt::KeyboardModifiers m_eventModifiers;
    QPoint m_wheelRemainder;
};

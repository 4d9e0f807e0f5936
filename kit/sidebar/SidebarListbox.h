#pragma once

#include "common/pictures/PictureQVR.h"
#include "kit/listbox/Listbox.h"

#include <QColor>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <optional>
#include <vector>

class QMenu;
class QMimeData;
class SidebarListboxCellData;
class SidebarListboxData;

// The list of every list in the program. Each row keeps a SidebarListboxData
// record in the list's row tag and each cell that needs one a
// SidebarListboxCellData in its cell tag; the program's own row and cell tags
// live inside them. Header rows are never selected; an entire-list header in
// row 0 stays drawn at the top visible row while the list scrolls. The list
// draws every cell itself in one of seven background styles, with count
// badges, drawn check boxes and row pictures.
//
// Events: each is raised through a protected virtual Event_ function (a
// subclass takes an event over by overriding it). Events that answer
// nothing are signals of the event's name (UpdateScrollbar's is
// UpdateScrollbarEvent, beside the method of that name); events that answer
// something call a hook, an unset hook answering False or an empty picture.
// Selection, keys, type-ahead, the mouse, columns, dragging and the wheel
// follow the list's own rules first and reach the pane as these events.
// Per-row accessibility is not provided.
class SidebarListbox : public Listbox
{
    Q_OBJECT
public:
    enum Styles {
        StyleDefault = 0,
        StyleStriped,
        StyleSourceList,
        StyleDark,
        StyleDuranium,
        StyleDuraniumPill,
        StyleStripedVariant
    };

    explicit SidebarListbox(QWidget *parent = nullptr);
    ~SidebarListbox() override;

    // Design-time settings.
    bool SearchOnKeydown = false;
    qint32 DefaultSearchColumn = 0;
    // Column whose cells show the row picture; -1 means column 0.
    qint32 CustomRowPictureColumn = 0;
    // No extra 12-pixel indent of non-header rows in the source-list style.
    bool SkipDefaultIndent = false;
    bool CompareRowsCellTag = false;
    // The list has the keyboard focus.
    bool HasFocus = false;
    bool MouseWithinBounds = false;
    qint32 LastClickedRow = 0;
    qint32 LastClickedColumn = 0;

    // Hooks. CellBackgroundPaint runs after a cell's background and extras,
    // True suppressing its text; CellTextPaint runs with the text style set,
    // True meaning the handler drew the text; GetCustomRowIcon gives a row's
    // picture when it has none.
    std::function<bool(CellGraphics &g, qint32 row, qint32 column)> CellBackgroundPaint;
    std::function<bool(CellGraphics &g, qint32 row, qint32 column, qint32 x, qint32 y)> CellTextPaint;
    std::function<PictureQVR(qint32 row)> GetCustomRowIcon;
    // Keys the list does not use; True: the pane used the key.
    std::function<bool(const QString &key)> KeyDown;
    // x and y relative to the cell; True stops the list's own handling.
    std::function<bool(qint32 row, qint32 column, qint32 x, qint32 y)> CellClick;
    // xInColumn is x less the widths of the columns left of column; True
    // takes the press.
    std::function<bool(qint32 x, qint32 y, qint32 xInColumn, qint32 row, qint32 column)> MouseDown;
    std::function<bool(QMenu &base, qint32 x, qint32 y)> ConstructContextualMenu;
    std::function<bool(qint32 column)> HeaderPressed;
    // True when the handler compared the rows and set result (-1, 0, 1).
    std::function<bool(qint32 row1, qint32 row2, qint32 column, qint32 &result)> CompareRows;
    // True when the handler measured the cell into width.
    std::function<bool(qint32 row, qint32 column, qint32 &width)> GetCustomCellWidth;
    // True when the handler filled the drag and the drag goes ahead.
    std::function<bool(QMimeData &drag, qint32 row)> DragRow;
    // True when the handler took care of the move.
    std::function<bool(qint32 newPosition, qint32 parentRow)> DragReorderRows;
    // True when the handler scrolled.
    std::function<bool(qint32 x, qint32 y, qint32 deltaX, qint32 deltaY)> MouseWheel;

    // Adding and removing rows, each with its row record.
    void AddRowSmartQVR(const QString &text, bool isHeader, const QVariant &tag, const PictureQVR &picture,
                        qint32 indent);
    void InsertRowSmartQVR(qint32 row, const QString &text, bool isHeader, const QVariant &tag,
                           const PictureQVR &picture, qint32 indent, bool isEntireListHeader);
    void AddFolderSmartQVR(const QString &text, bool isHeader, const QVariant &tag, const PictureQVR &picture,
                           qint32 indent);
    void InsertFolder(qint32 row, const QString &text, bool isHeader, const QVariant &tag, const PictureQVR &picture,
                      qint32 indent);
    void AddFolder(const QString &text);
    void InsertRow(qint32 row, const QString &text, qint32 indent);
    // One row of the texts, in columns 0, 1, ...; no texts add no row.
    void AddRow(const QStringList &texts);
    void AddRowWithCellTagsQVR(const QString &text, const QVariantList &cellTags);
    // At most 65 values: column 0 and columns 1 to 64.
    void AddRowWithColumnsQVR(const QStringList &texts);
    void AddRowWithRowTagAndCellTagsQVR(const QString &text, const QVariant &rowTag, const QVariantList &cellTags);
    void RemoveRow(qint32 row);
    void DeleteAllRows();

    bool RowInBounds(qint32 row) const { return row >= 0 && row < ListCount(); }
    bool ColumnInBounds(qint32 column) const { return column >= 0 && column < ColumnCount(); }
    bool CellInBounds(qint32 row, qint32 column) const { return RowInBounds(row) && ColumnInBounds(column); }

    // Row data.
    QVariant RowTag(qint32 row);
    void SetRowTag(qint32 row, const QVariant &tag);
    bool RowShowCount(qint32 row);
    void SetRowShowCount(qint32 row, bool show);
    QVariant RowCountBoxValue(qint32 row);
    void SetRowCountBoxValue(qint32 row, const QVariant &value);
    // False for a row out of range.
    bool RowIsHeader(qint32 row);
    void SetRowIsHeader(qint32 row, bool header);
    qint32 RowTypeForIndex(qint32 row);
    // The row picture; with askIfMissing a row without one asks
    // GetCustomRowIcon and keeps a picture answered.
    PictureQVR RowPictureRetina(qint32 row, bool askIfMissing);
    void SetRowPictureRetina(qint32 row, const PictureQVR &picture);
    bool UseAltRowTextColor(qint32 row);
    void SetUseAltRowTextColor(qint32 row, bool use);
    QColor RowTextColor(qint32 row);
    void SetRowTextColor(qint32 row, const QColor &color);
    // False for a row out of range.
    bool ActualRowIsEntireListHeaderQVR(qint32 row);
    void SetActualRowIsEntireListHeaderQVR(qint32 row, bool header);
    qint32 RowLevelQVR(qint32 row);
    void SetRowLevelQVR(qint32 row, qint32 level);
    // The row drawn as the in-list header: the top visible row while row 0
    // is the entire-list header, and any row flagged itself.
    bool VisualRowIsEntireListHeaderQVR(qint32 row);

    // Cell data.
    QVariant CellTag(qint32 row, qint32 column);
    void SetCellTag(qint32 row, qint32 column, const QVariant &tag);
    bool CellHasCheckboxQVR(qint32 row, qint32 column);
    void SetCellHasCheckBoxQVR(qint32 row, qint32 column, bool hasCheckbox);
    // Sets the framework check state and raises CellAction, every time.
    void SetCellCheck(qint32 row, qint32 column, bool checked);

    // Keeps ScrollPosition within the rows and moves the floating header.
    void UpdateScrollbar();
    qint32 VisibleRowCountQVR() const { return VisibleRowCount(); }

    // For -1, or a row in range that is not a header row: selects it and
    // raises Change; any other value is ignored.
    qint32 ListIndex() const { return Listbox::ListIndex(); }
    void SetListIndex(qint32 row);
    // ListIndex as it was after the last Change of the change handling.
    qint32 LastListIndex() const { return mLastListIndex; }

    // Selection by the user's rules.
    void SetSelectionFromXY(qint32 x, qint32 y);
    // Selects the first row whose tag equals primaryTag, else secondaryTag,
    // else sets ListIndex to fallbackRow.
    void SetListboxSelection(const QVariant &primaryTag, const QVariant &secondaryTag, qint32 fallbackRow);
    // The highest selected row, -1 for none.
    qint32 SelEndIndex() const;
    bool ClickWasInCheckbox(qint32 row, qint32 column, qint32 x, qint32 y);
    // With useListMethod False, the column whose span (both ends
    // included) holds x, walked from -ScrollPositionX; -1 for none.
    qint32 ColumnFromXY(qint32 x, qint32 y, bool useListMethod) const;

    // Columns. ColumnCount below 1 throws std::out_of_range; shrinking past
    // the sorted column clears it first. SortedColumn past the last column
    // is -1; both setters keep HeadingIndex and SortedColumn together.
    void SetColumnCount(qint32 count);
    void SetSortedColumn(qint32 column);
    void SetHeadingIndex(qint32 column);
    void PressHeader(qint32 column);
    void AdjustColumnWidths();
    QString GetActualColumnWidths(qint32 minimumWidth) const;
    qint32 GetTotalColumnWidths() const;

    void SetHighlightRow(qint32 row);
    qint32 GetHighlightRow() const { return mDragHighlightRow; }

    // List properties; each setter but ColumnsResizableFromRows repaints.
    qint32 BackgroundStyle() const { return mBackgroundStyle; }
    void SetBackgroundStyle(qint32 style);
    bool HasRightBorder() const { return mHasRightBorder; }
    void SetHasRightBorder(bool on);
    bool ColumnsResizableFromRows() const { return mColumnsResizableFromRows; }
    void SetColumnsResizableFromRows(bool on) { mColumnsResizableFromRows = on; }
    bool ShowGridLines() const { return mShowGridLines; }
    void SetShowGridLines(bool on);
    QString CellTextFont() const { return mCellTextFont; }
    void SetCellTextFont(const QString &name);
    qint32 CellTextSize() const { return mCellTextSize; }
    void SetCellTextSize(qint32 size);
    // The list's own text size and CellTextSize together.
    void SetTextSize(double size);

    // Text style and layout of a cell.
    void SetProperListTextStyle(CellGraphics &g, qint32 row, qint32 column);
    qint32 AbsoluteCellIndentQVR(qint32 row, qint32 column);
    qint32 AbsoluteCellExtrasWidthQVR(qint32 row, qint32 column);
    qint32 AbsoluteCellTextIndentQVR(qint32 row, qint32 column);
    qint32 GetRowTextIndent(qint32 row, qint32 column);

    // The theme read when the list was made: the graphite theme's name or
    // the blue one's.
    QString CurrentAppleTheme() const { return mCurrentAppleTheme; }
    inline static const QString GraphiteTheme = QStringLiteral("com.apple.theme.appearance.aqua.graphite");
    inline static const QString BlueTheme = QStringLiteral("com.apple.theme.appearance.aqua.blue");

signals:
    void Change();
    void Open();
    void CellAction(qint32 row, qint32 column);
    void UpdateScrollbarEvent();
    void DoubleClick();
    void MouseUp(qint32 x, qint32 y);
    void MouseDrag(qint32 x, qint32 y);
    void MouseMove(qint32 x, qint32 y);
    void ExpandRow(qint32 row);
    void CollapseRow(qint32 row);
    void KeyUp(const QString &key);

protected:
    virtual void Event_Change() { emit Change(); }
    virtual void Event_Open() { emit Open(); }
    virtual void Event_CellAction(qint32 row, qint32 column) { emit CellAction(row, column); }
    virtual void Event_UpdateScrollbar() { emit UpdateScrollbarEvent(); }
    virtual void Event_DoubleClick() { emit DoubleClick(); }
    virtual void Event_MouseUp(qint32 x, qint32 y) { emit MouseUp(x, y); }
    virtual void Event_MouseDrag(qint32 x, qint32 y) { emit MouseDrag(x, y); }
    virtual void Event_MouseMove(qint32 x, qint32 y) { emit MouseMove(x, y); }
    virtual void Event_ExpandRow(qint32 row) { emit ExpandRow(row); }
    virtual void Event_CollapseRow(qint32 row) { emit CollapseRow(row); }
    virtual void Event_KeyUp(const QString &key) { emit KeyUp(key); }
    virtual bool Event_KeyDown(const QString &key) { return KeyDown && KeyDown(key); }
    virtual bool Event_CellBackgroundPaint(CellGraphics &g, qint32 row, qint32 column)
    {
        return CellBackgroundPaint && CellBackgroundPaint(g, row, column);
    }
    virtual bool Event_CellTextPaint(CellGraphics &g, qint32 row, qint32 column, qint32 x, qint32 y)
    {
        return CellTextPaint && CellTextPaint(g, row, column, x, y);
    }
    virtual PictureQVR Event_GetCustomRowIcon(qint32 row)
    {
        return GetCustomRowIcon ? GetCustomRowIcon(row) : PictureQVR();
    }
    virtual bool Event_CompareRows(qint32 row1, qint32 row2, qint32 column, qint32 &result)
    {
        return CompareRows && CompareRows(row1, row2, column, result);
    }
    virtual bool Event_GetCustomCellWidth(qint32 row, qint32 column, qint32 &width)
    {
        return GetCustomCellWidth && GetCustomCellWidth(row, column, width);
    }
    virtual bool Event_CellClick(qint32 row, qint32 column, qint32 x, qint32 y)
    {
        return CellClick && CellClick(row, column, x, y);
    }
    virtual bool Event_MouseDown(qint32 x, qint32 y, qint32 xInColumn, qint32 row, qint32 column)
    {
        return MouseDown && MouseDown(x, y, xInColumn, row, column);
    }
    virtual bool Event_ConstructContextualMenu(QMenu &base, qint32 x, qint32 y)
    {
        return ConstructContextualMenu && ConstructContextualMenu(base, x, y);
    }
    virtual bool Event_HeaderPressed(qint32 column) { return HeaderPressed && HeaderPressed(column); }
    virtual bool Event_DragRow(QMimeData &drag, qint32 row) { return DragRow && DragRow(drag, row); }
    virtual bool Event_DragReorderRows(qint32 newPosition, qint32 parentRow)
    {
        return DragReorderRows && DragReorderRows(newPosition, parentRow);
    }
    virtual bool Event_MouseWheel(qint32 x, qint32 y, qint32 deltaX, qint32 deltaY)
    {
        return MouseWheel && MouseWheel(x, y, deltaX, deltaY);
    }

    bool cellBackgroundPaint(CellGraphics &g, qint32 row, qint32 column) override;
    bool cellTextPaint(CellGraphics &g, qint32 row, qint32 column, qint32 x, qint32 y) override;
    void change() override;
    void open() override;
    bool keyDown(const QString &key) override;
    void keyUp(const QString &key) override;
    bool mouseDown(qint32 x, qint32 y) override;
    void mouseUp(qint32 x, qint32 y) override;
    void mouseDrag(qint32 x, qint32 y) override;
    void mouseMove(qint32 x, qint32 y) override;
    void mouseEnter() override { MouseWithinBounds = true; }
    void mouseExit() override { MouseWithinBounds = false; }
    bool cellClick(qint32 row, qint32 column, qint32 x, qint32 y) override;
    void doubleClick() override;
    bool constructContextualMenu(QMenu &base, qint32 x, qint32 y) override;
    bool mouseWheel(qint32 x, qint32 y, qint32 deltaX, qint32 deltaY) override;
    void expandRow(qint32 row) override;
    void collapseRow(qint32 row) override;
    void cellAction(qint32 row, qint32 column) override { Event_CellAction(row, column); }
    bool compareRows(qint32 row1, qint32 row2, qint32 column, qint32 &result) override;
    void beginSort(qint32 column) override;
    void endSort() override { mSortKeys.clear(); }
    bool headerPressed(qint32 column) override { return Event_HeaderPressed(column); }
    bool dragRow(QMimeData &drag, qint32 row) override;
    bool dragReorderRows(qint32 newPosition, qint32 parentRow) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

    // Interaction state the painters read.
    qint32 MouseDownX = 0;
    qint32 MouseDownY = 0;
    bool CurrentlyPressingHeader = false;

private:
    // What the comparison of rows reads of one row: header or not, and,
    // compared by number, whether it is numeric and its number (worked out
    // at first need).
    struct SortKey
    {
        bool header = false;
        bool numeric = false;
        std::optional<double> number;
    };
    // The row's key while a sort runs (read once in beginSort), else made
    // into scratch.
    SortKey &sortKey(qint32 row, qint32 column, SortKey &scratch);
    double sortNumber(SortKey &key, qint32 row, qint32 column);

    SidebarListboxData &PrivateRowData(qint32 row);
    bool HandleKeyDownSearch(const QString &key);
    // A number held as one (not a text).
    static bool isNumberVariant(const QVariant &value);
    void Handle_DoubleClick();
    // Column resizing from the rows: the press that starts it, the drag.
    bool startColumnResize(qint32 x);
    void resizeColumn(qint32 x);
    // The header press ends: sorts by the pressed column.
    void endHeaderPress();
    SidebarListboxCellData &PrivateCellData(qint32 row, qint32 column);
    // Stores a new record in the row made last, its indent, then upkeep.
    void finishNewRow(std::unique_ptr<SidebarListboxData> record, qint32 indent, bool redraw);
    qint32 GetRowCellIndent(qint32 row, qint32 column);
    bool isPictureColumn(qint32 column) const;
    // The row counts as highlighted for its badge.
    bool highlighted(qint32 row);
    // Window active and list enabled; and with the focus.
    bool listActive() const { return Active(); }
    bool listFocused() const { return Active() && HasFocus; }

    void PaintCellText(CellGraphics &g, qint32 row, qint32 column);
    void PaintBackground_Default(CellGraphics &g, qint32 row, qint32 column);
    void PaintBackground_SourcesList(CellGraphics &g, qint32 row, qint32 column);
    void PaintBackground_Duranium(CellGraphics &g, qint32 row, qint32 column, bool pill);
    void PaintBackground_Dark(CellGraphics &g, qint32 row, qint32 column);
    void PaintBackground_Striped(CellGraphics &g, qint32 row, qint32 column, bool variant);
    void PaintGradient(CellGraphics &g, const QColor &lineColor, const QColor &topColor, const QColor &bottomColor);
    void paintBackground(CellGraphics &g, qint32 row, qint32 column);
    // The extras of a cell in range from x: check box, picture, badge; the
    // right reserve grows by the badge slot. Returns nothing; x moves.
    void paintExtras(CellGraphics &g, qint32 row, qint32 column, qint32 &x, qint32 &rightReserve);
    void paintBadge(CellGraphics &g, qint32 row, qint32 x, qint32 &rightReserve);
    // The in-list header cell of the dark and striped styles: pressed, that
    // is held down in this cell at (x, y).
    bool headerPressed(qint32 row, qint32 column, qint32 x, qint32 y) const;

    qint32 mBackgroundStyle = 0;
    bool mHasRightBorder = false;
    bool mColumnsResizableFromRows = false;
    bool mShowGridLines = false;
    QString mCellTextFont;
    qint32 mCellTextSize = 0;
    qint32 mDragHighlightRow = -1;
    qint32 mLastListIndex = -1;
    std::vector<SortKey> mSortKeys;
    QColor TextShadowColor = QColor(0, 0, 0);
    bool TextShadowEnabled = false;
    QColor OddRowColor;
    QColor EvenRowColor;
    QString mCurrentAppleTheme;
    qint32 LastCustomHeaderRowDrawnAs = -1;
    qint32 LastCellClickRow = 0;
    qint32 LastCellClickColumn = 0;
    QString LastKeyPressed;
    double LastKeyPressedAt = 0;
    bool CurrentlyResizingColumn = false;
    qint32 ColumnDownNum = 0;
    qint32 ColumnDownLocalStart = 0;
    qint32 ColumnDownDistToEnd = 0;
};

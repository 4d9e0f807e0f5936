/*
 * Drives the sidebar list through keys, clicks, drags, wheel events and direct calls, then checks
 * selection, scrolling, sorting, type-ahead, column widths, cell editing, drags and reordering.
 * Each test starts from the fixture's shown list of 10 visible rows of 18 pixels. Helpers turn a
 * row number into a viewport point, send mouse moves with buttons held, and count Change signals.
 * Tests that depend on timing give Ticks a lambda over a local counter, so typed keys get exact
 * gaps; TearDown clears that clock before the list goes away.
 */
#include "tests/kit/sidebar/ListFixture.h"

#include "kit/Ticks.h"
#include "kit/listbox/ListWheel.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QWheelEvent>

#include <stdexcept>

class SidebarListboxInput : public ListFixture
{
protected:
    void TearDown() override
    {
        // Clears any clock a test set, before the list is torn down, so nothing later calls a
        // lambda that captured a finished test's local.
        Ticks::SetClock(nullptr);
        ListFixture::TearDown();
    }

    // Rows "row 0" ... with the given ones made header rows.
    void addRows(int n, std::initializer_list<int> headers = {})
    {
        // The base adds the plain rows with tags equal to their numbers; the given rows are then
        // marked as headers.
        ListFixture::addRows(n);
        for (int header : headers)
            list->SetRowIsHeader(header, true);
    }

    // Gives the vertical middle of a row relative to the top visible row: row 5 with top row 3 is
    // at (5 - 3) * 18 + 9 = 45.
    QPoint rowPoint(int row, int x = 100) const { return QPoint(x, (row - list->ScrollPosition()) * RowHeight + 9); }

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(list, key, modifiers); }

    void click(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(list->viewport(), button, modifiers, at);
    }

    // A move with the left button held, as a drag sends it, or with none.
    void dragTo(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButtons held = Qt::LeftButton)
    {
        // The moving button is NoButton and the held ones are passed separately, which is how a
        // move during a drag arrives; with held NoButton it is a plain hover.
        QMouseEvent move(QEvent::MouseMove, at, list->viewport()->mapToGlobal(at), Qt::NoButton, held, modifiers);
        QApplication::sendEvent(list->viewport(), &move);
    }

    QList<int> selectedRows() const
    {
        QList<int> rows;
        for (int row = 0; row < list->ListCount(); ++row) {
            if (list->Selected(row))
                rows << row;
        }
        return rows;
    }

    int countChanges()
    {
        // Connect once per test; LastListIndex is read while Change runs, so it shows the value
        // the signal's handlers see.
        QObject::connect(list, &SidebarListbox::Change, [this] {
            ++changes;
            lastListIndexSeen = list->LastListIndex();
        });
        return 0;
    }

    int changes = 0;
    // Starts at -2, a value the list never reports, so seeing -1 proves the handler ran.
    int lastListIndexSeen = -2;
};

TEST_F(SidebarListboxInput, ArrowKeysStepOverHeaderRows)
{
    // Header rows at 0 and 3.
    addRows(10, {0, 3});
    int paneKeys = 0;
    // The pane's key hook only counts; returning false leaves the key to the list.
    list->KeyDown = [&](const QString &) {
        ++paneKeys;
        return false;
    };
    list->setFocus();
    key(Qt::Key_Down);
    key(Qt::Key_Up);
    EXPECT_EQ(list->ListIndex(), -1) << "nothing selected: nothing moves";
    EXPECT_EQ(paneKeys, 0) << "used, not passed on";
    list->SetListIndex(4);
    key(Qt::Key_Up);
    // Up from 4 steps over header row 3 to row 2, and Down comes back over it to 4.
    EXPECT_EQ(list->ListIndex(), 2);
    key(Qt::Key_Down);
    EXPECT_EQ(list->ListIndex(), 4);
    list->SetListIndex(1);
    key(Qt::Key_Up);
    EXPECT_EQ(list->ListIndex(), 1) << "only a header row above";
    EXPECT_EQ(paneKeys, 0);

    list->SetListIndex(-1);
    key(Qt::Key_Right);
    key(Qt::Key_Left);
    // Left and right with nothing selected are passed on to the pane.
    EXPECT_EQ(paneKeys, 2) << "left and right with nothing selected reach the pane";
}

TEST_F(SidebarListboxInput, ShiftArrowsExtendTheSelection)
{
    addRows(30);
    list->SetSelectionType(1);
    list->setFocus();
    const auto selectFiveToSeven = [&] {
        list->SetScrollPosition(3);
        list->SetListIndex(5);
        list->SetSelected(6, true);
        list->SetSelected(7, true);
    };
    selectFiveToSeven();
    // Shift-Up from the block 5..7 adds the row above it, 4.
    key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(selectedRows(), (QList<int>{4, 5, 6, 7}));
    selectFiveToSeven();
    list->SetSelected(4, false);
    key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(selectedRows(), (QList<int>{5, 6, 7, 8}));
    // Shift-Down adds row 8 and places it as the bottom visible row: 8 - 10 + 1 = -1, raised to 0.
    EXPECT_EQ(list->ScrollPosition(), 0) << "8 - 10 + 1, kept within the rows";
    list->SetListIndex(15);
    list->SetScrollPosition(12);
    list->SetSelected(16, true);
    list->SetSelected(17, true);
    key(Qt::Key_Down, Qt::ShiftModifier);
    // With 15..17 selected, Shift-Down adds 18 and the top row becomes 18 - 10 + 1 = 9.
    EXPECT_EQ(list->ScrollPosition(), 18 - VisibleRows + 1);
}

TEST_F(SidebarListboxInput, UpUnderTheFloatingHeaderScrollsOneRow)
{
    addRows(30);
    // Row 0 becomes the floating header over the whole list, covering the top visible row.
    list->SetActualRowIsEntireListHeaderQVR(0, true);
    list->SetRowIsHeader(0, true);
    list->SetScrollPosition(5);
    list->SetListIndex(6);
    list->setFocus();
    key(Qt::Key_Up);
    EXPECT_EQ(list->ListIndex(), 5);
    // Moving up to row 5 scrolls one row, to 4, so row 5 is not hidden under the floating header.
    EXPECT_EQ(list->ScrollPosition(), 4);
}

// A row selected by the arrow keys, by type-ahead or by code (a pane
// selecting its record again after a load) comes into view, the list
// scrolling no further than it must; the top row stays within 0 ...
// ListCount - VisibleRows.
TEST_F(SidebarListboxInput, TheSelectedRowComesIntoView)
{
    qint64 now = 1000;
    // The clock returns the local now, so each keystroke's gap is set by hand.
    Ticks::SetClock([&] { return now; });
    addRows(50);
    list->SearchOnKeydown = true;
    list->setFocus();
    const auto inView = [&](int row) {
        return list->ScrollPosition() <= row && row < list->ScrollPosition() + VisibleRows;
    };
    list->SetListIndex(0);
    for (int i = 0; i < 25; ++i)
        key(Qt::Key_Down);
    ASSERT_EQ(list->ListIndex(), 25);
    EXPECT_TRUE(inView(25)) << "top row " << list->ScrollPosition();
    // Going down scrolls only as far as needed, leaving 25 as the bottom row: 25 - 10 + 1 = 16.
    EXPECT_EQ(list->ScrollPosition(), 25 - VisibleRows + 1);
    for (int i = 0; i < 20; ++i)
        key(Qt::Key_Up);
    ASSERT_EQ(list->ListIndex(), 5);
    // Going back up to 5 scrolls so that 5 becomes the top row.
    EXPECT_EQ(list->ScrollPosition(), 5);

    for (const QChar c : QStringLiteral("row 45")) {
        // 10 ticks between keys keeps the typed letters one search, "row 45".
        now += 10;
        QTest::keyClick(list, c.toLatin1());
    }
    ASSERT_EQ(list->ListIndex(), 45);
    EXPECT_TRUE(inView(45)) << "top row " << list->ScrollPosition();
    EXPECT_EQ(list->ScrollPosition(), 45 - VisibleRows + 1);

    // Loaded again, the list starts at the top; the record chosen before is
    // selected again by its tag.
    list->DeleteAllRows();
    addRows(50);
    // 38 is looked up as a tag, and the rows' tags equal their numbers, so row 38 is selected and
    // scrolled into view.
    list->SetListboxSelection(38, QVariant(), -1);
    ASSERT_EQ(list->ListIndex(), 38);
    EXPECT_TRUE(inView(38)) << "top row " << list->ScrollPosition();
}

TEST_F(SidebarListboxInput, ChangeNeverLeavesAHeaderRowSelected)
{
    addRows(6, {2});
    list->SetSelectionType(1);
    countChanges();
    // A header row clicked alone still sends one Change but leaves nothing selected.
    click(rowPoint(2));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(list->ListIndex(), -1) << "a header row clicked alone";

    click(rowPoint(1));
    ASSERT_EQ(changes, 2);
    EXPECT_EQ(lastListIndexSeen, -1) << "LastListIndex during Change is the previous row";
    // Shift-click from row 1 to row 3 covers the header at 2, which is left out, and sends a
    // single Change.
    click(rowPoint(3), Qt::ShiftModifier);
    EXPECT_EQ(changes, 3) << "one Change for header and two rows";
    EXPECT_EQ(selectedRows(), (QList<int>{1, 3}));
    EXPECT_EQ(lastListIndexSeen, 1);
    EXPECT_EQ(list->LastListIndex(), 1);

    // Row 8 is below the six rows, so the press is on empty space.
    click(rowPoint(8));
    EXPECT_EQ(list->ListIndex(), -1) << "a press below the rows clears";
    list->SetRequiresSelection(true);
    list->SetListIndex(4);
    click(rowPoint(8));
    // With a selection required, a press on empty space keeps row 4.
    EXPECT_EQ(list->ListIndex(), 4);
    click(rowPoint(5), Qt::ControlModifier);
    EXPECT_EQ(selectedRows(), (QList<int>{4, 5})) << "Control toggles";
}

TEST_F(SidebarListboxInput, CheckBoxClicksToggleWithoutSelecting)
{
    addRows(3);
    // A check box in row 1, column 0.
    list->SetCellHasCheckBoxQVR(1, 0, true);
    list->SetListIndex(0);
    QSignalSpy actions(list, &SidebarListbox::CellAction);
    int cellClicks = 0;
    list->CellClick = [&](qint32, qint32, qint32, qint32) {
        ++cellClicks;
        return false;
    };
    const int box = BundlePictures::picture(QStringLiteral("imgDarkCheckboxCheckedNormal")).width();
    const int right = list->AbsoluteCellIndentQVR(1, 0) + box;
    // The box's hit area reaches 4 pixels past its picture's right edge: this click toggles the
    // box, sends CellAction, and neither selects nor calls CellClick.
    click(rowPoint(1, right + 4));
    EXPECT_TRUE(list->CellCheck(1, 0));
    EXPECT_EQ(actions.count(), 1);
    EXPECT_EQ(list->ListIndex(), 0) << "the selection stays";
    EXPECT_EQ(cellClicks, 0);
    // One pixel further is an ordinary cell click: the box stays checked, CellClick runs and row 1
    // is selected.
    click(rowPoint(1, right + 5));
    EXPECT_TRUE(list->CellCheck(1, 0));
    EXPECT_EQ(actions.count(), 1);
    EXPECT_EQ(cellClicks, 1);
    EXPECT_EQ(list->ListIndex(), 1);
}

TEST_F(SidebarListboxInput, InListHeaderPressesSortAndOpenTheContextMenu)
{
    list->SetColumnCount(2);
    list->SetColumnWidth(0, 100);
    const QStringList names = {"pear", "apple", "fig"};
    for (const QString &name : names) {
        // Each row's tag is its name and column 1 holds the name's length.
        list->AddRowSmartQVR(name, false, name, PictureQVR(), 0);
        list->SetCell(list->LastIndex(), 1, QString::number(name.size()));
    }
    // Inserted at row 0 with the last argument true, as the in-list header that sorting keeps
    // first.
    list->InsertRowSmartQVR(0, QStringLiteral("Name"), true, QVariant(), PictureQVR(), 0, true);
    list->SetBackgroundStyle(1);
    int menus = 0;
    list->ConstructContextualMenu = [&](QMenu &base, qint32, qint32) {
        // The pane's menu hook receives an empty base menu; returning false counts it without
        // claiming it.
        EXPECT_TRUE(base.isEmpty());
        ++menus;
        return false;
    };
    QList<int> headers;
    list->HeaderPressed = [&](qint32 column) {
        headers << column;
        return false;
    };
    // A right click on the in-list header opens the menu without selecting a row.
    click(QPoint(50, 9), Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(list->ListIndex(), -1);

    // Held: the pressed colours of the press position's cell.
    QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 9));
    EXPECT_EQ(at(shot(), 50, 0), QColor(0xD9D9D9));
    EXPECT_EQ(at(shot(), 150, 0), QColor(0xFFFFFF));
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 9));
    // Released over column 1, yet column 0 is reported and sorted, because the press position
    // decides.
    EXPECT_EQ(headers, QList<int>{0});
    EXPECT_EQ(list->SortedColumn(), 0);
    EXPECT_EQ(at(shot(), 50, 0), QColor(0x7CA2E2)) << "sorted, no longer pressed";
    EXPECT_EQ(list->ListIndex(), -1);
    list->Sort();
    // Ascending sort moves the three rows and keeps the header row at 0.
    EXPECT_EQ((QStringList{list->Cell(0, 0), list->Cell(1, 0), list->Cell(2, 0), list->Cell(3, 0)}),
              (QStringList{"Name", "apple", "fig", "pear"}));
    // A second click on the same heading flips the direction to -1.
    click(QPoint(50, 9));
    EXPECT_EQ(list->ColumnSortDirection(0), -1);
    EXPECT_EQ((QStringList{list->Cell(0, 0), list->Cell(1, 0), list->Cell(2, 0), list->Cell(3, 0)}),
              (QStringList{"Name", "pear", "fig", "apple"}))
        << "a second click reverses, the header stays first";
    EXPECT_EQ(list->RowTag(1), QVariant("pear")) << "records move with their rows";

    // The dark style takes the pointer's position.
    list->SetBackgroundStyle(3);
    QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 9));
    // Pressed at x 150, the dark style paints the pressed cell in its pressed colour.
    EXPECT_EQ(at(shot(), 150, 0), QColor(0x272727));
    dragTo(QPoint(50, 9));
    EXPECT_EQ(at(shot(), 150, 0), QColor(0x3A3A3A)) << "the pointer left the cell";
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 9));
    // The release at x 50 still sorts column 1, where the press was.
    EXPECT_EQ(list->SortedColumn(), 1) << "the release place is not looked at";
}

TEST_F(SidebarListboxInput, DraggingOverRowsMovesTheSelection)
{
    // Header row at 4.
    addRows(8, {4});
    list->SetSelectionType(1);
    QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, rowPoint(2));
    dragTo(rowPoint(5));
    // Dragging moves a single selection from the pressed row to the row under the pointer.
    EXPECT_EQ(selectedRows(), QList<int>{5});
    dragTo(rowPoint(4));
    // Over the header row the selection stays where it was.
    EXPECT_EQ(selectedRows(), QList<int>{5}) << "a header row changes nothing";
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, rowPoint(4));

    list->SetListIndex(-1);
    // The hook claims every press by returning true.
    list->MouseDown = [](qint32, qint32, qint32, qint32, qint32) { return true; };
    QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::ShiftModifier, rowPoint(3));
    EXPECT_EQ(list->ListIndex(), -1) << "the pane took the press";
    dragTo(rowPoint(6), Qt::ShiftModifier);
    // The press was claimed, so there is no anchor; the Shift drag selects from row 0 to 6 and
    // leaves out header row 4.
    EXPECT_EQ(selectedRows(), (QList<int>{0, 1, 2, 3, 5, 6})) << "from row 0, headers left out";
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, rowPoint(6));
}

TEST_F(SidebarListboxInput, DoubleClickTogglesFoldersAndEditsCells)
{
    list->SetHierarchical(true);
    list->AddFolderSmartQVR(QStringLiteral("Folder"), false, QVariant(), PictureQVR(), 0);
    list->AddRow({QStringLiteral("after")});
    // The handler adds the children while the folder expands; they land after the folder and
    // before "after".
    QObject::connect(list, &SidebarListbox::ExpandRow, [this](qint32) {
        list->AddRow({QStringLiteral("child 1")});
        list->AddRow({QStringLiteral("child 2")});
    });
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rowPoint(0));
    ASSERT_EQ(list->ListCount(), 4);
    EXPECT_EQ(list->Cell(1, 0), "child 1");
    EXPECT_EQ(list->Cell(3, 0), "after");
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rowPoint(0));
    // A second double click collapses the folder and removes its children.
    EXPECT_EQ(list->ListCount(), 2);

    // Row 1 is "after" again once the folder is collapsed.
    list->SetCellType(1, 0, Listbox::TypeEditable);
    QSignalSpy changes(list, &Listbox::CellTextChange);
    QSignalSpy actions(list, &SidebarListbox::CellAction);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rowPoint(1));
    auto *editor = qobject_cast<QLineEdit *>(list->ActiveCellEditor());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "new");
    // Every keystroke writes through to the cell, so three typed letters give at least three
    // CellTextChange signals.
    EXPECT_EQ(list->Cell(1, 0), "new") << "written before editing ends";
    EXPECT_GE(changes.count(), 3);
    EXPECT_EQ(actions.count(), 0);
    // Return ends editing and sends the only CellAction.
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(list->ActiveCellEditor(), nullptr);
    EXPECT_EQ(actions.count(), 1);

    list->EditCell(1, 0);
    editor = qobject_cast<QLineEdit *>(list->ActiveCellEditor());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "xyz");
    QTest::keyClick(editor, Qt::Key_Escape);
    // Escape ends editing and puts back the text the cell had when editing began.
    EXPECT_EQ(list->Cell(1, 0), "new") << "Escape puts the text back";
    list->EditCell(0, 0);
    EXPECT_EQ(list->ActiveCellEditor(), nullptr) << "a plain cell opens nothing";
}

TEST_F(SidebarListboxInput, SelectionByTagAndColumnsByPoint)
{
    // Tags 0..4, with row 3 a header.
    addRows(5, {3});
    // No row has tag 7; the second value "2" matches tag 2 as a number, selecting row 2.
    list->SetListboxSelection(7, QStringLiteral("2"), 0);
    EXPECT_EQ(list->ListIndex(), 2) << "the secondary tag, equal as a number";
    list->SetListboxSelection(7, 8, 3);
    // A fallback that names a header row is refused, and the old selection stays.
    EXPECT_EQ(list->ListIndex(), 2) << "a header fallback changes nothing";
    list->SetListboxSelection(7, 8, -1);
    // A fallback of -1 clears the selection.
    EXPECT_EQ(list->ListIndex(), -1);
    list->SetSelectionType(1);
    list->SetSelected(2, true);
    list->SetSelected(4, true);
    // The selection end is the highest selected row, 4.
    EXPECT_EQ(list->SelEndIndex(), 4);

    list->SetColumnCount(2);
    list->SetColumnWidth(0, 100);
    list->SetColumnWidth(1, 300);
    // Scrolled 30 pixels, column 0 (0..100) shows over x 0..70 and column 1 (100..400) over
    // 71..370; past that there is no column, so -1.
    list->SetScrollPositionX(30);
    ASSERT_EQ(list->ScrollPositionX(), 30);
    for (const auto &[x, column] : {std::pair{0, 0}, {70, 0}, {71, 1}, {370, 1}, {371, -1}})
        EXPECT_EQ(list->ColumnFromXY(x, 0, false), column) << x;
}

TEST_F(SidebarListboxInput, TypeAheadTiming)
{
    qint64 now = 1000;
    // The clock returns the local now, so each case sets the exact gap between its two keys.
    Ticks::SetClock([&] { return now; });
    struct Case
    {
        const char *keys;
        int ticks; // between the two keys
        int selected;
    };
    // Rows: "Apples" (a header), "bob", "BOOKS", "ab", "aa", "c".
    const Case cases[] = {
        {"aa", 19, 3}, {"aa", 20, 4}, {"aA", 19, 3}, {"bo", 59, 1}, {"bo", 60, -1}, {"bc", 61, 5}, {"bO", 30, 1},
    };
    for (const Case &c : cases) {
        // A new list for each case, so no search text carries over.
        makeList();
        list->SearchOnKeydown = true;
        list->AddRowSmartQVR(QStringLiteral("Apples"), true, QVariant(), PictureQVR(), 0);
        for (const char *text : {"bob", "BOOKS", "ab", "aa", "c"})
            list->AddRow({QString::fromLatin1(text)});
        list->setFocus();
        // A long gap before the first key so it always starts a new search.
        now += 1000;
        QTest::keyClick(list, c.keys[0]);
        now += c.ticks;
        QTest::keyClick(list, c.keys[1]);
        EXPECT_EQ(list->ListIndex(), c.selected) << c.keys << " " << c.ticks;
    }
}

TEST_F(SidebarListboxInput, TypeAheadColumnsAndIgnoredKeys)
{
    qint64 now = 1000;
    Ticks::SetClock([&] { return now; });
    list->SearchOnKeydown = true;
    list->SetColumnCount(2);
    // Rows 0..2 in two columns; only row 1's second column holds "zeta".
    addRows(3);
    list->SetCell(1, 1, QStringLiteral("zeta"));
    list->setFocus();
    QTest::keyClick(list, 'z');
    EXPECT_EQ(list->ListIndex(), -1) << "column 0 is searched";
    // 100 ticks between keys, here and below, make each key a new search.
    list->DefaultSearchColumn = 5;
    now += 100;
    QTest::keyClick(list, 'z');
    // Column 5 does not exist, so the search uses the last column, 1.
    EXPECT_EQ(list->ListIndex(), 1) << "clamped to the last column";
    list->DefaultSearchColumn = 0;
    list->SetSortedColumn(1);
    now += 100;
    list->SetListIndex(0);
    QTest::keyClick(list, 'z');
    // A sorted column is searched in place of DefaultSearchColumn.
    EXPECT_EQ(list->ListIndex(), 1) << "the sorted column";
    now += 100;
    QTest::keyClick(list, 'q', Qt::ControlModifier);
    QTest::keyClick(list, Qt::Key_Backspace);
    QTest::keyClick(list, Qt::Key_Return);
    // Control-q, Backspace and Return start no search and keep row 1.
    EXPECT_EQ(list->ListIndex(), 1) << "modifiers and control keys are no search";
    list->SetRequiresSelection(true);
    now += 100;
    QTest::keyClick(list, 'q');
    EXPECT_EQ(list->ListIndex(), 1) << "no match keeps a required selection";
    list->SetRequiresSelection(false);
    now += 100;
    QTest::keyClick(list, 'q');
    EXPECT_EQ(list->ListIndex(), -1);
}

TEST_F(SidebarListboxInput, ColumnsAndTheirWidths)
{
    // Zero columns is refused with out_of_range.
    EXPECT_THROW(list->SetColumnCount(0), std::out_of_range);
    list->SetColumnCount(4);
    list->SetSortedColumn(3);
    list->SetColumnCount(2);
    // Reducing the columns to 2 drops the sorted column 3, so sorting and the heading index go
    // back to -1.
    EXPECT_EQ(list->SortedColumn(), -1);
    EXPECT_EQ(list->HeadingIndex(), -1);
    list->SetSortedColumn(7);
    // A sort column past the column count is ignored.
    EXPECT_EQ(list->SortedColumn(), -1);

    // Fitting: empty list, check-box cells, bounds, hierarchy, custom width.
    list->SetCellTextFont(ControlFont::System);
    for (int c = 0; c < 2; ++c)
        list->SetColumnWidth(c, 10);
    list->AdjustColumnWidths();
    // Even empty, each column is fitted to 16, not left at 10, and the widths come back as
    // comma-separated text.
    EXPECT_EQ(list->ColumnWidths(), "16,16") << "an empty list with empty headings";
    list->AddRow({"text", "text"});
    list->AddRow({"", ""});
    list->SetCellType(1, 1, Listbox::TypeCheckBox);
    list->SetCell(1, 1, "text");
    list->AdjustColumnWidths();
    // Both columns hold "text", but the check-box cell is fitted 16 pixels wider.
    EXPECT_EQ(list->ColumnWidth(1) - list->ColumnWidth(0), 16) << "a check-box cell counts 16 more";
    list->SetColumnMaxWidth(0, 50);
    list->SetColumnMinWidth(0, 80);
    list->AdjustColumnWidths();
    // A minimum of 80 above a maximum of 50: the minimum wins.
    EXPECT_EQ(list->ColumnWidth(0), 80);
    list->SetHierarchical(true);
    list->AdjustColumnWidths();
    // Hierarchy adds 13 to the first column: 80 becomes 93.
    EXPECT_EQ(list->ColumnWidth(0), 93);
    list->SetHierarchical(false);
    // The hook gives row 0, column 1 a width of 300 and leaves every other cell to the list by
    // returning false.
    list->GetCustomCellWidth = [](qint32 row, qint32 column, qint32 &width) {
        if (row != 0 || column != 1)
            return false;
        width = 300;
        return true;
    };
    list->AdjustColumnWidths();
    // The custom width 300 is fitted as 304.
    EXPECT_EQ(list->ColumnWidth(1), 304);
    EXPECT_EQ(list->GetActualColumnWidths(100), QStringLiteral("100,304"));
}

TEST_F(SidebarListboxInput, ResizingColumnsFromTheRows)
{
    list->SetColumnCount(2);
    // The right edge of column 0 is at x 100, and it may not shrink below 40.
    list->SetColumnWidth(0, 100);
    list->SetColumnMinWidth(0, 40);
    list->SetColumnsResizable(true);
    list->SetColumnsResizableFromRows(true);
    addRows(3);
    dragTo(rowPoint(0, 97), Qt::NoModifier, Qt::NoButton);
    // At x 97 the pointer is 3 pixels from the edge and outside the resize area; at 98 it is
    // inside.
    EXPECT_NE(list->viewport()->cursor().shape(), Qt::SplitHCursor) << "3 pixels from the edge";
    dragTo(rowPoint(0, 98), Qt::NoModifier, Qt::NoButton);
    EXPECT_EQ(list->viewport()->cursor().shape(), Qt::SplitHCursor);
    QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, rowPoint(0, 98));
    EXPECT_EQ(list->ListIndex(), -1) << "the press resizes, it does not select";
    dragTo(rowPoint(0, 148));
    // Dragging from 98 to 148 adds 50: 100 becomes 150.
    EXPECT_EQ(list->ColumnWidth(0), 150);
    dragTo(rowPoint(0, 10));
    // Dragging to x 10 would give 10; the width stops at the minimum, 40.
    EXPECT_EQ(list->ColumnWidth(0), 40) << "not below the minimum";
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, rowPoint(0, 10));
    list->SetColumnUserResizable(0, false);
    QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, rowPoint(1, 39));
    // With the column not resizable by the user, a press at its edge (now x 40) selects row 1.
    EXPECT_EQ(list->ListIndex(), 1) << "a column the user may not resize lets the press through";
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, rowPoint(1, 39));
}

TEST_F(SidebarListboxInput, SortingMixedValuesNeverReliesOnAStrictOrder)
{
    list->SetColumnCount(1);
    // A fixed seed gives the same 10000 rows on every run.
    QRandomGenerator random(7);
    list->InsertRowSmartQVR(0, QStringLiteral("Header"), false, QVariant(), PictureQVR(), 0, true);
    for (int i = 0; i < 10000; ++i) {
        const quint32 n = random.bounded(1000u);
        // About a third of the rows are words like "word12" and the rest are plain numbers, so
        // sorting compares words against numbers.
        list->AddRow({n % 3 == 0 ? QStringLiteral("word%1").arg(n) : QString::number(n)});
    }
    list->SetSortedColumn(0);
    for (int direction : {1, -1}) {
        list->SetColumnSortDirection(0, direction);
        list->Sort();
        // Sorting either way keeps the header row first and loses no row.
        EXPECT_EQ(list->Cell(0, 0), "Header") << direction;
        EXPECT_EQ(list->ListCount(), 10001);
    }

    makeList();
    for (const char *text : {"10", "9", "100", "apple", "5"})
        list->AddRow({QString::fromLatin1(text)});
    list->SetSortedColumn(0);
    list->Sort();
    QStringList sorted;
    for (int row = 0; row < list->ListCount(); ++row)
        sorted << list->Cell(row, 0);
    // Texts sort before numbers, and numbers by value: 5, 9, 10, 100 rather than "10" before "9".
    EXPECT_EQ(sorted, (QStringList{"apple", "5", "9", "10", "100"}));
}

// Texts that read whole as numbers sort by their value however they are
// written; texts that only begin like one sort as texts, and so do letters
// of either case.
TEST_F(SidebarListboxInput, NumbersSortByValueAndTextsWithoutRegardToCase)
{
    const struct
    {
        QStringList rows, sorted;
    } cases[] = {
        {{"10", " 2", "+3", ".5", "-1"}, {"-1", ".5", " 2", "+3", "10"}},
        {{"b", "B", "\u00c4", "a", "\u00e4"}, {"a", "b", "B", "\u00c4", "\u00e4"}},
        {{"beta 2", "Alpha 10", "alpha 9"}, {"Alpha 10", "alpha 9", "beta 2"}},
    };
    for (const auto &[rows, sorted] : cases) {
        makeList();
        for (const QString &text : rows)
            list->AddRow({text});
        list->SetSortedColumn(0);
        list->Sort();
        QStringList result;
        for (int row = 0; row < list->ListCount(); ++row)
            result << list->Cell(row, 0);
        EXPECT_EQ(result, sorted);
    }
}

TEST_F(SidebarListboxInput, WheelScrollsRowsAndPixels)
{
    // One notch and its parts, pixel deltas adding up.
    QPoint remainder;
    // Arguments are angle delta, pixel delta, row height 18, 3 lines a notch, and the carried
    // remainder. One notch down gives 3 rows forward.
    EXPECT_EQ(ListWheel::Steps({0, -120}, {}, 18, 3, remainder), QPoint(0, 3));
    EXPECT_EQ(ListWheel::Steps({0, 60}, {}, 18, 3, remainder), QPoint(0, 0));
    // Half a notch gives nothing and is kept in the remainder; the second half completes the
    // notch: 3 rows back.
    EXPECT_EQ(ListWheel::Steps({0, 60}, {}, 18, 3, remainder), QPoint(0, -3));
    // Two notches across give 40 horizontally.
    EXPECT_EQ(ListWheel::Steps({-240, 0}, {}, 18, 3, remainder), QPoint(40, 0));
    remainder = {};
    EXPECT_EQ(ListWheel::Steps({}, {0, -10}, 18, 3, remainder), QPoint(0, 0));
    // 10 pixels is less than the 18-pixel row; with the next 10 the sum, 20, passes a row, giving
    // 1 row and leaving 2 over.
    EXPECT_EQ(ListWheel::Steps({}, {0, -10}, 18, 3, remainder), QPoint(0, 1));

    // Twenty rows visible, so the top row can be at most 50 - 20 = 30.
    window->resize(Width, 20 * RowHeight);
    list->resize(Width, 20 * RowHeight);
    addRows(50);
    list->SetColumnCount(2);
    list->SetColumnWidth(0, 150);
    list->SetColumnWidth(1, 150);
    list->SetScrollPosition(29);
    const auto wheel = [&](QPoint angle) {
        QWheelEvent event(QPointF(50, 50), list->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), angle,
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(list->viewport(), &event);
    };
    QApplication::setWheelScrollLines(3);
    wheel({0, -120});
    // 29 plus a notch of 3 would be 32; the top row stops at 30.
    EXPECT_EQ(list->ScrollPosition(), 30) << "stops at 50 - 20";
    list->SetScrollPositionX(80);
    wheel({-240, 0});
    // Two columns of 150 in a 200-wide list can scroll at most 100: 80 + 40 stops at 100.
    EXPECT_EQ(list->ScrollPositionX(), 100);
    list->SetScrollPositionX(10);
    wheel({240, 0});
    // 10 - 40 stops at 0.
    EXPECT_EQ(list->ScrollPositionX(), 0);
    // The hook claims every wheel event by returning true.
    list->MouseWheel = [](qint32, qint32, qint32, qint32) { return true; };
    wheel({0, 120});
    EXPECT_EQ(list->ScrollPosition(), 30) << "the pane scrolled";
}

namespace {

// Keeps the text of each drag instead of running it.
class DragRecordingList : public SidebarListbox
{
public:
    using SidebarListbox::SidebarListbox;
    // The text of each drag, in order.
    QStringList drags;

protected:
    void execDrag(QMimeData *data) override
    {
        drags << data->text();
        // The override deletes the data it receives, so it takes over the data the list passes.
        delete data;
    }
};

} // namespace

TEST_F(SidebarListboxInput, DraggedRowsGoOutAsText)
{
    // A second list on the same window and at the same place, built to record drags.
    auto *dragging = new DragRecordingList(window);
    dragging->setGeometry(list->geometry());
    dragging->SetRowHeight(RowHeight);
    dragging->show();
    dragging->SetColumnCount(2);
    dragging->SetHeading(0, "Name");
    dragging->SetHeading(1, "Kind");
    for (const char *name : {"a1", "a2", "a3"})
        dragging->AddRow({QString::fromLatin1(name), QString::fromLatin1(name).replace('a', 'b')});
    dragging->EnableDrag = true;
    dragging->SetSelectionType(1);
    dragging->SetSelected(0, true);
    dragging->SetSelected(2, true);
    QWidget *viewport = dragging->viewport();
    // Each drag presses on a row, moves 30 pixels down with the left button held and releases.
    const auto dragFrom = [&](int row) {
        const QPoint start(50, row * RowHeight + 9);
        const QPoint end = start + QPoint(0, 30);
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, start);
        QMouseEvent move(QEvent::MouseMove, end, viewport->mapToGlobal(end), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, end);
    };
    dragFrom(2);
    ASSERT_EQ(dragging->drags.size(), 1);
    // Only rows 0 and 2 are selected: columns joined by tabs, rows by newlines.
    EXPECT_EQ(dragging->drags.at(0), "a1\tb1\na3\tb3") << "the selected rows, no heading line";
    EXPECT_EQ(dragging->SelCount(), 2) << "the drag kept the selection";

    dragging->SetHasHeading(true);
    dragFrom(0);
    // A heading is on, but not every row is selected, so still no heading line.
    EXPECT_EQ(dragging->drags.at(1), "a1\tb1\na3\tb3") << "not every row selected";
    dragging->SetSelected(1, true);
    dragFrom(1);
    // With all three rows selected the heading line comes first.
    EXPECT_EQ(dragging->drags.at(2), "Name\tKind\na1\tb1\na2\tb2\na3\tb3") << "every row: the heading line first";

    // A press on a selected row that does not drag selects it alone.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(50, RowHeight + 9));
    // A click on a selected row without moving selects it alone.
    EXPECT_EQ(dragging->SelCount(), 1);
    EXPECT_TRUE(dragging->Selected(1));
    dragging->EnableDrag = false;
    dragFrom(1);
    // With EnableDrag off the same movement records no drag.
    EXPECT_EQ(dragging->drags.size(), 3) << "no drag with EnableDrag off";
}

TEST_F(SidebarListboxInput, ReorderingStopsAtHeaderRows)
{
    // Header row at 4.
    addRows(7, {4});
    list->EnableDragReorder = true;
    QList<std::pair<int, int>> reorders;
    const auto reorder = [&](int from, int to) {
        list->SetListIndex(from);
        QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, rowPoint(from));
        // Dropped 2 pixels into the target row, near its top.
        const QPoint drop(100, to * RowHeight + 2);
        QMouseEvent move(QEvent::MouseMove, drop, list->viewport()->mapToGlobal(drop), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &move);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, drop);
    };
    const auto texts = [&] {
        QStringList all;
        for (int row = 0; row < list->ListCount(); ++row)
            all << list->Cell(row, 0);
        return all.join(',');
    };
    const QString before = texts();
    reorder(2, 5);
    // Rows may not move across the header row.
    EXPECT_EQ(texts(), before) << "across the header row: refused";
    reorder(5, 4);
    EXPECT_EQ(texts(), before) << "onto the header row: refused";
    reorder(1, 3);
    // Row 1 dropped near the top of row 3 lands before it: "row 2" takes the place of "row 1".
    EXPECT_EQ(texts(), "row 0,row 2,row 1,row 3,row 4,row 5,row 6") << "no handler: the list moves the row";
    // The handler gets the drop position and the parent, -1 in a flat list; returning true means
    // the list moves nothing itself.
    list->DragReorderRows = [&](qint32 position, qint32 parent) {
        reorders << std::pair(position, parent);
        return true;
    };
    reorder(0, 2);
    // Dropped near the top of row 2, the position reported is 2.
    EXPECT_EQ(reorders, (QList<std::pair<int, int>>{{2, -1}}));
    EXPECT_EQ(texts(), "row 0,row 2,row 1,row 3,row 4,row 5,row 6") << "the handler took the move";
}

TEST_F(SidebarListboxInput, HeadingRowAndFolderTriangles)
{
    // Made without showing, so the heading is set up before the first show.
    makeList(false);
    list->SetColumnCount(2);
    list->SetHeading(0, "Name");
    list->SetHasHeading(true);
    QList<int> pressed;
    list->HeaderPressed = [&](qint32 column) {
        pressed << column;
        return false;
    };
    show();
    // Opening with a heading gives each column a minimum width of 20.
    EXPECT_EQ(list->ColumnMinWidth(1), 20) << "a list with a heading opens with minimum widths of 20";
    QHeaderView *heading = list->HeadingView();
    ASSERT_NE(heading, nullptr);
    // A click 10 pixels into the second heading section.
    QTest::mouseClick(heading->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(heading->sectionPosition(1) + 10, heading->height() / 2));
    EXPECT_EQ(pressed, QList<int>{1});
    // HeaderPressed returned false, so the list sorts by column 1 itself.
    EXPECT_EQ(list->SortedColumn(), 1) << "not taken: the list sorts by it";
    EXPECT_EQ(list->HeadingIndex(), 1);

    list->SetHasHeading(false);
    list->SetHierarchical(true);
    list->AddFolder("folder");
    QObject::connect(list, &SidebarListbox::ExpandRow, [this](qint32) { list->AddRow({QStringLiteral("inside")}); });
    // x 8 is on the folder's disclosure triangle.
    click(rowPoint(0, 8));
    EXPECT_TRUE(list->Expanded(0)) << "a click on the triangle";
    EXPECT_EQ(list->Cell(1, 0), "inside");
    click(rowPoint(0, 8));
    // A second click on the triangle collapses the folder and its child is removed.
    EXPECT_EQ(list->ListCount(), 1);
}

TEST_F(SidebarListboxInput, TabMovesTheFocusAndTextAreasEditToo)
{
    addRows(3);
    list->SearchOnKeydown = true;
    int paneKeys = 0;
    // Counts keys the list hands to the pane; returning false leaves them to the list.
    list->KeyDown = [&](const QString &) {
        ++paneKeys;
        return false;
    };
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Tab);
    EXPECT_FALSE(list->hasFocus());
    // Tab moves the focus on and is never given to the pane's key hook.
    EXPECT_EQ(paneKeys, 0) << "Tab never reaches the list's keys";

    list->SetCellType(2, 0, Listbox::TypeTextArea);
    QSignalSpy actions(list, &SidebarListbox::CellAction);
    list->EditCell(2, 0);
    auto *area = qobject_cast<QPlainTextEdit *>(list->ActiveCellEditor());
    ASSERT_NE(area, nullptr);
    area->selectAll();
    QTest::keyClicks(area, "two");
    // A text area writes through while typing, as a line editor does.
    EXPECT_EQ(list->Cell(2, 0), "two");
    other->setFocus();
    EXPECT_EQ(list->ActiveCellEditor(), nullptr) << "losing the focus ends editing";
    // Moving the focus elsewhere ends editing with one CellAction and keeps the typed text.
    EXPECT_EQ(actions.count(), 1);
    EXPECT_EQ(list->Cell(2, 0), "two");
}

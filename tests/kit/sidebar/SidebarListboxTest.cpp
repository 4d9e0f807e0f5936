/*
 * Tests SidebarListbox through ListFixture, which supplies `list`, `addRows`, `makeList`, `show`,
 * `setThemeVariant` and `VisibleRows`. Each test builds rows and reads back the per-row record:
 * tag, header flag, picture, type and indent, plus cell tags. Other tests check which accessors
 * throw `std::out_of_range` and which answer false, and when `CellAction`, `Change` and `Open` are
 * emitted. The rest check how the scroll position and the floating entire-list header follow the
 * rows, and how the theme is read from a plist variant when the list is built.
 */
#include "tests/kit/sidebar/ListFixture.h"

#include <QSignalSpy>

#include <stdexcept>

namespace {

// Builds a square ARGB image of one colour, so a picture is non-null and has a width that can be
// checked, such as 8 in the picture test.
QImage solid(int side, QColor color)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

} // namespace

using SidebarListboxTest = ListFixture;

// Each adding operation stores the row record and the indent its own way.
TEST_F(SidebarListboxTest, AddingOperationsMakeTheirRowRecords)
{
    // Three columns let the last case's `AddRow` put its three values in cells 0, 1 and 2 of one
    // row.
    list->SetColumnCount(3);
    const PictureQVR picture(solid(16, Qt::red), QImage());
    // Each field is what the row at `row` should read after `add` runs, with all earlier cases
    // already applied.
    struct Case
    {
        const char *name;
        std::function<void()> add;
        qint32 row;
        bool header;
        bool hasPicture;
        qint32 type;
        QVariant tag;
        bool entireListHeader;
        qint32 indent;
        QString text;
    };
    const QVariant t = QStringLiteral("t");
    // Row numbers follow from the order of the cases. "x" goes to 0, then "h" is inserted at 0 and
    // "f" is appended at 2. "g" is inserted at 1, giving h, g, x, f. "a" is appended at 4, "i" is
    // inserted at 0, and the three-value row lands at 6. Type 1 marks folders and 0 marks rows.
    const Case cases[] = {
        {"AddRowSmartQVR", [&] { list->AddRowSmartQVR("x", false, t, picture, 12); }, 0, false, true, 0, t, false, 12,
         "x"},
        {"InsertRowSmartQVR", [&] { list->InsertRowSmartQVR(0, "h", true, t, picture, 3, true); }, 0, true, true, 0, t,
         true, 3, "h"},
        {"AddFolderSmartQVR", [&] { list->AddFolderSmartQVR("f", true, t, PictureQVR(), 5); }, 2, true, false, 1, t,
         false, 5, "f"},
        {"InsertFolder", [&] { list->InsertFolder(1, "g", false, t, picture, 7); }, 1, false, true, 1, t, false, 7,
         "g"},
        {"AddFolder", [&] { list->AddFolder("a"); }, 4, false, false, 1, QVariant(), false, 0, "a"},
        {"InsertRow", [&] { list->InsertRow(0, "i", 9); }, 0, false, false, 0, QVariant(), false, 9, "i"},
        {"AddRow",
         [&] {
             list->AddRow({"a", "b", "c"});
         },
         6, false, false, 0, QVariant(), false, 0, "a"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qint32 before = list->ListCount();
        // The count check confirms that each call adds exactly one row, whatever its kind.
        c.add();
        EXPECT_EQ(list->ListCount(), before + 1);
        EXPECT_EQ(list->Cell(c.row, 0), c.text);
        EXPECT_EQ(list->RowIsHeader(c.row), c.header);
        EXPECT_EQ(list->RowPictureRetina(c.row, false).isNull(), !c.hasPicture);
        EXPECT_EQ(list->RowTypeForIndex(c.row), c.type);
        EXPECT_EQ(list->RowTag(c.row), c.tag);
        // The indent argument is stored as column 0's alignment offset, not as the row indent.
        EXPECT_EQ(list->CellAlignmentOffset(c.row, 0), c.indent);
        EXPECT_EQ(list->RowIndent(c.row), 0) << "the framework's own indent stays 0";
        EXPECT_FALSE(list->RowShowCount(c.row));
        EXPECT_EQ(list->RowTextColor(c.row), QColor(0, 0, 0));
    }
    // The other two values of the `AddRow` call land in the following columns of the same row.
    EXPECT_EQ(list->Cell(6, 1), "b");
    EXPECT_EQ(list->Cell(6, 2), "c");
    // "h" was at row 0. `InsertFolder(1, ...)` went below it, so only `InsertRow(0, ...)` pushed
    // it down.
    EXPECT_TRUE(list->ActualRowIsEntireListHeaderQVR(1)) << "the inserted header moved down by one";
}

TEST_F(SidebarListboxTest, RowsWithColumnsAndTags)
{
    // With 70 columns, cell 65 exists and reads empty instead of throwing, so the check shows
    // truncation rather than a bounds error.
    list->SetColumnCount(70);
    QStringList seventy;
    for (int i = 0; i < 70; ++i)
        seventy << QString::number(i);
    list->AddRowWithColumnsQVR(seventy);
    ASSERT_EQ(list->ListCount(), 1);
    EXPECT_EQ(list->Cell(0, 64), "64");
    // Cells 0 through 64 hold values, so at most 65 values of a row are kept.
    EXPECT_EQ(list->Cell(0, 65), "") << "values past 65 are dropped";
    // Both empty lists are checked by the single count below.
    list->AddRowWithColumnsQVR({});
    list->AddRow({});
    EXPECT_EQ(list->ListCount(), 1) << "no values add no row";

    // The row tag goes to the row, and the cell tags go to columns 0, 1 and so on, in order.
    list->AddRowWithRowTagAndCellTagsQVR("x", 42, {"a", "b"});
    EXPECT_EQ(list->RowTag(1), QVariant(42));
    EXPECT_EQ(list->CellTag(1, 0), QVariant("a"));
    EXPECT_EQ(list->CellTag(1, 1), QVariant("b"));
    EXPECT_FALSE(list->CellTag(1, 2).isValid()) << "an untagged cell reads nil";
    // A null `QVariant` leaves column 0 untagged, and 5 tags column 1. No row tag is given, so the
    // row tag reads invalid.
    list->AddRowWithCellTagsQVR("y", {QVariant(), 5});
    EXPECT_EQ(list->CellTag(2, 1), QVariant(5));
    EXPECT_FALSE(list->RowTag(2).isValid());
}

// Accessors that read or write a row record throw outside 0 to `ListCount() - 1`. The predicates
// answer false instead.
TEST_F(SidebarListboxTest, OutOfRangeAccessorsThrowExceptThoseThatAnswerFalse)
{
    addRows(3);
    EXPECT_THROW(list->RowTag(list->ListCount()), std::out_of_range);
    EXPECT_THROW(list->RowTag(-1), std::out_of_range);
    EXPECT_THROW(list->SetRowTag(3, 1), std::out_of_range);
    // The fixture's list has one column, so column 1 is out of range.
    EXPECT_THROW(list->CellTag(0, 1), std::out_of_range) << "one column";
    EXPECT_THROW(list->RowShowCount(7), std::out_of_range);
    EXPECT_THROW(list->RemoveRow(3), std::out_of_range);
    // A `RemoveRow` that throws leaves the row count unchanged.
    EXPECT_EQ(list->ListCount(), 3);
    EXPECT_FALSE(list->RowIsHeader(-1));
    EXPECT_FALSE(list->RowIsHeader(3));
    EXPECT_FALSE(list->ActualRowIsEntireListHeaderQVR(3));
    EXPECT_FALSE(list->VisualRowIsEntireListHeaderQVR(0));
    EXPECT_FALSE(list->CellInBounds(0, 1));
    EXPECT_TRUE(list->CellInBounds(2, 0));
}

// A row added through the base `Listbox::AddRow` has no record. The first record accessor creates
// an empty one, so the null check must come before any such call.
TEST_F(SidebarListboxTest, FrameworkRowsGetAnEmptyRecordOnFirstUse)
{
    list->Listbox::AddRow(QStringList{"plain"});
    EXPECT_EQ(list->RowData(0), nullptr);
    EXPECT_FALSE(list->RowTag(0).isValid());
    EXPECT_FALSE(list->RowIsHeader(0));
    EXPECT_NE(list->RowData(0), nullptr);
}

// The icon callback is consulted only when the second argument is true. A null answer is not kept,
// so each call asks again. A non-null answer is kept, so two further reads leave `asked` at 3.
TEST_F(SidebarListboxTest, RowPictureIsAskedForUntilAnswered)
{
    addRows(2);
    int asked = 0;
    PictureQVR answer;
    list->GetCustomRowIcon = [&](qint32 row) {
        EXPECT_EQ(row, 1);
        ++asked;
        return answer;
    };
    EXPECT_TRUE(list->RowPictureRetina(1, false).isNull());
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(list->RowPictureRetina(1, true).isNull());
    EXPECT_TRUE(list->RowPictureRetina(1, true).isNull());
    EXPECT_EQ(asked, 2) << "a nil answer is asked again";
    answer = PictureQVR(solid(8, Qt::red), QImage());
    EXPECT_EQ(list->RowPictureRetina(1, true).WidthQVR(), 8);
    EXPECT_EQ(list->RowPictureRetina(1, true).WidthQVR(), 8);
    EXPECT_EQ(asked, 3);
}

// `CellAction` carries the row and column, and is emitted on each `SetCellCheck` even when the
// state does not change.
TEST_F(SidebarListboxTest, CheckStateRaisesCellActionEveryTime)
{
    addRows(2);
    QSignalSpy actions(list, &SidebarListbox::CellAction);
    list->SetCellCheck(1, 0, true);
    list->SetCellCheck(1, 0, true);
    ASSERT_EQ(actions.count(), 2);
    EXPECT_EQ(actions.at(1), (QVariantList{1, 0}));
    EXPECT_TRUE(list->CellCheck(1, 0));
}

TEST_F(SidebarListboxTest, OpenGivesInitialRowsEmptyRecordsAndCopiesTheFont)
{
    // An unshown list lets rows and fonts be set before `Open` is emitted on the first `show()`.
    makeList(false);
    // The call goes around SidebarListbox's own `AddRow`, so row 0 has no record until the list
    // opens.
    static_cast<Listbox *>(list)->AddRow(QStringLiteral("of the layout"));
    list->AddRowSmartQVR("early", true, 5, PictureQVR(), 0);
    list->SetTextFont(ControlFont::SmallSystem, 12);
    QSignalSpy opened(list, &SidebarListbox::Open);
    show();
    ASSERT_EQ(opened.count(), 1);
    EXPECT_FALSE(list->RowTag(0).isValid()) << "a row without a record gets an empty one";
    EXPECT_FALSE(list->RowIsHeader(0));
    EXPECT_EQ(list->RowTag(1), QVariant(5)) << "a row added by code before the first show keeps its record";
    EXPECT_TRUE(list->RowIsHeader(1));
    EXPECT_EQ(list->CellTextFont(), ControlFont::SmallSystem);
    EXPECT_EQ(list->CellTextSize(), 12);
    EXPECT_EQ(list->GetHighlightRow(), -1);
    EXPECT_EQ(list->LastListIndex(), -1);

    // On a second list the cell font and size are set before `SetTextFont`. Opening then keeps
    // them rather than copying the text font.
    makeList(false);
    list->SetCellTextFont("Courier");
    list->SetCellTextSize(9);
    list->SetTextFont(ControlFont::SmallSystem, 12);
    show();
    EXPECT_EQ(list->CellTextFont(), "Courier") << "a font of the layout is kept";
    EXPECT_EQ(list->CellTextSize(), 9);
}

// `SetListIndex` ignores out-of-range rows (4 with four rows, -2) and header rows (2), and leaves
// `ListIndex` unchanged. Re-selecting the same row, or passing -1, still emits `Change`.
TEST_F(SidebarListboxTest, ListIndexRaisesChangeOnlyForRowsItTakes)
{
    addRows(4);
    list->SetRowIsHeader(2, true);
    int changes = 0;
    QObject::connect(list, &SidebarListbox::Change, [&] { ++changes; });
    list->SetListIndex(1);
    ASSERT_EQ(changes, 1);
    for (qint32 ignored : {4, -2, 2}) {
        list->SetListIndex(ignored);
        EXPECT_EQ(changes, 1) << ignored;
        EXPECT_EQ(list->ListIndex(), 1) << ignored;
    }
    list->SetListIndex(1);
    EXPECT_EQ(changes, 2) << "the selected row again";
    list->SetListIndex(-1);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(list->ListIndex(), -1);
    list->SetListIndex(-1);
    EXPECT_EQ(changes, 4) << "-1 with nothing selected";
}

// Once per change of the set of selected rows, never inside a Change.
TEST_F(SidebarListboxTest, ChangeFollowsTheSetOfSelectedRows)
{
    addRows(5);
    // Selection type 1 allows several rows to be selected, so the set of selected rows can hold
    // more than one.
    list->SetSelectionType(1);
    int changes = 0;
    bool reselect = false;
    // With `reselect` set, the handler selects row 2 from inside `Change`. That selection must not
    // emit a nested `Change`.
    QObject::connect(list, &SidebarListbox::Change, [&] {
        ++changes;
        if (reselect)
            list->SetSelected(2, true);
    });
    list->SetSelected(1, true);
    list->SetSelected(1, true);
    EXPECT_EQ(changes, 1) << "no change, no Change";
    list->SetSelected(3, true);
    EXPECT_EQ(changes, 2);
    // Rows 1 and 3 are selected. Removing row 0 shifts them to 0 and 2 without changing the set.
    // The next removal drops the selected row 0, leaving the former row 3 at index 1.
    list->RemoveRow(0);
    EXPECT_EQ(changes, 2) << "an unselected row removed";
    list->RemoveRow(0);
    EXPECT_EQ(changes, 3) << "a selected row removed";
    EXPECT_EQ(list->ListIndex(), 1);
    reselect = true;
    list->SetSelected(0, true);
    EXPECT_EQ(changes, 4) << "the handler's own selection raises none";
    EXPECT_TRUE(list->Selected(2));
    reselect = false;
    list->DeleteAllRows();
    EXPECT_EQ(changes, 5) << "emptying a list with a selection";
    list->DeleteAllRows();
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(list->LastListIndex(), -1);
}

TEST_F(SidebarListboxTest, FloatingHeaderFollowsTheTopVisibleRow)
{
    // Thirty rows are enough to scroll to 7, and `show()` gives the list a viewport to scroll in.
    addRows(30);
    show();
    EXPECT_FALSE(list->ActualRowIsEntireListHeaderQVR(7));
    list->SetActualRowIsEntireListHeaderQVR(0, true);
    list->SetScrollPosition(7);
    ASSERT_EQ(list->ScrollPosition(), 7);
    // With row 0 marked and the list scrolled to 7, the top visible row 7 also reads as an
    // entire-list header. Row 8 does not.
    EXPECT_TRUE(list->ActualRowIsEntireListHeaderQVR(7));
    EXPECT_TRUE(list->ActualRowIsEntireListHeaderQVR(0));
    EXPECT_FALSE(list->ActualRowIsEntireListHeaderQVR(8));
    EXPECT_TRUE(list->VisualRowIsEntireListHeaderQVR(7));
    EXPECT_FALSE(list->VisualRowIsEntireListHeaderQVR(5));
}

// The scroll position is kept between 0 and `ListCount() - VisibleRows`. For example, 25 rows give
// a limit of `25 - VisibleRows`, and removing the last row lowers it by one. Removals, negative
// values and `DeleteAllRows` all pull it back in range.
TEST_F(SidebarListboxTest, ScrollPositionStaysWithinTheRows)
{
    addRows(25);
    show();
    list->SetScrollPosition(100);
    EXPECT_EQ(list->ScrollPosition(), 25 - VisibleRows);
    list->RemoveRow(24);
    EXPECT_EQ(list->ScrollPosition(), 24 - VisibleRows);
    for (int i = 0; i < 20; ++i)
        list->RemoveRow(0);
    EXPECT_EQ(list->ScrollPosition(), 0);
    list->SetScrollPosition(-3);
    EXPECT_EQ(list->ScrollPosition(), 0);
    addRows(20);
    list->SetScrollPosition(5);
    list->DeleteAllRows();
    EXPECT_EQ(list->ScrollPosition(), 0);
}

TEST_F(SidebarListboxTest, PropertiesAndTheirDefaults)
{
    EXPECT_EQ(list->BackgroundStyle(), 0);
    EXPECT_EQ(list->CurrentAppleTheme(), SidebarListbox::BlueTheme);
    list->SetBackgroundStyle(2);
    list->SetShowGridLines(true);
    list->SetHasRightBorder(true);
    list->SetColumnsResizableFromRows(true);
    // The fractional size is truncated, so 14.4 reads back as 14.
    list->SetTextSize(14.4);
    EXPECT_EQ(list->CellTextSize(), 14);
    EXPECT_TRUE(list->ShowGridLines() && list->HasRightBorder() && list->ColumnsResizableFromRows());

    // Each case sets the variant and then rebuilds the list. Integer 6 and string "6" both give
    // the graphite theme, and 1 gives blue.
    for (const auto &[variant, theme] :
         {std::pair{PlistValue::fromInteger(6), SidebarListbox::GraphiteTheme},
          std::pair{PlistValue::fromString(QStringLiteral("6")), SidebarListbox::GraphiteTheme},
          std::pair{PlistValue::fromInteger(1), SidebarListbox::BlueTheme}}) {
        setThemeVariant(variant);
        makeList();
        EXPECT_EQ(list->CurrentAppleTheme(), theme);
    }
}

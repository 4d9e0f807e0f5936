/*
 * Checks SidebarListbox painting by sampling pixels. Each test sets up rows, styles, selection and
 * focus through the ListFixture helpers, shows the list, takes a shot and compares colours at
 * point positions with expected values. Text drawing is checked by recording instead of sampling:
 * recordText installs a CellTextPaint handler that stores the painter state for each (row, column)
 * in texts, and tests clear that map before a shot whose calls they inspect. Expected gradient
 * colours are rebuilt with blend, and near allows a tolerance where an exact match can't be relied
 * on.
 */
#include "tests/kit/sidebar/ListFixture.h"

#include "common/pictures/BundlePictures.h"

#include <QCoreApplication>
#include <QPainter>
#include <QProcess>

#include <cstdlib>

// These tests run at scale 1 and again, by SidebarListboxPaintAtScaleTwo, in
// a child process on a screen of scale 2; positions are in points.
namespace {

int expectedScale()
{
    // Gives 2 only when the variable is exactly 2, as the parent sets it for the child run; an
    // unset or unparsable variable reads as 0 and gives 1.
    return qEnvironmentVariableIntValue("FERROLIN_TEST_LIST_SCALE") == 2 ? 2 : 1;
}

QImage solid(int side, QColor color)
{
    // A square image of one colour, used as a row picture, so the colour of one sampled pixel
    // shows which of the two resolutions was drawn.
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// The colour of line i of a blend over last steps, as the painters mix it.
QColor blend(QColor from, QColor to, int i, int last)
{
    // Weights each channel by (last - i) / last and i / last and truncates toward zero. With i = 1
    // and last = 2, red 0x31 (49) and 0x1C (28) give 38.5, stored as 38. The result is always
    // opaque, and last must not be zero.
    const auto channel = [&](int a, int b) { return int(double(last - i) / last * a + double(i) / last * b); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue()));
}

bool near(QColor a, QColor b, int tolerance)
{
    // Only red, green and blue are compared, and alpha is ignored; a tolerance of 0 demands an
    // exact match on each channel.
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// What CellTextPaint saw of one cell.
struct TextSeen
{
    // x and y are the position passed to the handler, width is the cell's drawing width, and left
    // is the painter's horizontal translation at the time of the call.
    int x = 0, y = 0, width = 0, left = 0;
    QFont font;
    QColor color;
    QString text;
};

} // namespace

// Adds text recording and a focus helper to ListFixture. Google Test builds a new fixture for each
// test, so texts starts empty in every test.
class SidebarListboxPaint : public ListFixture
{
protected:
    // Records the text calls by row and column.
    void recordText()
    {
        // The font, pen colour and translation are copied when the call happens, so later painter
        // changes don't alter the record. A second call for the same cell overwrites the first.
        // The text is read back from the list.
        list->CellTextPaint = [this](CellGraphics &g, qint32 row, qint32 column, qint32 x, qint32 y) {
            TextSeen &seen = texts[{row, column}];
            seen = {x,
                    y,
                    g.width,
                    int(g.painter.transform().dx()),
                    g.painter.font(),
                    g.painter.pen().color(),
                    list->Cell(row, column)};
            return false;
        };
    }

    void focusList()
    {
        list->setFocus();
        // An ASSERT inside a void helper only leaves this helper, so the calling test goes on
        // after a failure here.
        ASSERT_TRUE(list->HasFocus);
    }

    std::map<std::pair<int, int>, TextSeen> texts;
};

TEST_F(SidebarListboxPaint, DrawsAtTheScreensScale)
{
    addRows(1);
    show();
    // The other tests give positions in points, so they only hold if shot carries the run's device
    // pixel ratio.
    EXPECT_EQ(shot().devicePixelRatio(), expectedScale());
}

TEST_F(SidebarListboxPaint, StripedRowsSelectionAndFocus)
{
    addRows(3);
    list->SetBackgroundStyle(1);
    list->SetListIndex(1);
    show();
    focusList();
    QImage image = shot();
    // Style 1 stripes by row index and goes on past the three real rows. Each sample is taken nine
    // points into its row.
    for (int row : {0, 2, 4, 6, 8})
        EXPECT_EQ(at(image, 100, row * RowHeight + 9), QColor(0xEDF1F5)) << row;
    // Row 1 is left out here because it is the selected row, which is checked next.
    for (int row : {3, 5, 7, 9})
        EXPECT_EQ(at(image, 100, row * RowHeight + 9), QColor(0xF9F9F9)) << row;
    EXPECT_EQ(at(image, 100, RowHeight + 9), Dark);
    // Moving focus to the other widget changes only the selection colour, from Dark to Inactive.
    other->setFocus();
    EXPECT_FALSE(list->HasFocus);
    EXPECT_EQ(at(shot(), 100, RowHeight + 9), Inactive);
}

TEST_F(SidebarListboxPaint, HeaderLookByThemeAndWindowState)
{
    struct Case
    {
        const char *name;
        qint64 variant;
        bool active;
        int style;
        QColor topLine, start, end;
    };
    // topLine is the header row's first line, at y = RowHeight, and start and end bound its
    // gradient. The variant case keeps theme 1 but uses style 6.
    const Case cases[] = {
        {"blue", 1, true, 1, QColor(0x2D79DE), QColor(0x4797EA), QColor(0x0959D4)},
        {"graphite", 6, true, 1, QColor(0x68788C), QColor(0x8192A5), QColor(0x435A73)},
        {"inactive", 6, false, 1, QColor(0x7E7E7E), QColor(0x979797), QColor(0x666666)},
        {"variant", 1, true, 6, QColor(0x2D79DE), QColor(0x4797EA), QColor(0x0959D4)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The theme is set before the list is rebuilt, and the list is rebuilt for each case.
        setThemeVariant(PlistValue::fromInteger(c.variant));
        makeList();
        addRows(3);
        list->SetRowIsHeader(1, true);
        list->SetBackgroundStyle(c.style);
        show();
        // The list is never focused in this test. The inactive case also activates another window
        // before the shot.
        if (!c.active) {
            QWidget elsewhere;
            elsewhere.show();
            activate(&elsewhere);
            const QImage image = shot();
            EXPECT_EQ(at(image, 100, RowHeight), c.topLine);
            EXPECT_EQ(at(image, 100, RowHeight + 9), blend(c.start, c.end, 9, RowHeight));
            continue;
        }
        const QImage image = shot();
        EXPECT_EQ(at(image, 100, RowHeight), c.topLine) << "focus plays no part";
        EXPECT_EQ(at(image, 100, RowHeight + 9), blend(c.start, c.end, 9, RowHeight));
        // The variant draws every row in the list so, and stripes past the end.
        EXPECT_EQ(at(image, 100, 0), c.style == 6 ? c.topLine : QColor(0xEDF1F5));
        // Row 4 lies past the three rows and is even, so it takes the even stripe in both styles.
        EXPECT_EQ(at(image, 100, 4 * RowHeight + 9), QColor(0xEDF1F5));
    }
}

TEST_F(SidebarListboxPaint, InListHeaderShowsTheSortedColumnAndFloats)
{
    list->SetColumnCount(3);
    list->SetColumnWidth(0, 60);
    list->SetColumnWidth(1, 60);
    list->SetColumnWidth(2, 80);
    addRows(20);
    // The inserted row becomes row 0, which pushes the twenty added rows down by one.
    list->InsertRowSmartQVR(0, QStringLiteral("Name"), true, QVariant(), PictureQVR(), 0, true);
    for (int column = 0; column < 3; ++column)
        list->SetCell(0, column, QStringLiteral("Head %1").arg(column));
    list->SetBackgroundStyle(1);
    list->SetSortedColumn(1);
    list->SetColumnSortDirection(1, 1);
    recordText();
    show();
    QImage image = shot();
    // x = 90 lies in column 1 (60 to 119), the sorted column; these are the top and bottom lines
    // of its header.
    EXPECT_EQ(at(image, 90, 0), QColor(0x7CA2E2));
    EXPECT_EQ(at(image, 90, RowHeight - 1), QColor(0x1D4592));
    EXPECT_EQ(at(image, 60, 3), QColor(0x415DB8)) << "left separator";
    EXPECT_EQ(at(image, 119, 3), QColor(0x415DB8)) << "right separator";
    EXPECT_EQ(at(image, 59, 3), at(image, 30, 3)) << "no separator left of the sorted column";
    // x = 199 is the last point of column 2 (120 to 199), whose header is not sorted.
    EXPECT_EQ(at(image, 199, 3), QColor(0xC1C1C1));
    EXPECT_EQ(at(image, 199, 12), QColor(0xAFAFAF));
    EXPECT_EQ(at(image, 30, 0), QColor(0xFFFFFF));
    // The arrow spans x = W - 17 ... W - 9 of the cell, apex up.
    EXPECT_EQ(at(image, 60 + 44, 11), QColor(0x285AAC));
    EXPECT_NE(at(image, 60 + 44, 7), QColor(0x285AAC));
    // operator[] inserts an empty record if a cell was never drawn, so a missing call shows up as
    // a failed comparison.
    const TextSeen sorted = texts[std::pair(0, 1)];
    EXPECT_TRUE(sorted.font.bold());
    EXPECT_EQ(sorted.color, QColor(Qt::white));
    EXPECT_EQ(sorted.font.pointSizeF(), 12);
    const TextSeen plain = texts[std::pair(0, 2)];
    EXPECT_FALSE(plain.font.bold());
    EXPECT_EQ(plain.color, QColor(0x333333));

    // The reversed direction flips the arrow, so the coloured pixel moves from y 11 to y 7.
    list->SetColumnSortDirection(1, -1);
    image = shot();
    EXPECT_NE(at(image, 60 + 44, 11), QColor(0x285AAC));
    EXPECT_EQ(at(image, 60 + 44, 7), QColor(0x285AAC));

    // Scrolled, the top row shows the header with row 0's texts; the row it
    // covered comes back when the list scrolls on.
    texts.clear();
    list->SetScrollPosition(7);
    image = shot();
    EXPECT_EQ(at(image, 90, 0), QColor(0x7CA2E2));
    EXPECT_EQ(texts[std::pair(0, 2)].text, QStringLiteral("Head 2"));
    // Row 7 sits under the floating header, so no text call is made for it.
    EXPECT_EQ(texts.count(std::pair(7, 2)), 0u);
    list->SetScrollPosition(6);
    image = shot();
    EXPECT_EQ(at(image, 90, 0), QColor(0x7CA2E2));
    // At position 6 the floating header covers row 6, so row 7 is the second line on screen, at y
    // = RowHeight.
    EXPECT_EQ(at(image, 150, RowHeight + 9), QColor(0xF9F9F9)) << "row 7 is a plain odd row again";
}

TEST_F(SidebarListboxPaint, SourceListLook)
{
    addRows(4);
    list->SetBackgroundStyle(2);
    list->SetListIndex(1);
    list->SetHighlightRow(3);
    recordText();
    show();
    QImage image = shot();
    // Row 6 is past the four rows and shows the source-list background.
    EXPECT_EQ(at(image, 100, 6 * RowHeight + 9), QColor(0xCCD3DD)) << "past the end";
    EXPECT_EQ(at(image, 100, 9), QColor(0xCCD3DD));
    // Row 1 is selected; its top line and gradient stand in for the stripe.
    EXPECT_EQ(at(image, 100, RowHeight), QColor(0xA1B1C9));
    EXPECT_EQ(at(image, 100, RowHeight + 9), blend(QColor(0xB0BFD7), QColor(0x8096B6), 9, RowHeight));
    // The highlighted row is drawn as a ring whose top line is at the row's first line, with a
    // light fill inside.
    EXPECT_EQ(at(image, 100, 3 * RowHeight), QColor(0x4D73D4)) << "the ring";
    EXPECT_EQ(at(image, 100, 3 * RowHeight + 9), QColor(0xCFDFF3)) << "inside the ring";
    EXPECT_EQ(texts[std::pair(0, 0)].left, 16) << "4 and the source-list indent";

    // Only the window activation changes here; the background past the end and the selection's top
    // line both turn grey.
    QWidget elsewhere;
    elsewhere.show();
    activate(&elsewhere);
    image = shot();
    EXPECT_EQ(at(image, 100, 6 * RowHeight + 9), QColor(0xE8E8E8));
    EXPECT_EQ(at(image, 100, RowHeight), QColor(0xA8A8A8));
}

TEST_F(SidebarListboxPaint, Indents)
{
    addRows(3);
    list->SetColumnCount(2);
    list->SetBackgroundStyle(2);
    list->SetRowIsHeader(2, true);
    list->SetRowLevelQVR(1, 2);
    // With style 2 and no level, the indent is the margin of 4 plus the source-list indent of 12.
    EXPECT_EQ(list->AbsoluteCellTextIndentQVR(0, 0), 16);
    // Row 1's level of 2 adds 24 points to that indent.
    EXPECT_EQ(list->AbsoluteCellTextIndentQVR(1, 0), 40);
    EXPECT_EQ(list->AbsoluteCellTextIndentQVR(1, 1), 4) << "column 1: no level, no source-list indent";
    EXPECT_EQ(list->AbsoluteCellTextIndentQVR(2, 0), 4) << "a header row";
    EXPECT_EQ(list->AbsoluteCellTextIndentQVR(5, 0), 0) << "out of range";
    // The flag drops the source-list indent and leaves only the margin of 4.
    list->SkipDefaultIndent = true;
    EXPECT_EQ(list->AbsoluteCellTextIndentQVR(0, 0), 4);

    list->SetBackgroundStyle(0);
    const PictureQVR picture(solid(16, Qt::red), QImage());
    list->SetRowPictureRetina(0, picture);
    list->SetCellHasCheckBoxQVR(0, 0, true);
    const int box = BundlePictures::picture(QStringLiteral("imgDarkCheckboxCheckedNormal")).width();
    ASSERT_GT(box, 0);
    // Style 0 has no source-list indent, so the sum is: margin 4, picture 16, gap 4, box width,
    // gap 4.
    EXPECT_EQ(list->AbsoluteCellTextIndentQVR(0, 0), 4 + 16 + 4 + box + 4);
    // Moving the picture to column 1 leaves column 0 with only the check box, and column 1 gets
    // the picture's 16 plus its gaps.
    list->CustomRowPictureColumn = 1;
    EXPECT_EQ(list->AbsoluteCellTextIndentQVR(0, 0), 4 + box + 4);
    EXPECT_EQ(list->AbsoluteCellTextIndentQVR(0, 1), 4 + 16 + 4);
    list->SetHierarchical(true);
    list->SetCellType(1, 0, Listbox::TypeCheckBox);
    // This measures the cell indent, not the text indent, of row 1 at level 2, with the list
    // hierarchical and the cell typed as a check box.
    EXPECT_EQ(list->AbsoluteCellIndentQVR(1, 0), 20 + 20 + 24);
}

// Edge cases of the other styles, one row of the table per pixel.
TEST_F(SidebarListboxPaint, DefaultDarkDuraniumAndVariantStyles)
{
    struct Case
    {
        int style;
        bool grid;
        int row, y;
        QColor expected;
        // When left out, the tolerance is 0 and x is 100.
        int tolerance = 0;
        int x = 100;
    };
    const QColor white(Qt::white);
    const Case cases[] = {
        {0, false, 0, 9, white, 0},
        {0, false, 1, 9, Dark, 0},
        {0, false, 2, 9, white, 0},
        {0, false, 7, 9, white, 0},
        {3, false, 0, 9, QColor(0x262626), 0},
        {3, false, 3, 9, QColor(0x383838), 0},
        {3, false, 1, 0, QColor(0x7E7E7E), 0},
        {3, false, 1, 9, blend(QColor(0x979797), QColor(0x666666), 9, RowHeight), 0},
        {3, false, 2, 9, QColor(0x262626), 0},
        {3, false, 7, 9, QColor(0x383838), 0},
        {3, true, 3, 0, QColor(0x545454), 0},
        {3, true, 6, 0, QColor(0x454545), 0},
        {3, true, 6, RowHeight - 1, QColor(0x171717), 0},
        {4, false, 0, 9, QColor(0x202630), 0},
        {4, false, 1, 0, QColor(0x6290D9), 0},
        {4, false, 1, RowHeight - 1, QColor(0x142B50), 0},
        {4, false, 1, 9, blend(QColor(0x3167C2), QColor(0x1C4284), 8, RowHeight - 2), 0},
        {4, false, 2, 9, QColor(0x202630), 0},
        {4, true, 2, 0, QColor(0x0E1014), 0},
        {4, true, 2, 1, QColor(0x2E3540), 0},
        {4, true, 0, 0, QColor(0x202630), 0},
        {4, true, 6, 0, QColor(0x202630), 0},
        {5, false, 1, 9, blend(QColor(0x3167C2), QColor(0x1C4284), 1, 2), 12, 30},
        {5, false, 1, 9, QColor(0x202630), 0, Width - 2},
        {6, false, 0, 0, QColor(0x2D79DE), 0},
        {6, false, 6, 9, QColor(0xEDF1F5), 0},
    };
    addRows(4);
    list->SetRowIsHeader(2, true);
    list->SetListIndex(1);
    show();
    focusList();
    // The list stays shown and focused, and row 2 stays a header; each case sets only the style
    // and the grid lines before its shot.
    for (const Case &c : cases) {
        list->SetBackgroundStyle(c.style);
        list->SetShowGridLines(c.grid);
        const QColor seen = at(shot(), c.x, c.row * RowHeight + c.y);
        EXPECT_TRUE(near(seen, c.expected, c.tolerance))
            << "style " << c.style << " grid " << c.grid << " row " << c.row << " y " << c.y << ": "
            << seen.name().toStdString() << " expected " << c.expected.name().toStdString();
    }
}

// Row heights under 4 pixels: the one-line halves take their start colours.
TEST_F(SidebarListboxPaint, TinyRowsDrawTheirHeaders)
{
    for (int style : {1, 3}) {
        for (int height : {2, 3}) {
            // The list is rebuilt on every pass so that each row height starts from a fresh list.
            makeList();
            list->SetRowHeight(height);
            addRows(3);
            list->SetActualRowIsEntireListHeaderQVR(0, true);
            list->SetBackgroundStyle(style);
            show();
            EXPECT_EQ(at(shot(), 150, 0), style == 1 ? QColor(0xFFFFFF) : QColor(0x3A3A3A)) << style << " " << height;
        }
    }
}

TEST_F(SidebarListboxPaint, BadgesAndRightBorder)
{
    list->SetColumnCount(2);
    list->SetColumnWidth(0, 100);
    addRows(4);
    list->SetBackgroundStyle(1);
    list->SetHasRightBorder(true);
    // Each row gets a different kind of value for its badge: an integer, a fraction, a string and
    // another integer.
    const QVariant values[] = {7, 12.5, QStringLiteral("new"), 3};
    for (int row = 0; row < 4; ++row) {
        list->SetRowCountBoxValue(row, values[row]);
        list->SetRowShowCount(row, true);
    }
    list->SetListIndex(1);
    list->SetHighlightRow(2);
    recordText();
    show();
    focusList();
    QImage image = shot();
    const int right = Width - 1;
    // Nine points from the right edge is inside the badge. Row 1 is selected and row 2
    // highlighted, so both draw white badges.
    EXPECT_EQ(at(image, right - 9, 9), QColor(0x8898BC));
    EXPECT_EQ(at(image, right - 9, RowHeight + 9), QColor(Qt::white)) << "selected";
    EXPECT_EQ(at(image, right - 9, 2 * RowHeight + 9), QColor(Qt::white)) << "dragged over";
    // The right border takes the last point column and runs past the last row.
    EXPECT_EQ(at(image, right, 9), QColor(0xC3C3C3));
    EXPECT_EQ(at(image, right, 8 * RowHeight + 9), QColor(0xC3C3C3)) << "past the end";
    // x = 99 is the right edge of column 0, which shows only the stripe.
    EXPECT_EQ(at(image, 99, 9), QColor(0xEDF1F5)) << "only the last column";
    const TextSeen &withBadge = texts[std::pair(0, 1)];
    // The limit is 100 minus two margins of 4 and a slot of 14.
    EXPECT_LT(withBadge.width, 100 - 4 - 4 - 14) << "the text stops before the badge slot";

    // No room: the badge is left out and the text keeps its plain margin.
    list->SetColumnWidth(0, Width - 20);
    texts.clear();
    image = shot();
    EXPECT_EQ(at(image, right - 9, 9), QColor(0xEDF1F5));
    EXPECT_EQ(texts[std::pair(0, 1)].width, 20 - 4 - 4);
}

TEST_F(SidebarListboxPaint, TextPlacesAndStyles)
{
    list->SetColumnCount(3);
    list->SetColumnWidth(0, 60);
    list->SetColumnWidth(1, 60);
    addRows(4);
    for (int row = 0; row < 4; ++row) {
        list->SetCell(row, 1, QStringLiteral("right"));
        list->SetCell(row, 2, QStringLiteral("middle"));
    }
    list->SetColumnAlignment(1, Listbox::AlignRight);
    list->SetColumnAlignment(2, Listbox::AlignCenter);
    list->SetCellAlignment(3, 1, Listbox::AlignDecimal);
    list->SetBackgroundStyle(1);
    list->SetListIndex(1);
    list->SetUseAltRowTextColor(2, true);
    list->SetRowTextColor(2, QColor(0x00AA00));
    list->SetCellBold(2, 0, true);
    recordText();
    show();
    focusList();
    shot();
    const auto width = [](const TextSeen &seen) { return QFontMetricsF(seen.font).horizontalAdvance(seen.text); };
    const TextSeen right = texts[std::pair(0, 1)];
    // Right alignment places the text's advance 4 points in from the cell's right edge, truncated
    // to an int.
    EXPECT_EQ(right.x, int(right.width - width(right) - 4));
    const TextSeen decimal = texts[std::pair(3, 1)];
    // Row 3 overrides column 1 with decimal alignment and is expected at the same x.
    EXPECT_EQ(decimal.x, right.x) << "decimal draws like right";
    const TextSeen middle = texts[std::pair(0, 2)];
    EXPECT_EQ(middle.x, int((middle.width - width(middle)) / 2));
    const QFontMetricsF metrics(right.font);
    // The baseline centres the font's height in the row and then adds the ascent.
    EXPECT_EQ(right.y, int((RowHeight - metrics.height()) / 2 + metrics.ascent()));

    EXPECT_EQ(texts[std::pair(0, 0)].color, QColor(Qt::black));
    EXPECT_EQ(texts[std::pair(1, 0)].color, QColor(Qt::white)) << "selected, focused";
    EXPECT_EQ(texts[std::pair(2, 0)].color, QColor(Qt::black)) << "style 1 keeps black";
    EXPECT_TRUE(texts[std::pair(2, 0)].font.bold());
    EXPECT_FALSE(texts[std::pair(2, 1)].font.bold());

    // The focus change and the switch to style 0 both happen before the next shot.
    other->setFocus();
    list->SetBackgroundStyle(0);
    texts.clear();
    shot();
    EXPECT_EQ(texts[std::pair(1, 0)].color, QColor(Qt::black)) << "selected, not focused";
    EXPECT_EQ(texts[std::pair(2, 0)].color, QColor(0x00AA00)) << "style 0 shows the row's colour";

    // The window's background handler: True keeps the text away.
    int backgrounds = 0;
    // Returning true for row 0 leaves that row without text, while row 1 still gets its text call.
    list->CellBackgroundPaint = [&](CellGraphics &, qint32 row, qint32) {
        ++backgrounds;
        return row == 0;
    };
    texts.clear();
    shot();
    EXPECT_GT(backgrounds, 0);
    EXPECT_EQ(texts.count(std::pair(0, 0)), 0u);
    EXPECT_EQ(texts.count(std::pair(1, 0)), 1u);
}

TEST_F(SidebarListboxPaint, SelectedHeaderRowGetsOnlyItsBackground)
{
    addRows(3);
    list->SetBackgroundStyle(1);
    list->SetRowIsHeader(1, true);
    // Header rows are deselected by the change handling; one selected inside
    // a Change handler stays.
    list->SetSelectionType(1);
    // Each Change selects row 1 again, so the header stays selected after the change handling has
    // run.
    QObject::connect(list, &SidebarListbox::Change, [this] { list->SetSelected(1, true); });
    list->SetSelected(0, true);
    ASSERT_TRUE(list->Selected(1));
    list->SetRowShowCount(1, true);
    list->SetRowCountBoxValue(1, 5);
    std::map<int, int> backgrounds;
    list->CellBackgroundPaint = [&](CellGraphics &g, qint32 row, qint32) {
        ++backgrounds[row];
        if (row == 1) {
            EXPECT_TRUE(g.painter.font().bold()) << "styled before the event";
        }
        return false;
    };
    recordText();
    show();
    const QImage image = shot();
    // The selected header gets exactly one background call, no text and no badge, so its row looks
    // the same at both ends.
    EXPECT_EQ(backgrounds[1], 1);
    EXPECT_EQ(texts.count(std::pair(1, 0)), 0u);
    EXPECT_EQ(at(image, Width - 10, RowHeight + 9), at(image, 10, RowHeight + 9)) << "no badge";
}

// Row pictures and check boxes come from the picture of the screen's scale.
TEST_F(SidebarListboxPaint, PicturesAndCheckBoxesAtTheScreensScale)
{
    addRows(2);
    // The 16-pixel red image is used at scale 1 and the 32-pixel blue one at scale 2; x = 12 falls
    // inside the picture in both runs.
    list->SetRowPictureRetina(0, PictureQVR(solid(16, Qt::red), solid(32, Qt::blue)));
    list->SetCellHasCheckBoxQVR(1, 0, true);
    list->Listbox::SetCellCheck(1, 0, true);
    show();
    const QImage image = shot();
    const int scale = expectedScale();
    EXPECT_EQ(at(image, 12, 9), scale == 2 ? QColor(Qt::blue) : QColor(Qt::red));

    const PictureQVR box = BundlePictures::pair(QStringLiteral("imgDarkCheckboxCheckedNormal"));
    // The picture is picked by scale and converted so its pixels compare directly with the shot's.
    const QImage picture = (scale == 2 ? box.Pic2x : box.Pic).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(picture.isNull());
    // top is in points, the check box centred in the row.
    const int top = int((RowHeight - box.HeightQVR()) / 2.0);
    int compared = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // Only fully opaque pixels are compared, since partly clear ones mix with the row
            // background.
            if (qAlpha(picture.pixel(x, y)) != 255)
                continue;
            ++compared;
            // The shot is in device pixels, so the check box's point origin (4, RowHeight + top)
            // is multiplied by the scale and then offset by the picture pixel.
            ASSERT_EQ(image.pixelColor(4 * scale + x, (RowHeight + top) * scale + y), picture.pixelColor(x, y))
                << x << ", " << y;
        }
    }
    EXPECT_GT(compared, 0);
}

TEST(SidebarListboxPaintAtScaleTwo, SameTestsPass)
{
    // The child run returns here, so it never starts a process of its own.
    if (expectedScale() == 2)
        return;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_SCALE_FACTOR makes Qt draw at scale 2, and the second variable tells expectedScale to
    // expect that scale.
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    environment.insert(QStringLiteral("FERROLIN_TEST_LIST_SCALE"), QStringLiteral("2"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The same executable is run again, restricted to the fixture's tests.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=SidebarListboxPaint.*")});
    // The run waits up to 120 seconds; a timeout stops the test before the exit code is read.
    ASSERT_TRUE(child.waitForFinished(120000));
    // Output and errors are merged into one channel, so a failure prints the child's whole log.
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
}

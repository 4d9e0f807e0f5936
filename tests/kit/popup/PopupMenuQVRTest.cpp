/*
 * Checks the popup menu's tagged rows: adding rows, one at a time or as a batch, never changes the
 * selection; SetPopupSelectionQVR selects by tag or by text, with a fallback row; and a row
 * picture is shown at its 1x size, drawn from the 1x or 2x image to match the display scale. The
 * picture test runs again in a child process with a scale factor of 2, and an environment variable
 * tells the child which run it is.
 */
#include "tests/kit/KitFixture.h"

#include "common/pictures/PictureQVR.h"
#include "kit/popup/PopupMenuQVR.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>

#include <stdexcept>

namespace {

class PopupMenuQVRTest : public KitFixture
{
protected:
    void fill(std::initializer_list<std::pair<const char *, QVariant>> rows)
    {
        // Each pair is unpacked into text and tag; the text is Latin-1 and is wrapped as such.
        for (const auto &[text, tag] : rows)
            popup.AddRowWithTagQVR(QLatin1String(text), tag);
    }

    PopupMenuQVR popup;
};

TEST_F(PopupMenuQVRTest, AddingRowsSelectsNothing)
{
    // Connected before any row is added, so a selection change caused by adding would be counted.
    QSignalSpy changes(&popup, &QComboBox::currentIndexChanged);
    fill({{"wheel", 0}, {"staff", 20}});
    EXPECT_EQ(popup.currentIndex(), -1);
    EXPECT_EQ(popup.itemData(1), QVariant(20));
    EXPECT_EQ(changes.count(), 0);
    popup.setCurrentIndex(1);
    popup.AddRowWithTagQVR(QStringLiteral("admin"), 80);
    // A row added after a selection leaves that selection unchanged.
    EXPECT_EQ(popup.currentIndex(), 1) << "a selected row stays selected";
}

// Many rows at once go in as one by one would, in order, and select nothing.
TEST_F(PopupMenuQVRTest, RowsAddedAtOnceMatchRowsAddedOneByOne)
{
    QSignalSpy changes(&popup, &QComboBox::currentIndexChanged);
    // The third row has a null QVariant tag; the batch must keep it and the order, just as single
    // adds do.
    popup.AddRowsWithTagsQVR(
        {{QStringLiteral("wheel"), 0}, {QStringLiteral("staff"), 20}, {QStringLiteral("none"), {}}});
    PopupMenuQVR single;
    for (const auto &[text, tag] : {std::pair{"wheel", QVariant(0)}, {"staff", QVariant(20)}, {"none", QVariant()}})
        single.AddRowWithTagQVR(QLatin1String(text), tag);
    ASSERT_EQ(popup.count(), single.count());
    for (int row = 0; row < popup.count(); ++row) {
        EXPECT_EQ(popup.itemText(row), single.itemText(row));
        EXPECT_EQ(popup.itemData(row), single.itemData(row));
    }
    EXPECT_EQ(popup.currentIndex(), -1);
    EXPECT_EQ(changes.count(), 0);
    popup.setCurrentIndex(1);
    changes.clear();
    popup.AddRowsWithTagsQVR({{QStringLiteral("admin"), 80}});
    // An empty batch adds nothing: 3 rows plus "admin" makes 4.
    popup.AddRowsWithTagsQVR({});
    EXPECT_EQ(popup.currentIndex(), 1) << "a selected row stays selected";
    EXPECT_EQ(popup.count(), 4);
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(PopupMenuQVRTest, SelectionByTagTextAndFallback)
{
    // One selection case: the value to look for, whether it is matched against tags or row texts,
    // the fallback row, whether the fallback itself is searched as a tag, and the row expected.
    struct SelectionCase
    {
        const char *name;
        QVariant value;
        bool byTag;
        QVariant fallback;
        bool searchFallback;
        int selected;
    };
    // Rows are wheel 0, staff 20, nobody 0, answer "42". Text "20" matches tag 20 (row 1); 42
    // matches the text tag "42" (row 3); tag 0 is on rows 0 and 2, and the first wins. With no
    // match for 99, fallbacks -1 and -2 give -1, 0 selects row 0, and 7 is past the four rows, so
    // -1. A searched fallback 20 is found as a tag (row 1); 2 is no tag, so -1.
    const SelectionCase cases[] = {
        {"tag", 20, true, -1, false, 1},
        {"numeric text against a number tag", QStringLiteral("20"), true, -1, false, 1},
        {"number against a text tag", 42, true, -1, false, 3},
        {"duplicate tags: the first", 0, true, -1, false, 0},
        {"text ignoring case", QStringLiteral("STAFF"), false, -1, false, 1},
        {"fallback -1", 99, true, -1, false, -1},
        {"fallback -2", 99, true, -2, false, -1},
        {"fallback 0", 99, true, 0, false, 0},
        {"fallback outside the rows", 99, true, 7, false, -1},
        {"searched fallback", 99, true, 20, true, 1},
        {"searched fallback without a match", 99, true, 2, true, -1},
        {"empty text of a reset", QString(), true, -1, false, -1},
    };
    fill({{"wheel", 0}, {"staff", 20}, {"nobody", 0}, {"answer", QStringLiteral("42")}});
    for (const SelectionCase &entry : cases) {
        // Every case starts from row 2, which no case expects, so a selection left over from a
        // failed lookup cannot pass.
        popup.setCurrentIndex(2);
        popup.SetPopupSelectionQVR(entry.value, entry.byTag, entry.fallback, entry.searchFallback);
        EXPECT_EQ(popup.currentIndex(), entry.selected) << entry.name;
    }

    PopupMenuQVR empty;
    // With no rows, any lookup leaves nothing selected.
    empty.SetPopupSelectionQVR(1, true, -1, false);
    EXPECT_EQ(empty.currentIndex(), -1);
}

TEST_F(PopupMenuQVRTest, RowIconIsTheOneXOrTwoXPictureAtTheOneXSize)
{
    // Set only in the child run started at the end of this test, where the scale factor is 2.
    const bool child = qEnvironmentVariableIsSet("FERROLIN_TEST_ROW_ICON_CHILD");
    QImage red(12, 12, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QImage blue(24, 24, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    // A 12x12 red 1x image and a 24x24 blue 2x image, so the colour on screen tells which image
    // was drawn.
    const PictureQVR pair(red, blue);
    popup.AddRowWithTagQVR(QStringLiteral("plain"), 1);
    popup.AddRowWithTagQVR(QStringLiteral("pictured"), 2, &pair);
    popup.setCurrentIndex(1);
    popup.resize(160, 24);
    popup.show();
    // The icon size is the 1x size even though a 2x image exists; the row added without a picture
    // has no icon.
    EXPECT_EQ(popup.iconSize(), QSize(12, 12));
    EXPECT_TRUE(popup.itemIcon(0).isNull());

    // The whole grabbed widget is scanned, since only the presence of each colour matters, not
    // where it is.
    const QImage shown = popup.grab().toImage();
    bool hasRed = false;
    bool hasBlue = false;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            hasRed |= shown.pixelColor(x, y) == QColor(Qt::red);
            hasBlue |= shown.pixelColor(x, y) == QColor(Qt::blue);
        }
    }
    // A device pixel ratio of 2 occurs only in the child run, so the red image should show in the
    // parent and the blue one in the child.
    const bool doubled = shown.devicePixelRatio() == 2;
    EXPECT_EQ(doubled, child);
    EXPECT_EQ(hasRed, !doubled);
    EXPECT_EQ(hasBlue, doubled);
    // A null icon throws and leaves the row's icon as it was.
    EXPECT_THROW(popup.PopMenuIconQVR(1, QIcon()), std::invalid_argument);
    EXPECT_FALSE(popup.itemIcon(1).isNull()) << "a refused icon changes nothing";
    // The child stops here so it does not start a child of its own.
    if (child)
        return;

    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    environment.insert(QStringLiteral("FERROLIN_TEST_ROW_ICON_CHILD"), QStringLiteral("1"));
    run.setProcessEnvironment(environment);
    // The child runs this same test binary, filtered to this one test.
    run.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=PopupMenuQVRTest.RowIconIsTheOneXOrTwoXPictureAtTheOneXSize")});
    ASSERT_TRUE(run.waitForFinished(60000));
    // A zero exit code means every expectation in the child passed; on failure the child's output
    // is printed.
    EXPECT_EQ(run.exitCode(), 0) << run.readAll().toStdString();
}

} // namespace

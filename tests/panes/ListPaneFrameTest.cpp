/*
 * Tests how the pane's main divider splits the width between the list and the editor, how the
 * list, editor and bar buttons follow it, how resizing moves them, the grey line the pane paints
 * at the list's edge, and the pane's empty start with its button glyphs. Each case resizes the
 * shared fixture's pane and handles pending events before it checks geometry.
 */
#include "tests/panes/SharePointsFixture.h"

#include <QImage>

namespace {

// One divider request: the pane width, the position asked for, and the divider x (which is also
// the list width) that the rule should give.
struct DividerCase
{
    int paneWidth;
    qint32 proposal;
    qint32 left;
};

} // namespace

using ListPaneFrameTest = SharePointsFixture;

TEST_F(ListPaneFrameTest, DividerRuleKeepsTheListAtTwoHundredAndTheEditorAtItsDesignWidth)
{
    // At 640 wide, the editor's 454 points plus the 10-point divider leave 176. That is below the
    // list's 200, so 176 is expected for any proposal.
    const DividerCase cases[] = {
        {700, 150, 200},                  // the list keeps 200 points
        {700, 300, 236},                  // the editor keeps 454 points
        {700, 220, 220}, {640, 150, 176}, // both bounds apply: the editor's wins
        {640, 300, 176},
    };
    for (const DividerCase &each : cases) {
        SCOPED_TRACE(testing::Message() << each.paneWidth << " wide, proposal " << each.proposal);
        // Events are handled after the resize so the new layout is in place before the divider
        // request is measured against it.
        pane->resize(each.paneWidth, 485);
        QApplication::processEvents();
        pane->divMain()->ExecuteRequestNewPosition(each.proposal);
        EXPECT_EQ(pane->divMain()->geometry(), QRect(each.left, 0, 10, 485));
        EXPECT_EQ(pane->cvsList()->width(), each.left);
        EXPECT_EQ(list()->width(), each.left);
        EXPECT_EQ(editor()->geometry(), QRect(each.left + 10, 0, each.paneWidth - each.left - 10, 485));
        // The bar row spans the list, the reload button at its right end.
        EXPECT_EQ(pane->btnRefresh()->geometry(), QRect(each.left - 32, 462, 32, 23));
        // The bar's right edge is inclusive, so ending at left - 33 puts it directly against the
        // reload button at left - 32.
        EXPECT_EQ(pane->cvsBar()->geometry().right(), each.left - 33);
    }
}

TEST_F(ListPaneFrameTest, ResizingMovesDividerAndEditorWithTheRightEdgeAndKeepsTheRuleAfterwards)
{
    pane->resize(900, 600);
    QApplication::processEvents();
    // 900 - 454 - 10 = 436. The list is 23 points shorter than the pane, which leaves the bar row.
    EXPECT_EQ(pane->divMain()->geometry(), QRect(436, 0, 10, 600));
    EXPECT_EQ(editor()->geometry(), QRect(446, 0, 454, 600));
    EXPECT_EQ(list()->geometry(), QRect(0, 0, 436, 577));
    EXPECT_EQ(pane->btnRemoveShare()->geometry(), QRect(32, 577, 32, 23));

    // A divider dragged left stays there while the pane grows on.
    pane->divMain()->ExecuteRequestNewPosition(250);
    pane->resize(1000, 600);
    QApplication::processEvents();
    // The divider moved to 250 at 900 wide and shifts by the 100 added points, so the editor keeps
    // its 640.
    EXPECT_EQ(pane->divMain()->x(), 350);
    EXPECT_EQ(editor()->geometry(), QRect(360, 0, 640, 600));

    // Narrowing: the list gives way down to 200 points, then the editor.
    pane->resize(700, 485);
    QApplication::processEvents();
    EXPECT_EQ(pane->divMain()->x(), 200);
    EXPECT_EQ(editor()->geometry(), QRect(210, 0, 490, 485));
    pane->resize(600, 485);
    QApplication::processEvents();
    // 600 - 454 - 10 = 136, below the list's 200.
    EXPECT_EQ(pane->divMain()->x(), 136);
    EXPECT_EQ(editor()->geometry(), QRect(146, 0, 454, 485));
}

TEST_F(ListPaneFrameTest, PaintsTheGreyLineAtTheListsRightEdge)
{
    for (const qint32 left : {236, 210}) {
        pane->divMain()->ExecuteRequestNewPosition(left);
        // The pane's own painting, under its children.
        QImage own(pane->size(), QImage::Format_ARGB32);
        // Only the window background is drawn, without children, so the pixels are the pane's own
        // painting.
        pane->render(&own, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        for (const int y : {0, 240, 484}) {
            EXPECT_EQ(QColor(own.pixel(left, y)), QColor(184, 184, 184)) << left << ", " << y;
            EXPECT_NE(QColor(own.pixel(left - 1, y)), QColor(184, 184, 184)) << left << ", " << y;
        }
    }
}

TEST_F(ListPaneFrameTest, StartsEmptyWithRemoveDisabledAndTheBarGlyphs)
{
    EXPECT_EQ(list()->ListCount(), 0);
    EXPECT_EQ(list()->ListIndex(), -1);
    EXPECT_EQ(page(), 0);
    EXPECT_TRUE(pane->btnAddShare()->isEnabled());
    EXPECT_FALSE(pane->btnRemoveShare()->isEnabled());
    EXPECT_TRUE(pane->btnRefresh()->isEnabled());
    const std::pair<UtilityButtonBar *, const char *> glyphs[] = {
        {pane->btnAddShare(), "picGlyphAdd"},
        {pane->btnRemoveShare(), "picGlyphRemove"},
        {pane->btnRefresh(), "picGlyphReload"},
    };
    for (const auto &[button, name] : glyphs) {
        // The hook is checked before it is called, so an unset hook fails here rather than
        // crashing.
        ASSERT_TRUE(button->ProvideIconsHook) << name;
        const PictureQVR icon = button->ProvideIconsHook();
        EXPECT_EQ(icon.Pic, BundlePictures::picture(QLatin1String(name))) << name;
        EXPECT_FALSE(icon.Pic.isNull()) << name;
    }
    EXPECT_FALSE(pane->cvsBar()->IsButton);
    EXPECT_FALSE(pane->cvsBar()->ProvideIconsHook);
}

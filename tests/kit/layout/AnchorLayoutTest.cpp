/*
 * Checks how an AnchorLayout moves and sizes a control when its pane changes size, for each mix of
 * locked edges, and how ControlTable::build turns rows into named, captioned and parented controls
 * placed by that layout. A locked edge keeps its distance to the pane's matching edge. A side
 * locked at both ends stretches, while one locked only at its far end moves and keeps its size.
 * The pane's size given to build is the design size that margins are measured from, and it is also
 * the pane's size hint.
 */
#include "kit/layout/AnchorLayout.h"
#include "kit/layout/ControlFont.h"
#include "kit/layout/ControlTable.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "tests/kit/KitFixture.h"

#include <gtest/gtest.h>

namespace {

using L = AnchorLayout;

// A control designed at (50, 40) 100 x 30 in a 400 x 300 pane, the pane then
// grown to 500 x 360 and shrunk to 350 x 280.
struct AnchorCase
{
    const char *name;
    AnchorLayout::Locks locks;
    QRect larger;
    QRect smaller;
};

// The pane grows by 100 x 60 and then shrinks by 50 x 20 from the design. With LockRight alone the
// left edge follows the right margin: 50 + 100 = 150, then 50 - 50 = 0. With LockLeft and
// LockRight the width takes the change instead: 100 + 100 = 200, then 100 - 50 = 50. Bottom and
// top locks work the same way on y and height.
const AnchorCase AnchorCases[] = {
    {"none", {}, {50, 40, 100, 30}, {50, 40, 100, 30}},
    {"topLeft", L::LockTopLeft, {50, 40, 100, 30}, {50, 40, 100, 30}},
    {"leftRight", L::LockLeft | L::LockRight | L::LockTop, {50, 40, 200, 30}, {50, 40, 50, 30}},
    {"rightOnly", L::LockRight | L::LockTop, {150, 40, 100, 30}, {0, 40, 100, 30}},
    {"bottomOnly", L::LockBottom | L::LockLeft, {50, 100, 100, 30}, {50, 20, 100, 30}},
    {"topBottom", L::LockTop | L::LockBottom | L::LockLeft, {50, 40, 100, 90}, {50, 40, 100, 10}},
    {"all", L::LockAll, {50, 40, 200, 90}, {50, 40, 50, 10}},
    {"rightBottom", L::LockRight | L::LockBottom, {150, 100, 100, 30}, {0, 20, 100, 30}},
};

class AnchorLayoutLocks : public ::testing::TestWithParam<AnchorCase>
{
};

TEST_P(AnchorLayoutLocks, KeepsTheLockedMarginsWhenThePaneGrowsAndShrinks)
{
    const AnchorCase &c = GetParam();
    const ControlRow rows[] = {{"btnProbe", ControlTable::make<QPushButton>, {50, 40, 100, 30}, c.locks, "Probe"}};
    QWidget pane;
    ControlTable::build(&pane, {400, 300}, rows);
    auto *probe = ControlTable::control<QPushButton>(&pane, "btnProbe");
    ASSERT_NE(probe, nullptr);
    pane.resize(400, 300);
    pane.show();
    EXPECT_EQ(probe->geometry(), QRect(50, 40, 100, 30));

    pane.resize(500, 360);
    EXPECT_EQ(probe->geometry(), c.larger);
    pane.resize(350, 280);
    EXPECT_EQ(probe->geometry(), c.smaller);
    // Returning to the design size must give back the design rectangle exactly, with no drift left
    // by the two resizes before it.
    pane.resize(400, 300);
    EXPECT_EQ(probe->geometry(), QRect(50, 40, 100, 30));
}

INSTANTIATE_TEST_SUITE_P(Locks, AnchorLayoutLocks, ::testing::ValuesIn(AnchorCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(AnchorLayout, NeverGivesANegativeSize)
{
    QWidget pane;
    auto *layout = new AnchorLayout(&pane, {400, 300});
    // With every edge locked, a 200 x 200 pane against the 400 x 300 design gives a width of 100 -
    // 200 and a height of 30 - 100. Both are clamped to 0 while the position stays.
    EXPECT_EQ(layout->placed({50, 40, 100, 30}, AnchorLayout::LockAll, {200, 200}), QRect(50, 40, 0, 0));
}

TEST(AnchorLayout, PlacesHiddenControlsSoTheyStandRightWhenShown)
{
    const ControlRow rows[] = {
        {"lblHidden", ControlTable::make<QLabel>, {300, 10, 80, 17}, L::LockRight | L::LockTop, "Hidden"}};
    QWidget pane;
    ControlTable::build(&pane, {400, 300}, rows);
    auto *label = ControlTable::control<QLabel>(&pane, "lblHidden");
    // The label is hidden while the pane grows from 400 to 600 wide. Once shown, it already stands
    // 200 further right, at 300 + 200 = 500, without another resize.
    label->hide();
    pane.show();
    pane.resize(600, 300);
    label->show();
    EXPECT_EQ(label->geometry(), QRect(500, 10, 80, 17));
}

TEST(ControlTable, BuildsNamedControlsWithCaptionsFontsAndParents)
{
    static constexpr ControlRow rows[] = {
        {"grpOptions", ControlTable::make<QGroupBox>, {10, 10, 380, 200}, L::LockAll, "Options"},
        {"btnInside",
         ControlTable::make<QPushButton>,
         {270, 160, 100, 20},
         L::LockRight | L::LockBottom,
         "Apply",
         "SmallSystem",
         0,
         "grpOptions"},
        {"lblNote", ControlTable::make<QLabel>, {10, 250, 200, 17}, L::LockLeft | L::LockBottom, "Note"},
    };
    QWidget pane;
    ControlTable::build(&pane, {400, 300}, rows);

    auto *group = ControlTable::control<QGroupBox>(&pane, "grpOptions");
    auto *inside = ControlTable::control<QPushButton>(&pane, "btnInside");
    auto *note = ControlTable::control<QLabel>(&pane, "lblNote");
    ASSERT_TRUE(group && inside && note);
    EXPECT_EQ(group->title(), QStringLiteral("Options"));
    EXPECT_EQ(inside->text(), QStringLiteral("Apply"));
    EXPECT_EQ(note->text(), QStringLiteral("Note"));
    EXPECT_EQ(inside->parentWidget(), group);
    // The row's font name is applied. A row without one gets System, which is larger than
    // SmallSystem.
    EXPECT_EQ(ControlFont::Name(inside), ControlFont::SmallSystem);
    EXPECT_EQ(ControlFont::Name(note), ControlFont::System);
    EXPECT_LT(inside->font().pointSizeF(), note->font().pointSizeF());
    // Lookup matches the type as well as the name: a push button asked for as a QLabel gives null,
    // as does a name that no row has.
    EXPECT_EQ(ControlTable::control<QLabel>(&pane, "btnInside"), nullptr);
    EXPECT_EQ(ControlTable::control<QLabel>(&pane, "lblMissing"), nullptr);

    // The group stretches with the pane; the button inside keeps its
    // margins to the group's right and bottom edges.
    pane.resize(400, 300);
    pane.show();
    pane.resize(460, 340);
    EXPECT_EQ(group->geometry(), QRect(10, 10, 440, 240));
    // The group grows by 60 x 40 with the pane. The button's rectangle is in the group's
    // coordinates, so its right and bottom locks carry it from (270, 160) to (330, 200). The note,
    // locked left and bottom, only moves down, from 250 to 290.
    EXPECT_EQ(inside->geometry(), QRect(330, 200, 100, 20));
    EXPECT_EQ(note->geometry(), QRect(10, 290, 200, 17));
}

TEST(ControlTable, GivesThePaneItsDesignSizeAsSizeHint)
{
    const ControlRow rows[] = {{"btnOnly", ControlTable::make<QPushButton>, {0, 0, 10, 10}}};
    QWidget pane;
    ControlTable::build(&pane, {454, 485}, rows);
    EXPECT_EQ(pane.sizeHint(), QSize(454, 485));
}

} // namespace

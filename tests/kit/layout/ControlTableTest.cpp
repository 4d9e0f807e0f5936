/*
 * Exercises ControlTable::build beyond plain placement. It covers controls nested in page panels
 * and tab panels, rows whose rectangles are in pane coordinates, focus order from tab indexes, the
 * values each control kind takes from its row, lookup by name and index, masks and length limits
 * on TextFieldUndo fields, and hooks that tie a control's signals to handler methods on the pane.
 * ProbePane records the calls its handlers receive, and ControlTableFixture builds PanelRows onto
 * one and switches the page and tab in front. Page numbers in rows start at 1, while the panels'
 * current indexes start at 0.
 */
#include "tests/kit/KitFixture.h"

#include "kit/layout/ControlFont.h"
#include "kit/layout/ControlTable.h"
#include "kit/text/TextFieldUndo.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

namespace {

using L = AnchorLayout;
using ControlTable::make;

// A pane whose handlers count what its controls raise.
class ProbePane : public QWidget
{
    Q_OBJECT
public:
    // Each handler call is appended in order, so a test can compare the whole sequence at once.
    QStringList calls;
    // Returned by the KeyDown handler. When it is true the field does not take the key, as the
    // hooks test shows by the text staying unchanged.
    bool takeKeys = false;

    // Records the sender's name, which shows that the hook calls the handler with the field itself
    // as sender.
    void txtName_TextChange() { calls.append(QStringLiteral("TextChange ") + sender()->objectName()); }
    bool txtName_KeyDown(const QString &key)
    {
        calls.append(QStringLiteral("KeyDown ") + key);
        return takeKeys;
    }
    // Tied to QCheckBox::stateChanged, so it also runs for a state set by code.
    void chkOption_Action() { calls.append(QStringLiteral("Action")); }
};

// The pane, a page panel of two pages on it, and on its second page a tab
// panel of two tabs; all rectangles in the pane's coordinates.
constexpr ControlRow PanelRows[] = {
    {.name = "panMain",
     .make = ControlTable::PagePanel,
     .rect = {100, 20, 400, 300},
     .tabIndex = 1,
     .list = {.pages = 2}},
    {.name = "tabClient",
     .make = ControlTable::TabPanel,
     .rect = {120, 30, 360, 260},
     .parent = "panMain",
     .page = 2,
     .tabIndex = 0,
     .list = {.rows = "General\rCaches && Logging", .selected = 0}},
    {.name = "txtOnTab",
     .make = make<TextFieldUndo>,
     .rect = {174, 50, 120, 22},
     .parent = "tabClient",
     .page = 2,
     .tabIndex = 0},
    {.name = "txtFirst",
     .make = make<TextFieldUndo>,
     .rect = {110, 40, 100, 22},
     .parent = "panMain",
     .page = 1,
     .tabIndex = 1},
    {.name = "txtSecond",
     .make = make<TextFieldUndo>,
     .rect = {110, 80, 100, 22},
     .parent = "panMain",
     .page = 1,
     .tabIndex = 0},
    {.name = "btnPane", .make = ControlTable::PushButton, .rect = {10, 340, 80, 23}, .caption = "Apply", .tabIndex = 2},
    {.name = "txtPane", .make = make<TextFieldUndo>, .rect = {10, 10, 80, 22}, .tabIndex = 0},
};

// Gives each test a ProbePane, together with helpers that build PanelRows on it, bring a page and
// tab to the front, and read where each control stands and whether it is shown.
class ControlTableFixture : public KitFixture
{
protected:
    // The pane is given the 600 x 400 design size first, so no anchor moves anything.
    // PaneCoordinates makes every row's rectangle relative to the pane, whatever the row's parent.
    // The wait lets the visibility checks that follow see a shown window.
    void buildPanels()
    {
        pane.resize(600, 400);
        ControlTable::build(&pane, {600, 400}, PanelRows, ControlTable::PaneCoordinates);
        pane.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane, 30000));
    }

    // Takes 0-based indexes, so showPage(1, 1) shows what the rows call page 2 of panMain and the
    // second tab of tabClient. processEvents lets the switch take effect before visibility is
    // read.
    void showPage(int page, int tab)
    {
        ControlTable::control<QStackedWidget>(&pane, "panMain")->setCurrentIndex(page);
        ControlTable::control<QTabWidget>(&pane, "tabClient")->setCurrentIndex(tab);
        QApplication::processEvents();
    }

    // Maps the control's origin through its page and panel parents up to the pane, to compare it
    // with the pane-coordinate rectangles in the rows.
    QPoint onPane(const char *name) const
    {
        return ControlTable::control<QWidget>(&pane, name)->mapTo(&pane, QPoint(0, 0));
    }

    // isVisible is true only when every ancestor is shown, so a control on a hidden page or tab
    // reads false.
    bool shown(const char *name) const { return ControlTable::control<QWidget>(&pane, name)->isVisible(); }

    ProbePane pane;
};

TEST_F(ControlTableFixture, PlacesControlsOnPagesAndTabsAtTheirPaneRectangles)
{
    buildPanels();
    struct Case
    {
        int page, tab;
        bool first, onTab, paneLevel;
    };
    // Each case gives the panMain page, the tabClient tab, and whether the page-1 fields, the
    // field on the second tab and the pane's own controls are visible. The last case selects the
    // second tab while page 1 is in front, so txtOnTab stays hidden along with its page.
    const Case cases[] = {
        {0, 0, true, false, true},
        {1, 0, false, false, true},
        {1, 1, false, true, true},
        {0, 1, true, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << " tab " << c.tab);
        showPage(c.page, c.tab);
        EXPECT_EQ(shown("txtFirst"), c.first);
        EXPECT_EQ(shown("txtSecond"), c.first);
        EXPECT_EQ(shown("txtOnTab"), c.onTab);
        EXPECT_EQ(shown("btnPane"), c.paneLevel);
        EXPECT_EQ(shown("txtPane"), c.paneLevel);
    }
    showPage(1, 1);
    EXPECT_EQ(onPane("txtOnTab"), QPoint(174, 50));
    EXPECT_EQ(onPane("tabClient"), QPoint(120, 30));
    showPage(0, 1);
    EXPECT_EQ(onPane("txtFirst"), QPoint(110, 40));
    EXPECT_EQ(onPane("btnPane"), QPoint(10, 340));
    // A row given in pane coordinates still keeps its width and height.
    EXPECT_EQ(ControlTable::control<QWidget>(&pane, "txtOnTab")->size(), QSize(120, 22));
}

TEST_F(ControlTableFixture, ControlsOnATabFollowItsPanelWhenThePaneGrows)
{
    static constexpr ControlRow rows[] = {
        {.name = "tabClient",
         .make = ControlTable::TabPanel,
         .rect = {20, 20, 300, 200},
         .locks = L::LockAll,
         .list = {.rows = "One"}},
        {.name = "btnCorner",
         .make = ControlTable::PushButton,
         .rect = {230, 190, 80, 20},
         .locks = L::LockRight | L::LockBottom,
         .parent = "tabClient",
         .page = 1},
    };
    QWidget pane;
    pane.resize(340, 240);
    ControlTable::build(&pane, {340, 240}, rows, ControlTable::PaneCoordinates);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane, 30000));
    auto *corner = ControlTable::control<QWidget>(&pane, "btnCorner");
    EXPECT_EQ(corner->mapTo(&pane, QPoint(0, 0)), QPoint(230, 190));
    pane.resize(400, 300);
    QApplication::processEvents();
    // The tab panel, locked on every side, grows by 60 x 60 with the pane. The button on its page,
    // locked right and bottom, moves by the same amount, from (230, 190) to (290, 250).
    EXPECT_EQ(corner->mapTo(&pane, QPoint(0, 0)), QPoint(290, 250));
}

TEST_F(ControlTableFixture, FocusFollowsTabIndexesPageByPage)
{
    buildPanels();
    showPage(0, 0);
    pane.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pane, 30000));
    // With page 1 in front, tabClient and the field on it are hidden, so focus never reaches them.
    auto *start = ControlTable::control<QWidget>(&pane, "txtPane");
    start->setFocus();
    QStringList order;
    // Four Tab presses starting from txtPane, the fourth wrapping around back to it.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.append(QApplication::focusWidget()->objectName());
    }
    // The page's fields come after the pane's first field, in their own
    // order; the button follows the page panel.
    EXPECT_EQ(order, (QStringList{"txtSecond", "txtFirst", "btnPane", "txtPane"}));
}

TEST_F(ControlTableFixture, TabCaptionsShowADoubledAmpersandAsOne)
{
    buildPanels();
    auto *tabs = ControlTable::control<QTabWidget>(&pane, "tabClient");
    // The rows string is split at the carriage return into two tab captions, and each caption is
    // kept as written.
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Caches && Logging"));
    // Qt draws "&&" as one "&" and takes no mnemonic from it.
    EXPECT_TRUE(QKeySequence::mnemonic(tabs->tabText(1)).isEmpty());
}

TEST_F(ControlTableFixture, KindsTakeTheirRowsValues)
{
    // Two rows share the name lblInfo and two share sepMain. Their index values, 7 and 2, and 0
    // and 1, tell them apart for lookup.
    static constexpr ControlRow rows[] = {
        {.name = "lblInfo",
         .make = ControlTable::Label,
         .rect = {10, 10, 200, 28},
         .caption = "<b>Plain</b> & help",
         .font = "SmallSystem",
         .index = 7,
         .enabled = false,
         .multiline = true},
        {.name = "lblInfo",
         .make = ControlTable::Label,
         .rect = {10, 40, 200, 14},
         .caption = "Caption",
         .index = 2,
         .bold = true,
         .alignment = Qt::AlignRight},
        {.name = "sepMain", .make = ControlTable::Separator, .rect = {10, 60, 200, 2}, .index = 0},
        {.name = "sepMain", .make = ControlTable::Separator, .rect = {220, 10, 2, 200}, .index = 1},
        {.name = "popKind",
         .make = make<QComboBox>,
         .rect = {10, 70, 100, 20},
         .list = {.rows = "A\rB", .selected = -1}},
        {.name = "chkOption", .make = ControlTable::CheckBox, .rect = {10, 100, 100, 20}, .caption = "Option"},
    };
    QWidget pane;
    ControlTable::build(&pane, {300, 300}, rows);

    auto *help = ControlTable::control<QLabel>(&pane, "lblInfo", 7);
    auto *caption = ControlTable::control<QLabel>(&pane, "lblInfo", 2);
    ASSERT_TRUE(help && caption);
    // The caption holds tags and an ampersand, yet it is shown as plain text.
    EXPECT_EQ(help->textFormat(), Qt::PlainText);
    EXPECT_FALSE(help->isEnabled());
    EXPECT_TRUE(help->wordWrap());
    EXPECT_FALSE(caption->wordWrap());
    EXPECT_TRUE(caption->font().bold());
    EXPECT_FALSE(help->font().bold());
    EXPECT_TRUE(caption->alignment() & Qt::AlignRight);
    EXPECT_EQ(ControlFont::Name(help), ControlFont::SmallSystem);

    auto *horizontal = ControlTable::control<QFrame>(&pane, "sepMain", 0);
    auto *vertical = ControlTable::control<QFrame>(&pane, "sepMain", 1);
    ASSERT_TRUE(horizontal && vertical);
    // The 200 x 2 row gives a horizontal line and the 2 x 200 row a vertical one.
    EXPECT_EQ(horizontal->frameShape(), QFrame::HLine);
    EXPECT_EQ(vertical->frameShape(), QFrame::VLine);

    auto *popup = ControlTable::control<QComboBox>(&pane, "popKind");
    ASSERT_EQ(popup->count(), 2);
    // A selected value of -1 leaves the popup with both of its rows but no current one.
    EXPECT_EQ(popup->currentIndex(), -1);

    // Clicks go from Indeterminate to Checked, and never back to it.
    auto *box = ControlTable::control<QCheckBox>(&pane, "chkOption");
    EXPECT_EQ(box->checkState(), Qt::Unchecked);
    box->setCheckState(Qt::PartiallyChecked);
    QList<Qt::CheckState> states;
    for (int i = 0; i < 3; ++i) {
        box->click();
        states.append(box->checkState());
    }
    EXPECT_EQ(states, (QList<Qt::CheckState>{Qt::Checked, Qt::Unchecked, Qt::Checked}));
}

TEST_F(ControlTableFixture, LooksControlsUpByNameAndIndex)
{
    static constexpr ControlRow rows[] = {
        {.name = "lblBigInfo", .make = ControlTable::Label, .rect = {0, 0, 10, 10}, .index = 3},
        {.name = "lblBigInfo", .make = ControlTable::Label, .rect = {0, 20, 10, 10}, .index = 0},
        {.name = "txtName", .make = make<TextFieldUndo>, .rect = {0, 40, 10, 10}},
    };
    QWidget pane;
    ControlTable::build(&pane, {100, 100}, rows);
    QLabel *three = ControlTable::control<QLabel>(&pane, "lblBigInfo", 3);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->y(), 0);
    // indexOf reads the row's index back from the control.
    EXPECT_EQ(ControlTable::indexOf(three), 3);
    EXPECT_EQ(ControlTable::control<QLabel>(&pane, "lblBigInfo", 0)->y(), 20);
    // Indexes that no row used, including -1 and NoIndex itself, find nothing even though the name
    // exists.
    for (int missing : {1, 2, -1, ControlRow::NoIndex})
        EXPECT_EQ(ControlTable::control<QLabel>(&pane, "lblBigInfo", missing), nullptr) << missing;
    auto *field = ControlTable::control<TextFieldUndo>(&pane, "txtName");
    ASSERT_NE(field, nullptr);
    // A row without an index gives NoIndex.
    EXPECT_EQ(ControlTable::indexOf(field), ControlRow::NoIndex);
    EXPECT_EQ(ControlTable::control<QLabel>(&pane, "txtName"), nullptr);
    EXPECT_EQ(ControlTable::control<QLabel>(&pane, "txtMissing"), nullptr);
}

// Fields of digits only, up to 5; of up to 15 characters; of any text.
constexpr ControlRow EntryRows[] = {
    {.name = "txtCount", .make = make<TextFieldUndo>, .rect = {0, 0, 80, 22}, .mask = "#####", .limit = 5},
    {.name = "txtName", .make = make<TextFieldUndo>, .rect = {0, 30, 80, 22}, .limit = 15},
    {.name = "txtFree", .make = make<TextFieldUndo>, .rect = {0, 60, 80, 22}},
};

// Keys are typed one at a time. The mask drops the letters and the limit drops the digits past
// five. txtName keeps its first 15 characters, and txtFree keeps every character, '#' included.
TEST_F(ControlTableFixture, MasksTakeDigitsUpToTheLimit)
{
    QWidget pane;
    ControlTable::build(&pane, {100, 100}, EntryRows);
    struct Case
    {
        const char *name, *typed, *kept;
    };
    const Case cases[] = {
        {"txtCount", "12a3b4567", "12345"},
        {"txtName", "abcdefghijklmnopqr", "abcdefghijklmno"},
        {"txtFree", "a b #1", "a b #1"},
    };
    for (const Case &c : cases) {
        auto *field = ControlTable::control<TextFieldUndo>(&pane, c.name);
        QTest::keyClicks(field, QString::fromLatin1(c.typed));
        EXPECT_EQ(field->text(), QString::fromLatin1(c.kept)) << c.name;
    }
}

// A paste longer than the room left keeps what fits, as one edit that Undo
// takes back; one that brings a character the mask refuses is refused whole.
TEST_F(ControlTableFixture, APasteKeepsWhatFitsUnlessTheMaskRefusesIt)
{
    QWidget pane;
    ControlTable::build(&pane, {100, 100}, EntryRows);
    struct Case
    {
        const char *what;
        const char *field;
        QString before;
        int from, selected; // the insertion point, or the selection
        QString pasted;
        QString after;
    };
    // Twenty characters set by code, which is more than txtName's limit of 15.
    const QString stored(20, u's');
    // For txtName's limit of 15, pasting 12 characters into "Office" at 3 leaves room for 9 of
    // them. With "ffi" selected from 1, three characters stay and 12 of the paste fit. Over the
    // stored 20-character value, a paste over five selected characters keeps five, so the length
    // stays 20. In txtCount, "12" takes "345" and drops "67".
    const Case cases[] = {
        {"into an empty field", "txtName", "", 0, 0, "abcdefghijklmnopqr", "abcdefghijklmno"},
        {"inside a word", "txtName", "Office", 3, 0, "XYZXYZXYZXYZ", "OffXYZXYZXYZice"},
        {"over a selection", "txtName", "Office", 1, 3, "abcdefghijklmnopqr", "Oabcdefghijklce"},
        {"over part of a longer stored value", "txtName", stored, 5, 5, "abcdefghij",
         stored.left(5) + "abcde" + stored.mid(10)},
        {"digits", "txtCount", "12", 2, 0, "34567", "12345"},
        {"a letter among digits", "txtCount", "12", 2, 0, "3a4", "12"},
        {"nothing fits", "txtCount", "12345", 5, 0, "6", "12345"},
        {"no limit", "txtFree", "", 0, 0, QString(40000, u'f'), QString(40000, u'f')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto *field = ControlTable::control<TextFieldUndo>(&pane, c.field);
        field->setText(c.before);
        // Clearing the history after setText leaves the paste as the only edit that Undo can take
        // back.
        field->ResetHistory();
        // A selected count of 0 only places the insertion point at from.
        field->setSelection(c.from, c.selected);
        QGuiApplication::clipboard()->setText(c.pasted);
        QTest::keySequence(field, QKeySequence::Paste);
        EXPECT_EQ(field->text(), c.after);
        // When the paste is refused or nothing fits, the text is unchanged and there is no edit to
        // undo.
        if (c.after == c.before)
            continue;
        // The insertion point ends right after the pasted text, with the characters that followed
        // the selection still at the end. Inside a word: 15 - (6 - 3 - 0) = 12 = 3 + 9.
        EXPECT_EQ(field->cursorPosition(), c.after.size() - (c.before.size() - c.from - c.selected));
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(field->text(), c.before) << "one edit, taken back by Undo";
    }
}

TEST_F(ControlTableFixture, HooksRaiseTheContainersHandlersAlsoForChangesByCode)
{
    // answer ties KeyDown to a handler whose return value decides whether the field takes the key.
    // on ties a notifying signal to a handler that returns nothing.
    static constexpr ControlRow rows[] = {
        {.name = "txtName",
         .make = make<TextFieldUndo>,
         .rect = {0, 0, 80, 22},
         .hooks = {ControlTable::answer<&TextFieldUndo::KeyDown, &ProbePane::txtName_KeyDown>,
                   ControlTable::on<&TextFieldUndo::TextChange, &ProbePane::txtName_TextChange>}},
        {.name = "chkOption",
         .make = ControlTable::CheckBox,
         .rect = {0, 30, 80, 20},
         .hooks = {ControlTable::on<&QCheckBox::stateChanged, &ProbePane::chkOption_Action>}},
    };
    ProbePane pane;
    ControlTable::build(&pane, {100, 100}, rows);
    auto *field = ControlTable::control<TextFieldUndo>(&pane, "txtName");
    // Changes made by code, not by the user, reach both handlers too.
    field->setText(QStringLiteral("by code"));
    ControlTable::control<QCheckBox>(&pane, "chkOption")->setCheckState(Qt::PartiallyChecked);
    EXPECT_EQ(pane.calls, (QStringList{"TextChange txtName", "Action"}));

    pane.calls.clear();
    // The handler answers false for x, so the field takes it and raises TextChange. It answers
    // true for y, which the field then drops, with no TextChange and no y in the text.
    QTest::keyClick(field, Qt::Key_X);
    pane.takeKeys = true;
    QTest::keyClick(field, Qt::Key_Y);
    EXPECT_EQ(pane.calls, (QStringList{"KeyDown x", "TextChange txtName", "KeyDown y"}));
    EXPECT_EQ(field->text(), QStringLiteral("by codex"));
}

} // namespace

#include "ControlTableTest.moc"

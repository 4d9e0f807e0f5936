/*
 * Drives the undoable combo box in a shown window, beside a text field that takes the focus away.
 * The tests cover context-menu commands against a selection, which menu items are enabled, when
 * edits are committed into History, how a right press gives focus, and how adding tagged rows
 * leaves the text alone. The box's signals are appended in order to a timeline, so a test checks
 * both which signals came and their order. Focusing, choosing from the context menu, the recorded
 * speech and the menu states come from the fixture.
 */
#include "tests/kit/TextControlFixture.h"

#include "kit/popup/ComboBoxUndo.h"
#include "kit/text/TextFieldUndo.h"

#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>

#include <functional>

namespace {

class ComboBoxUndoTest : public TextControlFixture
{
protected:
    void SetUp() override
    {
        TextControlFixture::SetUp();
        combo = place<ComboBoxUndo>();
        other = place<TextFieldUndo>();
        // The signals are connected before the window is shown, so focus changes from showing are
        // recorded too; each test clears the timeline before the part it checks.
        QObject::connect(combo, &ComboBoxUndo::TextChanged, [this] { timeline.append(QStringLiteral("TextChanged")); });
        QObject::connect(combo, &ComboBoxUndo::LostFocus, [this] { timeline.append(QStringLiteral("LostFocus")); });
        QObject::connect(combo, &ComboBoxUndo::GotFocus, [this] { timeline.append(QStringLiteral("GotFocus")); });
        showWindow();
    }

    // The box holding "abcdef" with "cd" selected.
    void selectCd()
    {
        combo->setEditText(QStringLiteral("abcdef"));
        // setSelection takes a start and a length: start 2, length 2 selects "cd" in "abcdef".
        combo->lineEdit()->setSelection(2, 2);
        // Cleared after setEditText so its own TextChanged does not count in what follows.
        timeline.clear();
    }

    void chooseFromMenu(const QStringList &path) { chooseFromContextMenu(combo->lineEdit(), path); }

    ComboBoxUndo *combo = nullptr;
    TextFieldUndo *other = nullptr;
    QStringList timeline;
};

TEST_F(ComboBoxUndoTest, ContextCommandsWorkAroundTheSelection)
{
    focus(combo);
    selectCd();
    chooseFromMenu({"Cut"});
    EXPECT_EQ(combo->currentText(), QStringLiteral("abef"));
    // After cutting "cd" from "abcdef" the cursor sits where the selection began, at 2.
    EXPECT_EQ(combo->lineEdit()->cursorPosition(), 2);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("cd"));
    EXPECT_EQ(timeline, QStringList{"TextChanged"});

    selectCd();
    QGuiApplication::clipboard()->setText(QStringLiteral("XY"));
    chooseFromMenu({"Paste"});
    EXPECT_EQ(combo->currentText(), QStringLiteral("abXYef"));
    // Pasting "XY" over the selection leaves the cursor after it: 2 plus the 2 pasted characters
    // gives 4.
    EXPECT_EQ(combo->lineEdit()->cursorPosition(), 4);
    EXPECT_EQ(timeline, QStringList{"TextChanged"});

    selectCd();
    chooseFromMenu({"Speech", "Start Speaking"});
    EXPECT_EQ(speech.spoken, QStringList{"cd"});
    chooseFromMenu({"Delete"});
    EXPECT_EQ(combo->currentText(), QStringLiteral("abef"));
    // Cut, Paste and Delete changed the text, yet History still holds only the empty start text.
    EXPECT_EQ(combo->History(), QStringList{""}) << "edits wait for the commit";
}

TEST_F(ComboBoxUndoTest, MenuStatesFollowSelectionClipboardAndText)
{
    focus(combo);
    combo->setEditText(QStringLiteral("abc"));
    combo->lineEdit()->setCursorPosition(1);
    QGuiApplication::clipboard()->clear();
    // Copy is chosen with nothing selected and an empty clipboard, so the menu shows those items
    // off; Select All is on because the box has text, and Undo is off because nothing has been
    // committed.
    chooseFromMenu({"Copy"});
    EXPECT_FALSE(menuStates.value(QStringLiteral("Cut")));
    EXPECT_FALSE(menuStates.value(QStringLiteral("Copy")));
    EXPECT_FALSE(menuStates.value(QStringLiteral("Delete")));
    EXPECT_FALSE(menuStates.value(QStringLiteral("Paste")));
    EXPECT_TRUE(menuStates.value(QStringLiteral("Select All")));
    EXPECT_FALSE(menuStates.value(QStringLiteral("Undo")));

    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    combo->setEditText(QString());
    // Paste depends only on the clipboard and works on an empty box; Select All is off once there
    // is no text.
    chooseFromMenu({"Paste"});
    EXPECT_TRUE(menuStates.value(QStringLiteral("Paste")));
    EXPECT_FALSE(menuStates.value(QStringLiteral("Select All")));
    EXPECT_EQ(combo->currentText(), QStringLiteral("x"));

    combo->setEditText(QString());
    // Stop Speaking counts even with no text, but Start Speaking has nothing to speak and is off.
    chooseFromMenu({"Speech", "Stop Speaking"});
    EXPECT_EQ(speech.stops, 1);
    chooseFromMenu({"Speech", "Start Speaking"});
    EXPECT_TRUE(speech.spoken.isEmpty()) << "nothing to speak: the item is off";
}

TEST_F(ComboBoxUndoTest, FocusLossCommitsWithTextChangedBeforeLostFocus)
{
    focus(combo);
    timeline.clear();
    QTest::keyClicks(combo, QStringLiteral("abc"));
    // Each typed key sends its own TextChanged while the box keeps the focus.
    EXPECT_EQ(timeline, (QStringList{"TextChanged", "TextChanged", "TextChanged"}));
    focus(other);
    // Leaving commits "abc" into History and announces the commit with one more TextChanged,
    // always before LostFocus.
    EXPECT_EQ(timeline.mid(3), (QStringList{"TextChanged", "LostFocus"}));
    EXPECT_EQ(combo->History(), (QStringList{"", "abc"}));

    // Leaving without a change, or with a change of case only, commits nothing.
    for (const char *text : {"abc", "ABC"}) {
        focus(combo);
        combo->setEditText(QLatin1String(text));
        timeline.clear();
        focus(other);
        // "ABC" equals the committed "abc" when case is ignored, so leaving sends no TextChanged
        // and History is unchanged.
        EXPECT_EQ(timeline, QStringList{"LostFocus"}) << text;
    }
    EXPECT_EQ(combo->History(), (QStringList{"", "abc"}));

    // Undo goes back to the empty text; leaving commits it again.
    focus(combo);
    chooseFromMenu({"Undo"});
    EXPECT_EQ(combo->currentText(), QString());
    // Undo takes the last entry off History rather than adding one.
    EXPECT_EQ(combo->History(), QStringList{""});
    focus(other);
    // The restored empty text is committed again on leaving, so History can hold the same text
    // twice.
    EXPECT_EQ(combo->History(), (QStringList{"", ""}));
}

TEST_F(ComboBoxUndoTest, RightClickFocusesAndSkipsTheMouseDownHook)
{
    int presses = 0;
    // The hook counts presses and returns false, leaving the press to the box.
    combo->MouseDown = [&presses](int, int) {
        ++presses;
        return false;
    };
    focus(other);
    timeline.clear();
    // A right press opens the menu and gives the focus, with GotFocus the first signal, yet never
    // calls MouseDown; a left click calls it once.
    chooseFromMenu({"Select All"});
    EXPECT_TRUE(combo->HasFocus());
    EXPECT_EQ(timeline.first(), QStringLiteral("GotFocus"));
    EXPECT_EQ(presses, 0);
    QTest::mouseClick(combo->lineEdit(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(presses, 1);
}

TEST_F(ComboBoxUndoTest, AddingRowsKeepsTextAndHistory)
{
    // One by one, and all at once.
    const std::function<void()> ways[] = {
        [this] {
            // Rows are added one at a time here and as one batch below; both ways must give the
            // same result.
            combo->AddRowWithTagQVR(QStringLiteral("Latin 1"), 1252);
            combo->AddRowWithTagQVR(QStringLiteral("Japanese"), 932);
        },
        [this] {
            combo->AddRowsWithTagsQVR({{QStringLiteral("Latin 1"), 1252}, {QStringLiteral("Japanese"), 932}});
        }};
    for (const auto &add : ways) {
        combo->clear();
        // "1252" matches a row tag, not a row text, so adding rows must not select anything.
        combo->setEditText(QStringLiteral("1252"));
        // History is reset to the current text, so the check after adding shows whether adding
        // rows committed anything.
        combo->ResetHistory();
        QSignalSpy changed(combo, &ComboBoxUndo::TextChanged);
        add();
        EXPECT_EQ(combo->currentText(), QStringLiteral("1252"));
        // The text stays and no row is chosen, because adding rows neither selects nor emits
        // TextChanged.
        EXPECT_EQ(combo->currentIndex(), -1);
        EXPECT_EQ(combo->History(), QStringList{"1252"});
        EXPECT_EQ(changed.count(), 0);
        EXPECT_EQ(combo->count(), 2);
        EXPECT_EQ(combo->itemText(0), QStringLiteral("Latin 1"));
        EXPECT_EQ(combo->itemData(1), QVariant(932));
    }
}

} // namespace

/*
 * Tests TextAreaUndo in its multi-line and single-line forms using the shared text-control
 * fixture, which places the controls in a window and runs menu enabling and commands. The
 * multi-line area undoes through its document. The single-line one keeps a History list of texts,
 * which ResetHistory shrinks to the current text. Other tests cover paragraph alignments,
 * selection styles, replace, grouped editing, focus loss, menu and context-menu commands, and
 * double clicks timed by the fixture's now ticks.
 */
#include "tests/kit/TextControlFixture.h"

#include "kit/text/TextAreaUndo.h"
#include "kit/text/TextFieldUndo.h"

#include <QClipboard>
#include <QSignalSpy>

namespace {

class TextAreaUndoTest : public TextControlFixture
{
protected:
    // Each test starts with the multi-line area focused; the second TextAreaUndo is made
    // single-line, and the TextFieldUndo only gives focus somewhere else to go.
    void SetUp() override
    {
        TextControlFixture::SetUp();
        area = place<TextAreaUndo>();
        line = place<TextAreaUndo>();
        line->MultiLine = false;
        other = place<TextFieldUndo>();
        showWindow();
        focus(area);
    }

    // Sends Ctrl+Z to the widget itself, so undo runs through its key handling rather than the
    // Edit menu.
    void undoByKey(QWidget *widget) { QTest::keyClick(widget, Qt::Key_Z, Qt::ControlModifier); }

    TextAreaUndo *area = nullptr;
    TextAreaUndo *line = nullptr;
    TextFieldUndo *other = nullptr;
};

TEST_F(TextAreaUndoTest, MultiLineUndoesThroughItsDocument)
{
    QTest::keyClicks(area, QStringLiteral("first"));
    enable();
    EXPECT_TRUE(item("EditUndo")->isEnabled());
    // One Ctrl+Z takes back all five typed letters, after which an enabling pass turns Undo off.
    undoByKey(area);
    EXPECT_EQ(area->toPlainText(), QString());
    enable();
    EXPECT_FALSE(item("EditUndo")->isEnabled());

    QTest::keyClicks(area, QStringLiteral("typed"));
    // Undo chosen from the menu takes back typing the same way the key does.
    choose("EditUndo");
    EXPECT_EQ(area->toPlainText(), QString());
}

TEST_F(TextAreaUndoTest, TextSetByCodeClearsTheUndoHistory)
{
    QTest::keyClicks(area, QStringLiteral("record one"));
    // SetText from code leaves nothing to undo, so neither the key nor the menu item brings back
    // the typed text.
    area->SetText(QStringLiteral("record two"));
    enable();
    EXPECT_FALSE(item("EditUndo")->isEnabled());
    undoByKey(area);
    choose("EditUndo");
    EXPECT_EQ(area->toPlainText(), QStringLiteral("record two"));

    // The window's undo reset leaves the document's history alone.
    QTest::keyClicks(area, QStringLiteral("!"));
    window->ResetUndo();
    undoByKey(area);
    EXPECT_EQ(area->toPlainText(), QStringLiteral("record two"));
}

TEST_F(TextAreaUndoTest, MultiLineKeepsLineEndsAndRaisesNoAction)
{
    // In multi-line mode Return inserts a line end like any key: two TextChange signals, one per
    // key, and no Action.
    QSignalSpy actions(area, &TextAreaUndo::Action);
    QSignalSpy changes(area, &TextAreaUndo::TextChange);
    QTest::keyClicks(area, QStringLiteral("a"));
    QTest::keyClick(area, Qt::Key_Return);
    EXPECT_EQ(area->toPlainText(), QStringLiteral("a\n"));
    EXPECT_EQ(actions.count(), 0);
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(TextAreaUndoTest, SingleLineTakesLineEndsOffAndRecordsItsChanges)
{
    focus(line);
    QSignalSpy actions(line, &TextAreaUndo::Action);
    QTest::keyClicks(line, QStringLiteral("ab"));
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(line->toPlainText(), QStringLiteral("ab"));
    EXPECT_EQ(actions.count(), 2) << "the key, then the line end taken off";
    // Single-line History holds every state: Return first adds ab with a line end, then taking
    // that line end off adds ab again.
    EXPECT_EQ(line->History(), (QStringList{"", "a", "ab", "ab\n", "ab"}));

    line->ResetHistory();
    EXPECT_EQ(line->History(), QStringList{"ab"});
    undoByKey(line);
    EXPECT_EQ(line->toPlainText(), QStringLiteral("ab")) << "nothing to undo just after a reset";
    // After typing c, Undo is enabled again and one Ctrl+Z returns to ab.
    QTest::keyClicks(line, QStringLiteral("c"));
    enable();
    EXPECT_TRUE(item("EditUndo")->isEnabled());
    undoByKey(line);
    EXPECT_EQ(line->toPlainText(), QStringLiteral("ab"));

    // With DisableUndo set, Ctrl+Z leaves the typed d in place.
    line->DisableUndo = true;
    QTest::keyClicks(line, QStringLiteral("d"));
    undoByKey(line);
    EXPECT_EQ(line->toPlainText(), QStringLiteral("abd"));
}

TEST_F(TextAreaUndoTest, StyledSingleLineRestoresTextAndAlignments)
{
    focus(line);
    line->SetText(QStringLiteral("one"));
    line->ParaghraphAlignments({2});
    // The state kept by ResetHistory holds the alignment with the text: SetText puts the alignment
    // back to 0, and undo restores both one and 2.
    line->ResetHistory();
    line->SetText(QStringLiteral("two"));
    EXPECT_EQ(line->ParaghraphAlignments(), QList<qint32>{0});
    undoByKey(line);
    EXPECT_EQ(line->toPlainText(), QStringLiteral("one"));
    EXPECT_EQ(line->ParaghraphAlignments(), QList<qint32>{2});

    // With rich text off the area reports no alignments at all.
    line->setAcceptRichText(false);
    EXPECT_TRUE(line->ParaghraphAlignments().isEmpty());
}

TEST_F(TextAreaUndoTest, ParagraphAlignmentsAndSelectionStyles)
{
    area->SetText(QStringLiteral("left\ncentre\nright\nlast"));
    area->ParaghraphAlignments({1, 2, 3});
    // The list has one entry per paragraph: the fourth, given no value, reads 0, and the fifth
    // value in the next call is dropped.
    EXPECT_EQ(area->ParaghraphAlignments(), (QList<qint32>{1, 2, 3, 0}));
    area->ParaghraphAlignments({0, 0, 0, 3, 1});
    EXPECT_EQ(area->ParaghraphAlignments(), (QList<qint32>{0, 0, 0, 3}));

    area->moveCursor(QTextCursor::Start);
    // SelAlignment reports 1 while the first paragraph's ParaghraphAlignments entry is 0, so the
    // two calls do not share one numbering.
    EXPECT_EQ(area->SelAlignment(), 1);
    EXPECT_FALSE(area->SelBold());
    area->SelBold(true);
    area->SelAlignment(2);
    EXPECT_EQ(area->ParaghraphAlignments().first(), 0) << "nothing selected, nothing set";

    // With the first word selected, bold, italic and alignment 3 are applied and read back;
    // underline was never set.
    QTextCursor word = area->textCursor();
    word.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    area->setTextCursor(word);
    area->SelBold(true);
    area->SelItalic(true);
    area->SelAlignment(3);
    EXPECT_TRUE(area->SelBold());
    EXPECT_TRUE(area->SelItalic());
    EXPECT_FALSE(area->SelUnderline());
    EXPECT_EQ(area->SelAlignment(), 3);

    // The selection saved here, the word left, comes back after the caret moves to the end.
    area->SaveSelectionQVR();
    area->moveCursor(QTextCursor::End);
    area->RestoreSelectionQVR();
    EXPECT_EQ(area->textCursor().selectedText(), QStringLiteral("left"));
}

TEST_F(TextAreaUndoTest, ReplaceOperationsEndAndRefuseAnEmptyFind)
{
    area->SetText(QStringLiteral("aaa"));
    // Replace-all does not rescan its own output: each of the three a's becomes aa once, giving
    // six letters, and the call ends.
    area->StyleReplaceAll(QStringLiteral("a"), QStringLiteral("aa"));
    EXPECT_EQ(area->toPlainText(), QStringLiteral("aaaaaa"));
    // The find ignores case: A matches the first a, and StyleReplace replaces only that first
    // match.
    area->StyleReplace(QStringLiteral("A"), QStringLiteral("b"));
    EXPECT_EQ(area->toPlainText(), QStringLiteral("baaaaa"));
    // A missing find, an empty find and a read-only area all leave baaaaa unchanged.
    area->StyleReplace(QStringLiteral("x"), QStringLiteral("y"));
    area->StyleReplace(QString(), QStringLiteral("y"));
    area->StyleReplaceAll(QString(), QString());
    area->setReadOnly(true);
    area->StyleReplaceAll(QStringLiteral("a"), QStringLiteral("c"));
    EXPECT_EQ(area->toPlainText(), QStringLiteral("baaaaa"));
}

TEST_F(TextAreaUndoTest, EditsBetweenBeginAndEndEditingUndoAsOne)
{
    // Both appends between begin and end undo as one step; the extra end call is tolerated.
    area->CocoaBeginEditingQVR();
    area->AppendText(QStringLiteral("one"));
    area->AppendText(QStringLiteral(" two"));
    area->CocoaEndEditingQVR();
    area->CocoaEndEditingQVR();
    EXPECT_EQ(area->toPlainText(), QStringLiteral("one two"));
    undoByKey(area);
    EXPECT_EQ(area->toPlainText(), QString());
}

TEST_F(TextAreaUndoTest, FocusLossCollapsesTheSelectionUnlessKept)
{
    area->SetText(QStringLiteral("keep this"));
    // Runs once without and once with KeepSelectionOnLosingFocus, selecting positions 5 to 9 and
    // then moving focus to the other field.
    for (const bool keep : {false, true}) {
        focus(area);
        area->KeepSelectionOnLosingFocus(keep);
        QTextCursor cursor = area->textCursor();
        cursor.setPosition(5);
        cursor.setPosition(9, QTextCursor::KeepAnchor);
        area->setTextCursor(cursor);
        focus(other);
        EXPECT_FALSE(area->HasFocus);
        EXPECT_EQ(area->textCursor().hasSelection(), keep) << keep;
        // Without keeping, focus loss collapses the selection to its anchor 5; with it, the
        // selection stays and the caret stays at 9.
        EXPECT_EQ(area->textCursor().position(), keep ? 9 : 5) << keep;
    }
}

TEST_F(TextAreaUndoTest, MenuCommandsAndEnablingOfTheFocusedArea)
{
    area->SetText(QStringLiteral("hello world"));
    // With a caret and no selection, Select All and Start Speaking are on and Cut is off; once all
    // is selected, Select All turns off and Cut on.
    enable();
    EXPECT_TRUE(item("EditSelectAll")->isEnabled());
    EXPECT_FALSE(item("EditCut")->isEnabled());
    EXPECT_TRUE(item("SpeechStartSpeaking")->isEnabled());
    choose("EditSelectAll");
    enable();
    EXPECT_FALSE(item("EditSelectAll")->isEnabled());
    EXPECT_TRUE(item("EditCut")->isEnabled());

    choose("SpeechStartSpeaking");
    // Start Speaking speaks the selection, here the whole text; Cut then moves it to the clipboard
    // and Paste brings it back.
    EXPECT_EQ(speech.spoken, QStringList{"hello world"});
    choose("EditCut");
    EXPECT_EQ(area->toPlainText(), QString());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("hello world"));
    choose("EditPaste");
    EXPECT_EQ(area->toPlainText(), QStringLiteral("hello world"));

    enable();
    EXPECT_TRUE(item("SpeechStopSpeaking")->isEnabled());
    area->clear();
    enable();
    // An empty area has nothing to speak, so Start Speaking turns off.
    EXPECT_FALSE(item("SpeechStartSpeaking")->isEnabled());

    // Its context menu: Qt's, without Redo, running the area's commands.
    area->SetText(QStringLiteral("spoken"));
    chooseFromContextMenu(area->viewport(), {"Speech", "Start Speaking"});
    EXPECT_FALSE(menuStates.contains(QStringLiteral("Redo")));
    EXPECT_EQ(speech.spoken.last(), QStringLiteral("spoken"));
    // Select All from the context menu selects the text, which the Edit menu's Clear then removes.
    chooseFromContextMenu(area->viewport(), {"Select All"});
    choose("EditClear");
    EXPECT_EQ(area->toPlainText(), QString());
}

TEST_F(TextAreaUndoTest, DoubleClickWithinSixtyTicksUnlessThePressIsTaken)
{
    QSignalSpy doubleClicks(area, &TextAreaUndo::DoubleClick);
    // Each press moves the fixture's now forward by the given ticks before clicking, so every gap
    // between presses is exact.
    const auto press = [this](qint64 after) {
        now += after;
        QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    };
    press(1000);
    // Worked gaps: 60 ticks after the first press makes a double click; the press 1 tick later
    // does not, since that pair was used; 61 ticks is too long.
    press(60);
    EXPECT_EQ(doubleClicks.count(), 1);
    press(1);
    EXPECT_EQ(doubleClicks.count(), 1);
    press(61);
    EXPECT_EQ(doubleClicks.count(), 1);
    // A quick double click, as the window system reports it.
    now += 1000;
    doubleClick(area->viewport(), QPoint(5, 5));
    // The window system's double click raises DoubleClick once, not once per press.
    EXPECT_EQ(doubleClicks.count(), 2);

    // A MouseDown hook returning true takes the press, so no double click is raised, yet
    // LastMouseDownTicks still records the press time.
    area->MouseDown = [](int, int) { return true; };
    press(1);
    EXPECT_EQ(doubleClicks.count(), 2);
    EXPECT_EQ(area->LastMouseDownTicks, double(now));
}

} // namespace

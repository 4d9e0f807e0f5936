/*
 * Tests TextFieldUndo, a single-line field with a History list of text states that Ctrl+Z, the
 * Edit menu and the context menu step back through. Text that arrives by typing, pasting,
 * input-method commits or setText goes through a text-change pass, which takes trailing line ends
 * off one per pass and raises Action each time. Further tests cover the currency and URL modes,
 * Enter capture, the KeyDown hook, double-click timing against the fixture's now ticks, menu
 * enabling, speech and replace. Each test starts with the field focused and a second field ready
 * to take focus away.
 */
#include "tests/kit/TextControlFixture.h"

#include "kit/text/TextFieldUndo.h"

#include <QClipboard>
#include <QInputMethodEvent>
#include <QSignalSpy>

namespace {

class TextFieldUndoTest : public TextControlFixture
{
protected:
    void SetUp() override
    {
        TextControlFixture::SetUp();
        field = place<TextFieldUndo>();
        other = place<TextFieldUndo>();
        showWindow();
        focus(field);
    }

    // Ctrl+Z sent to the field goes to its own undo, which steps back one History entry.
    void undoByKey() { QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier); }

    TextFieldUndo *field = nullptr;
    TextFieldUndo *other = nullptr;
};

TEST_F(TextFieldUndoTest, TypedLettersUndoOneByOneAndCtrlZNeverReachesQtsOwnUndo)
{
    QTest::keyClicks(field, QStringLiteral("abc"));
    // Each typed letter adds one entry; undo drops the last entry and shows the one before, and at
    // the empty text a further undo changes nothing.
    EXPECT_EQ(field->History(), (QStringList{"", "a", "ab", "abc"}));
    for (const char *expected : {"ab", "a", "", ""}) {
        undoByKey();
        EXPECT_EQ(field->text(), QLatin1String(expected));
    }
    EXPECT_EQ(field->History(), QStringList{""});

    // The menu item runs the same command.
    QTest::keyClicks(field, QStringLiteral("xy"));
    choose("EditUndo");
    EXPECT_EQ(field->text(), QStringLiteral("x"));
}

TEST_F(TextFieldUndoTest, HistoryKeepsTwentyOneEntries)
{
    // Worked count: 25 letters give 26 states from the empty text to the full text; keeping 21
    // drops the first five, so the oldest kept is abcde.
    QTest::keyClicks(field, QStringLiteral("abcdefghijklmnopqrstuvwxy"));
    ASSERT_EQ(field->History().size(), TextFieldUndo::MaximumHistory);
    EXPECT_EQ(field->History().first(), QStringLiteral("abcde"));
    // Twenty undos reach that oldest entry, and one more leaves it in place.
    for (int i = 0; i < 20; ++i)
        undoByKey();
    EXPECT_EQ(field->text(), QStringLiteral("abcde"));
    undoByKey();
    EXPECT_EQ(field->text(), QStringLiteral("abcde"));
}

TEST_F(TextFieldUndoTest, CaseOnlyChangeAddsNoEntry)
{
    field->setText(QStringLiteral("abc"));
    // Going from abc to ABC differs only in case, so no entry is added and one undo returns to the
    // empty text.
    field->setText(QStringLiteral("ABC"));
    EXPECT_EQ(field->History(), (QStringList{"", "abc"}));
    undoByKey();
    EXPECT_EQ(field->text(), QString());
}

TEST_F(TextFieldUndoTest, TrailingLineEndsGoOnePerPassEachWithAction)
{
    QSignalSpy actions(field, &TextFieldUndo::Action);
    QSignalSpy changes(field, &TextFieldUndo::TextChange);
    QGuiApplication::clipboard()->setText(QStringLiteral("abc\n"));
    // The pasted text goes into History with its line end; the pass then takes the line end off,
    // adding abc and raising one Action and a second TextChange.
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QStringLiteral("abc"));
    EXPECT_EQ(actions.count(), 1);
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(field->History(), (QStringList{"", "abc\n", "abc"}));
    // The first undo brings back the line end, which the pass takes off again with another Action,
    // so the text stays abc; a second undo empties the field.
    undoByKey();
    EXPECT_EQ(field->text(), QStringLiteral("abc"));
    EXPECT_EQ(actions.count(), 2);
    undoByKey();
    EXPECT_EQ(field->text(), QString());

    struct Ending
    {
        const char *text;
        int actions;
    };
    // CR LF goes as one line end in one pass, LF then CR goes in two passes with two Actions, and
    // a lone CR needs one.
    for (const Ending &ending : {Ending{"x\r\n", 1}, Ending{"x\n\r", 2}, Ending{"x\r", 1}}) {
        actions.clear();
        field->setText(QLatin1String(ending.text));
        EXPECT_EQ(field->text(), QStringLiteral("x")) << ending.text;
        EXPECT_EQ(actions.count(), ending.actions) << ending.text;
        field->clear();
    }
}

// After a line end that came in with a paste or by typing is taken off, the
// insertion point stands at the end of what came in, so typing goes on from
// there.
TEST_F(TextFieldUndoTest, TypingAfterAPasteOrTypedTextEndingInALineEndGoesOnAtItsEnd)
{
    struct Case
    {
        const char *name;
        const char *before;
        const char *incoming;
        bool paste; // else typed through the input method
        const char *after;
    };
    const Case cases[] = {
        {"LF pasted", "", "/Users/Shared\n", true, "/Users/Shared/Projects"},
        {"CR LF pasted", "", "/Users/Shared\r\n", true, "/Users/Shared/Projects"},
        {"two line ends pasted", "", "/Users/Shared\n\r", true, "/Users/Shared/Projects"},
        {"pasted after text", "/Volumes", "/Users/Shared\n", true, "/Volumes/Users/Shared/Projects"},
        {"typed", "", "/Users/Shared\n", false, "/Users/Shared/Projects"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        field->setText(QLatin1String(c.before));
        // end(false) moves the caret to the end without selecting, so the incoming text lands
        // after before.
        field->end(false);
        const QString incoming = QLatin1String(c.incoming);
        if (c.paste) {
            QGuiApplication::clipboard()->setText(incoming);
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        } else {
            // An input method commit brings the whole text, line end included, in one event.
            QInputMethodEvent typed;
            typed.setCommitString(incoming);
            QApplication::sendEvent(field, &typed);
        }
        // Typing right away shows where the caret stood: at the end of what came in, not where the
        // line end was.
        QTest::keyClicks(field, QStringLiteral("/Projects"));
        EXPECT_EQ(field->text(), QLatin1String(c.after));
        EXPECT_EQ(field->cursorPosition(), field->text().size());
    }
}

// A long name set by code with a line end shows from its start once the
// line end is gone: its dense start ("M"s), not its sparse end (dots). A
// pasted one shows its end, where the insertion point is.
TEST_F(TextFieldUndoTest, ANameSetByCodeLosesItsLineEndAndShowsFromItsStart)
{
    // Forty wide M's then four hundred dots, so the start draws far more dark pixels than the end,
    // which shows which part is in view.
    const QString name = QString(QLatin1Char('M')).repeated(40) + QString(QLatin1Char('.')).repeated(400);
    // Counts the pixels in a grab of the field whose gray value is below 100.
    const auto darkPixels = [this] {
        const QImage shot = field->grab().toImage();
        int dark = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                dark += qGray(shot.pixel(x, y)) < 100;
        return dark;
    };
    field->setText(name + QLatin1Char('\n'));
    ASSERT_EQ(field->text(), name);
    // Set by code, the caret goes to 0 so the start shows; pasted, it ends at name.size().
    EXPECT_EQ(field->cursorPosition(), 0);
    const int shown = darkPixels();

    field->clear();
    QGuiApplication::clipboard()->setText(name + QLatin1Char('\n'));
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(field->text(), name);
    EXPECT_EQ(field->cursorPosition(), name.size());
    const int atTheEnd = darkPixels();
    // Worked threshold: with 100 dark pixels at the end, the start view needs more than 150.
    EXPECT_GT(shown, atTheEnd * 3 / 2) << shown << " dark pixels shown, " << atTheEnd << " at the text's end";
}

TEST_F(TextFieldUndoTest, CurrencyFieldTakesDigitsAndOnePointAndFormatsOnFocusLoss)
{
    field->CurrencyField = true;
    // Worked input: 1x2.5. keeps the digits and the first point but drops x and the second point,
    // giving 12.5.
    QTest::keyClicks(field, QStringLiteral("1x2.5."));
    EXPECT_EQ(field->text(), QStringLiteral("12.5"));
    // Left then Backspace deletes the point, and a point typed there is taken again because the
    // text now has none.
    QTest::keyClick(field, Qt::Key_Left);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), QStringLiteral("125"));
    QTest::keyClicks(field, QStringLiteral("."));
    EXPECT_EQ(field->text(), QStringLiteral("12.5"));
    // Losing focus formats the value with two decimals, and an empty field becomes 0.00.
    focus(other);
    EXPECT_EQ(field->text(), QStringLiteral("12.50"));

    focus(field);
    field->clear();
    focus(other);
    EXPECT_EQ(field->text(), QStringLiteral("0.00"));
}

TEST_F(TextFieldUndoTest, EnterCaptureRaisesActionAndTakesTheKeyButNotInACurrencyField)
{
    QSignalSpy actions(field, &TextFieldUndo::Action);
    QSignalSpy returned(field, &QLineEdit::returnPressed);
    // With CaptureEnterKey, Return and keypad Enter both raise Action and are kept from QLineEdit,
    // so returnPressed never fires.
    field->CaptureEnterKey = true;
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(actions.count(), 2);
    EXPECT_EQ(returned.count(), 0);
    // A currency field does not capture: Return raises no Action and reaches QLineEdit's
    // returnPressed.
    field->CurrencyField = true;
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(actions.count(), 2);
    EXPECT_EQ(returned.count(), 1);
}

TEST_F(TextFieldUndoTest, KeyDownHookTakesKeysBeforeAnyFilter)
{
    QStringList keys;
    // The hook sees each key before any other filter and swallows it by returning true, here only
    // for x.
    field->KeyDown = [&keys](const QString &key) {
        keys.append(key);
        return key == QLatin1String("x");
    };
    QTest::keyClicks(field, QStringLiteral("axb"));
    // The Left arrow also reaches the hook, as the last listed string, and the text stays ab.
    QTest::keyClick(field, Qt::Key_Left);
    EXPECT_EQ(field->text(), QStringLiteral("ab"));
    EXPECT_EQ(keys, (QStringList{"a", "x", "b", QStringLiteral("\x1c")}));
}

TEST_F(TextFieldUndoTest, DoubleClickWithinSixtyTicks)
{
    struct Gap
    {
        qint64 ticks;
        int doubleClicks;
    };
    // A second press 60 ticks after the first counts as a double click; after 61 ticks it does
    // not.
    for (const Gap gap : {Gap{60, 1}, Gap{61, 0}}) {
        QSignalSpy doubleClicks(field, &TextFieldUndo::DoubleClick);
        now += 1000;
        QTest::mousePress(field, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(field, Qt::LeftButton, {}, QPoint(5, 5));
        now += gap.ticks;
        QTest::mousePress(field, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(field, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(doubleClicks.count(), gap.doubleClicks) << gap.ticks;
    }

    // A third quick press is no second double click; a fourth is.
    QSignalSpy doubleClicks(field, &TextFieldUndo::DoubleClick);
    now += 1000;
    // Presses come 10 ticks apart, and LastMouseDownTicks reads -1 once the fourth press closes
    // the second pair.
    for (int press = 0; press < 4; ++press) {
        now += 10;
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(5, 5));
    }
    EXPECT_EQ(doubleClicks.count(), 2);
    EXPECT_EQ(field->LastMouseDownTicks, -1);

    // A quick double click: one DoubleClick, and Qt still selects the word.
    field->setText(QStringLiteral("Shared"));
    now += 1000;
    doubleClick(field, QPoint(5, 5));
    EXPECT_EQ(doubleClicks.count(), 3);
    EXPECT_EQ(field->selectedText(), QStringLiteral("Shared"));
}

TEST_F(TextFieldUndoTest, UrlFieldOpensWithCtrlClickOnlyHttpHttpsAndMailto)
{
    struct UrlCase
    {
        const char *text;
        const char *opened;
    };
    // A bare address with @ opens as mailto and text without a scheme gets http; an @ inside a
    // URL, a query after an address, other schemes and empty text open nothing.
    const UrlCase cases[] = {
        {"info@vorlek.invalid", "mailto:info@vorlek.invalid"},
        {"https://x.invalid/a@b", nullptr},
        {"info@vorlek.invalid?subject=x", nullptr},
        {"https://x.invalid/notes", "https://x.invalid/notes"},
        {"x.invalid/page", "http://x.invalid/page"},
        {"ftp://x.invalid/file", nullptr},
        {"file:///etc/passwd", nullptr},
        {"", nullptr},
    };
    field->URLField = true;
    for (const UrlCase &entry : cases) {
        urls.opened.clear();
        log.clear();
        field->setText(QLatin1String(entry.text));
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_TRUE(urls.opened.isEmpty()) << "a plain click only places the caret";
        // The 1000-tick gaps keep the plain click and the Ctrl click from counting as a double
        // click.
        now += 1000;
        QTest::mouseClick(field, Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5));
        now += 1000;
        EXPECT_EQ(urls.opened, entry.opened ? QStringList{QLatin1String(entry.opened)} : QStringList()) << entry.text;
        // Each refused non-empty text must leave an entry in the fixture's log; the empty case is
        // not checked.
        if (!entry.opened && *entry.text) {
            EXPECT_FALSE(log.isEmpty()) << entry.text;
        }
    }
}

TEST_F(TextFieldUndoTest, EnablingFollowsTheFocusedField)
{
    struct EnablingCase
    {
        const char *name;
        std::function<void(TextFieldUndo *)> arrange;
        bool undo;
        bool selectAll;
        bool startSpeaking;
    };
    // Undo needs history and a writable field, Select All needs text that is not all selected, and
    // Start Speaking needs text that is not a password.
    const EnablingCase cases[] = {
        {"after reset", [](TextFieldUndo *f) { f->setText(QStringLiteral("abc")), f->ResetHistory(); }, false, true,
         true},
        {"after a key", [](TextFieldUndo *f) { QTest::keyClicks(f, QStringLiteral("a")); }, true, true, true},
        {"read-only",
         [](TextFieldUndo *f) {
             QTest::keyClicks(f, QStringLiteral("a"));
             f->setReadOnly(true);
         },
         false, true, true},
        {"all selected",
         [](TextFieldUndo *f) {
             f->setText(QStringLiteral("abc"));
             f->selectAll();
         },
         true, false, true},
        {"caret", [](TextFieldUndo *f) { f->setText(QStringLiteral("abc")), f->setCursorPosition(1); }, true, true,
         true},
        {"empty", [](TextFieldUndo *f) { f->ResetHistory(); }, false, false, false},
        {"password",
         [](TextFieldUndo *f) {
             f->setText(QStringLiteral("secret"));
             f->Password(true);
         },
         true, true, false},
    };
    for (const EnablingCase &entry : cases) {
        // Before each case the field is made writable, unmasked, empty and with a reset history,
        // so no case carries over into the next.
        field->setReadOnly(false);
        field->Password(false);
        field->clear();
        field->ResetHistory();
        entry.arrange(field);
        enable();
        EXPECT_EQ(item("EditUndo")->isEnabled(), entry.undo) << entry.name;
        EXPECT_EQ(item("EditSelectAll")->isEnabled(), entry.selectAll) << entry.name;
        EXPECT_EQ(item("SpeechStartSpeaking")->isEnabled(), entry.startSpeaking) << entry.name;
        // Stop Speaking stays on in every case while the speech engine reports available.
        EXPECT_TRUE(item("SpeechStopSpeaking")->isEnabled()) << entry.name;
    }

    // Without a speech engine the speech items stay off.
    speech.available = false;
    enable();
    EXPECT_FALSE(item("SpeechStartSpeaking")->isEnabled());
    EXPECT_FALSE(item("SpeechStopSpeaking")->isEnabled());

    // Another control's focus: the field's rules do not apply.
    focus(window->menuBar());
    enable();
    EXPECT_FALSE(item("EditUndo")->isEnabled());
}

TEST_F(TextFieldUndoTest, SpeechSpeaksTheSelectionElseTheTextButNeverAPassword)
{
    // Without a selection the whole text is spoken, with one only world; Stop reaches the speaker
    // once.
    field->setText(QStringLiteral("hello world"));
    choose("SpeechStartSpeaking");
    field->setSelection(6, 5);
    choose("SpeechStartSpeaking");
    choose("SpeechStopSpeaking");
    EXPECT_EQ(speech.spoken, (QStringList{"hello world", "world"}));
    EXPECT_EQ(speech.stops, 1);

    speech.spoken.clear();
    // With Password on, neither the menu item nor the context menu's Speech entry speaks anything.
    field->Password(true);
    choose("SpeechStartSpeaking");
    EXPECT_FALSE(item("SpeechStartSpeaking")->isEnabled());
    chooseFromContextMenu(field, {"Speech", "Start Speaking"});
    EXPECT_FALSE(menuStates.isEmpty());
    // Also when the item was left on by a pass made before the switch.
    item("SpeechStartSpeaking")->setEnabled(true);
    item("SpeechStartSpeaking")->trigger();
    // RunMenuHandler reports the command as handled, yet still speaks nothing for a password
    // field.
    EXPECT_TRUE(field->RunMenuHandler(QStringLiteral("SpeechStartSpeaking")));
    EXPECT_TRUE(speech.spoken.isEmpty());
}

TEST_F(TextFieldUndoTest, ContextMenuIsQtsWithoutRedoAndRunsTheFieldsCommands)
{
    QTest::keyClicks(field, QStringLiteral("abc"));
    // Undo in the context menu takes back one letter, and that menu shows Undo enabled and no
    // Redo.
    chooseFromContextMenu(field, {"Undo"});
    EXPECT_EQ(field->text(), QStringLiteral("ab"));
    EXPECT_FALSE(menuStates.contains(QStringLiteral("Redo")));
    EXPECT_TRUE(menuStates.value(QStringLiteral("Undo")));

    field->selectAll();
    chooseFromContextMenu(field, {"Cut"});
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ab"));
    EXPECT_EQ(field->History().last(), QString()) << "the cut went through the text-change pass";

    // Start Speaking on the empty field speaks nothing, so only spoken is recorded.
    chooseFromContextMenu(field, {"Speech", "Start Speaking"});
    field->setText(QStringLiteral("spoken"));
    chooseFromContextMenu(field, {"Speech", "Start Speaking"});
    EXPECT_EQ(speech.spoken, QStringList{"spoken"});
}

TEST_F(TextFieldUndoTest, ReplaceOperations)
{
    field->setText(QStringLiteral("aXa"));
    // Worked replace: doubling every a in aXa gives aaXaa; StyleReplace then finds X for x
    // regardless of case.
    field->StyleReplaceAll(QStringLiteral("a"), QStringLiteral("aa"));
    EXPECT_EQ(field->text(), QStringLiteral("aaXaa"));
    field->StyleReplace(QStringLiteral("x"), QStringLiteral("-"));
    EXPECT_EQ(field->text(), QStringLiteral("aa-aa"));

    // An empty find changes nothing, and a read-only field nothing at all.
    const QStringList history = field->History();
    field->StyleReplace(QString(), QStringLiteral("z"));
    field->StyleReplaceAll(QString(), QStringLiteral("z"));
    field->setReadOnly(true);
    field->StyleReplaceAll(QStringLiteral("a"), QStringLiteral("b"));
    EXPECT_EQ(field->text(), QStringLiteral("aa-aa"));
    // History is compared whole, so none of these calls may add an entry.
    EXPECT_EQ(field->History(), history);
}

TEST_F(TextFieldUndoTest, PasswordSwitchKeepsReadOnly)
{
    field->setReadOnly(true);
    // Switching Password on and off leaves the read-only state as it was.
    field->Password(true);
    EXPECT_TRUE(field->Password());
    EXPECT_TRUE(field->isReadOnly());
    field->Password(false);
    EXPECT_FALSE(field->Password());
    EXPECT_TRUE(field->isReadOnly());
}

} // namespace

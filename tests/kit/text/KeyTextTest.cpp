/*
 * Builds a key-press event for each row of a table and checks that KeyText::Of gives the arrow
 * keys and keypad Enter fixed codes of their own, other keys the text the event reports typed, and
 * that IsModifierOnly holds for the Shift and Control presses alone.
 */
#include "kit/text/KeyText.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

// One row: the key and modifiers the event carries, the text it reports typed, what Of must return
// and what IsModifierOnly must return.
struct KeyCase
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString typed;
    QString expected;
    bool modifierOnly;
};

TEST(KeyTextTest, KnownKeysGetTheirCodesOthersTheirText)
{
    // Keypad Enter yields a code other than its typed carriage return, while Return keeps it;
    // Home, typing nothing, yields empty text.
    const KeyCase cases[] = {
        {Qt::Key_Left, Qt::KeypadModifier, {}, QStringLiteral("\x1c"), false},
        {Qt::Key_Right, Qt::NoModifier, {}, QStringLiteral("\x1d"), false},
        {Qt::Key_Up, Qt::NoModifier, {}, QStringLiteral("\x1e"), false},
        {Qt::Key_Down, Qt::NoModifier, {}, QStringLiteral("\x1f"), false},
        {Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"), QStringLiteral("\x03"), false},
        {Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), QStringLiteral("\r"), false},
        {Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"), QStringLiteral("\b"), false},
        {Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"), QStringLiteral("\x7f"), false},
        {Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"), QStringLiteral("A"), false},
        {Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"), QStringLiteral("\t"), false},
        {Qt::Key_Home, Qt::NoModifier, {}, {}, false},
        {Qt::Key_Shift, Qt::ShiftModifier, {}, {}, true},
        {Qt::Key_Control, Qt::ControlModifier, {}, {}, true},
    };
    for (const KeyCase &entry : cases) {
        const QKeyEvent event(QEvent::KeyPress, entry.key, entry.modifiers, entry.typed);
        // The key's number names the failing row, since EXPECT_EQ lets the loop run on past a
        // failure.
        EXPECT_EQ(KeyText::Of(event), entry.expected) << "key " << entry.key;
        EXPECT_EQ(KeyText::IsModifierOnly(event), entry.modifierOnly) << "key " << entry.key;
    }
}

} // namespace

/*
 * Maps a key event to the text the controls' key rules match. A key listed in KeyCodes gives its
 * fixed character code; any other key gives the text the event carries. IsModifierOnly only looks
 * the key up in ModifierKeys.
 */
#include "kit/text/KeyText.h"

#include <QKeyEvent>

#include <algorithm>
#include <iterator>

namespace {

struct KeyCode
{
    int key;
    char16_t code;
};

constexpr KeyCode KeyCodes[] = {
    {Qt::Key_Left, 28}, {Qt::Key_Right, 29},  {Qt::Key_Up, 30},       {Qt::Key_Down, 31},
    {Qt::Key_Enter, 3}, {Qt::Key_Return, 13}, {Qt::Key_Backspace, 8}, {Qt::Key_Delete, 127},
};

constexpr int ModifierKeys[] = {
    Qt::Key_Shift,   Qt::Key_Control,    Qt::Key_Alt,     Qt::Key_AltGr,   Qt::Key_Meta,    Qt::Key_CapsLock,
    Qt::Key_NumLock, Qt::Key_ScrollLock, Qt::Key_Super_L, Qt::Key_Super_R, Qt::Key_Hyper_L, Qt::Key_Hyper_R,
};

} // namespace

namespace KeyText {

QString Of(const QKeyEvent &event)
{
    // The table is checked first, so a listed key gets its code whatever text the event carries.
    for (const KeyCode &entry : KeyCodes) {
        if (event.key() == entry.key)
            return QString(QChar(entry.code));
    }
    return event.text();
}

bool IsModifierOnly(const QKeyEvent &event)
{
    return std::find(std::begin(ModifierKeys), std::end(ModifierKeys), event.key()) != std::end(ModifierKeys);
}

} // namespace KeyText

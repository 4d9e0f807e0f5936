#pragma once

#include <QString>

class QKeyEvent;

// The text by which the controls' key rules know a key: the arrow keys are
// the characters 28 (left), 29 (right), 30 (up) and 31 (down), keypad Enter
// is 3, Return 13, Backspace 8 and forward Delete 127; every other key is
// the text it types, empty for keys that type nothing (modifiers, Home, F1).
namespace KeyText {

QString Of(const QKeyEvent &event);

// True for Shift, Control, Alt, Meta, Caps Lock and the like: keys that
// only change other keys and are no key of their own.
bool IsModifierOnly(const QKeyEvent &event);

} // namespace KeyText

#pragma once

#include <QString>

#include <initializer_list>
#include <utility>

// Control characters (line ends, tabs, escapes; also the Unicode line and
// paragraph separators) in text from outside: found, refused with a line
// naming the field, or written as escapes into a line of a log or a
// message, so that no value can end the line it stands in or start a forged
// one.
namespace ControlCharacters {

// Whether the text holds a control character.
bool holds(const QString &text);

// The text with every control character written as an escape: "\n", "\r",
// "\t", "\u2028" and "\u2029" for the separators, else "\xNN".
QString escaped(const QString &text);

// "" when the text may be written; otherwise a line naming the field and
// the value (escaped): the text holds a control character.
QString check(const QString &field, const QString &text);

// The first refusal of check() among the fields (name, text), or "".
QString checkAll(std::initializer_list<std::pair<QString, QString>> fields);

// A field as the person entered it and as a save would write it (a value
// left as shown goes back as the record holds it).
struct Entry
{
    QString field;
    QString entered;
    QString written;
};

// The first field whose entered text holds a control character, refused
// with a line naming the field and the value as written, so that the line
// shows what the record holds; "" when none does.
QString checkEntered(std::initializer_list<Entry> fields);

} // namespace ControlCharacters

#pragma once

#include <QByteArray>
#include <QString>

// A look at the shape of a property list before libplist reads it: libplist
// recurses once per nesting level (in reading, writing and freeing), so a
// deeply nested file would overflow the stack, and a binary file whose
// objects share children can expand to more values than memory holds. The
// check walks the structure without recursion and refuses what the program
// never stores.
namespace PlistShape {

// Arrays and dictionaries nested deeper than this are refused.
constexpr int MaxDepth = 100;
// Values counted as libplist would build them (a shared object once per use).
constexpr qint64 MaxValues = 1000000;

// True when the bytes may go to libplist: the XML form, cut into tags as
// libplist's own reader cuts it (whatever bytes stand between and inside the
// tags), must nest its arrays and dictionaries at most MaxDepth deep (the
// rest is libplist's to judge); the binary form must have a
// readable object table whose references stay in it, form no loop, nest at
// most MaxDepth deep, expand to at most MaxValues values, and hold no NUL in
// any text. Otherwise false with the reason.
bool check(const QByteArray &bytes, QString *problem);

} // namespace PlistShape

#pragma once

#include <QString>

// HTML from outside the program is checked before the text document lays it
// out: deeply nested elements, nested tables above all, make the layout run
// for minutes or exhaust the stack. The check scans the tags as the document's
// own parser cuts them and counts the open elements, never fewer than the
// parser would nest (an element it might close by itself counts as open).
namespace OutsideHTML {

// The deepest nesting shown as HTML: open tables, and open elements of any kind.
constexpr int MaximumTableDepth = 4;
constexpr int MaximumDepth = 48;

// Whether html nests within both limits.
bool WithinNesting(const QString &html);

// The text of html with its markup removed (the contents of scripts, styles
// and titles too), as a flat page: one line per block, no element inside
// another.
QString PlainTextPage(const QString &html);

// html itself when it nests within the limits, else its plain text page.
QString Shown(const QString &html);

} // namespace OutsideHTML

#pragma once

#include <QString>

// HTML from outside the program is checked before the viewer shows it. The
// text document's HTML import takes time that grows with the square of the
// nesting of the elements it builds, and its layout of tables (frames) nested
// in tables grows exponentially with their depth and, deep enough, exhausts
// the stack. So a page is shown as HTML only when
//  - it holds at most MaximumStartTags start tags, counted on the text: every
//    "<" not followed by "/" or "!" may start an element (the parser starts
//    none elsewhere), however its name is spelled; this bounds how many
//    elements the parser can build and how deep, and so what the import costs;
//  - the frames (a table is one) that the parser builds from it, in a document
//    that is never laid out, nest at most MaximumTableDepth deep;
//  - its style sheets can ask at most MaximumStyleMatches matches of the
//    elements: the import matches every selector of them against every
//    element, and applies every declaration of a rule that matches. Each
//    selector or declaration ends at a ",", "{", ";" or "}" of the style text,
//    which stands on the page or comes from a numeric character reference
//    ("&#"); a page with neither a "{" nor a "&#" holds no rule. So those
//    counted on the page, times its start tags, bound the matches;
//  - no block (paragraph) that the parser builds holds more than
//    MaximumBlockLength characters: a block is laid out whole, in time that
//    grows with its length.
// Otherwise its plain text is shown, in a page that keeps within those
// limits itself.
namespace OutsideHTML {

constexpr int MaximumStartTags = 1000;
constexpr int MaximumTableDepth = 4;
constexpr qsizetype MaximumStyleMatches = 1000000;
constexpr int MaximumBlockLength = 10000;

// Whether html is within the limits.
bool WithinLimits(const QString &html);

// The text of html with its markup removed (the contents of scripts, styles
// and titles too), as a flat page: a block per line, no element inside
// another. A line longer than MaximumBlockLength is cut in pieces (at a
// space where it has one); a text of more lines and pieces than a page may
// hold start tags is shown in blocks of them joined by spaces,
// each at most MaximumBlockLength long.
QString PlainTextPage(const QString &html);

// html itself when it is within the limits, else its plain text page.
QString Shown(const QString &html);

} // namespace OutsideHTML

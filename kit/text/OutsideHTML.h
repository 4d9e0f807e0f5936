#pragma once

#include <QString>

// HTML from outside the program (a web notice, the release notes of a
// feed) is never handed to the text document's parser: the document is a
// rich-text engine, not a browser, and what it builds from arbitrary HTML
// (nested frames, spans, tall pictures, style sheets, decoding by a page's
// own "meta") can take any time or memory. The page is read once and written
// anew from a short list of elements, in a shape whose cost is measured
// once (see the README's performance table): text escaped, every element
// closed, no attribute but a link's web address or its one mail address
// alone (no query: a mail program may take a copy, a subject, a body or an
// attachment from one). Paragraphs ("div" as one), line breaks, headings, b
// strong i em u code tt sub sup, pre (tabs as spaces), blockquote, ul ol li,
// dl dt dd, hr, a and plain tables (table tr th td) are kept; every other
// element gives its text, with a line break where a browser would start a
// line; script, style, title, iframe, noembed and noframes give nothing
// (their content is text up to their end tag, as a browser reads it;
// inside svg and math, markup, hidden while they are open), xmp and
// plaintext their content as written, markup and all (inside svg and math,
// their text), the head nothing but what starts the body, a picture its
// "alt" text. Tags are read as a browser's tokenizer reads them
// (HTMLTokenizer), svg and math as its tree builder does.
//
// What the writer writes is bounded whatever it reads: what passes a limit
// on structure is kept as text; text past the page's weight is left out, and
// the page ends in a line that says so.
namespace OutsideHTML {

// Tables nest at most this deep; a deeper table's rows become rows of the
// table above it.
constexpr int MaximumTableDepth = 4;
// Lists, definition lists and quotes nest at most this deep; the items of a
// deeper list become items of the list above it.
constexpr int MaximumListDepth = 8;
// A block (paragraph, cell, item, line of pre) is cut at a space (the
// last one, when the cut would fall inside a word that only a tag split)
// into blocks of at most this many characters (a combining mark counts
// three) and MaximumBlockRuns changes of run (as MaximumTextWeight counts
// them), a word longer than a block between grapheme clusters: the
// document lays a block out whole, in time that grows with its length
// times its runs.
constexpr int MaximumBlockLength = 1000;
constexpr int MaximumBlockRuns = 100;
// Paragraphs, headings, lines of pre, rules and line breaks beyond this many
// run on in the block before them, a line break or a space apart; list
// items count too, and lists, quotes and tables, which beyond it are kept as
// their text.
constexpr int MaximumBlocks = 3000;
// The document builds each table as a full grid: its rows (empty ones too)
// times its widest row. The grids of a page hold at most this many cells; a
// cell of a table inside another counts two, and twice more at each level
// deeper, as the document builds a nested table in time that grows with its
// depth. Rows and cells past it become lines of text after the tables.
constexpr int MaximumCells = 500;
// List items (and terms and definitions) beyond this many become paragraphs.
constexpr int MaximumListItems = 1000;
// Character formats (b, i, a and the others) beyond this many, or nested
// deeper than MaximumInlineDepth, leave their text plain.
constexpr int MaximumInlines = 2000;
constexpr int MaximumInlineDepth = 8;
// The text written weighs at most this: a character one (two past U+FFFF),
// a combining mark three, and each change to a run the document lays out
// apart (a letter of another script, digits after right-to-left letters,
// symbols of another block, a format character) twenty more; text in a
// table three times as much, and twice more at each level a table nests
// deeper (6, 12 and 24 times 2, 3 and 4 deep), as the document lays a
// nested table's text out again at each level. The text past it is left
// out: the whole page then lays out in a time that is bounded, also when it
// must be laid out at once.
constexpr qsizetype MaximumTextWeight = 250000;
// A web link's address (as read, references decoded) holds at most this
// many characters; a mail link is kept only as "mailto:" and one address
// (MailAddress), nothing after it. The text of any other link is kept
// without it.
constexpr qsizetype MaximumAddressLength = 2048;
// The page written holds at most this many characters, whatever it reads:
// its text, escaped, and its tags, those of character formats opened again
// in each block a paragraph is cut into included. Past it the rest is left
// out as past the text's weight.
constexpr qsizetype MaximumPageLength = 4 * MaximumTextWeight;
// The line that ends a page whose text was too heavy to show whole.
QString RestLeftOut();

// The body of the page that shows html.
QString Rewritten(const QString &html);

} // namespace OutsideHTML

#include "kit/text/OutsideHTML.h"

#include "kit/MailAddress.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

QString repeated(const QString &piece, int times)
{
    return QStringList(times, piece).join(QString());
}

// Numbered words, for pages whose every word must be shown.
QString numbered(const QString &before, const QString &after, int times)
{
    QString page;
    for (int n = 0; n < times; ++n)
        page += before + QStringLiteral("w%1").arg(n) + after;
    return page;
}

QStringList words(const QString &text)
{
    return text.split(QRegularExpression(QStringLiteral("[\\s\\x{2028}\\x{2029}]+")), Qt::SkipEmptyParts);
}

int frameDepth(const QTextFrame *frame)
{
    int deepest = 0;
    for (const QTextFrame *child : frame->childFrames())
        deepest = std::max(deepest, frameDepth(child) + 1);
    return deepest;
}

// The cells of the tables in frame, a cell of a table inside another
// counting twice as much at each level.
int cells(const QTextFrame *frame, int weight = 1)
{
    int count = 0;
    if (const auto *table = qobject_cast<const QTextTable *>(frame)) {
        count += table->rows() * table->columns() * weight;
        weight *= 2;
    }
    for (const QTextFrame *child : frame->childFrames())
        count += cells(child, weight);
    return count;
}

int longestBlock(const QTextDocument &document)
{
    int longest = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        longest = std::max(longest, block.length() - 1);
    return longest;
}

} // namespace

// What is kept of a page, and how it is written: the allow-list, text
// escaped, every element closed, no attribute but a web or mail link's.
TEST(OutsideHTML, APageIsWrittenAnewFromTheAllowList)
{
    struct Case
    {
        const char *html;
        const char *written;
    };
    const Case cases[] = {
        {"<h2>Notice</h2><p>Version <b>2.1</b> is <i>out</i>.</p>",
         "<h2>Notice</h2><p>Version <b>2.1</b> is <i>out</i>.</p>"},
        {"<div style=\"color:red\" class=x>Hi</div>", "<p>Hi</p>"},
        {"<html><head><title>T</title><meta charset=utf-7><style>p{color:red}</style></head><body>a</body></html>",
         "<p>a</p>"},
        {"<script>alert('<p>x</p>')</script><p>a</p>", "<p>a</p>"},
        {"<a href=\"javascript:x()\">j</a> <a href=\"HTTPS://e.org/?a=1&amp;b=2\" style=x>w</a> "
         "<a href=mailto:x@e.org>m</a> <a href=\"file:///etc/passwd\">f</a>",
         "<p>j <a href=\"HTTPS://e.org/?a=1&amp;b=2\">w</a> <a href=\"mailto:x@e.org\">m</a> f</p>"},
        {"<img src=x alt=\"Logo &amp; name\"><img src=y>", "<p>Logo &amp; name</p>"},
        {"<table border=1 width=100%><tr><td colspan=3000 rowspan=9>a<td>b</table>",
         "<table><tr><td>a</td><td>b</td></tr></table>"},
        {"<pre>\n\ta\tb\n c</pre>", "<pre>        a       b\n c</pre>"},
        {"<p>1 &lt; 2 & 3 > 0 &#x1F600; &bogus; &#0;</p>",
         "<p>1 &lt; 2 &amp; 3 &gt; 0 \U0001F600 &amp;bogus; \uFFFD</p>"},
        {"a<br>b<br/>", "<p>a<br>b</p>"},
        {"<ul><li>one<li>two</ul><ol><li>three</ol><dl><dt>t<dd>d</dl>",
         "<ul><li>one</li><li>two</li></ul><ol><li>three</li></ol><dl><dt>t</dt><dd>d</dd></dl>"},
        {"<p><b>open", "<p><b>open</b></p>"},
        {"<font color=red>x</font>y<span>z</span>", "<p>xyz</p>"},
        {"<section>a</section>b", "<p>a</p><p>b</p>"},
        {"<blockquote>q<hr>r</blockquote>", "<blockquote><p>q</p><hr><p>r</p></blockquote>"},
        {"<p>meta charset=utf-7</p>+ADw-table+AD4-", "<p>meta charset=utf-7</p><p>+ADw-table+AD4-</p>"},
        {"a\xE2\x80\xA9"
         "b",
         "<p>a b</p>"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OutsideHTML::Rewritten(QString::fromUtf8(c.html)), QString::fromUtf8(c.written)) << c.html;
}

// Whatever the page, what is written stays within the limits, and every word
// of the page is shown, once, in its order, up to where a page too heavy is
// cut and says so.
TEST(OutsideHTML, TheWrittenPageKeepsWithinItsLimitsAndEveryWord)
{
    using namespace OutsideHTML;
    struct Case
    {
        const char *name;
        QString html;
    };
    const Case cases[] = {
        {"3,000 nested tables", numbered(QStringLiteral("<table><tr><td>"), QString(), 3000)},
        {"3,000 nested lists", numbered(QStringLiteral("<ul><li>"), QString(), 3000)},
        {"3,000 nested quotes", numbered(QStringLiteral("<blockquote>"), QString(), 3000)},
        {"998 wide cells",
         QStringLiteral("<table><tr>") + numbered(QStringLiteral("<td colspan=3000>"), QString(), 998)},
        {"20,000 cells", numbered(QStringLiteral("<tr><td>"), QStringLiteral("</td>"), 20000)},
        {"10,000 items", QStringLiteral("<ul>") + numbered(QStringLiteral("<li>"), QString(), 10000)},
        {"50,000 formats", numbered(QStringLiteral("<b>"), QStringLiteral("</b> <i>x</i> "), 50000)},
        {"50,000 nested formats", numbered(QStringLiteral("<b><i>"), QStringLiteral(" "), 50000)},
        {"50,000 paragraphs", numbered(QStringLiteral("<p>"), QString(), 50000)},
        {"50,000 line breaks", numbered(QString(), QStringLiteral("<br>"), 50000)},
        {"50,000 lines of pre", QStringLiteral("<pre>") + numbered(QString(), QStringLiteral("\n\t"), 50000)},
        {"a long line", numbered(QString(), QStringLiteral(" "), 100000)},
        {"cells past the limit", QStringLiteral("<table><tr>") + numbered(QStringLiteral("<td>"), QString(), 2000)},
        {"20,000 lists of an item", numbered(QStringLiteral("<ol><li>"), QStringLiteral("</ol>"), 20000)},
        {"20,000 quotes", numbered(QStringLiteral("<blockquote>"), QStringLiteral("</blockquote>"), 20000)},
        {"cells nested two deep",
         QStringLiteral("<table><tr><td><table>") + numbered(QStringLiteral("<tr><td>"), QString(), 2000)},
    };
    for (const Case &c : cases) {
        const QString page = Rewritten(c.html);
        QTextDocument document;
        document.setHtml(page);
        EXPECT_LE(frameDepth(document.rootFrame()), MaximumTableDepth) << c.name;
        EXPECT_LE(cells(document.rootFrame()), MaximumCells) << c.name;
        EXPECT_LE(longestBlock(document), MaximumBlockLength) << c.name;
        // Blocks and the lists, quotes and tables that hold them, items
        // and cells, and a paragraph after each list, quote or table.
        EXPECT_LE(document.blockCount(), 2 * MaximumBlocks + MaximumListItems + MaximumCells) << c.name;
        const QStringList all =
            words(QString(c.html).replace(QRegularExpression(QStringLiteral("<[^>]*>")), QStringLiteral(" ")));
        QString shown = document.toPlainText();
        const bool cut = shown.endsWith(RestLeftOut());
        shown.chop(cut ? RestLeftOut().size() : 0);
        EXPECT_LE(shown.size() - shown.count(QLatin1Char('\n')), MaximumTextWeight) << c.name;
        EXPECT_EQ(words(shown), cut ? all.mid(0, words(shown).size()) : all) << c.name;
        EXPECT_GT(words(shown).size(), cut ? 20000 : 0) << c.name;
    }
}

// A list's items are blocks of the document too: the paragraphs after a
// long list run on sooner.
TEST(OutsideHTML, ListItemsCountAmongTheBlocks)
{
    using namespace OutsideHTML;
    const QString html = QStringLiteral("<ul>") + numbered(QStringLiteral("<li>"), QString(), MaximumListItems) +
                         QStringLiteral("</ul>") + numbered(QStringLiteral("<p>"), QString(), 2 * MaximumBlocks);
    QTextDocument document;
    document.setHtml(Rewritten(html));
    // The list's items and the paragraphs, the one the document puts after
    // the list, and the blocks the words run on in, cut at their length.
    EXPECT_LE(document.blockCount(), MaximumBlocks + 1 + 2 * MaximumBlocks * 6 / MaximumBlockLength + 1);
    EXPECT_TRUE(document.toPlainText().endsWith(QString::number(2 * MaximumBlocks - 1)));
}

// A run without spaces is cut between characters: never inside a surrogate
// pair, a character reference or before a combining mark close by.
TEST(OutsideHTML, ALongRunIsCutBetweenCharacters)
{
    const QString face = QStringLiteral("\U0001F600");
    const QString accented = QStringLiteral("e\u0301");
    const QString cases[] = {
        QStringLiteral("x") + repeated(face, 3000),
        repeated(QStringLiteral("&#x1F600;"), 3000),
        repeated(QStringLiteral("&amp;"), 3000),
        repeated(accented, 3000),
    };
    for (const QString &html : cases) {
        QTextDocument document;
        document.setHtml(OutsideHTML::Rewritten(html));
        QString shown;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            const QString text = block.text();
            ASSERT_LE(text.size(), OutsideHTML::MaximumBlockLength);
            if (!text.isEmpty()) {
                EXPECT_FALSE(text.front().isLowSurrogate()) << html.left(20).toStdString();
                EXPECT_FALSE(text.back().isHighSurrogate()) << html.left(20).toStdString();
                EXPECT_NE(text.front(), QChar(0x301)) << html.left(20).toStdString();
            }
            shown += text;
        }
        EXPECT_EQ(shown, QTextDocumentFragment::fromHtml(html).toPlainText()) << html.left(20).toStdString();
    }
}

// The words of adjacent cells, items and blocks stay apart, also where they
// are no longer cells.
TEST(OutsideHTML, WordsOfAdjacentElementsStayApart)
{
    const QString cases[] = {
        QStringLiteral("<table><tr><td>security</td><td>API documentation</td><td>Home</td></tr></table>"),
        QStringLiteral("<td>security</td><td>API documentation</td><td>Home</td>"),
        QStringLiteral("<li>security</li><li>API documentation</li><li>Home</li>"),
        QStringLiteral("<h1>security</h1><section>API documentation</section><div>Home</div>"),
        repeated(QStringLiteral("<table><tr><td>x"), OutsideHTML::MaximumCells) +
            QStringLiteral("<td>security</td><td>API documentation</td><td>Home</td>"),
    };
    for (const QString &html : cases) {
        QTextDocument document;
        document.setHtml(OutsideHTML::Rewritten(html));
        const QStringList shown = words(document.toPlainText());
        EXPECT_EQ(shown.mid(shown.indexOf(QStringLiteral("security"))),
                  (QStringList{QStringLiteral("security"), QStringLiteral("API"), QStringLiteral("documentation"),
                               QStringLiteral("Home")}))
            << html.right(60).toStdString();
    }
}

// A mail link is kept only as the link of one address: never with a query
// (a copy, a subject, a body, an attachment) or a second address; any other
// mail link keeps its text, without the link.
TEST(OutsideHTML, AMailLinkIsKeptOnlyAsTheLinkOfOneAddress)
{
    const QString longest = QString(MailAddress::MaximumLength - 6, QLatin1Char('a')) + QStringLiteral("@e.org");
    const auto link = [](const QString &href) {
        return QStringLiteral("<p><a href=\"") + href.toHtmlEscaped() + QStringLiteral("\">Contact support</a></p>");
    };
    const QPair<QString, QString> kept[] = {
        {QStringLiteral("mailto:support@example.org"), QStringLiteral("mailto:support@example.org")},
        {QStringLiteral("MAILTO:First.Last+notes@mail.example-1.org"),
         QStringLiteral("mailto:First.Last+notes@mail.example-1.org")},
        {QStringLiteral("mailto:") + longest, QStringLiteral("mailto:") + longest},
    };
    for (const auto &[href, written] : kept)
        EXPECT_EQ(OutsideHTML::Rewritten(link(href)), link(written)) << href.left(80).toStdString();
    const QString refused[] = {
        QStringLiteral("mailto:a") + longest,
        QStringLiteral("mailto:a@b?attachment=file:///home/user/.ssh/id_rsa&body=hi"),
        QStringLiteral("mailto:?to=a@b&cc=c@d&bcc=e@f&attach=/etc/shadow"),
        QStringLiteral("mailto:a@b?subject=Hi%0D%0ABcc:%20e@f"),
        QStringLiteral("mailto:a@b,c@d"),
        QStringLiteral("mailto:a%40b"),
        QStringLiteral("mailto:a@b#x"),
        QStringLiteral("mailto:a b@c"),
        QStringLiteral("mailto:a@b\nc"),
        QStringLiteral("mailto:\"a b\"@c"),
        QStringLiteral("mailto:a..b@c"),
        QStringLiteral("mailto:a@@b"),
        QStringLiteral("mailto:@b"),
        QStringLiteral("mailto:a@"),
    };
    for (const QString &href : refused)
        EXPECT_EQ(OutsideHTML::Rewritten(link(href)), QStringLiteral("<p>Contact support</p>")) << href.toStdString();
}

// A page whose text would take the document long to lay out (much text, or
// text that changes script, direction or font often) is cut after its last
// whole word that fits, and ends in a line that says so; an ordinary long
// page, also one in two scripts, is shown whole.
TEST(OutsideHTML, APageTooHeavyToShowWholeIsCutAtAWordAndSaysSo)
{
    const auto alternating = [](int count, const std::function<QString(int)> &piece) {
        QString text;
        for (int n = 0; n < count; ++n)
            text += piece(n);
        return text;
    };
    const auto hebrew = [](int n) { return QChar(0x05d0 + n % 27); };
    const auto latin = [](int n) { return QChar('a' + n % 26); };
    struct Case
    {
        const char *name;
        QString text;
        bool cut;
    };
    const Case cases[] = {
        {"200,000 characters of prose",
         alternating(10000, [](int n) { return QStringLiteral("prose%1 of a page ").arg(n % 10); }), false},
        {"words of two scripts",
         alternating(
             4000,
             [&](int n) { return QString(5, latin(n)) + QLatin1Char(' ') + QString(5, hebrew(n)) + QLatin1Char(' '); }),
         false},
        {"a million characters of prose",
         alternating(50000, [](int n) { return QStringLiteral("prose%1 of a page ").arg(n % 10); }), true},
        {"scripts letter by letter",
         alternating(50000, [&](int n) { return QString(latin(n)) + hebrew(n) + QLatin1Char(' '); }), true},
        {"digits among right-to-left letters",
         alternating(50000, [&](int n) { return QString(hebrew(n)) + QChar('0' + n % 10) + QLatin1Char(' '); }), true},
        {"format characters",
         alternating(50000,
                     [&](int n) { return QString(latin(n)) + QChar(0xad) + QString(n % 8 ? 0 : 1, QLatin1Char(' ')); }),
         true},
        {"combining marks", alternating(100000, [](int) { return QStringLiteral("e\u0301\u0308\u0323 "); }), true},
    };
    for (const Case &c : cases) {
        QTextDocument document;
        document.setHtml(OutsideHTML::Rewritten(c.text.toHtmlEscaped()));
        QString shown = document.toPlainText();
        EXPECT_EQ(shown.endsWith(OutsideHTML::RestLeftOut()), c.cut) << c.name;
        if (c.cut)
            shown.chop(OutsideHTML::RestLeftOut().size());
        const QStringList all = words(c.text);
        EXPECT_EQ(words(shown), all.mid(0, words(shown).size())) << c.name;
        EXPECT_GT(words(shown).size(), 500) << c.name;
    }
}

// Text in a table nested deeper weighs more, as the document lays a nested
// table's text out again at each level (twice the instructions of one level
// two tables deep, four times three deep, eight times four deep): of a long
// text, a cell 2, 3 or 4 tables deep keeps a half, a quarter or an eighth
// of what a cell of one table keeps, so that it costs the layout no more.
TEST(OutsideHTML, TextInANestedTableWeighsByItsDepth)
{
    const QString text = numbered(QString(), QStringLiteral(" "), 100000);
    const auto shownAt = [&text](int depth) {
        QTextDocument document;
        document.setHtml(OutsideHTML::Rewritten(QStringLiteral("<table><tr><td>").repeated(depth) + text));
        const QString shown = document.toPlainText();
        EXPECT_TRUE(shown.endsWith(OutsideHTML::RestLeftOut())) << depth;
        return double(shown.size() - OutsideHTML::RestLeftOut().size());
    };
    const double oneLevel = shownAt(1);
    for (const int depth : {2, 3, 4}) {
        const double times = 1 << (depth - 1);
        EXPECT_NEAR(oneLevel / shownAt(depth), times, times / 50) << depth;
    }
}

// A paragraph that changes script now and then stays one block; one that
// changes at every letter is cut into blocks of a hundred runs or fewer.
TEST(OutsideHTML, AParagraphIsCutForItsChangesOfScriptOnlyWhenTheyAreMany)
{
    QString sometimes;
    QString always;
    for (int n = 0; n < 30; ++n)
        sometimes += QString(25, QChar(0x05d0 + n % 27)) + QStringLiteral(" word ");
    for (int n = 0; n < 300; ++n)
        always += QString(QChar(0x05d0 + n % 27)) + QChar('a' + n % 26);
    QTextDocument document;
    document.setHtml(OutsideHTML::Rewritten(QStringLiteral("<p>") + sometimes.trimmed()));
    EXPECT_EQ(document.blockCount(), 1);
    document.setHtml(OutsideHTML::Rewritten(QStringLiteral("<p>") + always));
    EXPECT_GE(document.blockCount(), 6);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        EXPECT_LE(block.length() - 1, OutsideHTML::MaximumBlockRuns + 1);
}

// The document builds every table as a full grid, its rows (empty ones too)
// times its widest row: the grids of the page, cells of nested tables
// weighing more, stay within the limit whatever the rows hold, and the
// text of the rows past it follows the table.
TEST(OutsideHTML, TheGridsTheDocumentBuildsStayWithinTheLimitOfCells)
{
    using namespace OutsideHTML;
    struct Case
    {
        const char *name;
        QString html;
    };
    const QString nested = QStringLiteral("<table><tr><td>").repeated(3);
    const Case cases[] = {
        {"a row of 499 cells, then 200 empty rows", QStringLiteral("<table><tr>") +
                                                        numbered(QStringLiteral("<td>"), QString(), 499) +
                                                        QStringLiteral("<tr></tr>").repeated(200)},
        {"250 cells in the first row, one in each of 249 more",
         QStringLiteral("<table><tr>") + numbered(QStringLiteral("<td>"), QString(), 250) +
             numbered(QStringLiteral("<tr><td>"), QString(), 249)},
        {"2,000 empty rows",
         QStringLiteral("<table>") + QStringLiteral("<tr>").repeated(2000) + QStringLiteral("<tr><td>last")},
        {"empty rows, then a wide row", QStringLiteral("<table>") + QStringLiteral("<tr></tr>").repeated(300) +
                                            QStringLiteral("<tr>") + numbered(QStringLiteral("<td>"), QString(), 300)},
        {"a wide row and empty rows 4 deep", nested + QStringLiteral("<table><tr>") +
                                                 numbered(QStringLiteral("<td>"), QString(), 40) +
                                                 QStringLiteral("<tr>").repeated(100)},
        {"rows of tables 4 deep", numbered(nested + QStringLiteral("<table><tr><td>"), QStringLiteral("<td>x"), 30)},
        {"rows past the depth joining the table above",
         nested + QStringLiteral("<table><tr>") + numbered(QStringLiteral("<td>"), QString(), 20) +
             numbered(QStringLiteral("<table><tr><td>"), QString(), 100)},
    };
    for (const Case &c : cases) {
        QTextDocument document;
        document.setHtml(Rewritten(c.html));
        EXPECT_LE(frameDepth(document.rootFrame()), MaximumTableDepth) << c.name;
        EXPECT_LE(cells(document.rootFrame()), MaximumCells) << c.name;
        const QStringList all =
            words(QString(c.html).replace(QRegularExpression(QStringLiteral("<[^>]*>")), QStringLiteral(" ")));
        EXPECT_EQ(words(document.toPlainText()), all) << c.name;
    }
}

// The page written holds at most its length whatever it reads: a link's
// address longer than the limit leaves its text without it, and the tags
// written again in each block of a long link count.
TEST(OutsideHTML, TheWrittenPageKeepsWithinItsLength)
{
    using namespace OutsideHTML;
    const auto link = [](qsizetype length) {
        return QStringLiteral("https://example.org/") + QString(length - 20, QLatin1Char('x'));
    };
    const QString prose = numbered(QString(), QStringLiteral(" of the notice. "), 25000);
    struct Case
    {
        const char *name;
        QString html;
        QString address; // the link the page keeps, or none
        int words;       // at least this many shown
    };
    const Case cases[] = {
        {"a link of 600,000 characters around 440,000 of words",
         QStringLiteral("<a href=\"%1\">").arg(link(600000)) + prose, QString(), 20000},
        {"a link of 100,000 characters", QStringLiteral("<p><a href=\"%1\">words</a>").arg(link(100000)), QString(), 1},
        {"a link of the longest address around 440,000 characters of words",
         QStringLiteral("<a href=\"%1\">").arg(link(MaximumAddressLength)) + prose, link(MaximumAddressLength), 20000},
        {"a link of the longest address, written escaped, in formats around words",
         QStringLiteral("<a href=\"https://e.org/%1\"><b><i><u><code><tt><sub><sup>")
                 .arg(QStringLiteral("&amp;&quot;").repeated((MaximumAddressLength - 14) / 2)) +
             prose,
         QStringLiteral("https://e.org/") + QStringLiteral("&\"").repeated((MaximumAddressLength - 14) / 2), 10000},
        {"2,000 empty links of the longest address",
         QStringLiteral("<a href=\"%1\"></a> ").arg(link(MaximumAddressLength)).repeated(2000), QString(), 0},
        {"ampersands", QStringLiteral("&amp;&amp;&amp;&amp; ").repeated(60000), QString(), 40000},
    };
    for (const Case &c : cases) {
        const QString page = Rewritten(c.html);
        EXPECT_LE(page.size(), MaximumPageLength) << c.name;
        QTextDocument document;
        document.setHtml(page);
        QSet<QString> addresses;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
                addresses.insert(it.fragment().charFormat().anchorHref());
        addresses.remove(QString());
        EXPECT_EQ(addresses, c.address.isNull() ? QSet<QString>() : QSet<QString>{c.address}) << c.name;
        QString shown = document.toPlainText();
        shown.chop(shown.endsWith(RestLeftOut()) ? RestLeftOut().size() : 0);
        const QStringList all = words(QTextDocumentFragment::fromHtml(c.html).toPlainText());
        EXPECT_EQ(words(shown), all.mid(0, words(shown).size())) << c.name;
        EXPECT_GE(words(shown).size(), c.words) << c.name;
    }
}

// Script, style, title, textarea, xmp, iframe, noembed and noframes hold
// text up to their end tag (its name in ASCII letters of any case: a long s
// is no "s"; then ASCII whitespace, "/" or ">", not a vertical tab, a
// no-break space, an ideographic space or a line separator); in a script, a
// "</script>" after "<!--" and a "<script>" ends that inner script, unless
// a "-->" came between; plaintext holds the rest of the page; xmp and
// plaintext show their markup; a tag's name ends at ASCII whitespace, "/"
// or ">"; the head ends where the body starts; empty comments end at once,
// any other at "-->" or "--!>".
TEST(OutsideHTML, RawTextTheHeadAndCommentsAreReadAsABrowserReadsThem)
{
    struct Case
    {
        const char *html;
        const char *written;
    };
    const Case cases[] = {
        {"<script>for (i=0;i<n;i++) {}</script><p>Hello</p>", "<p>Hello</p>"},
        {"<style>a<b{}</style><p>Hello</p>", "<p>Hello</p>"},
        {"<title>a<b</title>Hello", "<p>Hello</p>"},
        {"<SCRIPT>if (a</scriptx) {}</Script >Hello", "<p>Hello</p>"},
        {"<script/>x<p>y</p></script>Hello", "<p>Hello</p>"},
        {"<textarea><b>x</b> &amp; y</textarea>z", "<p>&lt;b&gt;x&lt;/b&gt; &amp; y</p><p>z</p>"},
        {"<html><head><meta charset=utf-8><title>T</title><p>Hello", "<p>Hello</p>"},
        {"<head><link rel=x>Hello</head>", "<p>Hello</p>"},
        {"<!-->Hello<!--->World<!---->!", "<p>HelloWorld!</p>"},
        {"a<!-- b --> c", "<p>a c</p>"},
        {"<script>unended <p>x", ""},
        {"<script>A</\xC5\xBF"
         "cript><!-- </script> -->C",
         "<p>--&gt;C</p>"},
        {"<style>A</\xC5\xBFtyle><a title=\"</style>\">B</a>C", "<p>\"&gt;BC</p>"},
        {"<title>A</TITLE\tx>B", "<p>B</p>"},
        {"a<!-- b --!> c<!-- d -->e", "<p>a ce</p>"},
        {"a<!-- b --!-- c ---!>d", "<p>ad</p>"},
        {"<script>A</script/x><h2>Notice</h2><p>Read this.</p><ul><li>one<li>two</ul>",
         "<h2>Notice</h2><p>Read this.</p><ul><li>one</li><li>two</li></ul>"},
        {"<script>A</script/ >B", "<p>B</p>"},
        {"<style>A</STYLE/x>B<title>C</title\f>D<textarea>E</textarea\r>", "<p>BD</p><p>E</p>"},
        {"<script/x>A<p>B</p></script>C", "<p>C</p>"},
        {"<style/x>p{}</style>C", "<p>C</p>"},
        {"<title/x>T<p>U</title>C", "<p>C</p>"},
        {"<script>A</script\x0B><p>B</p></script>C", "<p>C</p>"},
        {"<script>A</script\xC2\xA0><p>B</p></script>C", "<p>C</p>"},
        {"<script>A</script\xE3\x80\x80><p>B</p></script>C", "<p>C</p>"},
        {"<script>A</script\xE2\x80\xA8><p>B</p></script>C", "<p>C</p>"},
        {"<script\xC2\xA0>A</script>B", "<p>AB</p>"},
        // Raw text elements: xmp shows its markup and references as written,
        // iframe, noembed and noframes nothing; plaintext holds the rest of
        // the page, end tags and all.
        {"<xmp><b>x</b> &amp; y</xmp>z", "<p>&lt;b&gt;x&lt;/b&gt; &amp;amp; y</p><p>z</p>"},
        {"a<iframe><p>b</p></iframe>c", "<p>ac</p>"},
        {"a<noembed><b>b</b></noembed>c", "<p>ac</p>"},
        {"a<noframes><p>b</p></noframes>c", "<p>ac</p>"},
        {"a<plaintext><b>b</b></plaintext> &amp;", "<p>a</p><p>&lt;b&gt;b&lt;/b&gt;&lt;/plaintext&gt; &amp;amp;</p>"},
        {"<style><!--<style></style>x--></style>y", "<p>x--&gt;y</p>"},
        // A script's "<!--": a "<script>" after it holds the script's end tag
        // up to "</script>" or "-->".
        {"<script><!--<script></script>x--></script>y", "<p>y</p>"},
        {"<script><!--<script>x</script>y</script>z", "<p>z</p>"},
        {"<script><!--<SCRIPT\t>--></script>x", "<p>x</p>"},
        {"<script><!--</script>x-->y", "<p>x--&gt;y</p>"},
        {"<script><!--<scripts></script>x", "<p>x</p>"},
        {"<script><!--><script></script>x", "<p>x</p>"},
        // An end tag's attributes are read as a start tag's.
        {"<script>a</script x=\">\">y", "<p>y</p>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OutsideHTML::Rewritten(QString::fromUtf8(c.html)), QString::fromUtf8(c.written)) << c.html;
}

// Inside svg and math a browser reads no raw text: script, style, title,
// iframe, noembed, noframes, textarea, xmp and plaintext are elements of
// theirs, whose content is markup, until the svg or math element ends or a
// start tag that leaves foreign content (or "</p>", "</br>") closes them; the
// first six hide what they hold while they are open. HTML is read again in
// svg's foreignObject, desc and title, math's mi, mo, mn, ms and mtext and
// an annotation-xml of an HTML encoding; a self-closing svg or math opens
// nothing; a CDATA section is text.
TEST(OutsideHTML, SvgAndMathHoldNoRawTextAsABrowserReadsThem)
{
    struct Case
    {
        QString html;
        QString written;
    };
    std::vector<Case> cases;
    for (const char *root : {"svg", "math"}) {
        // svg's title reads HTML, below.
        for (const char *hidden : {"iframe", "noembed", "noframes", "script", "style", "title"}) {
            if (QLatin1String(root) == QLatin1String("svg") && QLatin1String(hidden) == QLatin1String("title"))
                continue;
            cases.push_back({QStringLiteral("<p>Before</p><%1><%2>A<b>B</b>C</%2></%1>D<p>After</p>").arg(root, hidden),
                             QStringLiteral("<p>Before</p><p><b>B</b>CD</p><p>After</p>")});
        }
        for (const char *shown : {"textarea", "xmp"})
            cases.push_back({QStringLiteral("<p>Before</p><%1><%2>A<b>B</b>C</%2></%1>D<p>After</p>").arg(root, shown),
                             QStringLiteral("<p>Before</p><p>A<b>B</b>C</p><p>D</p><p>After</p>")});
        cases.push_back({QStringLiteral("<%1><plaintext>A<b>B</b></plaintext></%1>C").arg(root),
                         QStringLiteral("<p>A<b>B</b></p><p>C</p>")});
        // Self-closing, it opens nothing.
        cases.push_back({QStringLiteral("<%1/><iframe>A</iframe><%1><iframe>B<b>C</b></iframe></%1>").arg(root),
                         QStringLiteral("<p><b>C</b></p>")});
    }
    // An annotation-xml's encoding is compared once its character references
    // are read: there a style hides its content and xmp is raw text.
    for (const char *encoding : {"text&#47;html", "text&sol;html", "&#x74;ext/html", "Application&sol;XHTML&plus;xml"})
        cases.push_back({QStringLiteral("<math><annotation-xml encoding=\"%1\"><style>A<b>B</b></style>"
                                        "<xmp>C<b>D</b></xmp></annotation-xml></math>")
                             .arg(encoding),
                         QStringLiteral("<p>C&lt;b&gt;D&lt;/b&gt;</p>")});
    const Case more[] = {
        // Where HTML is read again, and foreign content after it.
        {"<svg><foreignObject><iframe><b>A</b></iframe>B</foreignObject><iframe>C<b>D</b></iframe></svg>",
         "<p>B<b>D</b></p>"},
        {"<svg><desc><iframe><b>A</b></iframe>B</desc><iframe>C<b>D</b></iframe></svg>", "<p>B<b>D</b></p>"},
        {"<svg><title><iframe><b>A</b></iframe>B</title><iframe>C<b>D</b></iframe></svg>", "<p><b>D</b></p>"},
        {"<math><mi><iframe><b>A</b></iframe>B</mi><iframe>C<b>D</b></iframe></math>", "<p>B<b>D</b></p>"},
        {"<math><mo><iframe><b>A</b></iframe>B</mo><iframe>C<b>D</b></iframe></math>", "<p>B<b>D</b></p>"},
        {"<math><mn><iframe><b>A</b></iframe>B</mn><iframe>C<b>D</b></iframe></math>", "<p>B<b>D</b></p>"},
        {"<math><ms><iframe><b>A</b></iframe>B</ms><iframe>C<b>D</b></iframe></math>", "<p>B<b>D</b></p>"},
        {"<math><mtext><iframe><b>A</b></iframe>B</mtext><iframe>C<b>D</b></iframe></math>", "<p>B<b>D</b></p>"},
        {"<math><annotation-xml encoding=text/html><iframe><b>A</b></iframe>B</annotation-xml>"
         "<iframe>C<b>D</b></iframe></math>",
         "<p>B<b>D</b></p>"},
        {"<math><annotation-xml encoding='APPLICATION/XHTML+XML'><iframe><b>A</b></iframe>B</annotation-xml>"
         "<iframe>C<b>D</b></iframe></math>",
         "<p>B<b>D</b></p>"},
        // An annotation-xml of another encoding reads only an svg start tag as
        // HTML; mi mglyph as math.
        {"<math><annotation-xml encoding=image/svg+xml><iframe><b>A</b></iframe>B</annotation-xml></math>",
         "<p><b>A</b>B</p>"},
        {"<math><annotation-xml><svg><iframe>A<b>B</b></iframe></svg></annotation-xml></math>", "<p><b>B</b></p>"},
        {"<math><mi><mglyph><iframe>A<b>B</b></iframe></mglyph></mi></math>", "<p><b>B</b></p>"},
        // An svg or math element inside is foreign again; a tag that leaves
        // it goes back to the place HTML is read in.
        {"<svg><foreignObject><math><iframe>A<b>B</b></iframe></math></foreignObject></svg>", "<p><b>B</b></p>"},
        {"<svg><foreignObject><svg><iframe>A<b>B</b><iframe>C</iframe>D</iframe></svg></foreignObject></svg>E",
         "<p><b>B</b>DE</p>"},
        // HTML elements inside close as a browser closes them.
        {"<svg><desc><p>a<p>b</p></desc><iframe>C<b>D</b></iframe></svg>", "<p>a</p><p>b</p><p><b>D</b></p>"},
        // font leaves it only with a color, face or size.
        {"<svg><iframe>A<font>B</font><font size=2>C</font></iframe></svg>", "<p>C</p>"},
        {"<svg><style>A<x>B</x><span>C</span></style></svg>", "<p>C</p>"},
        // The svg element's end closes what is open in it; "</p>" and "</br>"
        // leave it.
        {"<svg><title>A</svg>B", "<p>B</p>"},
        {"<svg></p><iframe>A</iframe>B<svg><noembed>C<b>D</b></noembed></svg>", "<p>B<b>D</b></p>"},
        {"<math></br><style>A</style>B<math><style>C<b>D</b></style></math>", "<p>B<b>D</b></p>"},
        // A CDATA section is text.
        {"<svg><![CDATA[</svg><iframe>]]></svg><p>After</p>", "<p>&lt;/svg&gt;&lt;iframe&gt;</p><p>After</p>"},
    };
    for (const Case &c : more)
        cases.push_back(c);
    for (const Case &c : cases)
        EXPECT_EQ(OutsideHTML::Rewritten(c.html), c.written) << qPrintable(c.html);
}

// Tags are read in the states a browser reads them in. Names and unquoted
// values end at ASCII whitespace only: a tag "p" followed by a no-break
// space, or by "=" or "<", is another element; a value holds an ideographic
// space; an attribute's name begins at a no-break space. An unquoted value
// ends at ">" too and holds quotes, "<", "=" and "/"; a name ends at "=" and
// "/" too, but begins with a "="; the first of two attributes of a name
// counts. An end tag's attributes are read and dropped; a tag the page ends
// inside is dropped. A "<" opens a tag only before an ASCII letter, "/" (and
// something after it), "!" or "?".
TEST(OutsideHTML, TagsAreCutIntoNamesAndValuesAsABrowserCutsThem)
{
    struct Case
    {
        const char *html;
        const char *written;
    };
    const Case cases[] = {
        {"a<h2\xC2\xA0>b", "<p>ab</p>"},
        {"a<h2=x>b<h2<b>c", "<p>abc</p>"},
        {"<img alt=a\xE3\x80\x80"
         "b>",
         "<p>a\xE3\x80\x80"
         "b</p>"},
        {"<a\xC2\xA0href=https://e.org/>x</a>", "<p>x</p>"},
        {"<h2\tclass=x\n>a</h2\f>b", "<h2>a</h2><p>b</p>"},
        {"1<\xCF\x80 r>2 a<\xC3\xA9>b</\xC3\xA9>c", "<p>1&lt;\xCF\x80 r&gt;2 a&lt;\xC3\xA9&gt;bc</p>"},
        // Unquoted values.
        {"<p>Service notice</p><a href=https://status.example/?day=\"fri>Friday</a>"
         "<ul><li>Mail is back.</ul><p>Thanks.</p>",
         "<p>Service notice</p><p><a href=\"https://status.example/?day=&quot;fri\">Friday</a></p>"
         "<ul><li>Mail is back.</li></ul><p>Thanks.</p>"},
        {"<a href=https://status.example/x/>x</a>", "<p><a href=\"https://status.example/x/\">x</a></p>"},
        {"<a href=https://e.org/?a=b=c>x</a>", "<p><a href=\"https://e.org/?a=b=c\">x</a></p>"},
        {"<a href=https://e.org/?q='a'<b`c>x</a>", "<p><a href=\"https://e.org/?q='a'&lt;b`c\">x</a></p>"},
        // Names, and what comes between attributes.
        {"<a//href=https://e.org/>x</a>", "<p><a href=\"https://e.org/\">x</a></p>"},
        {"<a x/href=https://e.org/>x</a>", "<p><a href=\"https://e.org/\">x</a></p>"},
        {"<a =href=https://e.org/>x</a>", "<p>x</p>"},
        {"<a title=\"t\"href = 'https://e.org/'>x</a>", "<p><a href=\"https://e.org/\">x</a></p>"},
        {"<a href=https://a.example/ HREF=https://b.example/>x</a>", "<p><a href=\"https://a.example/\">x</a></p>"},
        // End tags, and tags the page ends inside.
        {"<b>a</b x=\">\">c", "<p><b>a</b>c</p>"},
        {"a</ b=\">\">c", "<p>a\"&gt;c</p>"},
        {"a</>b</", "<p>ab&lt;/</p>"},
        {"<p>Hello<img alt=\"World", "<p>Hello</p>"},
        {"<p>Hello<img alt=World", "<p>Hello</p>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OutsideHTML::Rewritten(QString::fromUtf8(c.html)), QString::fromUtf8(c.written)) << c.html;
}

// Character references as a browser reads them: every name of the HTML
// standard, the legacy ones without ";" (in an address only where no letter,
// digit or "=" follows), numbers without ";", and 128-159 as the Windows
// code page's characters.
TEST(OutsideHTML, CharacterReferencesAreReadAsABrowserReadsThem)
{
    struct Case
    {
        const char *html;
        const char *written;
    };
    const Case cases[] = {
        {"&para;&le;&rarr;&AMP;&hearts;", "\xC2\xB6\xE2\x89\xA4\xE2\x86\x92&amp;\xE2\x99\xA5"},
        {"&amp &lt &nbsp;&copy 2024 &copyright", "&amp; &lt; \xC2\xA0\xC2\xA9 2024 \xC2\xA9right"},
        {"&notin; &notit; &NotEqualTilde;", "\xE2\x88\x89 \xC2\xACit; \xE2\x89\x82\xCC\xB8"},
        {"&#128;&#130;&#150;&#159;&#x80;&#65&#x42", "\xE2\x82\xAC\xE2\x80\x9A\xE2\x80\x93\xC5\xB8\xE2\x82\xAC"
                                                    "AB"},
        {"&#; &#x; &unknown; &", "&amp;#; &amp;#x; &amp;unknown; &amp;"},
        {"&#1114112; &#xD800; &#99999999999999999999;", "\xEF\xBF\xBD \xEF\xBF\xBD \xEF\xBF\xBD"},
        // Leading zeros of every count, a run of eight and what is left.
        {"&#000000065;&#0000000066&#x0000000043;&#x00000000000000044", "ABCD"},
        {"&#00000000;&#0000000000x&#x00000000;", "\xEF\xBF\xBD\xEF\xBF\xBDx\xEF\xBF\xBD"},
        {"<a href=\"https://e.org/?a=1&copy=2&lang&amp;b\">x</a>",
         "<a href=\"https://e.org/?a=1&amp;copy=2&amp;lang&amp;b\">x</a>"},
        {"<a href=\"https://e.org/&copy;\">x</a>", "<a href=\"https://e.org/\xC2\xA9\">x</a>"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(OutsideHTML::Rewritten(QString::fromUtf8(c.html)),
                  QStringLiteral("<p>") + QString::fromUtf8(c.written) + QStringLiteral("</p>"))
            << c.html;
    }
}

// A character reference is read whole however long it is (a number may
// have any count of leading zeros), also where the text is read in pieces.
TEST(OutsideHTML, AReferenceLongerThanAPieceOfTextIsReadWhole)
{
    const QString zeros(70000, QLatin1Char('0'));
    struct Case
    {
        QString html;
        const char *written;
    };
    const Case cases[] = {
        {QStringLiteral("&#") + zeros + QStringLiteral("65;"), "<p>A</p>"},
        {QStringLiteral("x&#x") + zeros + QStringLiteral("41;y"), "<p>xAy</p>"},
        {QStringLiteral("word &#") + zeros + QStringLiteral("66 z"), "<p>word B z</p>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OutsideHTML::Rewritten(c.html), QLatin1String(c.written)) << c.written;
}

// A number's leading zeros end at the first other code unit wherever it
// falls among them, U+3030 (both of its bytes those of "0") included, or at
// the end of the page.
TEST(OutsideHTML, LeadingZerosOfAnyCountEndAtTheFirstOtherCodeUnit)
{
    const QString replacement(QChar::ReplacementCharacter);
    for (int count = 1; count <= 100; ++count) {
        const QString zeros(count, QLatin1Char('0'));
        const struct
        {
            QString html;
            QString written;
        } cases[] = {
            {QStringLiteral("&#") + zeros + QStringLiteral("65;x"), QStringLiteral("Ax")},
            {QStringLiteral("&#x") + zeros + QStringLiteral("1F600;"), QStringLiteral("\U0001F600")},
            {QStringLiteral("&#") + zeros + QStringLiteral("\u3030"), replacement + QStringLiteral("\u3030")},
            {QStringLiteral("&#") + zeros + QStringLiteral("\u0130"), replacement + QStringLiteral("\u0130")},
            {QStringLiteral("&#") + zeros, replacement},
        };
        for (const auto &c : cases) {
            EXPECT_EQ(OutsideHTML::Rewritten(c.html), QStringLiteral("<p>") + c.written + QStringLiteral("</p>"))
                << count << " zeros in " << c.html.toStdString();
        }
    }
}

// A block is cut at a space near its end rather than between the parts of
// a word a tag split; a word longer than a block is cut between grapheme
// clusters, emoji joined by U+200D or a modifier kept whole.
TEST(OutsideHTML, ABlockIsCutAtASpaceOrBetweenGraphemeClusters)
{
    const QString filler = QStringLiteral("word ").repeated(199);
    QTextDocument document;
    document.setHtml(OutsideHTML::Rewritten(QStringLiteral("<p>") + filler + QStringLiteral("ab<b>cdefgh</b> end")));
    EXPECT_TRUE(document.toPlainText().contains(QStringLiteral("\nabcdefgh end")))
        << document.toPlainText().right(40).toStdString();

    const QString cases[] = {
        QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467").repeated(400),
        QStringLiteral("x") + QStringLiteral("\U0001F44D\U0001F3FD").repeated(700),
        QStringLiteral("\U0001F1E9\U0001F1EA").repeated(700),
    };
    for (const QString &html : cases) {
        document.setHtml(OutsideHTML::Rewritten(html));
        QString shown;
        QList<qsizetype> cuts;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            ASSERT_LE(block.text().size(), OutsideHTML::MaximumBlockLength + 1);
            shown += block.text();
            cuts.append(shown.size());
        }
        EXPECT_EQ(shown, QTextDocumentFragment::fromHtml(html).toPlainText());
        EXPECT_GT(cuts.size(), 1);
        QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, shown);
        for (const qsizetype cut : cuts) {
            clusters.setPosition(cut);
            EXPECT_TRUE(clusters.isAtBoundary()) << cut;
        }
    }
}

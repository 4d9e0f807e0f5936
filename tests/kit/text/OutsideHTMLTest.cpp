#include "kit/text/OutsideHTML.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextFrame>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString repeated(const QString &piece, int times)
{
    return QStringList(times, piece).join(QString());
}

QString nestedTables(int levels)
{
    return repeated(QStringLiteral("<table><tr><td>"), levels) + QStringLiteral("deep inside") +
           repeated(QStringLiteral("</td></tr></table>"), levels);
}

// The deepest chain of frames (a table is one) the document built.
int frameDepth(const QTextFrame *frame)
{
    int deepest = 0;
    for (const QTextFrame *child : frame->childFrames())
        deepest = std::max(deepest, frameDepth(child) + 1);
    return deepest;
}

// A page, and whether it is within the limits.
struct LimitCase
{
    const char *name;
    QString html;
    bool within;
};

template <std::size_t N> void expectWithinLimits(const LimitCase (&cases)[N])
{
    for (const LimitCase &c : cases)
        EXPECT_EQ(OutsideHTML::WithinLimits(c.html), c.within) << c.name;
}

// Tables are measured as the text document's own parser builds them, in
// every spelling it reads; elements are bounded by the start tags a page can
// hold, counted on its text.
TEST(OutsideHTML, TablesAreMeasuredAsTheDocumentBuildsThem)
{
    using OutsideHTML::MaximumStartTags;
    using OutsideHTML::MaximumTableDepth;
    const int past = MaximumTableDepth + 1;
    const LimitCase cases[] = {
        {"tables at the limit", nestedTables(MaximumTableDepth), true},
        {"a table past it", nestedTables(past), false},
        {"20 tables", nestedTables(20), false},
        {"3,000 tables", nestedTables(3000), false},
        {"self-closed tables, rows and cells at the limit",
         repeated(QStringLiteral("<table/><tr/><td/>"), MaximumTableDepth), true},
        {"self-closed ones past it", repeated(QStringLiteral("<table/><tr/><td/>"), past), false},
        {"20 self-closed ones", repeated(QStringLiteral("<table/><tr/><td/>"), 20), false},
        {"3,000 self-closed ones", repeated(QStringLiteral("<table/><tr/><td/>"), 3000), false},
        {"self-closed rows and cells", repeated(QStringLiteral("<tr/><td/>"), past), false},
        {"upper and mixed case", repeated(QStringLiteral("<TaBle><TR><Td>"), past), false},
        {"names in character references", repeated(QStringLiteral("<t&#97;ble><t&#x72;><td>"), past), false},
        {"quoted names", repeated(QStringLiteral("<\"table\"><'tr'><td>"), past), false},
        {"spaces before names", repeated(QStringLiteral("< table >< tr >< td >"), past), false},
        {"a slash in a quoted attribute", repeated(QStringLiteral("<table title=\"a/b\"><tr><td>"), past), false},
        {"a > in a quoted attribute", repeated(QStringLiteral("<table title=\"a>b\"><tr><td>"), past), false},
        {"header cells in sections", repeated(QStringLiteral("<table><thead><tr><th>"), past), false},
        {"tables shown as frames", repeated(QStringLiteral("<table style=\"-qt-table-type: frame\"><tr><td>"), past),
         false},
        {"end tags of elements not open", repeated(QStringLiteral("<table><tr><td></b></tr>"), past), false},
        {"cells closed around an open element", repeated(QStringLiteral("<table><tr><td><b></td>"), past), false},
        {"an end tag in a comment", repeated(QStringLiteral("<table><tr><td><!-- </td></table> -->"), past), false},
        {"tables closed as they open", repeated(QStringLiteral("<table><tr><td>x</td></tr></table>"), 300), true},
        {"cells and rows never closed",
         QStringLiteral("<table>") + repeated(QStringLiteral("<tr><td>a<td><b>b<td>c"), 100) +
             QStringLiteral("</table>"),
         true},
        {"cells outside rows, closed by the next", repeated(QStringLiteral("<td><b>"), 400), true},
        {"an end tag closes the tables in it",
         repeated(QStringLiteral("<div>") + nestedTables(MaximumTableDepth) + QStringLiteral("</div>"), 50), true},
        {"deep elements of few tags", repeated(QStringLiteral("<ul><li>"), MaximumStartTags / 2), true},
        {"start tags at the limit", repeated(QStringLiteral("<b>x</b>"), MaximumStartTags), true},
        {"one past it", repeated(QStringLiteral("<b>x</b>"), MaximumStartTags + 1), false},
        {"end tags, comments and declarations start none",
         repeated(QStringLiteral("</b><!-- b --><!x>"), 5000) + repeated(QStringLiteral("<i>"), MaximumStartTags),
         true},
        {"every other < may start one", repeated(QStringLiteral("1 < 2 "), MaximumStartTags + 1), false},
        {"3,000 lists", repeated(QStringLiteral("<ul><li>"), 3000), false},
    };
    expectWithinLimits(cases);
}

// Style sheets cost the import every selector against every element, and
// every declaration of a matching rule: a page whose sheets can ask more
// than the limit is refused before it is parsed, in every spelling of a rule.
TEST(OutsideHTML, StyleSheetsAreBoundedByTheMatchesTheyCanAsk)
{
    const QString paragraphs = repeated(QStringLiteral("<p>x</p>"), 900);
    const LimitCase cases[] = {
        {"a small sheet", QStringLiteral("<style>p {color: red} h1, h2 {font-weight: bold}</style>") + paragraphs,
         true},
        {"2,000 rules",
         QStringLiteral("<style>") + repeated(QStringLiteral("*{color:red}"), 2000) + QStringLiteral("</style>") +
             paragraphs,
         false},
        {"20,000 selectors of one rule",
         QStringLiteral("<style>") + repeated(QStringLiteral("*,"), 20000) + QStringLiteral("*{color:red}</style>") +
             paragraphs,
         false},
        {"20,000 declarations of one rule",
         QStringLiteral("<style>*{") + repeated(QStringLiteral("color:red;"), 20000) + QStringLiteral("}</style>") +
             paragraphs,
         false},
        {"rules in character references",
         QStringLiteral("<style>") + repeated(QStringLiteral("*&#123;color:red&#x7d;"), 2000) +
             QStringLiteral("</style>") + paragraphs,
         false},
        {"text of commas and semicolons, no rule",
         repeated(QStringLiteral("<p>") + repeated(QStringLiteral("a, b; c "), 1000) + QStringLiteral("</p>"), 100) +
             paragraphs,
         true},
        {"braces in the text of one element",
         QStringLiteral("<p>") + repeated(QStringLiteral("{x} "), 2000) + QStringLiteral("</p>"), true},
    };
    expectWithinLimits(cases);
}

// A block is laid out whole: a page is shown as HTML only when no block
// of it is longer than the limit.
TEST(OutsideHTML, BlocksAreMeasuredAsTheDocumentBuildsThem)
{
    using OutsideHTML::MaximumBlockLength;
    const QString atTheLimit(MaximumBlockLength, QLatin1Char('x'));
    const LimitCase cases[] = {
        {"a paragraph at the limit", QStringLiteral("<p>") + atTheLimit + QStringLiteral("</p>"), true},
        {"one past it", QStringLiteral("<p>") + atTheLimit + QStringLiteral("y</p>"), false},
        {"past it in runs of several elements",
         QStringLiteral("<p>") + repeated(QStringLiteral("<b>xxxxxxxxxxxxxxxxxxx</b> "), 600) + QStringLiteral("</p>"),
         false},
        {"past it in lines of one paragraph",
         QStringLiteral("<p>") + repeated(QStringLiteral("xxxxxxxxxxxxxxxxxxx<br>"), 700) + QStringLiteral("</p>"),
         false},
        {"the same text in paragraphs", repeated(QStringLiteral("<p>xxxxxxxxxxxxxxxxxxx</p>"), 700), true},
    };
    expectWithinLimits(cases);
}

// The plain text page keeps within the limits itself, whatever the page it
// is made of, and loses none of its text: a line too long is cut in pieces,
// never inside a character reference, and lines too many to show each are
// joined.
TEST(OutsideHTML, APlainTextPageKeepsWithinTheLimitsAndAllItsText)
{
    struct Case
    {
        const char *name;
        QString html;
        QString text;
    };
    const Case cases[] = {
        {"250,000 lines", repeated(QStringLiteral("<br>x"), 250000), QString(250000, QLatin1Char('x'))},
        {"a paragraph of 1 MB",
         QStringLiteral("<p>") + repeated(QStringLiteral("word "), 200000) + QStringLiteral("</p>"),
         repeated(QStringLiteral("word"), 200000)},
        {"a line of references without a space", repeated(QStringLiteral("&amp;"), 200000),
         QString(200000, QLatin1Char('&'))},
        {"lines of all lengths",
         repeated(QStringLiteral("<p>") + repeated(QStringLiteral("ab "), 4000) + QStringLiteral("</p><br>c"), 300),
         repeated(repeated(QStringLiteral("ab"), 4000) + QStringLiteral("c"), 300)},
    };
    for (const Case &c : cases) {
        const QString shown = OutsideHTML::Shown(c.html);
        EXPECT_TRUE(OutsideHTML::WithinLimits(shown)) << c.name;
        QTextDocument document;
        document.setHtml(shown);
        EXPECT_LE(document.blockCount(), OutsideHTML::MaximumStartTags) << c.name;
        QString text = document.toPlainText();
        text.remove(QRegularExpression(QStringLiteral("\\s")));
        EXPECT_EQ(text, c.text) << c.name;
    }
}

// Nothing a page names is read while it is measured: each case names a
// pipe, which a reader would wait on until the writer here opens it.
TEST(OutsideHTML, TheMeasureReadsNothingThePageNames)
{
    QTemporaryDir folder;
    const QByteArray pipe = QFile::encodeName(folder.filePath(QStringLiteral("pipe")));
    ASSERT_EQ(mkfifo(pipe.constData(), 0600), 0);
    const QString url = QUrl::fromLocalFile(QFile::decodeName(pipe)).toString();
    std::atomic<bool> measured = false;
    std::atomic<bool> read = false;
    std::thread writer([&] {
        while (!measured) {
            // Opens only while someone opens the pipe to read; closing it ends their read.
            if (const int fd = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK); fd >= 0) {
                read = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    for (const QString &markup : {QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"%1\"/>"),
                                  QStringLiteral("<table background=\"%1\"><tr><td>cell</td></tr></table>"),
                                  QStringLiteral("<img src=\"%1\">")})
        OutsideHTML::WithinLimits(markup.arg(url) + nestedTables(OutsideHTML::MaximumTableDepth + 1));
    measured = true;
    writer.join();
    EXPECT_FALSE(read);
}

// What the check lets through, the document builds no deeper than the limits.
TEST(OutsideHTML, WhatPassesBuildsNoDeeperThanTheLimits)
{
    const QString html = nestedTables(OutsideHTML::MaximumTableDepth);
    ASSERT_TRUE(OutsideHTML::WithinLimits(html));
    QTextDocument document;
    document.setHtml(html);
    EXPECT_EQ(frameDepth(document.rootFrame()), OutsideHTML::MaximumTableDepth);
}

TEST(OutsideHTML, TooDeepAPageShowsItsTextWithoutMarkup)
{
    const QString html = QStringLiteral("<html><head><title>Notice</title><style>p {color: red}</style>"
                                        "<script>var a = 1;</script></head><body>") +
                         repeated(QStringLiteral("<table><tr><td>"), 3000) +
                         QStringLiteral("Fish &amp; chips<p>second  line</p>a > b<br>third") +
                         QStringLiteral("</body></html>");
    ASSERT_FALSE(OutsideHTML::WithinLimits(html));
    const QString shown = OutsideHTML::Shown(html);
    EXPECT_TRUE(OutsideHTML::WithinLimits(shown));
    QTextDocument document;
    document.setHtml(shown);
    EXPECT_EQ(document.toPlainText(), QStringLiteral("Fish & chips\nsecond line\na > b\nthird"));
    EXPECT_TRUE(document.rootFrame()->childFrames().isEmpty());

    const QString fine = QStringLiteral("<p>Hello <b>there</b></p>");
    EXPECT_EQ(OutsideHTML::Shown(fine), fine);
}

} // namespace

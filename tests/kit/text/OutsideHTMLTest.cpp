#include "kit/text/OutsideHTML.h"

#include <QStringList>
#include <QTextDocument>
#include <QTextFrame>

#include <gtest/gtest.h>

#include <algorithm>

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

// Nesting is counted as the text document would build it: elements it
// closes by itself close here too, everything else it might nest counts.
TEST(OutsideHTML, NestingIsCountedAsTheDocumentBuildsIt)
{
    using OutsideHTML::MaximumDepth;
    using OutsideHTML::MaximumTableDepth;
    struct Case
    {
        const char *name;
        QString html;
        bool within;
    };
    const Case cases[] = {
        {"tables at the limit", nestedTables(MaximumTableDepth), true},
        {"a table past it", nestedTables(MaximumTableDepth + 1), false},
        {"20 tables", nestedTables(20), false},
        {"3,000 tables", nestedTables(3000), false},
        {"cells and rows never closed",
         QStringLiteral("<table>") + repeated(QStringLiteral("<tr><td>a<td><b>b<td>c"), 500) +
             QStringLiteral("</table>"),
         true},
        {"a cell outside a row makes a table of its own", QStringLiteral("<td>") + nestedTables(MaximumTableDepth),
         false},
        {"items never closed", QStringLiteral("<ul>") + repeated(QStringLiteral("<li>item"), 1000), true},
        {"paragraphs never closed", repeated(QStringLiteral("<p>paragraph"), 1000), true},
        {"elements at the limit", repeated(QStringLiteral("<div>"), MaximumDepth), true},
        {"one past it", repeated(QStringLiteral("<div>"), MaximumDepth + 1), false},
        {"3,000 lists", repeated(QStringLiteral("<ul><li>"), 3000), false},
        {"items kept apart by another element", repeated(QStringLiteral("<li><b>"), 3000), false},
        {"closed as they open", repeated(QStringLiteral("<div><span>x</span></div>"), 10000), true},
        {"end tags of nothing open",
         repeated(QStringLiteral("</div>"), 100) + repeated(QStringLiteral("<i>"), MaximumDepth), true},
        {"an end tag closes what it holds",
         repeated(QStringLiteral("<div>") + repeated(QStringLiteral("<b>"), 40) + QStringLiteral("</div>"), 100), true},
        {"leaves", repeated(QStringLiteral("<br><img src=x><hr><meta><p/>"), 1000), true},
        {"unknown names nest too", repeated(QStringLiteral("<x-y>"), MaximumDepth + 1), false},
        {"spaces before a name", repeated(QStringLiteral("< div >"), MaximumDepth + 1), false},
        {"comments hide tags", QStringLiteral("<!--") + nestedTables(100) + QStringLiteral("-->") + nestedTables(1),
         true},
        {"an unclosed comment hides the rest", QStringLiteral("<!--") + nestedTables(100), true},
        {"a quoted > does not end a tag", repeated(QStringLiteral("<div title=\"a>b\">"), MaximumDepth + 1), false},
        {"a quote holds tags to its end",
         QStringLiteral("<p title=\"") + nestedTables(100) + QStringLiteral("\">x</p>"), true},
        {"every < opens a tag", repeated(QStringLiteral("1 < 2> "), MaximumDepth + 1), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OutsideHTML::WithinNesting(c.html), c.within) << c.name;
}

// What the check lets through, the document builds no deeper than the limits.
TEST(OutsideHTML, WhatPassesBuildsNoDeeperThanTheLimits)
{
    const QString html = nestedTables(OutsideHTML::MaximumTableDepth);
    ASSERT_TRUE(OutsideHTML::WithinNesting(html));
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
    ASSERT_FALSE(OutsideHTML::WithinNesting(html));
    const QString shown = OutsideHTML::Shown(html);
    EXPECT_TRUE(OutsideHTML::WithinNesting(shown));
    QTextDocument document;
    document.setHtml(shown);
    EXPECT_EQ(document.toPlainText(), QStringLiteral("Fish & chips\nsecond line\na > b\nthird"));
    EXPECT_TRUE(document.rootFrame()->childFrames().isEmpty());

    const QString fine = QStringLiteral("<p>Hello <b>there</b></p>");
    EXPECT_EQ(OutsideHTML::Shown(fine), fine);
}

} // namespace

#include "kit/text/HTMLTokenizer.h"

#include <gtest/gtest.h>

namespace {

// The elements open from the outermost svg or math element on once the
// page is read.
qsizetype openAfter(const QString &html)
{
    HTMLTokenizer tokenizer(html);
    HTMLTokenizer::Token token;
    while (tokenizer.next(token)) {
    }
    return tokenizer.foreignOpen();
}

// Self-closed tags of so many names, none alike.
QString manyNames(std::size_t count)
{
    QString tags;
    for (std::size_t n = 0; n < count; ++n)
        tags += QStringLiteral("<n%1/>").arg(n);
    return tags;
}

} // namespace

// The elements a browser's tree builder keeps open, from the outermost svg
// or math element on: which element a tag closes, where its search stops,
// and that the names of elements closed no longer count.
TEST(HTMLForeignContent, KeepsOpenWhatABrowserKeepsOpen)
{
    struct Case
    {
        QString html;
        qsizetype open;
    };
    const Case cases[] = {
        // An end tag inside svg closes the last element of svg so named;
        // once it closed, the one so named before it counts.
        {"<svg><g><a><g></a>", 2},
        {"<svg><g><a><g></a></g>", 1},
        {"<svg><g><g><g></g></g>", 2},
        {"<svg><g></x>", 2},
        // Past the last element of HTML, HTML's rules take it.
        {"<svg><foreignObject><div><svg><g></div>", 2},
        {"<svg><g><foreignObject><div><svg></g>", 5},
        {"<svg><foreignObject><div><div></div></div>", 2},
        // An end tag of HTML closes its element in scope, or, for an element
        // closed whatever is open after it, one before any special element.
        {"<svg><foreignObject><p><span></p>", 2},
        {"<svg><foreignObject><p><button><span></p>", 5},
        {"<svg><foreignObject><div><object><span></div>", 5},
        {"<svg><foreignObject><div><span></div>", 2},
        {"<svg><foreignObject><span><div></span>", 4},
        {"<svg><foreignObject><q><span></q>", 2},
        {"<svg><foreignObject><h1><span></h3>", 2},
        {"<svg><foreignObject><span></span><div></span>", 3},
        // A place where HTML is read bounds every search.
        {"<svg><foreignObject><p><svg><desc></p>", 5},
        {"<svg><foreignObject><span><svg><title><i></span>", 6},
        // A start tag closes a p in scope, an li, dd, dt or heading.
        {"<svg><foreignObject><p><span><div>", 3},
        {"<svg><foreignObject><p><button><div>", 5},
        {"<svg><foreignObject><li><span><li>", 3},
        {"<svg><foreignObject><li><div><li>", 3},
        {"<svg><foreignObject><li><ul><li>", 5},
        {"<svg><foreignObject><dd><span><dt>", 3},
        {"<svg><foreignObject><dt><address><dd>", 3},
        {"<svg><foreignObject><dd><li>", 4},
        {"<svg><foreignObject><h1><h2>", 3},
        {"<svg><foreignObject><h1><span><h2>", 5},
        // "</p>" in svg leaves it, then closes a p.
        {"<svg><foreignObject><p><svg><g></p>", 2},
        {"<svg><g></p>", 0},
        // At most 64 are kept.
        {"<svg>" + QStringLiteral("<g>").repeated(70), 64},
        {"<svg>" + QStringLiteral("<g>").repeated(70) + "</g>", 63},
        // Past the names it keeps, those of the elements open stay.
        {"<svg><g><a>" + manyNames(HTMLForeignContent::MaximumNames + 100) + "</g>", 1},
        // A name let go is read anew when it comes again (n999 is the last
        // name of four characters read before the names are let go).
        {"<svg><g><a>" + manyNames(HTMLForeignContent::MaximumNames + 100) + "<n997><n998><n999></n998>", 4},
        // An annotation-xml reads HTML when its encoding, references read,
        // is an HTML one in any case.
        {"<math><annotation-xml encoding='text&#47;html'><div>", 3},
        {"<math><annotation-xml encoding='TEXT&sol;Html'><div>", 3},
        {"<math><annotation-xml encoding='&#x74;ext/html'><div>", 3},
        {"<math><annotation-xml encoding='text/html&amp;'><div>", 0},
        {"<math><annotation-xml encoding='image/svg+xml'><div>", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(openAfter(c.html), c.open) << qPrintable(c.html);
}

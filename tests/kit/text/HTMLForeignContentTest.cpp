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

// Whether HTML is read inside an annotation-xml of math whose encoding is
// written so.
bool readsHtmlInAnnotation(const QString &encoding)
{
    HTMLForeignContent content;
    content.startTag(QStringLiteral("math"), {}, false);
    content.startTag(QStringLiteral("annotation-xml"), {{QStringLiteral("encoding"), encoding}}, false);
    return content.startTag(QStringLiteral("x"), {}, false);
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

// An annotation-xml reads HTML when its encoding, its character references
// read as in any attribute's value, is text/html or application/xhtml+xml in
// any case of ASCII letters, however long it is and wherever it stops being
// one of them.
TEST(HTMLForeignContent, ReadsHtmlInAnAnnotationXmlOfAnHtmlEncoding)
{
    struct Case
    {
        QString encoding;
        bool html;
    };
    const Case cases[] = {
        // As written.
        {"text/html", true},
        {"application/xhtml+xml", true},
        {"TEXT/HTML", true},
        {"Application/XHTML+XML", true},
        {"", false},
        {"text/htm", false},
        {"text/html ", false},
        {" text/html", false},
        {"image/svg+xml", false},
        {"application/xhtml+xm", false},
        // Only ASCII letters are of either case (U+0130 is a capital i).
        {QStringLiteral("appl\u0130cation/xhtml+xml"), false},
        // References in every form.
        {"text&#47;html", true},
        {"text&#47html", true},
        {"text&#x2F;html", true},
        {"text&#X2fhtml", true},
        {"text&sol;html", true},
        {"&#116;ext/html", true},
        {"&#116ext/html", true},
        {"&#00000000000000000000116;ext/html", true},
        {"&#84;EXT&sol;HTML", true},
        {"&#x74ext/html", false}, // "e" is a hexadecimal digit
        {"text/html&#0;", false},
        {"text&sol html", false},
        {"text&Sol;html", false},
        {"&#x1D54B;ext/html", false},
        {"&Topf;ext/html", false},
        {"text/htm&#x1D55D;", false},
        {"text/html&NotEqualTilde;", false},
        // Legacy names without ";", and where they are not references in an
        // attribute's value.
        {"text/html&amp", false},
        {"text/html&ampx", false},
        {"text/html&amp=", false},
        {"&lt;text/html", false},
        {"&lttext/html", false},
        {"&notin;text/html", false},
        // Text that goes on past either name.
        {"text/htmlx", false},
        {"text/html;charset=utf-8", false},
        {"text/html" + QString(4000, QLatin1Char('x')), false},
        {"text/html" + QStringLiteral("&amp;").repeated(1000), false},
        {"text&sol;html" + QStringLiteral("&#47;").repeated(1000), false},
        {"application/xhtml+xmlx", false},
        {"application/xhtml+xml&#0;", false},
        {"application/xhtml+xml" + QStringLiteral("&plus;").repeated(1000), false},
        // Either only once its references are read.
        {"&#116;&#101;&#120;&#116;&#47;&#104;&#116;&#109;&#108;", true},
        {"&#x54;&#x45;&#x58;&#x54;&sol;&#x48;&#x54;&#x4D;&#x4C;", true},
        {"&#97;&#112;&#112;&#108;&#105;&#99;&#97;&#116;&#105;&#111;&#110;&sol;"
         "&#120;&#104;&#116;&#109;&#108;&plus;&#120;&#109;&#108;",
         true},
        {"application/xhtml+xm&#108;", true},
        {"application&sol;xhtml&plus;xml", true},
        {"&#116;&#101;&#120;&#116;&#47;&#104;&#116;&#109;&#108;" + QStringLiteral("&#108;").repeated(1000), false},
        // Past 21 characters once a reference is read.
        {"application/xhtml+xm&#x1F600;", false},
        {"application/xhtml+xml&#x1F600;", false},
        {"application/xhtml+xm&NotEqualTilde;", false},
        {"application/xhtml+xml&amp;text/html", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(readsHtmlInAnnotation(c.encoding), c.html) << qPrintable(c.encoding);
}

// Any bytes as a page of outside HTML, through the writer; the page written
// is read back by a reader of its own, which does not trust the writer's
// counters: only the allowed elements, each closed in order and in the
// parent the document expects, a link's one address attribute (a web
// address, or a mail link of one address and nothing else), no bare "<",
// ">" or "&"; the page within its length; tables at most four deep and
// their grids as the document builds them (rows times the widest row, a
// table of empty rows one column wide, twice as much at each level deeper)
// within the limit of cells. The page's tokens are read once more, and the
// elements and names kept inside svg and math stay within their limits
// after each; an annotation-xml's encoding makes it read HTML exactly when,
// with every character reference read, it is text/html or
// application/xhtml+xml in any case of ASCII letters.
#include "common/core/UniversalExtension.h"
#include "kit/text/HTMLCharacterReferences.h"
#include "kit/text/HTMLTokenizer.h"
#include "kit/text/OutsideHTML.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

[[noreturn]] void fail(const char *what, const QString &page, qsizetype at)
{
    std::fprintf(stderr, "written page: %s at %lld: %s\n", what, qlonglong(at),
                 qPrintable(page.mid(std::max<qsizetype>(0, at - 60), 120)));
    std::abort();
}

bool isOneOf(const QString &name, const QStringList &names)
{
    return names.contains(name);
}

// The parents each element may have in the page ("" for the top).
bool hasAllowedParent(const QString &name, const QString &parent)
{
    static const QStringList blocks = {"", "li", "dt", "dd", "td", "th", "blockquote"};
    static const QStringList inlines = {"b", "strong", "i", "em", "u", "code", "tt", "sub", "sup", "a"};
    static const QStringList holders = {"p", "h1", "h2", "h3", "h4", "h5", "h6", "pre", "li", "dt", "dd", "td", "th"};
    if (name == QLatin1String("tr"))
        return parent == QLatin1String("table");
    if (name == QLatin1String("td") || name == QLatin1String("th"))
        return parent == QLatin1String("tr");
    if (name == QLatin1String("li"))
        return parent == QLatin1String("ul") || parent == QLatin1String("ol");
    if (name == QLatin1String("dt") || name == QLatin1String("dd"))
        return parent == QLatin1String("dl");
    if (isOneOf(name, inlines))
        return isOneOf(parent, holders) || isOneOf(parent, inlines);
    if (name == QLatin1String("br"))
        return isOneOf(parent, holders) || isOneOf(parent, inlines);
    if (isOneOf(name, {"p", "h1", "h2", "h3", "h4", "h5", "h6", "pre", "blockquote", "ul", "ol", "dl", "table", "hr"}))
        return isOneOf(parent, blocks);
    return false;
}

// The one reference the writer may write at, or fail.
qsizetype reference(const QString &page, qsizetype at)
{
    for (const char *name : {"&amp;", "&lt;", "&gt;", "&quot;"}) {
        if (QStringView(page).sliced(at).startsWith(QLatin1String(name)))
            return qsizetype(qstrlen(name));
    }
    fail("bare &", page, at);
}

// A mail link's address: one "@" with text on either side, at most 254
// characters, none that a link reads as more than the address (a query, a
// second address, an escape), no space, control or character past ASCII.
bool isAddressAlone(QStringView address)
{
    const QLatin1String more("?#%&,;:\"<>()[]\\@");
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    if (address.size() > 254 || at <= 0 || at == address.size() - 1)
        return false;
    for (qsizetype i = 0; i < address.size(); ++i) {
        const char16_t c = address.at(i).unicode();
        if (c <= 0x20 || c >= 0x7f || (i != at && more.contains(QChar(c))))
            return false;
    }
    return true;
}

// Only a web link or a mail link of one address alone.
bool isAllowedAddress(const QString &href)
{
    const QLatin1String mail("mailto:");
    if (href.startsWith(mail))
        return isAddressAlone(QStringView(href).sliced(mail.size()));
    return href.startsWith(QLatin1String("http:"), Qt::CaseInsensitive) ||
           href.startsWith(QLatin1String("https:"), Qt::CaseInsensitive);
}

// The text of an attribute's value as written, its references read.
QString unescaped(QStringView value)
{
    QString text = value.toString();
    text.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""));
    return text.replace(QLatin1String("&amp;"), QLatin1String("&"));
}

// A link's start tag: one href attribute, quoted, holding no bare "&", to a
// web address or one mail address alone.
void checkLink(const QString &page, qsizetype at, QStringView tag)
{
    const QLatin1String start("a href=\"");
    if (!tag.startsWith(start) || !tag.endsWith(QLatin1Char('"')) || tag.size() == start.size())
        fail("link not written as one address", page, at);
    const QStringView href = tag.sliced(start.size(), tag.size() - start.size() - 1);
    if (href.size() > 6 * OutsideHTML::MaximumAddressLength || href.contains(QLatin1Char('"')) ||
        href.contains(QLatin1Char('<')))
        fail("link's address", page, at);
    for (qsizetype i = 0; i < href.size(); ++i) {
        if (href.at(i) == QLatin1Char('&'))
            reference(page, at + start.size() + 1 + i);
    }
    if (!isAllowedAddress(unescaped(href)))
        fail("link's scheme or mail address", page, at);
}

struct Table
{
    int rows = 0;
    int widest = 0;
    int rowCells = 0;
    int weight = 1;
};

class PageReader
{
public:
    explicit PageReader(const QString &page) : m_page(page) {}

    void check()
    {
        if (m_page.size() > OutsideHTML::MaximumPageLength)
            fail("page longer than its bound", m_page, m_page.size());
        for (qsizetype at = 0; at < m_page.size();) {
            const QChar c = m_page.at(at);
            if (c == QLatin1Char('<'))
                at = tag(at);
            else if (c == QLatin1Char('&'))
                at = text(at, reference(m_page, at));
            else if (c == QLatin1Char('>'))
                fail("bare >", m_page, at);
            else
                at = text(at, 1);
        }
        if (!m_open.empty())
            fail("elements left open", m_page, m_page.size());
        if (m_cells > OutsideHTML::MaximumCells)
            fail("grids past the limit of cells", m_page, m_page.size());
    }

private:
    // Text may go only where the document keeps it as written.
    qsizetype text(qsizetype at, qsizetype length)
    {
        const QString parent = m_open.empty() ? QString() : m_open.back();
        if (!isOneOf(parent, {"p",  "h1", "h2",     "h3", "h4", "h5", "h6",   "pre", "li",  "dt",  "dd", "td",
                              "th", "b",  "strong", "i",  "em", "u",  "code", "tt",  "sub", "sup", "a"}))
            fail("text outside a block", m_page, at);
        return at + length;
    }

    qsizetype tag(qsizetype at)
    {
        const qsizetype end = m_page.indexOf(QLatin1Char('>'), at);
        if (end < 0)
            fail("tag not ended", m_page, at);
        const QStringView tag = QStringView(m_page).sliced(at + 1, end - at - 1);
        if (tag.startsWith(QLatin1Char('/')))
            close(at, tag.sliced(1).toString());
        else
            open(at, tag);
        return end + 1;
    }

    void open(qsizetype at, QStringView tag)
    {
        const bool link = tag.startsWith(QLatin1String("a "));
        if (link)
            checkLink(m_page, at, tag);
        const QString name = link ? QStringLiteral("a") : tag.toString();
        if (!hasAllowedParent(name, m_open.empty() ? QString() : m_open.back()))
            fail("element not allowed here", m_page, at);
        if (name == QLatin1String("br") || name == QLatin1String("hr"))
            return;
        if (name == QLatin1String("table")) {
            if (m_tables.size() == std::size_t(OutsideHTML::MaximumTableDepth))
                fail("tables nested too deep", m_page, at);
            m_tables.push_back({.weight = 1 << m_tables.size()});
        } else if (name == QLatin1String("tr")) {
            ++m_tables.back().rows;
            m_tables.back().rowCells = 0;
        } else if (name == QLatin1String("td") || name == QLatin1String("th")) {
            Table &table = m_tables.back();
            table.widest = std::max(table.widest, ++table.rowCells);
        }
        m_open.push_back(name);
    }

    void close(qsizetype at, const QString &name)
    {
        if (m_open.empty() || m_open.back() != name)
            fail("end tag out of order", m_page, at);
        m_open.pop_back();
        if (name == QLatin1String("table")) {
            const Table &table = m_tables.back();
            m_cells += qint64(table.rows) * std::max(table.widest, 1) * table.weight;
            m_tables.pop_back();
        }
    }

    const QString &m_page;
    std::vector<QString> m_open;
    std::vector<Table> m_tables;
    qint64 m_cells = 0;
};

// An attribute's value with every character reference read, ASCII letters
// in lower case.
QString readInLowerCase(QStringView value)
{
    QString read;
    for (qsizetype at = 0; at < value.size();) {
        const qsizetype taken =
            HTMLCharacterReferences::Read(value.sliced(at), HTMLCharacterReferences::Context::Attribute, read);
        if (taken == 0)
            read += value.at(at);
        at += std::max<qsizetype>(taken, 1);
    }
    for (QChar &c : read) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return read;
}

void checkAnnotationEncoding(const QString &encoding)
{
    const QString read = readInLowerCase(encoding);
    const bool html = read == QLatin1String("text/html") || read == QLatin1String("application/xhtml+xml");
    HTMLForeignContent content;
    content.startTag(QStringLiteral("math"), {}, false);
    content.startTag(QStringLiteral("annotation-xml"), {{QStringLiteral("encoding"), encoding}}, false);
    if (content.startTag(QStringLiteral("x"), {}, false) != html) {
        std::fprintf(stderr, "annotation-xml of the encoding %s %s HTML\n", qPrintable(encoding.left(200)),
                     html ? "does not read" : "reads");
        std::abort();
    }
}

void checkForeignContent(const QString &html)
{
    HTMLTokenizer tokenizer(html);
    HTMLTokenizer::Token token;
    while (tokenizer.next(token)) {
        if (tokenizer.foreignOpen() > HTMLForeignContent::MaximumOpen ||
            tokenizer.foreignNames() > HTMLForeignContent::MaximumNames) {
            std::fprintf(stderr, "svg and math: %lld open, %lld names\n", qlonglong(tokenizer.foreignOpen()),
                         qlonglong(tokenizer.foreignNames()));
            std::abort();
        }
        if (token.kind == HTMLTokenizer::Token::StartTag && token.name == QLatin1String("annotation-xml"))
            checkAnnotationEncoding(token.attribute(QLatin1String("encoding")));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Decoded as a reply's body is.
    const QString html = UniversalExtension::EnsureUTF8EncodingQVR(
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    PageReader(OutsideHTML::Rewritten(html)).check();
    checkForeignContent(html);
    return 0;
}

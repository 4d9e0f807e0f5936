#include "kit/text/OutsideHTML.h"

#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <initializer_list>

namespace {

struct Token
{
    enum Kind { Text, StartTag, EndTag, Other };
    Kind kind = Other;
    QString name;        // the tag's name in lower case; for Text the text itself
    bool closed = false; // a start tag written "<name ... />"
};

// Cuts HTML into text runs and tags for its plain text page, much as the text
// document's parser does: every "<" opens a tag, "<!-- ... -->" and
// "<! ... >" are skipped, a quoted word may hold ">" and runs to its closing
// quote. Whatever it reads, the page it makes holds no markup.
class Tokenizer
{
public:
    explicit Tokenizer(const QString &html) : m_text(html) {}

    bool next(Token &token)
    {
        if (m_pos >= m_text.size())
            return false;
        token = Token();
        if (m_text.at(m_pos) != QLatin1Char('<')) {
            const qsizetype end = m_text.indexOf(QLatin1Char('<'), m_pos);
            token.kind = Token::Text;
            token.name = m_text.mid(m_pos, end < 0 ? -1 : end - m_pos);
            m_pos = end < 0 ? m_text.size() : end;
            return true;
        }
        ++m_pos;
        eatSpace();
        if (at(0) == QLatin1Char('!')) {
            skipDeclaration();
        } else if (at(0) == QLatin1Char('/')) {
            ++m_pos;
            token.kind = Token::EndTag;
            token.name = word().toLower().trimmed();
            skipPast(QLatin1Char('>'));
        } else {
            token.kind = Token::StartTag;
            token.name = word().toLower();
            if (at(0).isSpace()) // attributes follow a space only
                skipAttributes();
            for (; m_pos < m_text.size() && at(0) != QLatin1Char('>'); ++m_pos)
                token.closed = token.closed || at(0) == QLatin1Char('/');
            ++m_pos;
        }
        return true;
    }

private:
    QChar at(qsizetype offset) const { return m_pos + offset < m_text.size() ? m_text.at(m_pos + offset) : QChar(); }
    void eatSpace()
    {
        while (m_pos < m_text.size() && at(0).isSpace())
            ++m_pos;
    }
    void skipPast(QChar c)
    {
        const qsizetype end = m_text.indexOf(c, m_pos);
        m_pos = end < 0 ? m_text.size() : end + 1;
    }
    void skipDeclaration()
    {
        ++m_pos;
        if (at(0) == QLatin1Char('-') && at(1) == QLatin1Char('-')) {
            const qsizetype end = m_text.indexOf(QLatin1String("-->"), m_pos + 2);
            m_pos = end < 0 ? m_text.size() : end + 3;
            return;
        }
        skipPast(QLatin1Char('>'));
    }
    QString word()
    {
        const QChar quote = at(0);
        if (quote == QLatin1Char('"') || quote == QLatin1Char('\'')) {
            const qsizetype start = m_pos + 1;
            m_pos = start;
            skipPast(quote);
            return m_text.mid(start, m_pos - start - 1);
        }
        const qsizetype start = m_pos;
        for (; m_pos < m_text.size(); ++m_pos) {
            const QChar c = at(0);
            if (c == QLatin1Char('>') || c == QLatin1Char('<') || c == QLatin1Char('=') || c.isSpace() ||
                (c == QLatin1Char('/') && at(1) == QLatin1Char('>')))
                break;
        }
        return m_text.mid(start, m_pos - start);
    }
    void skipAttributes()
    {
        while (m_pos < m_text.size()) {
            eatSpace();
            if (at(0) == QLatin1Char('>') || at(0) == QLatin1Char('/') || word().isEmpty())
                return;
            eatSpace();
            if (at(0) == QLatin1Char('=')) {
                ++m_pos;
                eatSpace();
                word();
            }
        }
    }

    const QString &m_text;
    qsizetype m_pos = 0;
};

bool isOneOf(const QString &name, std::initializer_list<QLatin1String> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Tags after which the plain text starts a new line.
bool breaksLine(const QString &name)
{
    return isOneOf(name,
                   {QLatin1String("br"), QLatin1String("p"),     QLatin1String("div"),        QLatin1String("li"),
                    QLatin1String("tr"), QLatin1String("table"), QLatin1String("ul"),         QLatin1String("ol"),
                    QLatin1String("dl"), QLatin1String("dt"),    QLatin1String("dd"),         QLatin1String("h1"),
                    QLatin1String("h2"), QLatin1String("h3"),    QLatin1String("h4"),         QLatin1String("h5"),
                    QLatin1String("h6"), QLatin1String("pre"),   QLatin1String("blockquote"), QLatin1String("hr")});
}

bool hidesText(const QString &name)
{
    return isOneOf(name, {QLatin1String("script"), QLatin1String("style"), QLatin1String("title")});
}

// The "<" that may start an element: the parser reads one after "/" as an
// end tag and one after "!" as a comment or declaration, and starts no
// element without a "<".
qsizetype startTags(const QString &html)
{
    qsizetype count = 0;
    for (qsizetype at = html.indexOf(QLatin1Char('<')); at >= 0; at = html.indexOf(QLatin1Char('<'), at + 1)) {
        const QChar next = at + 1 < html.size() ? html.at(at + 1) : QChar();
        count += next != QLatin1Char('/') && next != QLatin1Char('!');
    }
    return count;
}

// At most how many selectors and declarations the page's style sheets can
// hold: none without a "{" or a "&#", else one for each character that can end
// one, and each character reference that can stand for it.
qsizetype styleParts(const QString &html)
{
    const qsizetype braces = html.count(QLatin1Char('{'));
    const qsizetype references = html.count(QLatin1String("&#"));
    if (braces == 0 && references == 0)
        return 0;
    return braces + references + html.count(QLatin1Char('}')) + html.count(QLatin1Char(',')) +
           html.count(QLatin1Char(';'));
}

// The document the page is measured on: it is never laid out, and it loads
// nothing that the page names (style sheets, pictures), as the viewer does not.
class MeasuredDocument : public QTextDocument
{
protected:
    QVariant loadResource(int, const QUrl &) override { return QVariant(); }
};

// Whether the frames inside frame nest at most levels deep.
bool framesWithin(const QTextFrame *frame, int levels)
{
    const QList<QTextFrame *> children = frame->childFrames();
    return children.isEmpty() ||
           (levels > 0 && std::all_of(children.cbegin(), children.cend(),
                                      [levels](const QTextFrame *child) { return framesWithin(child, levels - 1); }));
}

// Whether every block of the document holds at most length characters.
bool blocksWithin(const QTextDocument &document, int length)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.length() - 1 > length) // the length counts the block's end
            return false;
    }
    return true;
}

// The longest character reference the parser reads, "&" and ";" included.
constexpr int LongestReference = 11;

// Where a piece of at most length characters of text, from start on, ends:
// after its last space if it has one, else before a character reference it
// would cut, else at its length.
qsizetype pieceEnd(const QString &text, qsizetype start, int length)
{
    if (start + length >= text.size())
        return text.size();
    const QStringView piece = QStringView(text).sliced(start, length);
    if (const qsizetype space = piece.lastIndexOf(QLatin1Char(' ')); space > 0)
        return start + space + 1;
    const qsizetype reference = piece.lastIndexOf(QLatin1Char('&'));
    if (reference > 0 && reference > length - LongestReference && !piece.sliced(reference).contains(QLatin1Char(';')))
        return start + reference;
    return start + length;
}

// The line in pieces of at most length characters.
QStringList pieces(const QString &line, int length)
{
    QStringList result;
    for (qsizetype start = 0; start < line.size();) {
        const qsizetype end = pieceEnd(line, start, length);
        result.append(line.mid(start, end - start).trimmed());
        start = end;
    }
    return result;
}

// Consecutive texts of at most length characters each, joined by spaces
// into as few as fit in length characters each.
QStringList packed(const QStringList &texts, int length)
{
    QStringList result;
    for (const QString &text : texts) {
        if (!result.isEmpty() && result.last().size() + 1 + text.size() <= length)
            result.last() += QLatin1Char(' ') + text;
        else
            result.append(text);
    }
    return result;
}

// The blocks of the plain text page: a block per line, a line longer than
// a block may be cut in pieces; when that makes more blocks than a page may
// hold elements, consecutive ones are joined by spaces into blocks as long
// as may be: so many lines would not be read as lines anyway, and each one
// costs the viewer as much as an element.
QStringList plainBlocks(const QStringList &lines)
{
    QStringList blocks;
    for (const QString &line : lines)
        blocks += pieces(line, OutsideHTML::MaximumBlockLength);
    // The page's own "<html><body>" start two more elements.
    if (blocks.size() > OutsideHTML::MaximumStartTags - 2)
        return packed(blocks, OutsideHTML::MaximumBlockLength);
    return blocks;
}

} // namespace

namespace OutsideHTML {

bool WithinLimits(const QString &html)
{
    const qsizetype tags = startTags(html);
    if (tags > MaximumStartTags || styleParts(html) * tags > MaximumStyleMatches)
        return false;
    MeasuredDocument document;
    document.setHtml(html);
    return framesWithin(document.rootFrame(), MaximumTableDepth) && blocksWithin(document, MaximumBlockLength);
}

QString PlainTextPage(const QString &html)
{
    Tokenizer tokenizer(html);
    Token token;
    QString text;
    QString hiddenUntil; // the end tag that ends a script, style or title
    while (tokenizer.next(token)) {
        if (token.kind == Token::Text && hiddenUntil.isEmpty())
            text += token.name;
        else if (token.kind == Token::StartTag && hiddenUntil.isEmpty() && hidesText(token.name) && !token.closed)
            hiddenUntil = token.name;
        else if (token.kind == Token::EndTag && token.name == hiddenUntil)
            hiddenUntil.clear();
        if (token.kind != Token::Text && breaksLine(token.name))
            text += QLatin1Char('\n');
    }
    // The text holds no "<" (each one began a tag); its entities stay, for the page to show.
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (const QString simple = line.simplified(); !simple.isEmpty())
            lines.append(simple);
    }
    QString page = QStringLiteral("<html><body>");
    for (const QString &block : plainBlocks(lines))
        page += QStringLiteral("<div>") + block + QStringLiteral("</div>\n");
    return page + QStringLiteral("</body></html>");
}

QString Shown(const QString &html)
{
    return WithinLimits(html) ? html : PlainTextPage(html);
}

} // namespace OutsideHTML

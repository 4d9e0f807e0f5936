#include "kit/text/HTMLTokenizer.h"

#include <algorithm>
#include <utility>

QString HTMLTokenizer::Token::attribute(QLatin1String name) const
{
    for (const auto &attribute : attributes) {
        if (attribute.first == name)
            return attribute.second.isNull() ? QLatin1String("") : attribute.second;
    }
    return QString();
}

namespace {

bool isAsciiUpper(QChar c)
{
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

// Names as a browser compares them: ASCII letters in lower case, every
// other character as it is (a long s is no "s", a Kelvin sign no "k").
QString asciiLower(QString name)
{
    for (QChar &c : name) {
        if (isAsciiUpper(c))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return name;
}

// Whether text at at spells name (in lower case) in ASCII letters of any case.
bool spellsAt(const QString &text, qsizetype at, QStringView name)
{
    if (text.size() - at < name.size())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = text.at(at + i).unicode();
        if ((c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c) != name.at(i).unicode())
            return false;
    }
    return true;
}

// ASCII whitespace, the only space that ends a name or parts a tag (a CR
// stands for the line feed a browser reads it as); a vertical tab or a
// no-break space is a character like any other there.
bool isSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\f' || u == '\r';
}

bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

// Whether c ends a tag's name.
bool endsTagName(QChar c)
{
    return isSpace(c) || c == QLatin1Char('/') || c == QLatin1Char('>');
}

// Whether c ends an attribute's name.
bool endsAttributeName(QChar c)
{
    return endsTagName(c) || c == QLatin1Char('=');
}

// Whether text at at spells name (in ASCII letters of any case) ended as
// a tag's name is.
bool namesAt(const QString &text, qsizetype at, QStringView name)
{
    const qsizetype after = at + name.size();
    return spellsAt(text, at, name) && after < text.size() && endsTagName(text.at(after));
}

// Whether the "<" at at opens the end tag of the element so named.
bool endTagAt(const QString &text, qsizetype at, QStringView name)
{
    return at + 1 < text.size() && text.at(at + 1) == QLatin1Char('/') && namesAt(text, at + 2, name);
}

} // namespace

// What the content of an element so named is, as a browser reads it. The
// elements whose content is not markup, by the length of their names: most
// tags' names are shorter than the first.
HTMLTokenizer::Content HTMLTokenizer::contentOf(const QString &name)
{
    static constexpr std::pair<QStringView, Content> elements[] = {{u"xmp", Content::RawText},
                                                                   {u"style", Content::RawText},
                                                                   {u"title", Content::EscapableRawText},
                                                                   {u"script", Content::Script},
                                                                   {u"iframe", Content::RawText},
                                                                   {u"noembed", Content::RawText},
                                                                   {u"noframes", Content::RawText},
                                                                   {u"textarea", Content::EscapableRawText},
                                                                   {u"plaintext", Content::PlainText}};
    for (const auto &[element, content] : elements) {
        if (element.size() > name.size())
            break;
        if (QStringView(name) == element)
            return content;
    }
    return Content::Markup;
}

// Whether the "<" read next opens a tag (or a comment or a declaration):
// before an ASCII letter, "!", "?", or "/" and anything.
inline bool HTMLTokenizer::opensTag() const
{
    const QChar c = at(1);
    return at(0) == QLatin1Char('<') && (isAsciiLetter(c) || c == QLatin1Char('!') || c == QLatin1Char('?') ||
                                         (c == QLatin1Char('/') && m_pos + 2 < m_text.size()));
}

bool HTMLTokenizer::next(Token &token)
{
    token = Token();
    m_foreign.markOpen();
    if (m_content != Content::Markup && rawText(token))
        return true;
    if (m_pos >= m_text.size())
        return false;
    if (!opensTag()) {
        text(token);
        return true;
    }
    ++m_pos;
    if (at(0) == QLatin1Char('!') || at(0) == QLatin1Char('?'))
        skipDeclaration(token);
    else if (at(0) == QLatin1Char('/'))
        endTag(token);
    else
        startTag(token);
    return true;
}

// Text up to the next "<" that opens a tag.
void HTMLTokenizer::text(Token &token)
{
    const qsizetype start = m_pos;
    for (m_pos = m_text.indexOf(QLatin1Char('<'), m_pos + 1); m_pos >= 0;
         m_pos = m_text.indexOf(QLatin1Char('<'), m_pos + 1)) {
        if (opensTag())
            break;
    }
    if (m_pos < 0)
        m_pos = m_text.size();
    token.kind = Token::Text;
    token.name = m_text.mid(start, m_pos - start);
}

// The content of the element whose start tag was read last, when it is not
// markup: text up to its end tag or the end of the page; false when it is
// empty.
bool HTMLTokenizer::rawText(Token &token)
{
    const Content content = std::exchange(m_content, Content::Markup);
    const qsizetype start = m_pos;
    m_pos = content == Content::PlainText ? m_text.size() : content == Content::Script ? scriptEnd() : rawTextEnd();
    if (m_pos == start)
        return false;
    token.kind = content == Content::EscapableRawText ? Token::Text : Token::RawText;
    token.name = m_text.mid(start, m_pos - start);
    return true;
}

// Where the end tag of the raw text element read last is ("</" and its
// name, in ASCII letters of any case, then what ends a tag's name), or the
// end of the page.
qsizetype HTMLTokenizer::rawTextEnd() const
{
    qsizetype found = m_text.indexOf(QLatin1String("</"), m_pos);
    while (found >= 0 && !endTagAt(m_text, found, m_element))
        found = m_text.indexOf(QLatin1String("</"), found + 1);
    return found < 0 ? m_text.size() : found;
}

// Where a script's end tag is, or the end of the page. After "<!--" a
// "<script>" opens what a browser reads as a script inside the comment, in
// which "</script>" ends that inner one, not the script; "-->" ends both.
qsizetype HTMLTokenizer::scriptEnd() const
{
    const QStringView script(u"script");
    enum class State { Script, InComment, InnerScript } state = State::Script;
    int dashes = 0; // read just before
    for (qsizetype at = m_pos; at < m_text.size(); ++at) {
        const QChar c = m_text.at(at);
        if (c == QLatin1Char('-')) {
            ++dashes;
            continue;
        }
        if (c == QLatin1Char('>') && dashes >= 2)
            state = State::Script;
        dashes = 0;
        if (c != QLatin1Char('<'))
            continue;
        if (endTagAt(m_text, at, script)) {
            if (state != State::InnerScript)
                return at;
            state = State::InComment;
        } else if (state == State::Script && spellsAt(m_text, at + 1, u"!--")) {
            state = State::InComment;
            at += 3;
            dashes = 2;
        } else if (state == State::InComment && namesAt(m_text, at + 1, script)) {
            state = State::InnerScript;
        }
    }
    return m_text.size();
}

void HTMLTokenizer::startTag(Token &token)
{
    if (!tag(token))
        return;
    token.kind = Token::StartTag;
    token.foreign = !m_foreign.startTag(token.name, token.attributes, token.closed);
    if (token.foreign)
        return;
    m_content = contentOf(token.name);
    if (m_content != Content::Markup)
        m_element = token.name;
}

// After "</": an end tag before an ASCII letter, its attributes read as a
// start tag's and dropped; else what runs to ">", which a browser skips.
void HTMLTokenizer::endTag(Token &token)
{
    ++m_pos;
    if (!isAsciiLetter(at(0))) {
        skipPast(QLatin1Char('>'));
        return;
    }
    if (!tag(token))
        return;
    token.kind = Token::EndTag;
    token.attributes.clear();
    token.closed = false;
    m_foreign.endTag(token.name);
}

// A name from the character read next, which it holds whatever it is, up
// to a character that ends it, as names are compared.
template <typename Ends> QString HTMLTokenizer::name(Ends ends)
{
    const qsizetype start = m_pos;
    bool upper = false;
    do {
        upper = upper || isAsciiUpper(m_text.at(m_pos));
    } while (++m_pos < m_text.size() && !ends(m_text.at(m_pos)));
    QString name = m_text.mid(start, m_pos - start);
    return upper ? asciiLower(std::move(name)) : name;
}

// A tag from its name on, up to and past its ">"; false, and no tag, when
// the page ends inside it, as a browser drops it.
bool HTMLTokenizer::tag(Token &token)
{
    token.name = name([](QChar c) { return endsTagName(c); });
    bool solidus = false; // the character before was a "/" between attributes
    while (m_pos < m_text.size()) {
        const QChar c = at(0);
        if (c == QLatin1Char('>')) {
            ++m_pos;
            token.closed = solidus;
            return true;
        }
        solidus = c == QLatin1Char('/');
        if (solidus || isSpace(c))
            ++m_pos;
        else
            attribute(token);
    }
    token = Token();
    return false;
}

void HTMLTokenizer::eatSpace()
{
    while (m_pos < m_text.size() && isSpace(at(0)))
        ++m_pos;
}

void HTMLTokenizer::skipPast(QChar c)
{
    const qsizetype end = m_text.indexOf(c, m_pos);
    m_pos = end < 0 ? m_text.size() : end + 1;
}

void HTMLTokenizer::skipDeclaration(Token &token)
{
    if (at(0) == QLatin1Char('!') && m_foreign.readsCharacterData() &&
        QStringView(m_text).sliced(m_pos + 1).startsWith(u"[CDATA[")) {
        characterData(token);
        return;
    }
    if (at(1) == QLatin1Char('-') && at(2) == QLatin1Char('-')) {
        // "<!-->" and "<!--->" are empty comments.
        if (at(3) == QLatin1Char('>') || (at(3) == QLatin1Char('-') && at(4) == QLatin1Char('>'))) {
            m_pos += at(3) == QLatin1Char('>') ? 4 : 5;
            return;
        }
        skipComment();
        return;
    }
    skipPast(QLatin1Char('>'));
}

// After "<![CDATA[" where HTML is not read: text as written up to "]]>" or
// the end of the page.
void HTMLTokenizer::characterData(Token &token)
{
    const qsizetype start = m_pos + 8;
    const qsizetype found = m_text.indexOf(QLatin1String("]]>"), start);
    const qsizetype end = found < 0 ? m_text.size() : found;
    m_pos = found < 0 ? end : end + 3;
    if (end == start)
        return;
    token.kind = Token::RawText;
    token.name = m_text.sliced(start, end - start);
}

// A comment's text, up to "-->" or "--!>", which a browser ends it at too.
void HTMLTokenizer::skipComment()
{
    for (qsizetype dashes = m_text.indexOf(QLatin1String("--"), m_pos + 3); dashes >= 0;
         dashes = m_text.indexOf(QLatin1String("--"), dashes + 1)) {
        m_pos = dashes + 2;
        if (at(0) == QLatin1Char('!') && at(1) == QLatin1Char('>'))
            ++m_pos;
        if (at(0) == QLatin1Char('>')) {
            ++m_pos;
            return;
        }
    }
    m_pos = m_text.size();
}

// An attribute: its name (a "=" may begin it) and, after a "=", its value.
void HTMLTokenizer::attribute(Token &token)
{
    QString name = this->name([](QChar c) { return endsAttributeName(c); });
    eatSpace();
    QString value;
    if (at(0) == QLatin1Char('=')) {
        ++m_pos;
        eatSpace();
        value = this->value();
    }
    token.attributes.append({std::move(name), std::move(value)});
}

// An attribute's value: a quoted one up to its closing quote, else up to
// ASCII whitespace or ">" (none when ">" comes first).
QString HTMLTokenizer::value()
{
    const QChar quote = at(0);
    const bool quoted = quote == QLatin1Char('"') || quote == QLatin1Char('\'');
    const qsizetype start = m_pos + (quoted ? 1 : 0);
    qsizetype end = start;
    if (quoted) {
        end = m_text.indexOf(quote, start);
        end = end < 0 ? m_text.size() : end;
    } else {
        while (end < m_text.size() && !isSpace(m_text.at(end)) && m_text.at(end) != QLatin1Char('>'))
            ++end;
    }
    m_pos = quoted ? std::min(end + 1, m_text.size()) : end;
    return m_text.mid(start, end - start);
}

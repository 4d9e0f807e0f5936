#include "kit/text/HTMLTokenizer.h"

QString HTMLTokenizer::Token::attribute(QLatin1String name) const
{
    for (const auto &attribute : attributes) {
        if (attribute.first == name)
            return attribute.second.isNull() ? QLatin1String("") : attribute.second;
    }
    return QString();
}

namespace {

// Names as a browser compares them: ASCII letters in lower case, every
// other character as it is (a long s is no "s", a Kelvin sign no "k").
QString asciiLower(QString name)
{
    for (QChar &c : name) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return name;
}

// Whether text at at spells name (in lower case) in ASCII letters of any case.
bool spellsAt(const QString &text, qsizetype at, const QString &name)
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

// Whether c ends a tag's name.
bool endsTagName(QChar c)
{
    return isSpace(c) || c == QLatin1Char('/') || c == QLatin1Char('>');
}

// Whether a "<" followed by c opens a tag: a letter of ASCII only, as a
// browser reads it ("<é" is text).
bool opensTag(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '/' || u == '!' || u == '?';
}

// Elements whose content is text up to their end tag, as a browser reads it.
bool isRawText(const QString &name)
{
    return name == QLatin1String("script") || name == QLatin1String("style") || name == QLatin1String("title") ||
           name == QLatin1String("textarea");
}

} // namespace

bool HTMLTokenizer::next(Token &token)
{
    token = Token();
    if (!m_rawUntil.isEmpty() && rawText(token))
        return true;
    if (m_pos >= m_text.size())
        return false;
    if (at(0) != QLatin1Char('<') || !opensTag(at(1))) {
        text(token);
        return true;
    }
    ++m_pos;
    if (at(0) == QLatin1Char('!') || at(0) == QLatin1Char('?')) {
        skipDeclaration();
    } else if (at(0) == QLatin1Char('/')) {
        ++m_pos;
        token.kind = Token::EndTag;
        token.name = tagName();
        skipPast(QLatin1Char('>'));
    } else {
        token.kind = Token::StartTag;
        token.name = tagName();
        readAttributes(token);
        for (; m_pos < m_text.size() && at(0) != QLatin1Char('>'); ++m_pos)
            token.closed = token.closed || at(0) == QLatin1Char('/');
        ++m_pos;
        if (isRawText(token.name))
            m_rawUntil = token.name;
    }
    return true;
}

// The content of a raw text element, up to its end tag ("</" and its name,
// in ASCII letters of any case, then what ends a tag's name) or the end of
// the page; false when it is empty.
bool HTMLTokenizer::rawText(Token &token)
{
    const QString name = m_rawUntil;
    m_rawUntil.clear();
    const auto endsHere = [this, &name](qsizetype at) {
        const qsizetype after = at + 2 + name.size();
        const QChar c = after < m_text.size() ? m_text.at(after) : QChar();
        return spellsAt(m_text, at + 2, name) && endsTagName(c);
    };
    qsizetype found = m_text.indexOf(QLatin1String("</"), m_pos);
    while (found >= 0 && !endsHere(found))
        found = m_text.indexOf(QLatin1String("</"), found + 1);
    const qsizetype start = m_pos;
    m_pos = found < 0 ? m_text.size() : found;
    if (m_pos == start)
        return false;
    token.kind = Token::Text;
    token.name = m_text.mid(start, m_pos - start);
    return true;
}

// Text up to the next "<" that opens a tag.
void HTMLTokenizer::text(Token &token)
{
    const qsizetype start = m_pos;
    for (m_pos = m_text.indexOf(QLatin1Char('<'), m_pos + 1); m_pos >= 0;
         m_pos = m_text.indexOf(QLatin1Char('<'), m_pos + 1)) {
        if (opensTag(at(1)))
            break;
    }
    if (m_pos < 0)
        m_pos = m_text.size();
    token.kind = Token::Text;
    token.name = m_text.mid(start, m_pos - start);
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

void HTMLTokenizer::skipDeclaration()
{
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

// A tag's name, up to ASCII whitespace, "/" or ">", as names are compared.
QString HTMLTokenizer::tagName()
{
    const qsizetype start = m_pos;
    while (m_pos < m_text.size() && !endsTagName(at(0)))
        ++m_pos;
    return asciiLower(m_text.mid(start, m_pos - start));
}

QString HTMLTokenizer::word()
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
        if (c == QLatin1Char('>') || c == QLatin1Char('<') || c == QLatin1Char('=') || isSpace(c) ||
            (c == QLatin1Char('/') && at(1) == QLatin1Char('>')))
            break;
    }
    return m_text.mid(start, m_pos - start);
}

void HTMLTokenizer::readAttributes(Token &token)
{
    while (m_pos < m_text.size()) {
        eatSpace();
        if (at(0) == QLatin1Char('/') && at(1) != QLatin1Char('>'))
            ++m_pos;
        if (at(0) == QLatin1Char('>') || at(0) == QLatin1Char('<') || at(0) == QLatin1Char('/') ||
            m_pos >= m_text.size())
            return;
        const QString name = asciiLower(word());
        if (name.isEmpty()) {
            ++m_pos; // a "=" with no name before it
            continue;
        }
        eatSpace();
        QString value;
        if (at(0) == QLatin1Char('=')) {
            ++m_pos;
            eatSpace();
            value = word();
        }
        token.attributes.append({name, value});
    }
}

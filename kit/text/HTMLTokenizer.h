#pragma once

#include "kit/text/HTMLForeignContent.h"

#include <QList>
#include <QPair>
#include <QString>

// Cuts HTML into text runs and tags as a browser's tokenizer does, in one
// pass over the text, every character read a bounded number of times: a
// "<" followed by an ASCII letter opens a start tag, "</" and one an end
// tag (its attributes read as a start tag's and dropped); "<!-- ... -->"
// (or "--!>"; "<!-->" and "<!--->" too), "<! ... >", "<? ... >" and
// "</ ... >" without a letter after "</" are skipped; any other "<" is text,
// as is "</" at the end. A tag's name ends at ASCII whitespace, "/" or ">";
// an attribute's name at these and "=" (a "=" may begin one), its unquoted
// value at ASCII whitespace and ">" only (quotes, "<", "=" and "/" are part
// of it); a quoted value runs to its closing quote; a "/" between
// attributes parts them; of attributes of one name the first counts. Names
// are compared, and given, with ASCII letters in lower case and every other
// character as it is. A tag the text ends inside is dropped. The content of
// script, style, xmp, iframe, noembed, noframes, title and textarea is text
// up to their end tag (in a script, a "</script>" ends instead a "<script>"
// written after a "<!--", unless a "-->" came between), that of plaintext
// the rest of the text; inside svg and math, where a browser reads no raw
// text, their content is markup (HTMLForeignContent), and "<![CDATA[ ... ]]>"
// text. Text and attribute values are given as written, character
// references and all.
class HTMLTokenizer
{
public:
    struct Token
    {
        // Text holds character references for its reader to decode; RawText,
        // the content of a raw text element other than title and textarea
        // or of a CDATA section, none: its characters are all as written.
        enum Kind { Text, RawText, StartTag, EndTag, Other };
        Kind kind = Other;
        QString name;                              // the tag's name, ASCII in lower case; for text the text itself
        QList<QPair<QString, QString>> attributes; // a start tag's, names as tags', in their order
        bool closed = false;                       // a start tag written "<name ... />"
        bool foreign = false;                      // a start tag of an element of svg or math

        // The value of the first attribute called name (a browser drops the
        // others), or a null string.
        QString attribute(QLatin1String name) const;
    };

    explicit HTMLTokenizer(const QString &html) : m_text(html) {}

    // The next token; false at the end of the text.
    bool next(Token &token);
    // The elements open from the outermost svg or math element on, and the
    // fewest of them while the last token was read.
    qsizetype foreignOpen() const { return m_foreign.open(); }
    qsizetype leastForeignOpen() const { return m_foreign.leastOpen(); }
    // The names of elements read inside svg and math that it keeps.
    qsizetype foreignNames() const { return m_foreign.names(); }

private:
    // What the content of the element whose start tag was read last is.
    enum class Content { Markup, RawText, EscapableRawText, Script, PlainText };

    static Content contentOf(const QString &name);
    QChar at(qsizetype offset) const { return m_pos + offset < m_text.size() ? m_text.at(m_pos + offset) : QChar(); }
    bool opensTag() const;
    void text(Token &token);
    bool rawText(Token &token);
    qsizetype rawTextEnd() const;
    qsizetype scriptEnd() const;
    void startTag(Token &token);
    void endTag(Token &token);
    bool tag(Token &token);
    void eatSpace();
    void skipPast(QChar c);
    void skipDeclaration(Token &token);
    void characterData(Token &token);
    void skipComment();
    template <typename Ends> QString name(Ends ends);
    void attribute(Token &token);
    QString value();

    const QString &m_text;
    qsizetype m_pos = 0;
    Content m_content = Content::Markup;
    QString m_element; // the element whose content comes next, when it is not markup
    HTMLForeignContent m_foreign;
};

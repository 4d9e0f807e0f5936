#pragma once

#include <QList>
#include <QPair>
#include <QString>

// Cuts HTML into text runs and tags, in one pass over the text, every
// character read a bounded number of times: a "<" followed by an ASCII
// letter opens a start tag, "</" an end tag, "<!-- ... -->" (or "--!>";
// "<!-->" and "<!--->" too), "<! ... >" and "<? ... >" are skipped, and any
// other "<" is text. The content of script, style, title and textarea is
// text up to their end tag, as a browser reads it. A tag's name ends at
// ASCII whitespace, "/" or ">"; names are compared, and given, with ASCII
// letters in lower case and every other character as it is. A quoted
// attribute value may hold ">" and runs to its closing quote. Text and
// attribute values are given as written, character references and all.
class HTMLTokenizer
{
public:
    struct Token
    {
        enum Kind { Text, StartTag, EndTag, Other };
        Kind kind = Other;
        QString name;                              // the tag's name, ASCII in lower case; for Text the text itself
        QList<QPair<QString, QString>> attributes; // a start tag's, names as tags', in their order
        bool closed = false;                       // a start tag written "<name ... />"

        // The value of the attribute called name, or a null string.
        QString attribute(QLatin1String name) const;
    };

    explicit HTMLTokenizer(const QString &html) : m_text(html) {}

    // The next token; false at the end of the text.
    bool next(Token &token);

private:
    QChar at(qsizetype offset) const { return m_pos + offset < m_text.size() ? m_text.at(m_pos + offset) : QChar(); }
    void text(Token &token);
    bool rawText(Token &token);
    void eatSpace();
    void skipPast(QChar c);
    void skipDeclaration();
    void skipComment();
    QString tagName();
    QString word();
    void readAttributes(Token &token);

    const QString &m_text;
    qsizetype m_pos = 0;
    QString m_rawUntil; // the raw text element whose content comes next
};

#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstring>

// A cursor over a property list in XML of the plain form the directory
// writes: the start as property-list writers write it, tags without
// attributes, text in UTF-8 without NUL with the five named entities and
// character references, no comments or character data sections. Every step
// either moves past what it expects or reports that the text is not of that
// form, so that the caller can leave it to the full property-list parser.
class PlainXmlCursor
{
public:
    explicit PlainXmlCursor(QByteArrayView xml) : m_at(xml.data()), m_end(xml.data() + xml.size()) {}

    bool atEnd() const { return m_at == m_end; }
    const char *position() const { return m_at; }

    void skipSpace()
    {
        while (m_at != m_end && (*m_at == ' ' || *m_at == '\t' || *m_at == '\n' || *m_at == '\r'))
            ++m_at;
    }

    // Moves past the literal when the text continues with it.
    template <qsizetype N> bool take(const char (&literal)[N])
    {
        constexpr qsizetype length = N - 1;
        if (m_end - m_at < length || std::memcmp(m_at, literal, size_t(length)) != 0)
            return false;
        m_at += length;
        return true;
    }

    // Moves past the next occurrence of the literal; what lay before it in
    // *skipped.
    template <qsizetype N> bool skipPast(const char (&literal)[N], QByteArrayView *skipped = nullptr)
    {
        const QByteArrayView rest(m_at, m_end - m_at);
        const qsizetype found = rest.indexOf(QByteArrayView(literal, N - 1));
        if (found < 0)
            return false;
        if (skipped)
            *skipped = rest.first(found);
        m_at += found + N - 1;
        return true;
    }

    // The start as property-list writers write it, with the space around
    // its parts: the XML declaration of version 1.0 in UTF-8, Apple's
    // document type, the plist element of version 1.0; the first two may be
    // left out, the version too.
    bool takeProlog();
    // The plist element's end, with nothing but space after it.
    bool takeEpilog();

    // The character data up to the next "<", decoded; *carriageReturn is
    // set when it holds a CR, also as a character reference. False for an
    // entity other than the five named ones and the character references.
    bool text(QString *out, bool *carriageReturn);

    // The same undecoded.
    bool rawText(QByteArrayView *out);

    // Whether the whole text is UTF-8 without a NUL, as every key and text
    // the cursor reads must be: libplist keeps bytes that are not UTF-8 as
    // they are, which a text cannot hold, and reads round a NUL in ways of
    // its own. One pass, before the first step.
    static bool isPlainText(QByteArrayView xml) { return !xml.contains('\0') && xml.isValidUtf8(); }

    // Character data decoded, every character kept (PlistText); false for an
    // entity other than the five named ones and the character references
    // libplist reads alike: "&#" and digits or "&#x" and hexadecimal digits,
    // at most eight characters after the "&", of a character other than NUL
    // or a surrogate.
    static bool decode(QByteArrayView raw, QString *out);

private:
    const char *m_at;
    const char *m_end;
};

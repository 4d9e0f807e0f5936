#include "records/DirectoryOutputReader.h"

#include "records/DirectoryLoader.h"

#include <cstring>

namespace DirectoryOutputReader {

namespace {

// A cursor over the output; every step either moves past what it expects
// or reports that the output is not of the plain shape.
class Cursor
{
public:
    explicit Cursor(QByteArrayView xml) : m_at(xml.data()), m_end(xml.data() + xml.size()) {}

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

    // The character data up to the next "<", decoded; *carriageReturn is
    // set when it holds a CR, also as a character reference. False for an
    // entity other than the five named ones and the character references.
    bool text(QString *out, bool *carriageReturn)
    {
        QByteArrayView raw;
        if (!rawText(&raw) || !decode(raw, out))
            return false;
        if (raw.contains('\r') || (raw.contains('&') && out->contains(u'\r')))
            *carriageReturn = true;
        return true;
    }

    // The same undecoded.
    bool rawText(QByteArrayView *out)
    {
        const char *lt = static_cast<const char *>(std::memchr(m_at, '<', size_t(m_end - m_at)));
        if (!lt)
            return false;
        *out = QByteArrayView(m_at, lt - m_at);
        m_at = lt;
        return true;
    }

    static bool decode(QByteArrayView raw, QString *out)
    {
        if (!raw.contains('&')) {
            *out = QString::fromUtf8(raw);
            return true;
        }
        return decodeEntities(raw, out);
    }

private:
    static bool decodeEntities(QByteArrayView raw, QString *out)
    {
        QByteArray bytes;
        bytes.reserve(raw.size());
        qsizetype i = 0;
        while (i < raw.size()) {
            const qsizetype amp = raw.indexOf('&', i);
            if (amp < 0) {
                bytes.append(raw.sliced(i));
                break;
            }
            bytes.append(raw.sliced(i, amp - i));
            const qsizetype semicolon = raw.indexOf(';', amp);
            if (semicolon < 0)
                return false;
            const QByteArrayView name = raw.sliced(amp + 1, semicolon - amp - 1);
            if (!appendEntity(name, &bytes))
                return false;
            i = semicolon + 1;
        }
        *out = QString::fromUtf8(bytes);
        return true;
    }

    static bool appendEntity(QByteArrayView name, QByteArray *bytes)
    {
        static constexpr std::pair<const char *, char> named[] = {
            {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''},
        };
        for (const auto &[entity, character] : named) {
            if (name == QByteArrayView(entity)) {
                bytes->append(character);
                return true;
            }
        }
        if (!name.startsWith('#') || name.size() < 2)
            return false;
        const bool hex = name.at(1) == 'x';
        const QByteArrayView digits = name.sliced(hex ? 2 : 1);
        bool ok = false;
        const uint code = digits.toByteArray().toUInt(&ok, hex ? 16 : 10);
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        const char32_t character = code;
        bytes->append(QString::fromUcs4(&character, 1).toUtf8());
        return true;
    }

    const char *m_at;
    const char *m_end;
};

// A key as printed, decoded only when it is needed as a text.
class Key
{
public:
    explicit Key(QByteArrayView raw) : m_raw(raw) {}

    bool decode() { return Cursor::decode(m_raw, &m_text); }
    const QString &text()
    {
        if (m_text.isNull())
            decode();
        return m_text;
    }

    // The key as UTF-8, for the table: the printed bytes themselves unless
    // they hold an entity.
    QByteArray bytes()
    {
        if (m_raw.contains('&'))
            return text().toUtf8();
        return QByteArray::fromRawData(m_raw.data(), m_raw.size());
    }

private:
    QByteArrayView m_raw;
    QString m_text;
};

// The values of one attribute: an array of strings (possibly empty), or a
// lone string, which holds no values for the records. *carriageReturn is
// set when a value holds a CR.
bool readValues(Cursor &cursor, QStringList *values, bool *carriageReturn)
{
    values->clear();
    *carriageReturn = false;
    QString value;
    if (cursor.take("<array/>"))
        return true;
    if (cursor.take("<string/>"))
        return true;
    if (cursor.take("<string>"))
        return cursor.text(&value, carriageReturn) && cursor.take("</string>");
    if (!cursor.take("<array>"))
        return false;
    for (;;) {
        cursor.skipSpace();
        if (cursor.take("</array>"))
            return true;
        if (cursor.take("<string/>")) {
            values->append(QString());
            continue;
        }
        if (!cursor.take("<string>") || !cursor.text(&value, carriageReturn) || !cursor.take("</string>"))
            return false;
        values->append(value);
    }
}

bool readRecord(Cursor &cursor, DirectoryLoader::RecordSink &sink, const QByteArrayList &expectedLists,
                const MultiValued &multiValued)
{
    sink.beginRecord();
    QStringList values;
    bool carriageReturn = false;
    for (;;) {
        cursor.skipSpace();
        if (cursor.take("</dict>"))
            return true;
        QByteArrayView rawKey;
        if (!cursor.take("<key>") || !cursor.rawText(&rawKey) || !cursor.take("</key>"))
            return false;
        Key key(rawKey);
        if (rawKey.contains('&') && !key.decode())
            return false;
        cursor.skipSpace();
        if (!readValues(cursor, &values, &carriageReturn))
            return false;
        if (sink.takesPrinted())
            sink.addPrinted(key.text(), values);
        if (values.isEmpty())
            continue;
        const QByteArray keyBytes = key.bytes();
        if (values.size() > 1 && multiValued && !expectedLists.contains(keyBytes))
            multiValued(key.text(), values);
        const qsizetype row = sink.row(keyBytes);
        if (row >= 0)
            sink.setTexts(row, values, carriageReturn ? DirectoryLoader::shownTexts(values) : values);
    }
}

// The XML declaration, a document type without an internal subset and the
// plist element's start.
bool readProlog(Cursor &cursor)
{
    cursor.skipSpace();
    if (cursor.take("<?xml") && !cursor.skipPast("?>"))
        return false;
    cursor.skipSpace();
    QByteArrayView declaration;
    if (cursor.take("<!DOCTYPE") && (!cursor.skipPast(">", &declaration) || declaration.contains('[')))
        return false;
    cursor.skipSpace();
    if (!cursor.take("<plist") || !cursor.skipPast(">", &declaration) ||
        (!declaration.isEmpty() && declaration.front() != ' ') || declaration.endsWith('/'))
        return false;
    cursor.skipSpace();
    return true;
}

} // namespace

bool read(QByteArrayView xml, DirectoryLoader::RecordSink &sink, const QByteArrayList &expectedLists,
          const MultiValued &multiValued)
{
    Cursor cursor(xml);
    if (!readProlog(cursor))
        return false;
    if (!cursor.take("<array/>")) {
        if (!cursor.take("<array>"))
            return false;
        for (;;) {
            cursor.skipSpace();
            if (cursor.take("</array>"))
                break;
            const char *start = cursor.position();
            if (cursor.take("<dict/>"))
                sink.beginRecord();
            else if (!cursor.take("<dict>") || !readRecord(cursor, sink, expectedLists, multiValued))
                return false;
            sink.addRecordText(QByteArrayView(start, cursor.position()));
        }
    }
    cursor.skipSpace();
    if (!cursor.take("</plist>"))
        return false;
    cursor.skipSpace();
    return cursor.atEnd();
}

} // namespace DirectoryOutputReader

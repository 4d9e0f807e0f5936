#include "records/DirectoryOutputReader.h"

#include "platform/core/PlainXmlCursor.h"
#include "records/DirectoryLoader.h"

#include <QSet>
#include <QVarLengthArray>

namespace DirectoryOutputReader {

namespace {

// A key as printed, decoded only when it is needed as a text.
class Key
{
public:
    explicit Key(QByteArrayView raw) : m_raw(raw) {}

    bool decode() { return PlainXmlCursor::decode(m_raw, &m_text); }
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

// The keys of one record, to find one given twice, also spelt otherwise:
// libplist reads that record, keeping the later value in the first place.
// dscl prints a record's keys in increasing order, so that each is only
// compared with the one before; the keys of a record in another order are
// hashed from where it breaks.
class RecordKeys
{
public:
    // False when the record gave the key already.
    bool add(const QByteArray &key)
    {
        if (m_hashed.isEmpty() && (m_increasing.isEmpty() || m_increasing.last() < key)) {
            m_increasing.append(key);
            return true;
        }
        if (m_hashed.isEmpty())
            m_hashed = QSet<QByteArray>(m_increasing.begin(), m_increasing.end());
        const qsizetype given = m_hashed.size();
        m_hashed.insert(key);
        return m_hashed.size() > given;
    }

private:
    QVarLengthArray<QByteArray, 32> m_increasing;
    QSet<QByteArray> m_hashed;
};

// The values of one attribute: an array of strings (possibly empty), or a
// lone string, which holds no values for the records. *carriageReturn is
// set when a value holds a CR.
bool readValues(PlainXmlCursor &cursor, QStringList *values, bool *carriageReturn)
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

bool readRecord(PlainXmlCursor &cursor, DirectoryLoader::RecordSink &sink, const QByteArrayList &expectedLists,
                const MultiValued &multiValued)
{
    sink.beginRecord();
    RecordKeys keys;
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
        const QByteArray keyBytes = key.bytes();
        if (!keys.add(keyBytes))
            return false;
        cursor.skipSpace();
        if (!readValues(cursor, &values, &carriageReturn))
            return false;
        if (sink.takesPrinted())
            sink.addPrinted(key.text(), values);
        if (values.isEmpty())
            continue;
        if (values.size() > 1 && multiValued && !expectedLists.contains(keyBytes))
            multiValued(key.text(), values);
        const qsizetype row = sink.row(keyBytes);
        if (row >= 0)
            sink.setTexts(row, values, carriageReturn ? DirectoryLoader::shownTexts(values) : values);
    }
}

} // namespace

bool read(QByteArrayView xml, DirectoryLoader::RecordSink &sink, const QByteArrayList &expectedLists,
          const MultiValued &multiValued)
{
    if (!PlainXmlCursor::isPlainText(xml))
        return false;
    PlainXmlCursor cursor(xml);
    if (!cursor.takeProlog())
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
    return cursor.takeEpilog();
}

} // namespace DirectoryOutputReader

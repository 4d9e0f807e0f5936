/*
 * Reads a property list made only of strings, arrays and dictionaries from plain XML text, and
 * gives a nil value for anything else, including a failure anywhere inside. PlainXmlCursor
 * supplies the prolog, tags, text and epilog. readValue() dispatches on the start tag and recurses
 * through readArray() and readDictionary(), with each level counted against PlistShape::MaxDepth.
 */
#include "platform/core/PlainPlistReader.h"

#include "platform/core/PlainXmlCursor.h"
#include "platform/core/PlistShape.h"
#include "platform/core/PlistValue.h"

namespace {

// A key's or text's content up to its end tag, which is taken too.
template <qsizetype N> bool readText(PlainXmlCursor &cursor, const char (&endTag)[N], QString *out)
{
    QByteArrayView raw;
    // The raw text is decoded before the end tag is taken; a failure at any of the three steps
    // fails the key or string.
    return cursor.rawText(&raw) && PlainXmlCursor::decode(raw, out) && cursor.take(endTag);
}

PlistValue readValue(PlainXmlCursor &cursor, int depth);

PlistValue readArray(PlainXmlCursor &cursor, int depth)
{
    PlistValue array = PlistValue::array();
    for (;;) {
        cursor.skipSpace();
        if (cursor.take("</array>"))
            return array;
        const PlistValue item = readValue(cursor, depth + 1);
        // A nil item fails the whole array, and the nil travels up to read().
        if (item.isNil())
            return {};
        array.append(item);
    }
}

PlistValue readDictionary(PlainXmlCursor &cursor, int depth)
{
    PlistValue dictionary = PlistValue::dictionary();
    for (;;) {
        cursor.skipSpace();
        if (cursor.take("</dict>"))
            return dictionary;
        QString key;
        if (!cursor.take("<key>") || !readText(cursor, "</key>", &key))
            return {};
        cursor.skipSpace();
        const PlistValue item = readValue(cursor, depth + 1);
        if (item.isNil())
            return {};
        // The count before insert() exposes a repeated key: inserting "a" a second time leaves the
        // count where it was.
        const int entries = dictionary.count();
        dictionary.insert(key, item);
        // A key given twice, also spelt otherwise, is left to libplist.
        if (dictionary.count() == entries)
            return {};
    }
}

PlistValue readValue(PlainXmlCursor &cursor, int depth)
{
    // Arrays and dictionaries call back with depth + 1, so this one check bounds every nesting.
    if (depth > PlistShape::MaxDepth)
        return {};
    QString text;
    // Only string, array and dict elements are read; integers, reals, dates, booleans or data fall
    // through to nil.
    if (cursor.take("<string/>"))
        return PlistValue::fromString(QString());
    if (cursor.take("<string>"))
        return readText(cursor, "</string>", &text) ? PlistValue::fromString(text) : PlistValue();
    if (cursor.take("<array/>"))
        return PlistValue::array();
    if (cursor.take("<array>"))
        return readArray(cursor, depth);
    if (cursor.take("<dict/>"))
        return PlistValue::dictionary();
    if (cursor.take("<dict>"))
        return readDictionary(cursor, depth);
    return {};
}

} // namespace

namespace PlainPlistReader {

PlistValue read(QByteArrayView xml)
{
    if (!PlainXmlCursor::isPlainText(xml))
        return {};
    PlainXmlCursor cursor(xml);
    if (!cursor.takeProlog())
        return {};
    const PlistValue value = readValue(cursor, 0);
    // Whatever follows the value must pass as an epilog, else the whole read fails.
    return !value.isNil() && cursor.takeEpilog() ? value : PlistValue();
}

} // namespace PlainPlistReader

#pragma once

#include "platform/core/PlistValue.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <plist/plist.h>

// What libplist itself makes of property-list bytes, to check the value
// layer's own XML reader and writer and the loaders against.
namespace LibplistReference {

// The XML libplist writes for the value it reads from the bytes (either
// form), or empty bytes when it reads none.
inline QByteArray rewritten(const QByteArray &bytes)
{
    plist_t node = nullptr;
    plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &node);
    if (!node)
        return {};
    char *out = nullptr;
    uint32_t length = 0;
    plist_to_xml(node, &out, &length);
    const QByteArray xml(out, qsizetype(length));
    plist_to_xml_free(out);
    plist_free(node);
    return xml;
}

// Readings of texts, arrays and dictionaries written out plainly, so that
// libplist's, the value layer's and the loaders' can be compared without a
// dictionary that might merge keys: a text as its UTF-8 bytes in quotes,
// an array as its items in brackets, a dictionary as its entries (each key
// before its value) in braces, all in the order read. Another kind of value
// is named for the side that read it, so that it never matches.
namespace Notation {

inline constexpr char Refused[] = "refused";

inline QByteArray text(QByteArrayView utf8)
{
    QByteArray quoted = utf8.toByteArray();
    quoted.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + quoted + '"';
}
inline QByteArray entry(QByteArrayView key, const QByteArray &value)
{
    return text(key) + ':' + value;
}
inline QByteArray array(const QByteArrayList &items)
{
    return '[' + items.join(',') + ']';
}
inline QByteArray dictionary(const QByteArrayList &entries)
{
    return '{' + entries.join(',') + '}';
}

} // namespace Notation

namespace Detail {

// Hands each key and value of a libplist dictionary to visit, in order,
// while it returns true; false when it stopped early.
template <class Visit> bool visitEntries(plist_t dictionary, const Visit &visit)
{
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(dictionary, &it);
    bool going = true;
    while (going) {
        char *key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(dictionary, it, &key, &item);
        if (!item) {
            free(key);
            break;
        }
        going = visit(key, item);
        free(key);
    }
    free(it);
    return going;
}

// The length of the UTF-8 sequence the bytes start with: the shortest form
// of a character up to U+10FFFF that is no surrogate; 0 when none starts
// there.
inline qsizetype sequenceLength(QByteArrayView bytes)
{
    const uchar lead = uchar(bytes.front());
    if (lead < 0x80)
        return 1;
    const qsizetype length = lead >= 0xF8 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || bytes.size() < length)
        return 0;
    char32_t code = lead & (0x7F >> length);
    for (qsizetype i = 1; i < length; ++i) {
        if ((uchar(bytes[i]) & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (uchar(bytes[i]) & 0x3F);
    }
    static constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool valid = code >= least[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    return valid ? length : 0;
}

// libplist's bytes as a text holds them: every byte that starts no UTF-8
// sequence read as U+FFFD, each on its own, as Qt reads it.
inline QByteArray asRead(QByteArrayView bytes)
{
    QByteArray utf8;
    while (!bytes.isEmpty()) {
        const qsizetype length = sequenceLength(bytes);
        utf8 += length > 0 ? bytes.first(length) : QByteArrayView("\xEF\xBF\xBD");
        bytes = bytes.sliced(std::max<qsizetype>(length, 1));
    }
    return utf8;
}

// libplist's node in the notation. *held is cleared where it holds what the
// value layer does not hold: a text holding a NUL, two keys of a dictionary
// alike once read.
inline QByteArray written(plist_t node, bool *held)
{
    switch (plist_get_node_type(node)) {
    case PLIST_STRING: {
        uint64_t length = 0;
        const char *text = plist_get_string_ptr(node, &length);
        const QByteArrayView bytes(text, qsizetype(length));
        *held = *held && !bytes.contains('\0');
        return Notation::text(asRead(bytes));
    }
    case PLIST_ARRAY: {
        QByteArrayList items;
        for (uint32_t i = 0; i < plist_array_get_size(node); ++i)
            items.append(written(plist_array_get_item(node, i), held));
        return Notation::array(items);
    }
    case PLIST_DICT: {
        QByteArrayList entries;
        QSet<QByteArray> keys;
        visitEntries(node, [&](const char *key, plist_t item) {
            const QByteArray name = asRead(key);
            keys.insert(name);
            entries.append(Notation::entry(name, written(item, held)));
            return true;
        });
        *held = *held && keys.size() == entries.size();
        return Notation::dictionary(entries);
    }
    default:
        return "(another kind, read by libplist)";
    }
}

inline QByteArray reading(const QByteArray &bytes, bool *held)
{
    plist_t node = nullptr;
    plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &node);
    if (!node)
        return Notation::Refused;
    const QByteArray result = written(node, held);
    plist_free(node);
    return result;
}

// libplist's UTF-8 bytes as text, every character kept, by Qt's decoder
// told that a first U+FEFF is a character.
inline QString text(const char *bytes, qsizetype length)
{
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(bytes, length));
}

inline PlistValue value(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_STRING: {
        uint64_t length = 0;
        const char *bytes = plist_get_string_ptr(node, &length);
        return PlistValue::fromString(text(bytes, qsizetype(length)));
    }
    case PLIST_ARRAY: {
        PlistValue array = PlistValue::array();
        for (uint32_t i = 0; i < plist_array_get_size(node); ++i) {
            const PlistValue item = value(plist_array_get_item(node, i));
            if (item.isNil())
                return {};
            array.append(item);
        }
        return array;
    }
    case PLIST_DICT: {
        PlistValue dictionary = PlistValue::dictionary();
        const bool whole = visitEntries(node, [&](const char *key, plist_t item) {
            const PlistValue entry = value(item);
            dictionary.insert(text(key, qsizetype(qstrlen(key))), entry);
            return !entry.isNil();
        });
        return whole ? dictionary : PlistValue();
    }
    default:
        return {};
    }
}

} // namespace Detail

// The texts, arrays and dictionaries libplist reads from the bytes, in the
// notation; Notation::Refused when it reads none.
inline QByteArray reading(const QByteArray &bytes)
{
    bool held = true;
    return Detail::reading(bytes, &held);
}

// What the value layer must read from the bytes, in the notation: libplist's
// reading, or Notation::Refused where libplist reads none or reads what the
// layer does not hold (a text holding a NUL, two keys alike once read).
inline QByteArray layerReading(const QByteArray &bytes)
{
    bool held = true;
    const QByteArray result = Detail::reading(bytes, &held);
    return held ? result : QByteArray(Notation::Refused);
}

// A value of the layer in the notation; Notation::Refused for nil.
inline QByteArray notation(const PlistValue &value)
{
    QByteArrayList parts;
    switch (value.kind()) {
    case PlistValue::Kind::Nil:
        return Notation::Refused;
    case PlistValue::Kind::String:
        return Notation::text(value.string().toUtf8());
    case PlistValue::Kind::Array:
        for (int i = 0; i < value.count(); ++i)
            parts.append(notation(value.at(i)));
        return Notation::array(parts);
    case PlistValue::Kind::Dictionary: {
        const QStringList keys = value.keys();
        for (int i = 0; i < value.count(); ++i)
            parts.append(Notation::entry(keys.at(i).toUtf8(), notation(value.at(i))));
        return Notation::dictionary(parts);
    }
    default:
        return "(another kind, held by the layer)";
    }
}

// libplist's reading as a value of the layer, built with the layer's own
// dictionary (keys alike once decoded are one key, the later value in the
// first place): for tests that go on to change what libplist read. Check
// the layer's own reading against reading() or layerReading(), which share
// nothing with it. Nil when libplist reads none or the value holds another
// kind.
inline PlistValue value(const QByteArray &bytes)
{
    plist_t node = nullptr;
    plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &node);
    if (!node)
        return {};
    const PlistValue result = Detail::value(node);
    plist_free(node);
    return result;
}

} // namespace LibplistReference

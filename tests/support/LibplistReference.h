#pragma once

#include "platform/core/PlistValue.h"

#include <QByteArray>
#include <QStringDecoder>

#include <plist/plist.h>

// What libplist itself makes of property-list bytes, to check the value
// layer's own XML reader and writer against.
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

namespace Detail {

// libplist's UTF-8 bytes as text, every character kept, by Qt's decoder
// told that a first U+FEFF is a character: apart from the value layer's own
// conversion.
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
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char *key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, it, &key, &item);
            if (!item) {
                free(key);
                break;
            }
            const QString name = text(key, qsizetype(qstrlen(key)));
            free(key);
            const PlistValue entry = value(item);
            if (entry.isNil()) {
                free(it);
                return {};
            }
            dictionary.insert(name, entry);
        }
        free(it);
        return dictionary;
    }
    default:
        return {};
    }
}

} // namespace Detail

// The texts, arrays and dictionaries libplist reads from the bytes, as the
// value layer holds them (keys alike once decoded are one key, the later
// value in the first place); nil when libplist reads none or the value holds
// another kind.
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

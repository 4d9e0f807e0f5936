#pragma once

#include <QByteArray>

#include <plist/plist.h>

// What libplist itself makes of property-list bytes, to check the value
// layer's own XML reader and writer against: the XML libplist writes for
// the value it reads from the bytes (either form), or empty bytes when it
// reads none.
namespace LibplistReference {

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

} // namespace LibplistReference

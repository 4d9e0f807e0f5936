#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtEndian>

// Property-list files as an attacker writes them, each a dictionary at the
// top where its shape allows, so that it could pass for a record or a
// settings file.
namespace HostilePlists {

// A four-byte object reference.
inline QByteArray ref(quint32 index)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(index, bytes.data());
    return bytes;
}

// The binary form of the objects (already encoded, references four bytes
// wide), with object `top` at the top.
inline QByteArray binary(const QList<QByteArray> &objects, quint64 top = 0)
{
    QByteArray bytes("bplist00");
    QByteArray table;
    for (const QByteArray &object : objects) {
        table += ref(quint32(bytes.size()));
        bytes += object;
    }
    const quint64 tableAt = quint64(bytes.size());
    bytes += table;
    QByteArray trailer(32, '\0');
    trailer[6] = 4;
    trailer[7] = 4;
    qToBigEndian(quint64(objects.size()), trailer.data() + 8);
    qToBigEndian(top, trailer.data() + 16);
    qToBigEndian(tableAt, trailer.data() + 24);
    return bytes + trailer;
}

// An ASCII text object.
inline QByteArray text(const QByteArray &ascii)
{
    return char(0x50 | ascii.size()) + ascii;
}

// { key: value } with both objects given.
inline QByteArray dictionaryOfOne()
{
    return QByteArray(1, char(0xD1)) + ref(1) + ref(2);
}

// `depth` arrays inside each other, in XML.
inline QByteArray nestedXml(int depth)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" +
           QByteArray("<array>").repeated(depth) + QByteArray("</array>").repeated(depth) + "</plist>\n";
}

// `depth` arrays inside each other, in binary.
inline QByteArray nestedBinary(int depth)
{
    QList<QByteArray> objects;
    for (int i = 0; i + 1 < depth; ++i)
        objects.append(char(0xA1) + ref(quint32(i + 1)));
    objects.append(QByteArray(1, char(0xA0)));
    return binary(objects);
}

// Opening and closing tags as libplist's reader takes them for one array,
// and a plain scan for tags would not: each unit nests one array deeper.
struct ArrayTags
{
    const char *name;
    QByteArray open;
    QByteArray close;
};

inline QList<ArrayTags> arrayTags()
{
    return {
        {"plain", "<array>", "</array>"},
        {"a NUL after the name", QByteArray("<array\0>", 8), "</array>"},
        {"a NUL and more after the names", QByteArray("<array\0x>", 9), QByteArray("</array\0x>", 10)},
        {"\"/>\" in a quoted attribute", "<array x=\"/>\">", "</array>"},
        {"a closing tag in a quoted attribute", "<array>", "</array x=\"</array>\">"},
        {"a closing tag in a comment", "<array><!-- </array> -->", "</array>"},
        {"a closing tag in a DOCTYPE", "<array><!DOCTYPE x [</array>]>", "</array>"},
        {"a closing tag in a quoted text of a declaration", "<array><?x \"?></array>\"?>", "</array>"},
    };
}

// `depth` arrays inside each other written with the tags, in XML.
inline QByteArray nestedXml(const ArrayTags &tags, int depth)
{
    return "<plist version=\"1.0\">" + tags.open.repeated(depth) + tags.close.repeated(depth) + "</plist>\n";
}

struct Shape
{
    const char *name;
    QByteArray bytes;
};

// The shapes that once crashed every reader, and their near kin.
inline QList<Shape> shapes()
{
    // Twenty arrays each holding the next one twice: 2^20 values to build.
    QList<QByteArray> doubling;
    for (quint32 i = 0; i < 20; ++i)
        doubling.append(char(0xA2) + ref(i + 1) + ref(i + 1));
    doubling.append(text("x"));
    return {
        {"NUL in a text", binary({dictionaryOfOne(), text("name"), text(QByteArray("staff\0.x", 8))})},
        {"NUL in a key", binary({dictionaryOfOne(), text(QByteArray("na\0me", 5)), text("staff")})},
        {"60,000 nested arrays (XML)", nestedXml(60000)},
        {"60,000 nested arrays (binary)", nestedBinary(60000)},
        {"UID in an array", binary({dictionaryOfOne(), text("name"), char(0xA2) + ref(3) + ref(4), text("staff"),
                                    QByteArray("\x80\x03", 2)})},
        {"array that holds itself", binary({dictionaryOfOne(), text("name"), char(0xA1) + ref(2)})},
        {"shared children expanding", binary(doubling)},
        {"180,000 arrays each opened with a NUL after its name", QByteArray("<array\0>", 8).repeated(180000)},
        {"180,000 arrays each with \"/>\" in a quoted attribute", QByteArray("<array x=\"/>\">").repeated(180000)},
        {"180,000 arrays between closing tags hidden in quoted attributes",
         QByteArray("<array><array></array x=\"</array>\">").repeated(180000)},
        {"180,000 arrays between closing tags hidden in a DOCTYPE",
         QByteArray("<array><!DOCTYPE x [</array>]>").repeated(180000)},
    };
}

} // namespace HostilePlists

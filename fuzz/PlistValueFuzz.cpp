// Any bytes through the property-list value layer: read as a file would be,
// and every value it accepts written back in both forms and read again. The
// layer's own XML reader and writer must agree with libplist's: a text the
// plain reader takes is the value libplist reads from it, and the XML
// written is what libplist writes for the same value. The same bytes also
// spell a record whose keys and texts hold character references of every
// class libplist tells apart, bytes that are no UTF-8 and raw NULs, which
// the layer must read as libplist does. libplist's readings are walked in
// its own tree and compared as UTF-8 bytes (LibplistReference), apart from
// the layer's texts and dictionaries.
#include "platform/core/PlainPlistReader.h"
#include "platform/core/PlistValue.h"
#include "tests/support/LibplistReference.h"

#include <cstdlib>

namespace {

// Numbers of the classes libplist reads apart: NUL, controls, the first
// letters, surrogates, noncharacters, U+FEFF, the last character and past
// it, up to what twelve digits hold.
constexpr quint64 ReferencedNumbers[] = {
    0x0,    0x9,    0xD,    0x41,    0xE9,     0xD800,   0xDFFF,     0xFDD0,
    0xFEFF, 0xFFFE, 0xFFFF, 0x1F600, 0x10FFFF, 0x110000, 0xFFFFFFFF, 0xFFFFFFFFFFFF,
};

// How a numeric reference starts: the forms libplist reads and some it
// refuses or reads only through its number parser (a sign, a space).
constexpr const char *ReferenceStarts[] = {"&#", "&#x", "&#X", "&#+", "&#x+", "&# ", "&#-", "&#x "};

constexpr const char *Entities[] = {"&lt;", "&gt;", "&amp;", "&quot;", "&apos;", "&nbsp;", "&LT;", "&;"};

// A numeric reference: the number chosen by the low four bits of kind, its
// form by the byte after it: the start (three bits), leading zeros (none to
// eleven), letter case of hexadecimal digits, and whether ";" ends it.
QByteArray numericReference(uchar kind, uchar form)
{
    const char *start = ReferenceStarts[form & 7];
    const bool hex = QByteArrayView(start).contains('x') || QByteArrayView(start).contains('X');
    QByteArray digits = QByteArray::number(ReferencedNumbers[kind & 15], hex ? 16 : 10);
    if (form & 0x80)
        digits = digits.toUpper();
    digits.prepend(QByteArray((form >> 3) % 12, '0'));
    return start + digits + (kind & 0x10 ? "" : ";");
}

// A record written as dscl writes one, its keys and texts spelt by the
// input piece by piece: a byte below 0x20 is a numeric reference (the next
// byte its form), 0x7F a named entity (the next byte which), 0xEF a raw
// U+FEFF, 0xC0 a raw NUL, "|" ends a key or a text, "<" and "&" are escaped,
// and every other byte stands for itself (those from 0x80 on no UTF-8 alone).
QByteArray referenceRecord(QByteArrayView input)
{
    QByteArray body;
    QByteArray piece;
    bool key = true;
    const auto endPiece = [&] {
        body += key ? "\t<key>" + piece + "</key>\n" : "\t<array>\n\t\t<string>" + piece + "</string>\n\t</array>\n";
        piece.clear();
        key = !key;
    };
    for (qsizetype i = 0; i < input.size(); ++i) {
        const uchar byte = uchar(input[i]);
        const uchar next = i + 1 < input.size() ? uchar(input[i + 1]) : 0;
        if (byte < 0x20 || byte == 0x7F) {
            piece += byte == 0x7F ? QByteArray(Entities[next & 7]) : numericReference(byte, next);
            ++i;
        } else if (byte == 0xEF) {
            piece += "\xEF\xBB\xBF";
        } else if (byte == 0xC0) {
            piece += '\0';
        } else if (byte == '|') {
            endPiece();
        } else if (byte == '<') {
            piece += "&lt;";
        } else if (byte == '&') {
            piece += "&amp;";
        } else {
            piece += char(byte);
        }
    }
    endPiece();
    if (!key)
        endPiece();
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n" +
           body + "</dict>\n</plist>\n";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // The layer reads the record as libplist reads it, or refuses it where
    // libplist does or reads what the layer does not hold; its plain reader
    // takes none that libplist reads apart.
    const QByteArray record = referenceRecord(bytes);
    const QByteArray libplistRecord = LibplistReference::layerReading(record);
    const PlistValue plainRecord = PlainPlistReader::read(record);
    if (LibplistReference::notation(PlistValue::parse(record)) != libplistRecord ||
        (!plainRecord.isNil() && LibplistReference::notation(plainRecord) != libplistRecord))
        std::abort();

    const PlistValue value = PlistValue::parse(bytes);
    if (value.isNil())
        return 0;
    // What was read can always be written: nothing is dropped on a rewrite.
    const QByteArray xml = value.toXml();
    const QByteArray binary = value.toBinary();
    if (xml.isEmpty() || binary.isEmpty())
        std::abort();
    if (PlistValue::parse(xml).kind() != value.kind() || PlistValue::parse(binary).kind() != value.kind())
        std::abort();
    // Where the binary form holds the value as it is (its dates are 32-bit
    // seconds), libplist writes that value's XML as the layer does.
    if (PlistValue::parse(binary) == value && xml != LibplistReference::rewritten(binary))
        std::abort();
    // libplist's reading, every character of its texts and keys kept.
    const PlistValue plain = PlainPlistReader::read(bytes);
    if (!plain.isNil() && LibplistReference::notation(plain) != LibplistReference::reading(bytes))
        std::abort();
    return 0;
}

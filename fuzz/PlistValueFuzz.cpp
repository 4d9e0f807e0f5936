// Any bytes through the property-list value layer: read as a file would be,
// and every value it accepts written back in both forms and read again. The
// layer's own XML reader and writer must agree with libplist's: a text the
// plain reader takes is the value libplist reads from it, and the XML
// written is what libplist writes for the same value.
#include "platform/core/PlainPlistReader.h"
#include "platform/core/PlistValue.h"
#include "tests/support/LibplistReference.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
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
    const PlistValue plain = PlainPlistReader::read(bytes);
    // libplist's reading, written out by libplist, as the layer holds it
    // (texts as Unicode: keys alike once decoded are one key).
    if (!plain.isNil() && PlistValue::parse(LibplistReference::rewritten(bytes)) != plain)
        std::abort();
    return 0;
}

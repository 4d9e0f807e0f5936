#pragma once

#include <QByteArray>

class PlistValue;

// The XML form of a property list, written byte for byte as libplist 2.2
// writes it (tab indents, only "<", ">" and "&" escaped, reals as "%.17g",
// dates to the second, data in base64 lines that narrow with the depth), but
// without building libplist's own tree: libplist files a dictionary's keys
// in a fixed hash table in which the letter-case spellings of one key share
// a few buckets, so a record holding many of them cost time growing with
// their square.
namespace PlistXmlWriter {

// The value must be writable: no nil inside, no NUL in a text or key.
QByteArray write(const PlistValue &value);

} // namespace PlistXmlWriter

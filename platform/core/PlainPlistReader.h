#pragma once

#include <QByteArrayView>

class PlistValue;

// Reads a property list in XML of the plain form straight into a value:
// dictionaries, arrays and texts, written as the directory and libplist
// write them (see PlainXmlCursor). libplist reads such a list to the same
// value, but files a dictionary's keys in a fixed hash table in which the
// letter-case spellings of one key share a few buckets, so that a record
// holding many of them took time growing with their square.
namespace PlainPlistReader {

// The value, or nil when the text is of another form or shape: another kind
// of value, an empty element for a key, a NUL, bytes that are not UTF-8, a
// dictionary holding a key twice (its bytes alike once references are
// decoded, as libplist compares keys), nesting beyond the bound the value
// layer keeps. The caller then reads it with libplist.
PlistValue read(QByteArrayView xml);

} // namespace PlainPlistReader

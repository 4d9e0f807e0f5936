#pragma once

#include <QByteArray>
#include <QString>

// Percent-encoding of texts for XML values and the helper tool's argument.
// The encoder works on the UTF-8 bytes of a text and leaves only ASCII
// letters, digits, "-" and "_" as they are; every other byte becomes "%"
// and two upper-case hexadecimal digits (a space is "%20", never "+"), so
// the result is one plain ASCII token that needs no escaping in XML or on a
// command line.
namespace URLCoding {

QString encode(const QString &text);

// The bytes behind the escapes: every "%" followed by two hexadecimal digits
// becomes that byte. A "%" without two hexadecimal digits after it, a "+"
// and every other character stay as they are (as UTF-8).
QByteArray decode(const QString &text);

// decode(), then the bytes read as UTF-8 when they are valid UTF-8, else
// converted from Latin-1, the system default encoding of this program. Never
// loses a byte: every decoded byte gives at least one character.
QString decodeText(const QString &text);

} // namespace URLCoding

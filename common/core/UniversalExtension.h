#pragma once

#include "platform/core/PlistValue.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

// Small conversions of texts, numbers and arrays shared by the whole program.
namespace UniversalExtension {

// How this program reads a number from text: optional leading blanks, an
// optional sign, digits with an optional fraction and exponent ("2e3").
// LeadingNumber gives the number at the start of the text, 0 when there is
// none; IsNumber says whether the whole text (no blanks) is one number.
double LeadingNumber(const QString &text);
bool IsNumber(const QString &text, double *value = nullptr);

// The real-to-integer conversion: the fraction dropped, clamped to the
// 32-bit range, NaN as 0.
qint32 ToInt32(double value);

// Decimal texts joined with the separator ("3,-1,20"); empty list, empty text.
QString JoinIntegerArrayQVR(const QList<qint32> &integers, const QString &separator);

// Each field between separators read as LeadingNumber, made 32-bit; empty
// fields are kept (as 0). The empty text gives an empty list.
QList<qint32> SplitIntegerArrayQVR(const QString &text, const QString &separator);

// "Yes" or "No".
QString ToEnglishQVR(bool value);

// URL decoding, then the bytes brought to a text by EnsureUTF8EncodingQVR.
QString DecodingFromURLQVR(const QString &text);

// Bytes of unknown encoding made a text: read in the first of UTF-8,
// UTF-16 little-endian, UTF-16 big-endian and Latin-1 (the system default
// encoding, in which every byte is valid) that fits, then every NUL removed.
// UTF-16 fits only with a byte order mark of its order at the start, or when
// some character's high byte is 0, so that 8-bit texts are never read as
// UTF-16. A QString is already Unicode and needs nothing of this.
QString EnsureUTF8EncodingQVR(const QByteArray &bytes);

// "" gives "00", one character gets a leading "0", longer texts stay.
QString HexPadQVR(const QString &text);

// The number with "." as decimal and "," as grouping separator. decimals -1:
// a whole number as plain digits, else at most two decimals; decimals > 0:
// exactly that many; 0 or below: none. A dangling "." is removed.
QString ToStringQVR(double value, bool thousands, qint32 decimals);

// The array of an XML property list text; nil unless its root is an array.
PlistValue ToCFArrayQVR(const QString &text);

// Whatever list the variant holds as a list of variants; lists nested in it
// become lists of variants too. Anything that is not a list gives [].
QVariantList ArrayValueQVR(const QVariant &value);

} // namespace UniversalExtension

/*
 * Text and number helpers used across the program. A hand-written scanner finds where a leading
 * decimal number ends, and the C locale converts only that span, so the user's locale never
 * changes the result. The bytes-to-text reader tries UTF-8, then UTF-16 in each byte order, then
 * Latin-1. Other helpers handle integer lists in delimited text, number formatting, and arrays
 * held in variants and property lists.
 */
#include "common/core/UniversalExtension.h"

#include "common/core/URLCoding.h"

#include <QLocale>
#include <QSequentialIterable>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace UniversalExtension {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Length of the number at the start of text (from "from"), 0 when none.
qsizetype numberLength(QStringView text, qsizetype from)
{
    qsizetype i = from;
    // Returns the index of the first non-digit at or after at, or the text's end.
    auto digitsFrom = [&](qsizetype at) {
        qsizetype end = at;
        while (end < text.size() && isDigit(text[end]))
            ++end;
        return end;
    };
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    qsizetype end = digitsFrom(i);
    const bool wholeDigits = end > i;
    // A point counts only when a digit stands on at least one side: "5." and ".5" each have length
    // 2, while a lone "." has none.
    if (end < text.size() && text[end] == u'.' && (wholeDigits || digitsFrom(end + 1) > end + 1))
        end = digitsFrom(end + 1);
    // A bare sign, as in "-x", gives length 0.
    if (end == i)
        return 0;
    if (end < text.size() && (text[end] == u'e' || text[end] == u'E')) {
        qsizetype exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == u'-' || text[exponent] == u'+'))
            ++exponent;
        const qsizetype exponentEnd = digitsFrom(exponent);
        // An "e" without exponent digits is left out: "3e" has length 1, while "3e-2" has length
        // 4.
        if (exponentEnd > exponent)
            end = exponentEnd;
    }
    return end - from;
}

double readNumber(QStringView text)
{
    // The C locale is used, so a comma is never read as a decimal point.
    return QLocale::c().toDouble(text);
}

// Bytes as text in the encoding when they are valid data in it.
std::optional<QString> decodeIfValid(const QByteArray &bytes, QStringConverter::Encoding encoding)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// A UTF-16 text without byte order mark is only taken for one when some
// character has a zero high byte (as every ASCII character has).
bool looksLikeUtf16(const QByteArray &bytes, bool littleEndian)
{
    // Odd-sized or empty data is never taken for UTF-16.
    if (bytes.size() % 2 != 0 || bytes.isEmpty())
        return false;
    const QByteArray bom = littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    if (bytes.startsWith(bom))
        return true;
    // The loop checks the high byte of each unit: indexes 1, 3, … for little-endian and 0, 2, …
    // for big-endian. "A" as 41 00 has its zero at index 1.
    for (qsizetype i = littleEndian ? 1 : 0; i < bytes.size(); i += 2) {
        if (bytes[i] == 0)
            return true;
    }
    return false;
}

bool isList(const QVariant &value)
{
    const int type = value.typeId();
    // Texts and byte arrays are kept as single values even where a list conversion is offered.
    return value.isValid() && type != QMetaType::QString && type != QMetaType::QByteArray &&
           value.canConvert<QVariantList>();
}

} // namespace

double LeadingNumber(const QString &text)
{
    qsizetype start = 0;
    // Only spaces and tabs are skipped, not line ends.
    while (start < text.size() && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    const qsizetype length = numberLength(text, start);
    // "  -2.5kg" gives -2.5; "kg" gives 0.
    return length == 0 ? 0.0 : readNumber(text.mid(start, length));
}

bool IsNumber(const QString &text, double *value)
{
    // The whole text must be the number, so " 5" and "5 " are not numbers.
    if (text.isEmpty() || numberLength(text, 0) != text.size())
        return false;
    if (value)
        *value = readNumber(text);
    return true;
}

qint32 ToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double lowest = std::numeric_limits<qint32>::min();
    constexpr double highest = std::numeric_limits<qint32>::max();
    // The value is truncated towards zero and then clamped: 3.9 gives 3, -3.9 gives -3, and 1e12
    // gives 2147483647.
    return qint32(std::clamp(std::trunc(value), lowest, highest));
}

QString JoinIntegerArrayQVR(const QList<qint32> &integers, const QString &separator)
{
    QStringList texts;
    texts.reserve(integers.size());
    for (const qint32 number : integers)
        texts.append(QString::number(number));
    return texts.join(separator);
}

QList<qint32> SplitIntegerArrayQVR(const QString &text, const QString &separator)
{
    QList<qint32> integers;
    if (text.isEmpty())
        return integers;
    // Each field gives its leading number, or 0 when it has none: "10.6.x" gives 10, 6, 0. An
    // empty text gives an empty list, not [0].
    for (const QString &field : text.split(separator))
        integers.append(ToInt32(LeadingNumber(field)));
    return integers;
}

QString ToEnglishQVR(bool value)
{
    return value ? QStringLiteral("Yes") : QStringLiteral("No");
}

QString DecodingFromURLQVR(const QString &text)
{
    return EnsureUTF8EncodingQVR(URLCoding::decode(text));
}

QString EnsureUTF8EncodingQVR(const QByteArray &bytes)
{
    std::optional<QString> text = decodeIfValid(bytes, QStringConverter::Utf8);
    // A BOM-less UTF-16 candidate needs a zero high byte; otherwise the bytes go on to the next
    // encoding.
    if (!text && looksLikeUtf16(bytes, true))
        text = decodeIfValid(bytes, QStringConverter::Utf16LE);
    if (!text && looksLikeUtf16(bytes, false))
        text = decodeIfValid(bytes, QStringConverter::Utf16BE);
    if (!text)
        text = QString::fromLatin1(bytes);
    // Null characters are removed from the result, whichever decoding produced it.
    text->remove(QChar(u'\0'));
    return *text;
}

QString HexPadQVR(const QString &text)
{
    // Only texts shorter than two characters are padded: "5" gives "05" and "" gives "00".
    return text.size() < 2 ? text.rightJustified(2, QLatin1Char('0')) : text;
}

QString ToStringQVR(double value, bool thousands, qint32 decimals)
{
    const bool automatic = decimals == -1;
    const bool whole = value == std::floor(value);
    // With -1, whole numbers get no decimals and other numbers get two.
    const int places = automatic ? (whole ? 0 : 2) : std::max(decimals, 0);
    QLocale locale = QLocale::c();
    // Automatic mode never groups whole numbers: 1234567 gives "1234567" even with thousands set,
    // while 1234.5 gives "1,234.5".
    locale.setNumberOptions(thousands && !(automatic && whole) ? QLocale::DefaultNumberOptions
                                                               : QLocale::OmitGroupSeparator);
    QString text = locale.toString(value, 'f', places);
    if (automatic && !whole) {
        // Trailing zeros are trimmed only in automatic mode: 2.50 becomes 2.5.
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
    }
    // Trimming can leave a bare point: 3.001 prints as "3.00", trims to "3." and ends as "3".
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    // The minus sign only for numbers that do not round to zero.
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'1' && c <= u'9'; }))
        text.remove(QLatin1Char('-'));
    return text;
}

PlistValue ToCFArrayQVR(const QString &text)
{
    const PlistValue value = PlistValue::parse(text.toUtf8());
    // Any parse result that is not an array gives a default PlistValue.
    return value.kind() == PlistValue::Kind::Array ? value : PlistValue();
}

QVariantList ArrayValueQVR(const QVariant &value)
{
    QVariantList result;
    if (!isList(value))
        return result;
    const QSequentialIterable items = value.value<QSequentialIterable>();
    for (const QVariant &item : items)
        result.append(isList(item) ? QVariant(ArrayValueQVR(item)) : item);
    return result;
}

} // namespace UniversalExtension

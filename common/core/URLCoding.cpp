/*
 * Percent-encodes the UTF-8 bytes of a text and decodes escapes back into bytes. decode scans for
 * valid "%XX" triples and copies the plain runs between them as UTF-8. decodeText then reads the
 * bytes as UTF-8, falling back to Latin-1.
 */
#include "common/core/URLCoding.h"

#include <QStringDecoder>

namespace URLCoding {

namespace {

bool keptAsIs(char c)
{
    // The test works on single UTF-8 bytes; bytes 0x80 and above never match, so "é" becomes
    // "%C3%A9".
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

} // namespace

QString encode(const QString &text)
{
    static const char digits[] = "0123456789ABCDEF";
    const QByteArray bytes = text.toUtf8();
    QString result;
    // The reserve covers the worst case, in which every byte becomes three characters.
    result.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        if (keptAsIs(c)) {
            result.append(QLatin1Char(c));
        } else {
            const auto byte = static_cast<unsigned char>(c);
            result.append(QLatin1Char('%'));
            result.append(QLatin1Char(digits[byte >> 4]));
            result.append(QLatin1Char(digits[byte & 0xF]));
        }
    }
    return result;
}

QByteArray decode(const QString &text)
{
    QByteArray result;
    result.reserve(text.size());
    qsizetype plainStart = 0;
    auto flushPlain = [&](qsizetype end) { result.append(text.mid(plainStart, end - plainStart).toUtf8()); };
    // The loop stops where no full triple fits, so a trailing "%4" stays plain text.
    for (qsizetype i = 0; i + 2 < text.size(); ++i) {
        if (text[i] != u'%')
            continue;
        const int high = hexValue(text[i + 1].unicode());
        const int low = hexValue(text[i + 2].unicode());
        // A "%" not followed by two hex digits is kept, and scanning goes on from the next
        // character: "%%41" gives "%A".
        if (high < 0 || low < 0)
            continue;
        flushPlain(i);
        result.append(char(high << 4 | low));
        plainStart = i + 3;
        i += 2;
    }
    flushPlain(text.size());
    return result;
}

QString decodeText(const QString &text)
{
    const QByteArray bytes = decode(text);
    // With ConvertInitialBom, a leading byte order mark is kept as U+FEFF and not dropped.
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const QString asUtf8 = utf8.decode(bytes);
    // Latin-1 maps every byte to one character, so the fallback cannot fail.
    return utf8.hasError() ? QString::fromLatin1(bytes) : asUtf8;
}

} // namespace URLCoding

#include "kit/text/HTMLCharacterReferences.h"

#include "kit/text/HTMLNamedReferences.h"

#include <QtAlgorithms>

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// What 128-159 stand for: the characters of the Windows code page that
// pages so numbered (five have none there and stay as they are).
constexpr char16_t WindowsCodePage[32] = {0x20ac, 0x0081, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021,
                                          0x02c6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008d, 0x017d, 0x008f,
                                          0x0090, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014,
                                          0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0x009d, 0x017e, 0x0178};

// The longest legacy name a browser takes without ";" ("middot").
constexpr qsizetype LongestLegacyName = 6;

bool isAsciiLetterOrDigit(QChar c)
{
    return c.unicode() < 0x80 && c.isLetterOrNumber();
}

int digitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    const int value = u >= '0' && u <= '9'   ? u - '0'
                      : u >= 'a' && u <= 'f' ? u - 'a' + 10
                      : u >= 'A' && u <= 'F' ? u - 'A' + 10
                                             : base;
    return value < base ? value : -1;
}

// How many "0" the text starts with: a page may pad a number with
// thousands of them, which are compared 32 at a time where the processor
// has SSE2 (every one this program is built for) and one by one elsewhere.
qsizetype leadingZeros(QStringView text)
{
    const char16_t *units = text.utf16();
    const qsizetype size = text.size();
    qsizetype at = 0;
    if (size == 0 || units[0] != u'0') // as most numbers are written
        return 0;
#if defined(__SSE2__)
    constexpr int AllEight = 0xffff;
    const __m128i zeros = _mm_set1_epi16(u'0');
    const auto same = [units, zeros](qsizetype from) {
        return _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(units + from)), zeros);
    };
    for (; size - at >= 32; at += 32) {
        const __m128i all =
            _mm_and_si128(_mm_and_si128(same(at), same(at + 8)), _mm_and_si128(same(at + 16), same(at + 24)));
        if (_mm_movemask_epi8(all) != AllEight)
            break;
    }
    for (; size - at >= 8; at += 8) {
        // Two bits of the mask for each code unit.
        if (const int mask = _mm_movemask_epi8(same(at)); mask != AllEight)
            return at + qCountTrailingZeroBits(unsigned(~mask)) / 2;
    }
#endif
    while (at < size && units[at] == u'0')
        ++at;
    return at;
}

qsizetype readNumber(QStringView text, QString &out)
{
    const bool hex = text.size() > 2 && (text.at(2) == QLatin1Char('x') || text.at(2) == QLatin1Char('X'));
    const int base = hex ? 16 : 10;
    const qsizetype digits = hex ? 3 : 2;
    constexpr char32_t PastUnicode = 0x110000;
    char32_t code = 0;
    qsizetype at = digits + leadingZeros(text.sliced(digits));
    for (int digit; at < text.size() && (digit = digitValue(text.at(at), base)) >= 0; ++at)
        code = std::min<char32_t>(code * base + digit, PastUnicode);
    if (at == digits)
        return 0;
    if (at < text.size() && text.at(at) == QLatin1Char(';'))
        ++at;
    if (code >= 0x80 && code < 0xa0)
        code = WindowsCodePage[code - 0x80];
    else if (code == 0 || code >= PastUnicode || QChar::isSurrogate(code))
        code = QChar::ReplacementCharacter;
    // One code unit is appended as a QChar: most are, and that append is
    // the cheaper one.
    if (QChar::requiresSurrogates(code))
        out += QChar::fromUcs4(code);
    else
        out += QChar(char16_t(code));
    return at;
}

qsizetype readName(QStringView text, HTMLCharacterReferences::Context context, QString &out)
{
    qsizetype end = 1;
    while (end < text.size() && end <= HTMLNamedReferences::LongestName && isAsciiLetterOrDigit(text.at(end)))
        ++end;
    if (end < text.size() && text.at(end) == QLatin1Char(';')) {
        if (const QStringView characters = HTMLNamedReferences::Characters(text.sliced(1, end));
            !characters.isEmpty()) {
            out += characters;
            return end + 1;
        }
    }
    for (qsizetype length = std::min(end - 1, LongestLegacyName); length > 1; --length) {
        const QStringView characters = HTMLNamedReferences::Characters(text.sliced(1, length));
        if (characters.isEmpty())
            continue;
        const QChar after = length + 1 < text.size() ? text.at(length + 1) : QChar();
        if (context == HTMLCharacterReferences::Context::Attribute &&
            (isAsciiLetterOrDigit(after) || after == QLatin1Char('=')))
            return 0;
        out += characters;
        return length + 1;
    }
    return 0;
}

} // namespace

namespace HTMLCharacterReferences {

qsizetype Read(QStringView text, Context context, QString &out)
{
    if (text.size() < 2 || text.front() != QLatin1Char('&'))
        return 0;
    return text.at(1) == QLatin1Char('#') ? readNumber(text, out) : readName(text, context, out);
}

} // namespace HTMLCharacterReferences

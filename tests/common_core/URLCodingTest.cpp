/*
 * Pins down three things: URLCoding's percent-encoding of UTF-8 bytes, its lenient decoding, and
 * how the tool's and the application's text readings of decoded bytes differ.
 */
#include "common/core/URLCoding.h"
#include "common/core/UniversalExtension.h"

#include <gtest/gtest.h>

// Escapes use upper-case hex for each UTF-8 byte, so ü becomes %C3%BC and a four-byte character
// becomes four escapes. decodeText must give back the original text.
TEST(URLCoding, EncodesEveryByteButLettersDigitsDashAndUnderscore)
{
    const struct
    {
        QString text;
        const char *encoded;
    } cases[] = {
        {QStringLiteral(""), ""},
        {QStringLiteral("AZaz09-_"), "AZaz09-_"},
        {QStringLiteral("a b"), "a%20b"},
        {QStringLiteral("/bin/chmod"), "%2Fbin%2Fchmod"},
        {QStringLiteral(".~+%:()"), "%2E%7E%2B%25%3A%28%29"},
        {QStringLiteral("<&\"'>"), "%3C%26%22%27%3E"},
        {QStringLiteral("\n\t"), "%0A%09"},
        {QStringLiteral("Grüße"), "Gr%C3%BC%C3%9Fe"},
        {QString::fromUtf8("\xF0\x9F\x93\x81"), "%F0%9F%93%81"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(URLCoding::encode(c.text), QLatin1String(c.encoded)) << c.encoded;
        EXPECT_EQ(URLCoding::decodeText(URLCoding::encode(c.text)), c.text) << c.encoded;
    }
}

TEST(URLCoding, EncodingTwiceEncodesTheEscapes)
{
    // Only the % signs are escaped again, each as %25.
    EXPECT_EQ(URLCoding::encode(URLCoding::encode(QStringLiteral("/bin/chmod"))), QStringLiteral("%252Fbin%252Fchmod"));
}

TEST(URLCoding, DecodesEscapesInEitherCaseAndLeavesTheRestAlone)
{
    // A % not followed by two hex digits stays as written, so "%%41" keeps the first % and decodes
    // the rest. A + is not turned into a space.
    const struct
    {
        const char *text;
        QByteArray bytes;
    } cases[] = {
        {"%2f%2F", "//"},
        {"a+b", "a+b"},
        {"100%", "100%"},
        {"%4", "%4"},
        {"%G1%1", "%G1%1"},
        {"%%41", "%A"},
        {"%00x", QByteArray("\0x", 2)},
        {"%FF%FE", "\xFF\xFE"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(URLCoding::decode(QLatin1String(c.text)), c.bytes) << c.text;
    // Characters that are not escapes go in as their UTF-8 bytes.
    EXPECT_EQ(URLCoding::decode(QStringLiteral("é%20ü")), QByteArray("\xC3\xA9 \xC3\xBC"));
}

// The helper tool's reading (valid UTF-8, else converted from Latin-1) and the
// application's (UTF-8, UTF-16, Latin-1, NULs removed) of decoded bytes.
TEST(URLCoding, DecodingOfInvalidUtf8)
{
    // Both readings fall back to Latin-1 when the bytes are not valid UTF-8, as with the encoded
    // surrogate. Only the application's reading also takes UTF-16 with a byte-order mark, and its
    // results never hold a NUL.
    const struct
    {
        const char *text;
        QString tool;
        QString application;
    } cases[] = {
        {"caf%C3%A9", QStringLiteral("café"), QStringLiteral("café")},
        {"caf%E9", QStringLiteral("café"), QStringLiteral("café")},
        {"%E9t%E9s", QStringLiteral("étés"), QStringLiteral("étés")},
        {"%C3%28", QStringLiteral("Ã("), QStringLiteral("Ã(")},
        {"%ED%A0%80", QStringLiteral("í\u00A0\u0080"), QStringLiteral("í\u00A0\u0080")},
        {"a%00b", QString::fromLatin1("a\0b", 3), QStringLiteral("ab")},
        {"h%00i%00%FF", QString::fromLatin1("h\0i\0\xFF", 5), QStringLiteral("hiÿ")},
        {"%FF%FEh%00i%00", QString::fromLatin1("\xFF\xFEh\0i\0", 6), QStringLiteral("hi")},
        {"%00h%00i", QString::fromLatin1("\0h\0i", 4), QStringLiteral("hi")},
        {"%FE%FF%00h%00i", QString::fromLatin1("\xFE\xFF\0h\0i", 6), QStringLiteral("hi")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(URLCoding::decodeText(QLatin1String(c.text)), c.tool) << c.text;
        EXPECT_EQ(UniversalExtension::DecodingFromURLQVR(QLatin1String(c.text)), c.application) << c.text;
    }
}

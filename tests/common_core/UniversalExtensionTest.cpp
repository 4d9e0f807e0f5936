/*
 * Checks the text and number helpers: joining and splitting integer lists, reading leading
 * numbers, converting to qint32 with saturation, formatting numbers, guessing the encoding of
 * bytes, and turning plist text or variants into arrays. The tables fix how each helper treats
 * empty, partial and out-of-range input.
 */
#include "common/core/UniversalExtension.h"

#include <QDateTime>
#include <QStringDecoder>

#include <gtest/gtest.h>

using namespace UniversalExtension;

TEST(UniversalExtension, JoinAndSplitIntegerArrays)
{
    EXPECT_EQ(JoinIntegerArrayQVR({3, -1, 20}, QStringLiteral(",")), QStringLiteral("3,-1,20"));
    EXPECT_EQ(JoinIntegerArrayQVR({}, QStringLiteral(",")), QString());

    // Each piece reads as its leading number, truncated toward zero and clamped to qint32, so
    // "1.9" gives 1 and "99999999999" gives 2147483647. An empty or non-numeric piece gives 0 and
    // a trailing separator adds a 0, but an empty text gives no items.
    const struct
    {
        const char *text;
        QList<qint32> integers;
    } cases[] = {
        {"3,-1,20", {3, -1, 20}}, {"", {}},           {"5", {5}},
        {"1,,2", {1, 0, 2}},      {"a,2", {0, 2}},    {"7,", {7, 0}},
        {"1.9,-2.9", {1, -2}},    {" 4x,+6", {4, 6}}, {"99999999999", {2147483647}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitIntegerArrayQVR(QLatin1String(c.text), QStringLiteral(",")), c.integers) << c.text;
    EXPECT_EQ(SplitIntegerArrayQVR(QStringLiteral("10.9.5"), QStringLiteral(".")), QList<qint32>({10, 9, 5}));
}

TEST(UniversalExtension, NumbersReadFromText)
{
    // LeadingNumber takes the longest numeric prefix after leading spaces, so "1e" reads 1 and
    // "0x10" reads 0. IsNumber needs the whole text to be a number, with no spaces on either side.
    const struct
    {
        const char *text;
        double leading;
        bool whole;
    } cases[] = {
        {"", 0, false},         {"12", 12, true},     {"-0", 0, true},   {"0.00", 0, true}, {"2e3", 2000, true},
        {".5", 0.5, true},      {"5.", 5, true},      {"+7", 7, true},   {"  3", 3, false}, {"3 ", 3, false},
        {"1e", 1, false},       {"12abc", 12, false}, {"abc", 0, false}, {".", 0, false},   {"-", 0, false},
        {"1.5e-1", 0.15, true}, {"0x10", 0, false},
    };
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(LeadingNumber(QLatin1String(c.text)), c.leading) << c.text;
        EXPECT_EQ(IsNumber(QLatin1String(c.text)), c.whole) << c.text;
    }
    // ToInt32 truncates toward zero, saturates at the qint32 limits and turns NaN into 0.
    EXPECT_EQ(ToInt32(-2.9), -2);
    EXPECT_EQ(ToInt32(1e12), 2147483647);
    EXPECT_EQ(ToInt32(-1e12), -2147483647 - 1);
    EXPECT_EQ(ToInt32(std::nan("")), 0);
}

TEST(UniversalExtension, SmallTextHelpers)
{
    EXPECT_EQ(ToEnglishQVR(true), QStringLiteral("Yes"));
    EXPECT_EQ(ToEnglishQVR(false), QStringLiteral("No"));
    // Pads on the left to two characters and never shortens a longer text.
    EXPECT_EQ(HexPadQVR(QString()), QStringLiteral("00"));
    EXPECT_EQ(HexPadQVR(QStringLiteral("A")), QStringLiteral("0A"));
    EXPECT_EQ(HexPadQVR(QStringLiteral("FF")), QStringLiteral("FF"));
    EXPECT_EQ(HexPadQVR(QStringLiteral("123")), QStringLiteral("123"));
}

TEST(UniversalExtension, NumberFormatting)
{
    // A negative decimal count means at most two decimals with trailing zeros dropped, so 3.14159
    // gives 3.14 and -0.001 gives a plain 0. With that count, thousands separators appear only
    // when a fraction is written, so 1234567.0 stays ungrouped. A fixed count always groups and
    // pads: 1234.5 with 2 gives 1,234.50. Large values are written in full, never in exponent
    // form.
    const struct
    {
        double value;
        bool thousands;
        qint32 decimals;
        const char *text;
    } cases[] = {
        {2.0, false, -1, "2"},
        {2.5, false, -1, "2.5"},
        {3.14159, false, -1, "3.14"},
        {-2.5, false, -1, "-2.5"},
        {1.001, false, -1, "1"},
        {0.0, false, -1, "0"},
        {-0.001, false, -1, "0"},
        {1234567.0, true, -1, "1234567"},
        {1234567.25, true, -1, "1,234,567.25"},
        {-1234567.25, true, -1, "-1,234,567.25"},
        {1234.0, true, 0, "1,234"},
        {1234.5, true, 2, "1,234.50"},
        {999.0, true, 0, "999"},
        {5.0, false, 3, "5.000"},
        {7.0, false, -2, "7"},
        {1234.5, false, 1, "1234.5"},
        {0.4, false, 0, "0"},
        {1e15, false, -1, "1000000000000000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ToStringQVR(c.value, c.thousands, c.decimals), QLatin1String(c.text))
            << c.value << " " << c.thousands << " " << c.decimals;
}

TEST(UniversalExtension, EnsureUtf8Encoding)
{
    QStringEncoder toUtf16LE(QStringConverter::Utf16LE);
    QStringEncoder toUtf16BE(QStringConverter::Utf16BE);
    const QString sample = QStringLiteral("Grüße, 東京");
    // UTF-16 without a byte-order mark is recognised in either byte order, and a mark is dropped.
    // NULs are removed from single-byte text, and bytes that are not UTF-8 are read as Latin-1.
    const struct
    {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {QByteArray(), QString()},
        {QByteArray("plain ascii"), QStringLiteral("plain ascii")},
        {QByteArray("nul\0inside\0", 11), QStringLiteral("nulinside")},
        {sample.toUtf8(), sample},
        {toUtf16LE.encode(sample), sample},
        {toUtf16BE.encode(sample), sample},
        {QByteArray("\xFF\xFE") + toUtf16LE.encode(sample), sample},
        {sample.toLatin1().left(5), QStringLiteral("Grüße")},
        {QByteArray("caf\xE9s\xA0!"), QStringLiteral("cafés\u00A0!")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EnsureUTF8EncodingQVR(c.bytes), c.text) << c.bytes.toHex().constData();
}

TEST(UniversalExtension, PlistArrayFromText)
{
    const QString array = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><array>"
                                         "<string>a</string><integer>2</integer></array></plist>");
    const PlistValue value = ToCFArrayQVR(array);
    ASSERT_EQ(value.kind(), PlistValue::Kind::Array);
    EXPECT_EQ(value.count(), 2);
    EXPECT_EQ(value.at(0).string(), QStringLiteral("a"));
    // Only a plist whose root is an array converts. A dictionary root, empty text or malformed XML
    // gives a nil value.
    for (const QString &text : {QStringLiteral("<plist version=\"1.0\"><dict/></plist>"), QString(),
                                QStringLiteral("<plist><array><string>a</array>")})
        EXPECT_TRUE(ToCFArrayQVR(text).isNil()) << text.toStdString();
}

TEST(UniversalExtension, ArrayValueOfAnyList)
{
    // Only list variants convert. A string is not split into characters, and a scalar gives an
    // empty list.
    EXPECT_TRUE(ArrayValueQVR(QVariant()).isEmpty());
    EXPECT_TRUE(ArrayValueQVR(QStringLiteral("not a list")).isEmpty());
    EXPECT_TRUE(ArrayValueQVR(QByteArray("bytes")).isEmpty());
    EXPECT_TRUE(ArrayValueQVR(42).isEmpty());
    EXPECT_EQ(ArrayValueQVR(QVariant::fromValue(QList<int>{1, 2})), QVariantList({1, 2}));
    EXPECT_EQ(ArrayValueQVR(QStringList{QStringLiteral("b"), QStringLiteral("a")}),
              QVariantList({QStringLiteral("b"), QStringLiteral("a")}));
    const QDateTime now = QDateTime::currentDateTime();
    EXPECT_EQ(ArrayValueQVR(QVariant::fromValue(QList<QDateTime>{now})), QVariantList({now}));

    const QVariantMap dictionary{{QStringLiteral("k"), 1}};
    // Inner typed lists become QVariantList at every depth, while maps pass through unchanged.
    const QVariantList nested{1, QVariant::fromValue(QList<double>{0.5}),
                              QVariantList{QStringList{QStringLiteral("x")}}, dictionary};
    const QVariantList converted = ArrayValueQVR(nested);
    ASSERT_EQ(converted.size(), 4);
    EXPECT_EQ(converted[1].typeId(), QMetaType::QVariantList);
    EXPECT_EQ(converted[1].toList(), QVariantList{0.5});
    EXPECT_EQ(converted[2].toList().at(0).typeId(), QMetaType::QVariantList) << "nested to any depth";
    EXPECT_EQ(converted[3].toMap(), dictionary);
}

// The XML form is written, and in its plain form read, without libplist, but
// must stay what libplist writes and reads: every file the program rewrote
// before is rewritten byte for byte, and the directory's printed records are
// compared as text. Each value written is checked against libplist's own
// writer, given the same value through the binary form; each text read
// against the value libplist reads from it, every character of its texts
// and keys kept.
#include "platform/core/PlainPlistReader.h"
#include "platform/core/PlistValue.h"
#include "tests/support/CharacterSpellings.h"
#include "tests/support/LibplistReference.h"

#include <QRandomGenerator>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

QByteArray libplistXml(const PlistValue &value)
{
    return LibplistReference::rewritten(value.toBinary());
}

PlistValue nested(const PlistValue &value, int depth)
{
    PlistValue result = value;
    for (int i = 0; i < depth; ++i)
        result = PlistValue::array({result});
    return result;
}

QDateTime utc(qint64 msecs)
{
    return QDateTime::fromMSecsSinceEpoch(msecs, QTimeZone::utc());
}

QString text(QRandomGenerator &random)
{
    static const QString pieces[] = {QStringLiteral("a"),    QStringLiteral("Z"),  QStringLiteral("<"),
                                     QStringLiteral(">"),    QStringLiteral("&"),  QStringLiteral("\""),
                                     QStringLiteral("'"),    QStringLiteral("\r"), QStringLiteral("\n"),
                                     QStringLiteral("\t"),   QStringLiteral(" "),  QStringLiteral("ü"),
                                     QStringLiteral("日本"), QStringLiteral("😀"),  QStringLiteral("&amp;")};
    QString result;
    for (int n = int(random.bounded(6)); n > 0; --n)
        result += pieces[random.bounded(int(std::size(pieces)))];
    return result;
}

enum class Kinds { Every, Plain };

// A value of up to 12 levels; Plain holds only texts, arrays and
// dictionaries.
PlistValue randomValue(QRandomGenerator &random, int depth, Kinds kinds = Kinds::Every)
{
    static const int plainKinds[] = {0, 6, 7};
    const bool deeper = depth < 12;
    const int kind =
        kinds == Kinds::Plain ? plainKinds[random.bounded(deeper ? 3 : 1)] : int(random.bounded(deeper ? 8 : 6));
    switch (kind) {
    case 0:
        return PlistValue::fromString(text(random));
    case 1:
        return PlistValue::fromInteger(qint64(random.generate64()) >> random.bounded(64));
    case 2: {
        double number = 0;
        const quint64 bits = random.generate64();
        std::memcpy(&number, &bits, sizeof number);
        return PlistValue::fromReal(random.bounded(2) ? number : random.generateDouble() * 1000);
    }
    case 3:
        return PlistValue::fromBoolean(random.bounded(2));
    case 4: // within the 32-bit seconds about 2001 that the binary form holds
        return PlistValue::fromDate(utc(978307200000 + qint64(random.bounded(4000000000u)) - 2000000000));
    case 5: {
        QByteArray bytes(int(random.bounded(160)), Qt::Uninitialized);
        for (char &byte : bytes)
            byte = char(random.bounded(256));
        return PlistValue::fromData(bytes);
    }
    case 6: {
        PlistValue array = PlistValue::array();
        for (int n = int(random.bounded(4)); n > 0; --n)
            array.append(randomValue(random, depth + 1, kinds));
        return array;
    }
    default: {
        PlistValue dict = PlistValue::dictionary();
        for (int n = int(random.bounded(4)); n > 0; --n)
            dict.insert(text(random), randomValue(random, depth + 1, kinds));
        return dict;
    }
    }
}

} // namespace

TEST(PlistXmlWriter, WritesEachKindAsLibplistDoes)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    PlistValue spellings = PlistValue::dictionary();
    for (const char *key : {"afp_name", "AFP_NAME", "Afp_Name", ""})
        spellings.insert(QString::fromLatin1(key), PlistValue::array({PlistValue::fromString(QStringLiteral("x"))}));
    const struct
    {
        const char *name;
        PlistValue value;
    } cases[] = {
        {"empty text", PlistValue::fromString(QString())},
        {"escaped text", PlistValue::fromString(QStringLiteral("a<b>&c\"d'e\r\nf"))},
        {"integers", PlistValue::array({PlistValue::fromInteger(0), PlistValue::fromInteger(-5),
                                        PlistValue::fromInteger(std::numeric_limits<qint64>::min()),
                                        PlistValue::fromInteger(std::numeric_limits<qint64>::max())})},
        {"reals", PlistValue::array({PlistValue::fromReal(0.1), PlistValue::fromReal(1), PlistValue::fromReal(-0.0),
                                     PlistValue::fromReal(1e300), PlistValue::fromReal(5e-324),
                                     PlistValue::fromReal(1e17), PlistValue::fromReal(nan),
                                     PlistValue::fromReal(infinity), PlistValue::fromReal(-infinity)})},
        {"dates",
         PlistValue::array({PlistValue::fromDate(utc(978307200000)), PlistValue::fromDate(utc(978307200000 - 500)),
                            PlistValue::fromDate(utc(978307200000 - 1500)),
                            PlistValue::fromDate(utc(978307200000 + 1999)), PlistValue::fromDate(utc(0))})},
        {"Booleans", PlistValue::array({PlistValue::fromBoolean(true), PlistValue::fromBoolean(false)})},
        {"empty data", PlistValue::fromData(QByteArray())},
        {"empty containers", PlistValue::array({PlistValue::array(), PlistValue::dictionary()})},
        {"keys in several spellings", spellings},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.toXml().toStdString(), libplistXml(c.value).toStdString());
    }
}

// Data lines narrow with each level down to eight and stay so below it.
TEST(PlistXmlWriter, DataLinesNarrowWithTheDepthAsLibplistDoes)
{
    QByteArray bytes;
    for (int i = 0; i < 200; ++i)
        bytes.append(char(i * 7));
    for (int depth = 0; depth <= 11; ++depth) {
        for (const qsizetype size : {qsizetype(1), qsizetype(57), qsizetype(58), qsizetype(200)}) {
            SCOPED_TRACE(testing::Message() << "depth " << depth << ", " << size << " bytes");
            const PlistValue value = nested(PlistValue::fromData(bytes.left(size)), depth);
            EXPECT_EQ(value.toXml().toStdString(), libplistXml(value).toStdString());
        }
    }
}

TEST(PlistXmlWriter, RandomValuesAreWrittenAsLibplistWritesThem)
{
    QRandomGenerator random(20261216);
    for (int i = 0; i < 500; ++i) {
        const PlistValue value = randomValue(random, 0);
        ASSERT_EQ(value.toXml().toStdString(), libplistXml(value).toStdString()) << "value " << i;
    }
}

namespace {

const char Prolog[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                      "<plist version=\"1.0\">\n";

QByteArray plist(const QByteArray &body)
{
    return Prolog + body + "\n</plist>\n";
}

// A value of any kind libplist reads from the text, as the value layer holds
// it: libplist's reading written out by libplist, the layer reading that.
PlistValue libplistRewritten(const QByteArray &xml)
{
    return PlistValue::parse(LibplistReference::rewritten(xml));
}

} // namespace

// Texts of the plain form in the ways other writers and hand edits give
// them: each is read straight into a value, the very value libplist reads.
TEST(PlainPlistReader, ReadsThePlainFormAsLibplistDoes)
{
    const struct
    {
        const char *name;
        QByteArray xml;
    } cases[] = {
        {"a record", plist("<dict>\n\t<key>name</key>\n\t<array>\n\t\t<string>ann</string>\n\t</array>\n"
                           "\t<key>afp_name</key>\n\t<array>\n\t\t<string>Projects</string>\n\t</array>\n"
                           "\t<key>AFP_NAME</key>\n\t<array>\n\t\t<string>Other</string>\n\t</array>\n</dict>")},
        {"no declaration, CR LF between tags",
         "<plist version=\"1.0\">\r\n<dict>\r\n\t<key>a</key>\r\n\t<array/>\r\n</dict>\r\n</plist>\r\n"},
        {"bare plist element", "<plist><string>x</string></plist>"},
        {"the older document type",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\"><array/></plist>"},
        {"entities and references",
         plist("<string>&lt;&gt;&amp;&quot;&apos;&#65;&#x42;&#0067;&#x1F600;&#13;&#10;&#9;</string>")},
        {"raw line ends and spaces kept", plist("<array><string> a\rb\r\nc\n </string><string>\t</string></array>")},
        {"empty elements", plist("<dict><key></key><string/><key>e</key><string></string><key>d</key><dict/>"
                                 "<key>l</key><array/></dict>")},
        {"references in keys", plist("<dict><key>a&amp;b&#13;</key><string>v</string></dict>")},
        {"raw > and quotes", plist("<string>a]]>b\"c'</string>")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PlistValue value = PlainPlistReader::read(c.xml);
        ASSERT_FALSE(value.isNil());
        EXPECT_EQ(LibplistReference::notation(value).toStdString(), LibplistReference::reading(c.xml).toStdString());
        EXPECT_EQ(PlistValue::parse(c.xml), value);
    }
}

// Everything else is left to libplist, which reads it as before.
TEST(PlainPlistReader, LeavesEveryOtherFormToLibplist)
{
    const QByteArray cases[] = {
        plist("<integer>5</integer>"),
        plist("<array><string>a</string><true/></array>"),
        plist("<dict><key>d</key><data>AAE=</data></dict>"),
        plist("<array><!-- note --><string>a</string></array>"),
        plist("<string><![CDATA[a<b]]></string>"),
        plist("<dict><key/><string>v</string></dict>"),
        plist("<dict><key>k</key></dict>"),
        plist("<string>&nbsp;</string>"),
        plist("<string>a & b</string>"),
        plist("<string>&#0;</string>"),
        plist("<string>&#xD800;</string>"),
        plist("<string>&#X41;</string>"),
        plist("<string>&#+65;</string>"),
        plist(QByteArray("<string>a\0b</string>", 21)),
        plist("<string >x</string>"),
        "<plist><array><string>a</string></array><string>b</string></plist>",
        "<plist><string>x</string></plist> trailing",
        "<!DOCTYPE plist [<!ENTITY e \"x\">]><plist><string>&e;</string></plist>",
        "<!DOCTYPE plist PUBLIC \"-//Other//DTD\" \"x.dtd\"><plist><string>x</string></plist>",
        "<?xml version=\"1.1\"?><plist><string>x</string></plist>",
        "<plist version=\"2.0\"><string>x</string></plist>",
        PlistValue::array({PlistValue::fromString(QStringLiteral("a"))}).toBinary(),
    };
    for (const QByteArray &xml : cases) {
        SCOPED_TRACE(xml.toStdString());
        EXPECT_TRUE(PlainPlistReader::read(xml).isNil());
        const PlistValue value = PlistValue::parse(xml);
        if (!value.isNil()) {
            EXPECT_EQ(value, libplistRewritten(xml));
        }
    }
}

namespace {

// The bytes of a literal, NULs included.
template <qsizetype N> QByteArray withNuls(const char (&literal)[N])
{
    return QByteArray(literal, N - 1);
}

} // namespace

// Shapes the plain reader would read otherwise than libplist: bytes that are
// no UTF-8 in a key or text, first or inside (libplist keeps them as they
// are, and the layer reads each as U+FFFD), keys alike once read so, a key
// given twice, also in two spellings (libplist compares keys by their bytes
// once references are decoded and keeps the later value in the first
// place), a raw NUL (libplist cuts a key there and doubles the NUL in a
// text). The plain reader leaves each to libplist, and the layer reads what
// libplist reads, or refuses what it cannot hold: keys alike once read, a
// text holding a NUL.
TEST(PlainPlistReader, LeavesWhatLibplistReadsApartToIt)
{
    const struct
    {
        const char *name;
        QByteArray body;
        QByteArray libplist;
    } cases[] = {
        {"no UTF-8 first in a key", "<dict><key>\xFFkey</key><string>x</string></dict>", "{\"\xEF\xBF\xBDkey\":\"x\"}"},
        {"no UTF-8 inside a key", "<dict><key>afp\xC3_name</key><string>x</string></dict>",
         "{\"afp\xEF\xBF\xBD_name\":\"x\"}"},
        {"a surrogate encoded in a key", "<dict><key>afp\xED\xA0\x80</key><string>x</string></dict>",
         "{\"afp\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\":\"x\"}"},
        {"no UTF-8 first in a text", "<string>\xFEProjects</string>", "\"\xEF\xBF\xBDProjects\""},
        {"no UTF-8 inside a text", "<string>In\xE2\x82side</string>", "\"In\xEF\xBF\xBD\xEF\xBF\xBDside\""},
        {"keys alike once read", "<dict><key>a\xB3</key><string>1</string><key>a\xB7</key><string>2</string></dict>",
         "{\"a\xEF\xBF\xBD\":\"1\",\"a\xEF\xBF\xBD\":\"2\"}"},
        {"a key given twice",
         "<dict><key>a</key><string>1</string><key>b</key><string>2</string><key>a</key><string>3</string></dict>",
         "{\"a\":\"3\",\"b\":\"2\"}"},
        {"a key given in two spellings",
         "<dict><key>aA</key><string>1</string><key>a&#65;</key><string>2</string></dict>", "{\"aA\":\"2\"}"},
        {"a raw NUL in a text", withNuls("<array><string>x\0y</string></array>"), withNuls("[\"x\0\0\"]")},
        {"a raw NUL in a key", withNuls("<dict><key>a\0b</key><string>x</string></dict>"), "{\"a\":\"x\"}"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray xml = plist(c.body);
        EXPECT_EQ(LibplistReference::reading(xml).toStdString(), c.libplist.toStdString());
        EXPECT_TRUE(PlainPlistReader::read(xml).isNil());
        EXPECT_EQ(LibplistReference::notation(PlistValue::parse(xml)).toStdString(),
                  LibplistReference::layerReading(xml).toStdString());
    }
}

TEST(PlainPlistReader, ReadsBackEveryPlainValueWritten)
{
    QRandomGenerator random(16122026);
    for (int i = 0; i < 500; ++i) {
        const PlistValue value = randomValue(random, 0, Kinds::Plain);
        ASSERT_EQ(PlainPlistReader::read(value.toXml()), value) << "value " << i;
    }
}

// Each way of spelling a character, first in a key or text and inside one,
// reads as libplist reads it, whichever reader takes the text; written back
// in either form it stays. What libplist refuses is refused whole.
TEST(PlistValue, ReadsEveryCharacterAsLibplistReadsIt)
{
    CharacterSpellings::forEach([](const CharacterSpellings::Placed &placed) {
        const QByteArray xml =
            plist("<dict><key>afp_name</key><string>Projects</string><key>" + placed.xml("afp", "_name") +
                  "</key><string>" + placed.xml("Zero", "width") + "</string></dict>");
        const PlistValue value = PlistValue::parse(xml);
        EXPECT_EQ(LibplistReference::notation(value).toStdString(), LibplistReference::layerReading(xml).toStdString());
        if (!placed.readable()) {
            EXPECT_TRUE(value.isNil());
            return;
        }
        ASSERT_EQ(value.keys(), QStringList({QStringLiteral("afp_name"), placed.text("afp", "_name")}));
        EXPECT_EQ(value.value(QStringLiteral("afp_name")).string(), QStringLiteral("Projects"));
        EXPECT_EQ(value.value(value.keys().at(1)).string(), placed.text("Zero", "width"));
        EXPECT_EQ(PlistValue::parse(value.toXml()), value);
        EXPECT_EQ(PlistValue::parse(value.toBinary()), value);
    });
}

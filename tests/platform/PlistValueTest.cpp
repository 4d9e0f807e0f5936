/*
 * Checks PlistValue: every kind survives a trip through the XML and binary forms, and a dictionary
 * keeps its key order when edited. Input it cannot read gives a nil value and a message, and that
 * includes the bad shapes from HostilePlists. Nesting deeper than PlistShape::MaxDepth is refused,
 * and values holding a NUL or a nil item are refused when written. A dictionary's keys are
 * compared both through equality and as an ordered key list, so dictionary order is asserted on
 * its own.
 */
#include "platform/core/PlistValue.h"
#include "platform/core/PlistShape.h"
#include "tests/support/HostilePlists.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// Builds a value holding every kind: text with markup characters and non-ASCII letters, a boolean,
// a date, data bytes including 0xff, and an empty array. It also holds a nested dictionary whose
// keys are inserted in reverse alphabetical order, so a writer or reader that sorted them would
// fail the order check.
PlistValue sample()
{
    PlistValue nested = PlistValue::dictionary();
    nested.insert(QStringLiteral("zeta"), PlistValue::fromInteger(-7));
    nested.insert(QStringLiteral("alpha"), PlistValue::fromReal(2.5));
    PlistValue dict = PlistValue::dictionary();
    dict.insert(QStringLiteral("name"), PlistValue::fromString(QStringLiteral("Grüße <&> \"x\"")));
    dict.insert(QStringLiteral("on"), PlistValue::fromBoolean(true));
    dict.insert(QStringLiteral("when"),
                PlistValue::fromDate(QDateTime(QDate(2013, 5, 1), QTime(12, 0, 0), QTimeZone::utc())));
    // The length 3 is passed so the bytes are taken as given, not as a NUL-terminated string.
    dict.insert(QStringLiteral("bytes"), PlistValue::fromData(QByteArray("\x0a\xff\x03", 3)));
    dict.insert(QStringLiteral("list"), PlistValue::array({PlistValue::fromString(QStringLiteral("a")), nested}));
    dict.insert(QStringLiteral("empty"), PlistValue::array());
    return dict;
}

} // namespace

TEST(PlistValue, RoundTripsEveryKindInXmlAndBinary)
{
    const PlistValue original = sample();
    // Both encodings go through the same parse call, so parse must tell the two forms apart by
    // itself.
    for (const QByteArray &bytes : {original.toXml(), original.toBinary()}) {
        QString error;
        const PlistValue back = PlistValue::parse(bytes, &error);
        ASSERT_FALSE(back.isNil()) << error.toStdString();
        EXPECT_EQ(back, original);
        EXPECT_EQ(back.keys(), original.keys()) << "dictionary order is kept";
        EXPECT_EQ(back.value(QStringLiteral("list")).at(1).value(QStringLiteral("zeta")).integer(), -7);
    }
}

TEST(PlistValue, BadInputGivesNilWithAMessage)
{
    // The inputs are empty bytes, whitespace only, an unclosed dictionary, the binary header
    // followed by junk, and plain prose; each must give nil together with a message that is not
    // empty.
    for (const QByteArray &bytes : {QByteArray(), QByteArray("   \n"), QByteArray("<plist><dict><key>a</key>"),
                                    QByteArray("bplist00garbage"), QByteArray("not a plist at all")}) {
        QString error;
        EXPECT_TRUE(PlistValue::parse(bytes, &error).isNil()) << bytes.constData();
        EXPECT_FALSE(error.isEmpty());
    }
    QString error;
    EXPECT_TRUE(PlistValue::readFile(QStringLiteral("/nonexistent/file.plist"), &error).isNil());
    EXPECT_TRUE(error.contains(QStringLiteral("/nonexistent/file.plist")));
}

TEST(PlistValue, DictionaryEditsKeepOrderAndReplaceInPlace)
{
    PlistValue dict = PlistValue::dictionary();
    for (const char *key : {"b", "a", "c"})
        dict.insert(QString::fromLatin1(key), PlistValue::fromInteger(1));
    // Replacing "a" keeps its place, and removing "b" then shifts it: b,a,c becomes a,c.
    dict.insert(QStringLiteral("a"), PlistValue::fromInteger(2));
    dict.remove(QStringLiteral("b"));
    EXPECT_EQ(dict.keys(), QStringList({QStringLiteral("a"), QStringLiteral("c")}));
    EXPECT_EQ(dict.value(QStringLiteral("a")).integer(), 2);
    EXPECT_TRUE(dict.value(QStringLiteral("missing")).isNil());
    EXPECT_FALSE(dict.contains(QStringLiteral("A"))) << "keys match exactly";
    // The keys after a removed one are found at their new places.
    dict.insert(QStringLiteral("c"), PlistValue::fromInteger(3));
    // Here "c" has moved from index 2 to 1 and is still replaced in place, while the new "b" is
    // appended, giving a,c,b.
    dict.insert(QStringLiteral("b"), PlistValue::fromInteger(4));
    EXPECT_EQ(dict.keys(), QStringList({QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("b")}));
    EXPECT_EQ(dict.value(QStringLiteral("c")).integer(), 3);
    EXPECT_EQ(dict.value(QStringLiteral("b")).integer(), 4);
}

TEST(PlistValue, HostileShapesAreNoPropertyListsAndNeverCrash)
{
    // Every hostile shape must be refused with the same message prefix, so each is rejected as not
    // a property list and none escapes with another error.
    for (const HostilePlists::Shape &shape : HostilePlists::shapes()) {
        QString error;
        EXPECT_TRUE(PlistValue::parse(shape.bytes, &error).isNil()) << shape.name;
        EXPECT_TRUE(error.startsWith(QStringLiteral("The data is not a property list: "))) << error.toStdString();
    }
}

TEST(PlistValue, NestingUpToTheBoundIsRead)
{
    for (const QByteArray &bytes :
         {HostilePlists::nestedXml(PlistShape::MaxDepth + 1), HostilePlists::nestedBinary(PlistShape::MaxDepth + 1)}) {
        QString error;
        PlistValue value = PlistValue::parse(bytes, &error);
        ASSERT_EQ(value.kind(), PlistValue::Kind::Array) << error.toStdString();
        // The depth starts at 1 for the outer array and gains one for each step into a single
        // element. It stops at the innermost array, whose count is not 1, so it counts the arrays
        // read.
        int depth = 1;
        for (; value.count() == 1; value = value.at(0))
            ++depth;
        EXPECT_EQ(depth, PlistShape::MaxDepth + 1);
    }
    // One array more than the accepted nesting must give nil in both forms.
    for (const QByteArray &bytes :
         {HostilePlists::nestedXml(PlistShape::MaxDepth + 2), HostilePlists::nestedBinary(PlistShape::MaxDepth + 2)})
        EXPECT_TRUE(PlistValue::parse(bytes).isNil());
}

// The nesting is counted as libplist's reader takes the tags, whatever
// stands between them: up to the bound every form is read, one level more
// is refused before libplist sees it.
TEST(PlistValue, NestingIsCountedAsTheReaderTakesTheTags)
{
    for (const HostilePlists::ArrayTags &tags : HostilePlists::arrayTags()) {
        SCOPED_TRACE(tags.name);
        QString error;
        // Each spelling of the array tags from arrayTags must still be read at the accepted depth.
        PlistValue value = PlistValue::parse(HostilePlists::nestedXml(tags, PlistShape::MaxDepth + 1), &error);
        ASSERT_EQ(value.kind(), PlistValue::Kind::Array) << error.toStdString();
        int depth = 1;
        for (; value.count() == 1; value = value.at(0))
            ++depth;
        EXPECT_EQ(depth, PlistShape::MaxDepth + 1);
        // PlistShape::check is called directly, and its message states the bound using
        // PlistShape::MaxDepth.
        EXPECT_FALSE(PlistShape::check(HostilePlists::nestedXml(tags, PlistShape::MaxDepth + 2), &error));
        EXPECT_EQ(error, QStringLiteral("it is nested more than %1 levels deep").arg(PlistShape::MaxDepth));
    }
}

TEST(PlistValue, ValuesLibplistCannotHoldAreNotWritten)
{
    PlistValue nulText = PlistValue::dictionary();
    // Building the text from UTF-8 with the length 8 keeps the NUL inside it; the key on the next
    // value is made the same way with the length 5.
    nulText.insert(QStringLiteral("name"), PlistValue::fromString(QString::fromUtf8("staff\0.x", 8)));
    PlistValue nulKey = PlistValue::dictionary();
    nulKey.insert(QString::fromUtf8("na\0me", 5), PlistValue::fromString(QStringLiteral("staff")));
    // A default-constructed value stands as a nil element inside an array.
    const PlistValue nilItem = PlistValue::array({PlistValue::fromString(QStringLiteral("a")), PlistValue()});
    for (const PlistValue &value : {nulText, nulKey, nilItem}) {
        QString error;
        EXPECT_TRUE(value.toXml(&error).isEmpty());
        // Only toXml takes an error argument here; the binary writer is checked just for giving
        // empty bytes.
        EXPECT_TRUE(value.toBinary().isEmpty());
        EXPECT_TRUE(error.startsWith(QStringLiteral("The value cannot be written as a property list")))
            << error.toStdString();
    }
}

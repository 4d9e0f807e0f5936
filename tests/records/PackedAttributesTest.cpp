// Loaded records keep their attributes packed; what comes back out must be
// exactly what went in, whatever the texts hold.
#include "records/PackedAttributes.h"

#include <gtest/gtest.h>

namespace {

using Attributes = QList<PackedAttributes::Attribute>;

// Builds a loaded object the way a load does: beginLoaded, one append per attribute in order, then
// squeeze. The "nothing" case shows beginLoaded alone is enough for isLoaded to be true.
PackedAttributes packed(const Attributes &attributes)
{
    PackedAttributes result;
    result.beginLoaded(0);
    for (const auto &[name, texts] : attributes)
        result.append(name, texts);
    result.squeeze();
    return result;
}

} // namespace

TEST(PackedAttributes, GivesBackExactlyWhatWasAppended)
{
    const QString long70k(70000, QLatin1Char('x')); // a length past 16 bits
    const struct
    {
        const char *what;
        Attributes attributes;
    } cases[] = {
        {"nothing", {}},
        {"a name without texts", {{QStringLiteral("a"), {}}}},
        {"empty texts and names", {{QString(), {QString(), QString()}}, {QStringLiteral("b"), {QString()}}}},
        {"several attributes, one name twice",
         {{QStringLiteral("RecordName"), {QStringLiteral("tom"), QStringLiteral("thomas")}},
          {QStringLiteral("UniqueID"), {QStringLiteral("501")}},
          {QStringLiteral("RecordName"), {QStringLiteral("again")}}}},
        {"characters of every kind",
         {{QStringLiteral("k\u0000\uFFFF"), {QStringLiteral("Ünïcödé € \U0001F600"), QStringLiteral("\n\t\r")}}}},
        {"a text of 70,000 characters", {{QStringLiteral("long"), {long70k, QStringLiteral("after")}}}},
    };
    // Every case must come back unchanged: order, a repeated name, null strings, embedded NUL,
    // surrogate pairs and lengths past 16 bits.
    for (const auto &c : cases) {
        const PackedAttributes attributes = packed(c.attributes);
        EXPECT_EQ(attributes.unpacked(), c.attributes) << c.what;
        EXPECT_TRUE(attributes.isLoaded()) << c.what;
        EXPECT_EQ(attributes.isEmpty(), c.attributes.isEmpty()) << c.what;
    }
}

TEST(PackedAttributes, ALoadedRecordWithoutAttributesIsNoRecordNotLoaded)
{
    EXPECT_FALSE(PackedAttributes().isLoaded());
    // A default object is not loaded, so it is unequal even to a loaded object that holds nothing.
    EXPECT_FALSE(PackedAttributes() == packed({}));
    // Equality compares contents: the same name and text are equal, and a different text makes the
    // objects unequal.
    EXPECT_TRUE(packed({{QStringLiteral("a"), {QStringLiteral("1")}}}) ==
                packed({{QStringLiteral("a"), {QStringLiteral("1")}}}));
    EXPECT_FALSE(packed({{QStringLiteral("a"), {QStringLiteral("1")}}}) ==
                 packed({{QStringLiteral("a"), {QStringLiteral("2")}}}));
}

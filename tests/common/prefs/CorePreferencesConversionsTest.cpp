/*
 * Checks the two-way conversion between program values and property-list values. ValueAsCFQVR
 * turns a QVariant into a PlistValue, and ValueAsFwkQVR turns it back. FwkDictToNativeStr renders
 * a map as text that PlistValue::parse reads. The tests pin which QVariant types have a
 * property-list form, and show that types without one are dropped from maps and lists rather than
 * failing the whole conversion. They also pin which types come back, and that a nil value is
 * logged as unhandled.
 */
#include "common/prefs/CorePreferencesConversions.h"

#include "tests/support/Recorders.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace CorePreferences;

namespace {

TEST(CorePreferencesConversions, ScalarsKeepTheirKinds)
{
    // Each row gives an input, the kind the converted value must have, and the QVariant expected
    // back, which may differ in type from the input.
    struct Case
    {
        QVariant value;
        PlistValue::Kind kind;
        QVariant back;
    };
    // The float 2.5f comes back as the double 2.5, so that row expects a double; the qint32 comes
    // back as the same int.
    const Case cases[] = {
        {true, PlistValue::Kind::Boolean, true},
        {qint32(-7), PlistValue::Kind::Integer, qint32(-7)},
        {700.0, PlistValue::Kind::Real, 700.0},
        {2.5f, PlistValue::Kind::Real, 2.5},
        {QStringLiteral("text"), PlistValue::Kind::String, QStringLiteral("text")},
        {QByteArray("\x00\x01", 2), PlistValue::Kind::Data, QByteArray("\x00\x01", 2)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.typeName());
        const PlistValue converted = ValueAsCFQVR(c.value);
        EXPECT_EQ(converted.kind(), c.kind);
        const QVariant back = ValueAsFwkQVR(converted);
        // Comparing type ids as well as values catches a result that has the right value but the
        // wrong type, such as an int that came back as a double.
        EXPECT_EQ(back.typeId(), c.back.typeId());
        EXPECT_EQ(back, c.back);
    }
}

TEST(CorePreferencesConversions, ValuesWithoutAPropertyListFormAreLeftOut)
{
    // A null QVariant, a date-time and a 64-bit integer all give nil, so on this path only the
    // 32-bit integer from the table above is accepted.
    for (const QVariant &value : {QVariant(), QVariant(QDateTime::currentDateTime()), QVariant(qint64(5))})
        EXPECT_TRUE(ValueAsCFQVR(value).isNil()) << value.typeName();

    const QVariantMap mixed{{QStringLiteral("when"), QDateTime::currentDateTime()},
                            {QStringLiteral("name"), QStringLiteral("kept")}};
    // Only the date-time entry is dropped and the string entry survives, so one unconvertible
    // member does not empty the map.
    const PlistValue dictionary = ValueAsCFQVR(mixed);
    EXPECT_EQ(dictionary.keys(), QStringList{QStringLiteral("name")});

    const QVariantList list{1, QDateTime::currentDateTime(), QStringLiteral("x")};
    // In a list the date-time is dropped too, and the remaining items close up in order: three
    // items become the two-element array 1, "x".
    EXPECT_EQ(ValueAsCFQVR(list), PlistValue::array({PlistValue::fromInteger(1), PlistValue::fromString("x")}));
}

TEST(CorePreferencesConversions, AWindowStateRoundTrips)
{
    const QVariantMap state{{QStringLiteral("Width"), QStringLiteral("700")},
                            {QStringLiteral("Top"), QStringLiteral("-1300")},
                            {QStringLiteral("ToolbarViewSize"), qint32(1)},
                            {QStringLiteral("ToolbarVisible"), true},
                            {QStringLiteral("Nested"), QVariantList{QStringLiteral("a"), QVariantMap()}}};
    // Numbers held as strings, such as "700" and "-1300", stay strings, and the nested list
    // holding an empty map survives both directions.
    EXPECT_EQ(ValueAsFwkQVR(ValueAsCFQVR(state)), QVariant(state));
    EXPECT_EQ(ValueAsFwkQVR(ValueAsCFQVR(QVariantMap())), QVariant(QVariantMap()));
    // An empty map converts to an empty dictionary, not nil, so an empty state is still stored.
    EXPECT_EQ(ValueAsCFQVR(QVariantMap()), PlistValue::dictionary());

    // The text form of the map must parse to the same value that the direct conversion gives.
    const PlistValue parsed = PlistValue::parse(FwkDictToNativeStr(state).toUtf8());
    EXPECT_EQ(parsed, ValueAsCFQVR(state));
}

TEST(CorePreferencesConversions, NumbersAndDatesComeBackAsTheProgramsTypes)
{
    EXPECT_EQ(ValueAsFwkQVR(PlistValue::fromReal(2.5)), QVariant(2.5));
    EXPECT_EQ(ValueAsFwkQVR(PlistValue::fromInteger(5)).typeId(), QMetaType::Int);
    const QDateTime moment(QDate(2013, 5, 1), QTime(12, 0), Qt::UTC);
    EXPECT_EQ(ValueAsFwkQVR(PlistValue::fromDate(moment)).typeId(), QMetaType::QDateTime);
}

TEST(CorePreferencesConversions, AnUnhandledValueIsLogged)
{
    Recorders recorders;
    // A nil value has no QVariant form: the result is invalid, and exactly one log line names the
    // failed conversion.
    EXPECT_FALSE(ValueAsFwkQVR(PlistValue()).isValid());
    ASSERT_EQ(recorders.log.size(), 1);
    EXPECT_TRUE(recorders.log.first().startsWith(QStringLiteral("Unhandled FwkDictFromCFDict() of type: ")));
}

} // namespace

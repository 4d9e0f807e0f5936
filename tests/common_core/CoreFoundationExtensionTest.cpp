/*
 * Tests the conversion of a single property-list value into a boolean, a double, a string or a
 * date, across every value kind. Each converter takes the value, a name used in messages and a
 * flag that asks for messages. When the flag is set and the kind cannot be converted, it shows a
 * message with the name, the type and up to 512 characters of XML. Dates are checked under several
 * process time zones. Values are also read back after a trip through the XML and binary file
 * forms.
 */
#include "common/core/CoreFoundationExtension.h"
#include "tests/support/Recorders.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <ctime>

using namespace CoreFoundationExtension;

namespace {

// Runs with the process's time zone set to zone, then puts the old one back.
class TimeZoneScope
{
public:
    // Both the old value and whether TZ was set are kept, so the destructor can unset TZ rather
    // than set it to an empty string.
    explicit TimeZoneScope(const char *zone) : m_old(qgetenv("TZ")), m_hadOld(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        // tzset makes the C library apply the new TZ; without it, local-time conversions could
        // keep using the old zone.
        tzset();
    }
    ~TimeZoneScope()
    {
        if (m_hadOld)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_old;
    bool m_hadOld;
};

PlistValue text(const char *s)
{
    return PlistValue::fromString(QString::fromUtf8(s));
}

PlistValue gmtDate(int year, int month, int day, int hour, int minute, int second, int ms = 0)
{
    // The date is built in UTC, so its GMT fields are exactly the arguments given.
    return PlistValue::fromDate(QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), QTimeZone::utc()));
}

// An array holding a string and a one-key dictionary, used as a container value in the cases
// below.
PlistValue nestedArray()
{
    PlistValue inner = PlistValue::dictionary();
    inner.insert(QStringLiteral("k"), PlistValue::fromInteger(1));
    return PlistValue::array({text("a"), inner});
}

} // namespace

TEST(CoreFoundationExtension, ToBoolean)
{
    // In these cases only "NO", "Off", "0", "0.0" and the empty string read false, and any other
    // text reads true. Numbers are true when nonzero, while dates, data and containers read false.
    const struct
    {
        PlistValue value;
        bool result;
    } cases[] = {
        {text("NO"), false},
        {text("Off"), false},
        {text("0"), false},
        {text("0.0"), false},
        {text(""), false},
        {text("yes"), true},
        {text("1"), true},
        {text("abc"), true},
        {PlistValue::fromInteger(0), false},
        {PlistValue::fromInteger(-1), true},
        {PlistValue::fromReal(0.0), false},
        {PlistValue::fromReal(0.5), true},
        {PlistValue::fromBoolean(true), true},
        {PlistValue::fromBoolean(false), false},
        {gmtDate(2013, 5, 1, 12, 0, 0), false},
        {PlistValue::fromData("\x01"), false},
        {nestedArray(), false},
        {PlistValue::dictionary(), false},
    };
    // The value's XML labels any failing case.
    for (const auto &c : cases)
        EXPECT_EQ(ToBooleanQVR(c.value, QString(), false), c.result) << c.value.toXml().constData();
}

TEST(CoreFoundationExtension, ToDouble)
{
    // A string gives its leading number, so "12 apples" gives 12 and "apples" gives 0. The integer
    // 5000000000, which is beyond 32 bits, keeps its full value.
    const struct
    {
        PlistValue value;
        double result;
    } cases[] = {
        {text("3.5"), 3.5},
        {text("12 apples"), 12},
        {text("apples"), 0},
        {PlistValue::fromInteger(-7), -7},
        {PlistValue::fromInteger(5000000000), 5e9},
        {PlistValue::fromReal(2.25), 2.25},
        {PlistValue::fromBoolean(true), 1},
        {PlistValue::fromBoolean(false), 0},
        {nestedArray(), 0},
        {gmtDate(2013, 5, 1, 12, 0, 0), 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ToDoubleQVR(c.value, QString(), false), c.result) << c.value.toXml().constData();
}

TEST(CoreFoundationExtension, ToStringOfEveryKind)
{
    // Reals print with at most two decimals and no trailing zeros, so 3.14159 gives "3.14" and 2.0
    // gives "2". Data prints as upper-case hex bytes separated by spaces, and dates print in GMT.
    const struct
    {
        PlistValue value;
        const char *result;
    } cases[] = {
        {text("Grüße"), "Grüße"},
        {PlistValue::fromInteger(42), "42"},
        {PlistValue::fromInteger(-7), "-7"},
        {PlistValue::fromReal(2.0), "2"},
        {PlistValue::fromReal(2.5), "2.5"},
        {PlistValue::fromReal(3.14159), "3.14"},
        {PlistValue::fromReal(-0.5), "-0.5"},
        {PlistValue::fromBoolean(true), "Yes"},
        {PlistValue::fromBoolean(false), "No"},
        {PlistValue::fromData(QByteArray("\x0a\xff\x03", 3)), "0A FF 03"},
        {PlistValue::fromData(QByteArray("\0", 1)), "00"},
        {PlistValue::fromData(QByteArray()), ""},
        {gmtDate(2013, 5, 1, 12, 0, 0), "2013-05-01 12:00:00"},
        {nestedArray(), ""},
        {PlistValue::dictionary(), ""},
        {PlistValue(), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ToStringQVR(c.value, QString(), false, false), QString::fromUtf8(c.result))
            << c.value.toXml().constData();
    // The last argument asks for a type placeholder for containers instead of an empty string.
    EXPECT_EQ(ToStringQVR(nestedArray(), QString(), false, true), QStringLiteral("[CFArray]"));
    EXPECT_EQ(ToStringQVR(PlistValue::dictionary(), QString(), false, true), QStringLiteral("[CFDictionary]"));
}

TEST(CoreFoundationExtension, DatesReadAsTheirGmtTimeInAnyTimeZone)
{
    const PlistValue noon = gmtDate(2013, 5, 1, 12, 0, 0);
    const PlistValue lateSecond = gmtDate(2013, 12, 31, 23, 59, 59, 900);
    const struct
    {
        const char *zone; // POSIX form: no time zone database needed
        // The offset in seconds expected on a January day, for example "IST-5:30" is 5.5 hours, or
        // 19800 seconds.
        int januaryOffset;
    } zones[] = {{"UTC0", 0},
                 {"EST5EDT,M3.2.0,M11.1.0", -5 * 3600},
                 {"IST-5:30", 19800},
                 {"<+14>-14", 14 * 3600},
                 {"CET-1CEST,M3.5.0,M10.5.0/3", 3600}};
    for (const auto &[zone, januaryOffset] : zones) {
        TimeZoneScope scope(zone);
        // The ASSERT stops the loop if the zone was not applied, so the later checks never run
        // under the wrong zone.
        ASSERT_EQ(QDateTime(QDate(2013, 1, 15), QTime(12, 0)).offsetFromUtc(), januaryOffset) << zone;
        EXPECT_EQ(ToStringQVR(noon, QString(), false, false), QStringLiteral("2013-05-01 12:00:00")) << zone;
        // The result keeps the GMT fields 23:59:59 but carries the local offset, so the same
        // fields are read in every zone.
        const QDateTime date = ToFwkDateQVR(lateSecond);
        EXPECT_EQ(date.date(), QDate(2013, 12, 31)) << zone;
        EXPECT_EQ(date.time(), QTime(23, 59, 59)) << zone << ": the fraction of the second is dropped";
        EXPECT_EQ(date.offsetFromUtc(), QDateTime::currentDateTime().offsetFromUtc()) << zone;
    }
    EXPECT_FALSE(ToFwkDateQVR(PlistValue()).isValid());
    // A string is never read as a date, even when it looks like one.
    EXPECT_FALSE(ToFwkDateQVR(text("2013-05-01")).isValid());
}

TEST(CoreFoundationExtension, ValuesReadBackFromEitherFileForm)
{
    PlistValue dict = PlistValue::dictionary();
    dict.insert(QStringLiteral("when"), gmtDate(2013, 5, 1, 12, 0, 0));
    dict.insert(QStringLiteral("bytes"), PlistValue::fromData(QByteArray("\xde\xad", 2)));
    dict.insert(QStringLiteral("nested"), nestedArray());
    // The same dictionary is written in XML and in binary form, and each must parse back to values
    // that the converters read the same way.
    for (const QByteArray &bytes : {dict.toXml(), dict.toBinary()}) {
        const PlistValue back = PlistValue::parse(bytes);
        EXPECT_EQ(ToStringQVR(back.value(QStringLiteral("when")), QString(), false, false),
                  QStringLiteral("2013-05-01 12:00:00"));
        EXPECT_EQ(ToStringQVR(back.value(QStringLiteral("bytes")), QString(), false, false), QStringLiteral("DE AD"));
        EXPECT_EQ(ToStringQVR(back.value(QStringLiteral("nested")).at(0), QString(), false, false),
                  QStringLiteral("a"));
        EXPECT_EQ(ToDoubleQVR(back.value(QStringLiteral("nested")).at(1).value(QStringLiteral("k")), QString(), false),
                  1.0);
    }
    // A corrupt or empty file gives nil, which converts to the neutral results.
    for (const QByteArray &bytes : {QByteArray(), QByteArray("<plist><dict><key>a"), QByteArray("bplist00\x01")}) {
        const PlistValue value = PlistValue::parse(bytes);
        EXPECT_TRUE(value.isNil());
        EXPECT_EQ(ToStringQVR(value.value(QStringLiteral("a")), QString(), false, false), QString());
        EXPECT_FALSE(ToBooleanQVR(value.value(QStringLiteral("a")), QString(), false));
    }
}

TEST(CoreFoundationExtension, MessagesOnlyWhenAskedAndOnlyForUnconvertibleKinds)
{
    Recorders presenter;
    const PlistValue convertible[] = {text("x"), PlistValue::fromInteger(1), PlistValue::fromReal(1.5),
                                      PlistValue::fromBoolean(true)};
    // Convertible kinds show no message even when messages are asked for. Neither do dates or data
    // with the placeholder flag off, nor an array with messages off.
    for (const PlistValue &value : convertible) {
        ToBooleanQVR(value, QStringLiteral("k"), true);
        ToDoubleQVR(value, QStringLiteral("k"), true);
        ToStringQVR(value, QStringLiteral("k"), true, true);
    }
    ToStringQVR(gmtDate(2013, 5, 1, 12, 0, 0), QStringLiteral("k"), true, false);
    ToStringQVR(PlistValue::fromData("x"), QStringLiteral("k"), true, false);
    ToBooleanQVR(nestedArray(), QStringLiteral("k"), false);
    EXPECT_TRUE(presenter.shown.isEmpty());

    // Each of these five failures, with messages on, shows one message. The headline names the key
    // when one is given and is generic when the key is empty.
    ToBooleanQVR(nestedArray(), QStringLiteral("Guest"), true);
    ToBooleanQVR(PlistValue::dictionary(), QString(), true);
    ToDoubleQVR(nestedArray(), QStringLiteral("Guest"), true);
    ToDoubleQVR(PlistValue::dictionary(), QString(), true);
    ToStringQVR(nestedArray(), QStringLiteral("Guest"), true, false);
    const char *const headlines[] = {
        "Failed to convert the CFObject \"Guest\" into a boolean",
        "CFObjectMBS.ToBooleanQVR() was not able to convert an object to a boolean.",
        "Failed to convert the CFObject \"Guest\" into a double",
        "CFObjectMBS.ToDoubleQVR() was not able to convert an object to a double.",
        "CFObjectMBS.ToStringQVR() was not able to convert an object to a string.",
    };
    ASSERT_EQ(presenter.shown.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(presenter.shown[i].startsWith(QLatin1String(headlines[i]) + QStringLiteral("\n\nType: ")))
            << presenter.shown[i].toStdString();
    // The message body gives the type name, a numeric type id and the XML, with 19 expected for an
    // array and 18 for a dictionary.
    EXPECT_TRUE(presenter.shown[0].contains(QStringLiteral("\n\nType: CFArray\nType ID: 19\nXML: <?xml")));
    EXPECT_TRUE(presenter.shown[1].contains(QStringLiteral("Type: CFDictionary\nType ID: 18\n")));
}

TEST(CoreFoundationExtension, MessageShowsAtMost512CharactersOfXml)
{
    Recorders presenter;
    PlistValue big = PlistValue::array();
    // Two hundred string items make the XML far longer than 512 characters, so the cut shows.
    for (int i = 0; i < 200; ++i)
        big.append(text("filler"));
    ToStringQVR(big, QString(), true, false);
    ASSERT_EQ(presenter.shown.size(), 1);
    // Everything after the XML label must equal the first 512 characters of the value's XML, with
    // nothing appended.
    const QString xml = presenter.shown.first().section(QStringLiteral("\nXML: "), 1);
    EXPECT_EQ(xml, QString::fromUtf8(big.toXml()).left(512));
}

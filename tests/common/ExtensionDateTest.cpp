/*
 * Checks ExtensionDate's conversions between QDateTime values and GMT text stamps, and its
 * locale-dependent display form. The AtGMTPlus2 fixture sets TZ and calls tzset before each test,
 * so dates read back carry a fixed offset of 7200 seconds. Stamps are written in an ISO form with
 * milliseconds ending in Z, or in a compact form without separators, and are read back leniently.
 */
#include "common/ExtensionDate.h"
#include "tests/support/TestPrinters.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <ctime>

namespace {

// Runs the test body on a machine clock two hours east of GMT, without
// daylight saving, and puts the previous zone back afterwards.
class AtGMTPlus2 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fixture saves both the value and whether TZ was set at all, because an unset TZ and
        // an empty one mean different zones to tzset.
        m_oldZone = qgetenv("TZ");
        m_hadZone = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", "XYZ-2");
        tzset();
    }
    void TearDown() override
    {
        if (m_hadZone)
            qputenv("TZ", m_oldZone);
        else
            qunsetenv("TZ");
        tzset();
    }

    static QDateTime at(int y, int mo, int d, int h, int mi, int s, int offsetHours)
    {
        // Builds a fixed-offset time. For example, at(2013, 5, 1, 12, 0, 5, 2) is 10:00:05 UTC.
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::OffsetFromUTC, offsetHours * 3600);
    }

private:
    QByteArray m_oldZone;
    bool m_hadZone = false;
};

TEST_F(AtGMTPlus2, TimeStampsAreWrittenInGMT)
{
    EXPECT_EQ(ExtensionDate::GMTTimeStampQVR(at(2013, 5, 1, 12, 0, 5, 2)), QStringLiteral("2013-05-01T10:00:05.000Z"));
    // Years below 1000 are zero-padded to four digits.
    EXPECT_EQ(ExtensionDate::GMTTimeStampQVR(at(999, 3, 4, 5, 6, 7, 0)), QStringLiteral("0999-03-04T05:06:07.000Z"));
    // Crossing midnight and the year backwards.
    EXPECT_EQ(ExtensionDate::GMTTimeStampQVR(at(2014, 1, 1, 1, 30, 0, 2)), QStringLiteral("2013-12-31T23:30:00.000Z"));
    EXPECT_EQ(ExtensionDate::ToISO8601QVR(at(2013, 5, 1, 12, 0, 5, 2)), QStringLiteral("20130501T100005Z"));
}

TEST_F(AtGMTPlus2, TimeStampsAreReadBackAtTheMachinesOffset)
{
    struct Case
    {
        const char *text;
        QDateTime expected; // null: nil
    };
    // Missing parts count as zero, text after the seconds is ignored, and out-of-range months or
    // days roll over instead of failing. Of these cases, only the empty text gives a null date.
    const Case cases[] = {
        {"2013-05-01T10:00:05.000Z", at(2013, 5, 1, 12, 0, 5, 2)},
        {"2013-05-01", at(2013, 5, 1, 2, 0, 0, 2)},
        {"2013-05-01T10", at(2013, 5, 1, 12, 0, 0, 2)},
        {"2013-05-01T10:00:59.999ZT7", at(2013, 5, 1, 12, 0, 59, 2)},
        {"2013-13-01T00:00:00Z", at(2014, 1, 1, 2, 0, 0, 2)}, // month 13 rolls into the next year
        {"2013-03-00T00:00:00Z", at(2013, 3, 1, 2, 0, 0, 2).addDays(-1)},
        {"", QDateTime()},
        // Malformed texts give what their numbers give: year 0 is 1 BC (Qt's
        // year -1), and month 0 and day 0 roll back into 2 BC.
        {"garbage", at(-2, 11, 30, 2, 0, 0, 2)},
        {"T10:00:05", at(-2, 11, 30, 12, 0, 5, 2)},
        {"0000-05-01T10:00:05.000Z", at(-1, 5, 1, 12, 0, 5, 2)},
    };
    for (const Case &c : cases) {
        const QDateTime read = ExtensionDate::GMTTimeStampToLocalDateQVR(QString::fromLatin1(c.text));
        if (c.expected.isNull()) {
            EXPECT_TRUE(read.isNull()) << c.text;
            continue;
        }
        EXPECT_EQ(read, c.expected) << c.text;
        // Each result is at the machine's offset, not UTC, and keeps the local wall-clock time.
        EXPECT_EQ(read.offsetFromUtc(), 7200) << c.text;
        EXPECT_EQ(read.time(), c.expected.time()) << c.text;
    }
    // A stamp written and read back is the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime back = ExtensionDate::GMTTimeStampToLocalDateQVR(ExtensionDate::GMTTimeStampQVR(now));
    EXPECT_EQ(back.toSecsSinceEpoch(), now.toSecsSinceEpoch());
}

TEST(ExtensionDate, NiceDateFollowsTheLocale)
{
    // The current default locale is saved and put back, because setDefault changes it for the
    // whole process.
    const QLocale old;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QDateTime date(QDate(2013, 5, 1), QTime(14, 0, 5));
    EXPECT_EQ(ExtensionDate::NiceDateQVR(date, true, false), QStringLiteral("Wed, May 1, 2013"));
    // When no time is shown, leaving out the seconds changes nothing.
    EXPECT_EQ(ExtensionDate::NiceDateQVR(date, false, false), ExtensionDate::NiceDateQVR(date, true, false));
    EXPECT_EQ(ExtensionDate::NiceDateQVR(date, true, true), QStringLiteral("Wed, May 1, 2013 2:00 PM"));
    EXPECT_EQ(ExtensionDate::NiceDateQVR(date, false, true), QStringLiteral("Wed, May 1, 2013 2:00:05 PM"));

    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The German result shows that day names, month names, order and the 24-hour clock all come
    // from the locale.
    EXPECT_EQ(ExtensionDate::NiceDateQVR(date, true, true), QStringLiteral("Mi., 1. Mai 2013 14:00"));
    QLocale::setDefault(old);
}

} // namespace

/*
 * Checks the process-wide helpers: how CBool reads texts and numbers as booleans, CompareVersions,
 * random names from the shared MasterRandom generator, ForceQuit's exit, and the OS version tests.
 * Before each case, setSystemVersion writes a SystemVersion.plist under a TempSystem, and the OS
 * tests read it, so each expectation follows only from the version text written. The random test
 * starts and ends with MasterRandom reset, so it neither relies on nor leaves behind a generator.
 */
#include "common/core/GlobalMethods.h"
#include "platform/core/PlistValue.h"
#include "tests/support/TempSystem.h"

#include <QFile>

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace GlobalMethods;

// False only for the empty text, false/no/off in any letter case, and texts or numbers whose value
// is zero such as "-0" or "0.00". A space on either side or a hex prefix makes a text that is not
// read as a number, so it counts as true, like "abc".
TEST(GlobalMethods, BooleanRule)
{
    const struct
    {
        QVariant value;
        bool result;
    } cases[] = {
        {QString(), false},
        {QStringLiteral("false"), false},
        {QStringLiteral("False"), false},
        {QStringLiteral("FALSE"), false},
        {QStringLiteral("no"), false},
        {QStringLiteral("NO"), false},
        {QStringLiteral("off"), false},
        {QStringLiteral("oFF"), false},
        {QStringLiteral("0"), false},
        {QStringLiteral("0.0"), false},
        {QStringLiteral("0.00"), false},
        {QStringLiteral("-0"), false},
        {QStringLiteral("000"), false},
        {0, false},
        {0.0, false},
        {false, false},
        {QStringLiteral("1"), true},
        {QStringLiteral("-1"), true},
        {QStringLiteral("0.5"), true},
        {QStringLiteral("2e3"), true},
        {QStringLiteral("yes"), true},
        {QStringLiteral("true"), true},
        {QStringLiteral("on"), true},
        {QStringLiteral("abc"), true},
        {QStringLiteral(" no"), true},
        {QStringLiteral("false "), true},
        {QStringLiteral(" 0"), true},
        {QStringLiteral("0x0"), true},
        {0.25, true},
        {-3, true},
        {true, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CBool(c.value), c.result) << c.value.toString().toStdString();
}

TEST(GlobalMethods, CompareVersions)
{
    const struct
    {
        const char *first;
        const char *second;
        qint32 result;
    } cases[] = {
        {"2.1.3", "2.1.2", 1}, {"2.1.2", "2.1.3", -1}, {"2.1", "2.1.0", 0}, {"1.2.3.4", "1.2.3.9", 0},
        {"10.10", "10.9", 1},  {"10.9", "10.10", -1},  {"", "0.0.0", 0},    {"", "1", -1},
        {"1..2", "1.0.2", 0},  {"1.x.3", "1.0.3", 0},  {"2", "1.99.99", 1}, {"1.0b2", "1.0", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CompareVersions(QLatin1String(c.first), QLatin1String(c.second)), c.result)
            << c.first << " vs " << c.second;
}

TEST(GlobalMethods, RandomStringsFromTheMasterGenerator)
{
    MasterRandom.reset();
    EXPECT_EQ(CreateRandomString(0), QString());
    EXPECT_EQ(CreateRandomString(-3), QString());
    EXPECT_EQ(CreateRandomString(6).size(), 6) << "the system's generator serves before start-up made one";

    const QRegularExpression alphabet(QStringLiteral("^[a-z0-9]*$"));
    NewMasterRandom();
    ASSERT_TRUE(MasterRandom);
    const QString name = CreateRandomString(6);
    EXPECT_EQ(name.size(), 6);
    EXPECT_TRUE(alphabet.match(name).hasMatch()) << name.toStdString();

    // Every one of the 36 characters turns up, and nothing else does.
    const QString many = CreateRandomString(5000);
    EXPECT_TRUE(alphabet.match(many).hasMatch());
    for (const QChar c : QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789"))
        EXPECT_TRUE(many.contains(c)) << char(c.unicode());

    // Two generators made at start-up do not repeat each other.
    NewMasterRandom();
    EXPECT_NE(CreateRandomString(20), CreateRandomString(20));
    MasterRandom.reset();
}

TEST(GlobalMethods, FontSizeUnchanged)
{
    EXPECT_EQ(Win32FixFontSize(QStringLiteral("Lucida Grande"), 11), 11);
    EXPECT_EQ(Win32FixFontSize(QString(), 13), 13);
}

TEST(GlobalMethodsDeathTest, ForceQuitEndsTheProcess)
{
    // The threadsafe style runs the child by re-executing the test binary instead of forking. The
    // empty pattern accepts any output; only the exit code 0 is required.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ForceQuit(), ::testing::ExitedWithCode(0), "");
}

namespace {

// Writes the system version the OS tests read; an empty text writes a
// SystemVersion.plist without ProductVersion, nullptr removes the file.
void setSystemVersion(const TempSystem &system, const char *version)
{
    // Removing the file first means a nullptr case leaves no file and no earlier case's version
    // lingers.
    const QString file = system.path(QStringLiteral("/System/Library/CoreServices/SystemVersion.plist"));
    QFile::remove(file);
    if (!version)
        return;
    PlistValue info = PlistValue::dictionary();
    info.insert(QStringLiteral("ProductName"), PlistValue::fromString(QStringLiteral("Mac OS X")));
    // An empty text still writes a readable dictionary, only without the key, so the tests see a
    // file that names no version.
    if (*version)
        info.insert(QStringLiteral("ProductVersion"), PlistValue::fromString(QLatin1String(version)));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(info.toXml());
}

} // namespace

TEST(GlobalMethods, OperatingSystemTests)
{
    TempSystem system;
    // The upper limit is exclusive, so 11.0 is at least 10.6 but outside the 10.6-to-11 range. A
    // version that is missing, empty or unreadable fails all three tests. As the column names
    // show, 0x1060 goes with 10.6 and 0x1100 with 11.0.
    const struct
    {
        const char *version;
        bool atLeast106;
        bool from106To11;
        bool supported;
    } cases[] = {
        {"10.6", true, true, true},       {"10.6.0", true, true, true}, {"10.9.5", true, true, true},
        {"10.5.8", false, false, false},  {"11.0", true, false, true},  {"11.0.1", true, false, true},
        {"10.4", false, false, false},    {"", false, false, false},    {nullptr, false, false, false},
        {"garbage", false, false, false},
    };
    for (const auto &c : cases) {
        setSystemVersion(system, c.version);
        const char *name = c.version ? c.version : "(no file)";
        EXPECT_EQ(IsAtLeastOS(0x1060), c.atLeast106) << name;
        EXPECT_EQ(IsAtleastOSButNot(0x1060, 0x1100), c.from106To11) << name;
        EXPECT_EQ(IsSupportedOnOS(), c.supported) << name;
    }
    setSystemVersion(system, "10.7");
    EXPECT_TRUE(IsAtLeastOS(0x1070));
    EXPECT_FALSE(IsAtLeastOS(0x1071));
    EXPECT_FALSE(IsAtleastOSButNot(0x1060, 0x1070)) << "the upper limit itself is outside";
}

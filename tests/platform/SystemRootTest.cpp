/*
 * Checks that SystemRoot places Mac-style absolute paths under a temporary root and seeds that
 * root from a template, and that Gestalt reads the seeded SystemVersion.plist into a sysv number.
 * Each test first builds a TempSystem, and SystemRoot::root() is expected to report its root, so
 * every path the tests build and every version Gestalt reads comes from that temporary tree.
 */
#include "platform/core/SystemRoot.h"
#include "platform/core/Gestalt.h"
#include "tests/support/TempSystem.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

TEST(SystemRoot, MapsMacPathsUnderTheRootAndSeedsFromTheTemplate)
{
    TempSystem system;
    EXPECT_EQ(SystemRoot::root(), system.root());
    EXPECT_EQ(SystemRoot::path(QStringLiteral("/Library/Preferences/x.plist")),
              system.root() + QStringLiteral("/Library/Preferences/x.plist"));
    // A path that climbs with ".." is still mapped to somewhere under the root, never above it.
    EXPECT_TRUE(SystemRoot::path(QStringLiteral("/../../etc/passwd")).startsWith(system.root()))
        << "a Mac path never leaves the root";
    EXPECT_TRUE(QFileInfo::exists(system.path(QStringLiteral("/System/Library/CoreServices/SystemVersion.plist"))));
}

TEST(SystemRoot, SeedingLeavesAnExistingRootAlone)
{
    TempSystem system;
    const QString file = system.path(QStringLiteral("/System/Library/CoreServices/SystemVersion.plist"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("<plist><dict><key>ProductVersion</key><string>10.6.8</string></dict></plist>");
    f.close();
    QString error;
    // seed() runs after the version file has been rewritten by hand; productVersion still reading
    // 10.6.8 shows that seeding kept the existing file and did not copy the template over it.
    EXPECT_TRUE(SystemRoot::seed(&error));
    EXPECT_EQ(Gestalt::productVersion(), QStringLiteral("10.6.8"));
}

TEST(Gestalt, SystemVersionInSysvForm)
{
    TempSystem system;
    qint32 sysv = 0;
    ASSERT_TRUE(Gestalt::systemVersion(&sysv));
    EXPECT_EQ(sysv, 0x1095);
    // Expected mappings: "10.6.8" gives 0x1068, "10.10.1" gives 0x1091 and "11.0" gives 0x1100,
    // while empty or non-numeric text gives -1.
    const struct
    {
        const char *text;
        qint32 sysv;
    } cases[] = {{"10.6", 0x1060}, {"10.6.8", 0x1068}, {"10.10.1", 0x1091}, {"11.0", 0x1100}, {"", -1}, {"x.1", -1}};
    for (const auto &c : cases)
        EXPECT_EQ(Gestalt::sysvFromVersion(QString::fromLatin1(c.text)), c.sysv) << c.text;
}

TEST(Gestalt, MissingVersionFileIsNoAnswer)
{
    TempSystem system;
    QFile::remove(system.path(QStringLiteral("/System/Library/CoreServices/SystemVersion.plist")));
    qint32 sysv = 0;
    EXPECT_FALSE(Gestalt::systemVersion(&sysv));
}

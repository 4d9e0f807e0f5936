/*
 * Checks the demo system that TempSystem seeds, and the system_profiler tool. The first test reads
 * users, groups and share points back through dscl -readall. It checks that the running account is
 * a local administrator with its own uid, that the template accounts and groups exist, and that
 * each share point names an existing folder under the root linked to an existing group. The second
 * test checks that the mini detail level omits identifying labels, that one named data type shows
 * this host's real name, and that an unknown detail level fails.
 */
#include "tests/platform_tools/ToolRun.h"
#include "tests/support/TempSystem.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

TEST(DemoSystem, SeedingMakesTheRunningAccountALocalAdministrator)
{
    TempSystem system;
    // The login of the real uid is the account that seeding is expected to turn into a directory
    // user.
    const passwd *me = ::getpwuid(::getuid());
    ASSERT_NE(me, nullptr);
    const QString login = QString::fromUtf8(me->pw_name);
    const QMap<QString, PlistValue> users = readAll(QStringLiteral("/Local/Default/Users"));
    ASSERT_TRUE(users.contains(login)) << login.toStdString();
    // Directory values are strings: exactly one UniqueID, equal to the uid in decimal.
    EXPECT_EQ(values(users.value(login), QStringLiteral("dsAttrTypeStandard:UniqueID")),
              QStringList{QString::number(::getuid())});
    const QMap<QString, PlistValue> groups = readAll(QStringLiteral("/Local/Default/Groups"));
    // The account must appear in the admin group's membership list.
    EXPECT_TRUE(values(groups.value(QStringLiteral("admin")), QStringLiteral("dsAttrTypeStandard:GroupMembership"))
                    .contains(login));
    for (const char *name : {"root", "daemon", "nobody", "guest", "jmorgan", "lchen"})
        EXPECT_TRUE(users.contains(QLatin1String(name))) << name;
    for (const char *name : {"wheel", "staff", "admin", "everyone"})
        EXPECT_TRUE(groups.contains(QLatin1String(name))) << name;

    // The share points name their folders inside the root, and they exist.
    const QMap<QString, PlistValue> shares = readAll(QStringLiteral("/Local/Default/SharePoints"));
    // The seeded template holds exactly three share points.
    EXPECT_EQ(shares.size(), 3);
    for (const PlistValue &share : shares) {
        const QString folder = values(share, QStringLiteral("dsAttrTypeNative:directory_path")).value(0);
        // The trailing slash keeps a sibling directory whose name merely starts with the root's
        // name from passing the check.
        EXPECT_TRUE(folder.startsWith(system.root() + QLatin1Char('/'))) << folder.toStdString();
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
        // Each is linked to a share group of the template.
        const QString group = values(share, QStringLiteral("dsAttrTypeNative:sharepoint_group_id")).value(0);
        // The share's group id must equal the GeneratedUID of some group in the directory.
        EXPECT_TRUE(std::any_of(groups.begin(), groups.end(), [&](const PlistValue &g) {
            return values(g, QStringLiteral("dsAttrTypeStandard:GeneratedUID")).value(0) == group;
        }));
    }
    // Folders and one log file alike; exists() accepts either kind.
    for (const QString &folder : {QStringLiteral("/Applications"), QStringLiteral("/var/db/samba"),
                                  QStringLiteral("/Users/%1/Library/Logs/DiagnosticReports").arg(login),
                                  QStringLiteral("/private/var/log/system.log")})
        EXPECT_TRUE(QFileInfo::exists(system.path(folder))) << folder.toStdString();
}

TEST(DemoSystem, ProfilerLeavesIdentifyingDetailsOutAtMini)
{
    // A zeroed buffer, with one byte held back, stays NUL-terminated even if gethostname truncates
    // the name without terminating it.
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    const ToolRun mini =
        ToolRun::run(QStringLiteral("system_profiler"), {QStringLiteral("-detailLevel"), QStringLiteral("mini")});
    ASSERT_EQ(mini.status, 0) << mini.err.toStdString();
    for (const char *heading : {"Hardware:\n", "Hardware Overview:\n", "Software:\n", "System Version: ", "Memory: "})
        EXPECT_TRUE(mini.out.contains(heading)) << heading;
    // "Address:" catches any line labelled with an address, not only the MAC address.
    for (const char *label :
         {"Serial Number", "Hardware UUID", "Computer Name", "User Name", "MAC Address", "Address:"})
        EXPECT_FALSE(mini.out.contains(label)) << label;

    const ToolRun full = ToolRun::run(QStringLiteral("system_profiler"), {QStringLiteral("SPSoftwareDataType")});
    ASSERT_EQ(full.status, 0);
    // Naming a data type prints that section in full, including this machine's real host name, and
    // no hardware section.
    EXPECT_TRUE(full.out.contains(QByteArray("Computer Name: ") + host));
    EXPECT_FALSE(full.out.contains("Hardware:"));
    // An unknown detail level must make the tool exit nonzero.
    EXPECT_NE(ToolRun::run(QStringLiteral("system_profiler"), {QStringLiteral("-detailLevel"), QStringLiteral("huge")})
                  .status,
              0);
}

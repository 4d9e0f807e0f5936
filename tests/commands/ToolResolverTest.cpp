/*
 * Checks ToolResolver, which maps a fixed table of macOS tool paths to executables of the same
 * name inside a scripted bundle installed through BundleOverride. hostPath gives that file's path,
 * or an empty string. resolve gives an invocation with a program and arguments, or nothing. A sudo
 * call resolves only in the exact form "-u root" followed by a table path, and it then runs that
 * tool directly.
 */
#include "platform/core/ToolResolver.h"
#include "tests/support/ScriptedBundle.h"

#include <gtest/gtest.h>

namespace {

TEST(ToolResolver, MapsTheMacToolsToTheBundlesStandIns)
{
    ScriptedBundle bundle;
    BundleOverride useIt(bundle.root());
    const QList<QPair<QString, QString>> table = {
        {QStringLiteral("/usr/bin/dscl"), QStringLiteral("dscl")},
        {QStringLiteral("/usr/bin/defaults"), QStringLiteral("defaults")},
        {QStringLiteral("/bin/chmod"), QStringLiteral("chmod")},
        {QStringLiteral("/usr/sbin/chown"), QStringLiteral("chown")},
        {QStringLiteral("/bin/mv"), QStringLiteral("mv")},
        {QStringLiteral("/usr/libexec/samba/synchronize-shares"), QStringLiteral("synchronize-shares")},
        {QStringLiteral("/usr/libexec/samba/synchronize-preferences"), QStringLiteral("synchronize-preferences")},
        {QStringLiteral("/usr/sbin/system_profiler"), QStringLiteral("system_profiler")},
    };
    for (const auto &[macPath, name] : table) {
        SCOPED_TRACE(macPath.toStdString());
        // Before addTool creates the file, the mapping gives an empty path, so resolving needs the
        // file to exist, not only the table entry.
        EXPECT_EQ(ToolResolver::hostPath(macPath), QString()) << "not present yet";
        const QString standIn = bundle.addTool(name, "exit 0");
        EXPECT_EQ(ToolResolver::hostPath(macPath), standIn);
        const auto invocation = ToolResolver::resolve(macPath, {QStringLiteral("a b"), QString()});
        ASSERT_TRUE(invocation);
        EXPECT_EQ(invocation->program, standIn);
        // Arguments pass through as given, including one with a space and an empty one.
        EXPECT_EQ(invocation->arguments, (QStringList{QStringLiteral("a b"), QString()}));
    }
}

TEST(ToolResolver, EverythingElseIsNotFound)
{
    ScriptedBundle bundle;
    BundleOverride useIt(bundle.root());
    // Only chmod runs. chown exists but is readable only, so /usr/sbin/chown must still be
    // refused.
    bundle.addTool(QStringLiteral("chmod"), "exit 0");
    bundle.addScript(QStringLiteral("Platform/bin/chown"), "not executable");
    QFile::setPermissions(bundle.root() + QStringLiteral("/Platform/bin/chown"), QFileDevice::ReadOwner);
    // Paths must match a table entry exactly. A bare name, a trailing slash, other letter case or
    // a ".." segment are refused even though they point at chmod, and so are tools outside the
    // table and an empty path.
    for (const QString &path :
         {QStringLiteral("/bin/sh"), QStringLiteral("/usr/bin/env"), QStringLiteral("chmod"),
          QStringLiteral("/bin/chmod/"), QStringLiteral("/BIN/CHMOD"), QStringLiteral("/bin/../bin/chmod"),
          QStringLiteral("/usr/sbin/chown"), QStringLiteral("/usr/bin/sudo"), QString()}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(ToolResolver::resolve(path, {}));
    }
}

TEST(ToolResolver, SudoOnlyAsRootOfAToolOfTheTable)
{
    ScriptedBundle bundle;
    BundleOverride useIt(bundle.root());
    const QString shares = bundle.addTool(QStringLiteral("synchronize-shares"), "exit 0");
    const QString sudo = QStringLiteral("/usr/bin/sudo");
    const auto invocation = ToolResolver::resolve(
        sudo, {QStringLiteral("-u"), QStringLiteral("root"), QStringLiteral("/usr/libexec/samba/synchronize-shares")});
    ASSERT_TRUE(invocation);
    EXPECT_EQ(invocation->program, shares);
    // The leading "-u root" and the tool path are consumed, which leaves the tool with no
    // arguments of its own.
    EXPECT_TRUE(invocation->arguments.isEmpty());

    // Refused forms: no arguments, no tool, another user, an uppercase flag, no flag, a tool
    // outside the table, and sudo nested inside sudo.
    const QList<QStringList> refused = {
        {},
        {QStringLiteral("-u"), QStringLiteral("root")},
        {QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("/usr/libexec/samba/synchronize-shares")},
        {QStringLiteral("-U"), QStringLiteral("root"), QStringLiteral("/usr/libexec/samba/synchronize-shares")},
        {QStringLiteral("/usr/libexec/samba/synchronize-shares")},
        {QStringLiteral("-u"), QStringLiteral("root"), QStringLiteral("/bin/sh")},
        {QStringLiteral("-u"), QStringLiteral("root"), sudo, QStringLiteral("-u"), QStringLiteral("root"),
         QStringLiteral("/usr/libexec/samba/synchronize-shares")},
    };
    for (const QStringList &arguments : refused) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        EXPECT_FALSE(ToolResolver::resolve(sudo, arguments));
    }
}

} // namespace

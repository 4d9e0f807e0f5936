/*
 * Tests the synchronize-shares and synchronize-preferences tools against a temporary system root.
 * Directory share points become sections of smb.shares, and the SMB server's preference list
 * becomes the global section of smb.conf, which includes smb.shares by path. Each test seeds state
 * through dscl or defaults and runs the tools through ToolRun. It then reads the generated files
 * as text and checks exact lines, what was left out, and the exit status and stderr messages.
 * Values that would add a line, continue onto the next line, or carry a percent substitution must
 * be left out with a message, and testparm checks every written file where it is installed.
 */
#include "tests/platform_tools/ToolRun.h"
#include "tests/support/TempSystem.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Reads the whole file as UTF-8. A file that cannot be opened reads as an empty string, so a
// contains() check then fails instead of crashing, and an EXPECT_FALSE check on it passes.
QString text(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// testparm's verdict on a generated file; skipped where samba-common-bin is
// not installed.
void expectSambaAccepts(const QString &path)
{
    // With no testparm on PATH the check returns at once, so the tests still pass on machines
    // without samba's tools.
    if (QStandardPaths::findExecutable(QStringLiteral("testparm")).isEmpty())
        return;
    QProcess testparm;
    // Exit code 0 from testparm means samba parsed the file without error; its stderr becomes the
    // failure message.
    testparm.start(QStringLiteral("testparm"), {QStringLiteral("-s"), path});
    // An ASSERT in a void helper ends only this helper, not the calling test. A testparm run
    // longer than 30 s counts as a failure.
    ASSERT_TRUE(testparm.waitForFinished(30000));
    EXPECT_EQ(testparm.exitCode(), 0) << testparm.readAllStandardError().toStdString();
}

} // namespace

TEST(SambaSync, SharesOfTheDirectoryBecomeSections)
{
    // Each test gets its own seeded root, which the tools reach through the test's environment.
    TempSystem system;
    // A share point whose texts would rewrite the configuration is left out.
    const QString evil = QStringLiteral("/Local/Default/SharePoints/Evil");
    // This smb_name holds a closing bracket, a newline and a [global] header with a command.
    // Written verbatim, it would close the share's section and open a new one, so the tool must
    // refuse the whole share point.
    for (const QStringList &command :
         QList<QStringList>{{"-create", evil, "smb_name", "x]\n[global]\nroot preexec = /bin/sh"},
                            {"-create", evil, "smb_shared", "1"},
                            {"-create", evil, "directory_path", "/tmp"}})
        ASSERT_EQ(dscl(command).status, 0);
    // The directory path holds %U, which smb.conf would substitute, so this share must be left out
    // as well.
    const QString percent = QStringLiteral("/Local/Default/SharePoints/Percent");
    for (const QStringList &command : QList<QStringList>{{"-create", percent, "smb_name", "Percent"},
                                                         {"-create", percent, "smb_shared", "yes"},
                                                         {"-create", percent, "directory_path", "/home/%U"}})
        ASSERT_EQ(dscl(command).status, 0);

    // The tool still exits 0 when it leaves shares out; it names each one, quoted, on stderr.
    const ToolRun run = ToolRun::run(QStringLiteral("synchronize-shares"), {});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("\"Evil\" left out")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("\"Percent\" left out")) << run.err.toStdString();
    const QString shares = text(system.path(QStringLiteral("/var/db/samba/smb.shares")));
    const QString folder = system.path(QStringLiteral("/Users/Shared"));
    // The seeded shared folder must give exactly this section: tab-indented keys in a fixed order,
    // guest and write access, and octal masks. The path is the folder inside the temporary root.
    EXPECT_TRUE(shares.contains(QStringLiteral("[Shared Folder]\n\tpath = %1\n\tguest ok = yes\n\tread only = no\n"
                                               "\tcreate mask = 0644\n\tdirectory mask = 0755\n")
                                    .arg(folder)))
        << shares.toStdString();
    EXPECT_TRUE(shares.contains(QStringLiteral("[Jamie Morgan's Public Folder]")));
    EXPECT_FALSE(shares.contains(QStringLiteral("Lee Chen"))) << "SMB sharing is off for it";
    // Neither the injected command nor the percent path reached the file in any form.
    EXPECT_FALSE(shares.contains(QStringLiteral("preexec")));
    EXPECT_FALSE(shares.contains(QStringLiteral("%U")));
    expectSambaAccepts(system.path(QStringLiteral("/var/db/samba/smb.shares")));
}

TEST(SambaSync, PreferencesBecomeTheGlobalSection)
{
    TempSystem system;
    // Shares are synchronised first, so smb.shares exists before smb.conf names it in its include
    // line and testparm reads both.
    ASSERT_EQ(ToolRun::run(QStringLiteral("synchronize-shares"), {}).status, 0);
    const ToolRun run = ToolRun::run(QStringLiteral("synchronize-preferences"), {QStringLiteral("--verbose")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QString conf = text(system.path(QStringLiteral("/var/db/samba/smb.conf")));
    // With --verbose the tool prints on stdout exactly the bytes it wrote to smb.conf.
    EXPECT_EQ(run.out, conf.toUtf8()) << "--verbose shows what was written";
    // Each line must match whole, with its leading tab and trailing newline, so a wrong key or
    // value spelling fails the check.
    for (const char *line :
         {"[global]\n", "\tworkgroup = WORKGROUP\n", "\tnetbios name = DEMO-MAC\n", "\tmax smbd processes = 10\n",
          "\tserver role = standalone server\n", "\tmap to guest = Bad User\n", "\tntlm auth = ntlmv2-only\n",
          "\tdos charset = CP437\n", "\twins server = 192.168.1.2\n"})
        EXPECT_TRUE(conf.contains(QLatin1String(line))) << line << "\n" << conf.toStdString();
    // The include names smb.shares by its absolute path inside the temporary root.
    EXPECT_TRUE(
        conf.contains(QStringLiteral("\tinclude = %1\n").arg(system.path(QStringLiteral("/var/db/samba/smb.shares")))));
    expectSambaAccepts(system.path(QStringLiteral("/var/db/samba/smb.conf")));

    // A value that would add a line of its own is left out with a message,
    // the rest written, and the synchronisation fails.
    const QString settings =
        system.path(QStringLiteral("/Library/Preferences/SystemConfiguration/com.apple.smb.server"));
    // The Workgroup value carries a newline and then a second key line, which would add a guest
    // account setting of its own.
    ASSERT_EQ(
        ToolRun::run(QStringLiteral("defaults"), {"write", settings, "Workgroup", "WORK\nguest account = root"}).status,
        0);
    const ToolRun injected = ToolRun::run(QStringLiteral("synchronize-preferences"), {});
    // Status 1 means that something was left out while the rest was written. An unreadable
    // settings file, further down, only needs a nonzero status.
    EXPECT_EQ(injected.status, 1);
    EXPECT_TRUE(injected.err.contains("Workgroup left out"));
    EXPECT_FALSE(injected.err.contains("\n\"")) << "the value is quoted on one line";
    const QString withoutWorkgroup = text(system.path(QStringLiteral("/var/db/samba/smb.conf")));
    EXPECT_FALSE(withoutWorkgroup.contains(QStringLiteral("guest account")));
    // The whole workgroup line goes, not just the part after the newline, while other keys such as
    // the netbios name are still written.
    EXPECT_FALSE(withoutWorkgroup.contains(QStringLiteral("workgroup =")));
    EXPECT_TRUE(withoutWorkgroup.contains(QStringLiteral("\tnetbios name = DEMO-MAC\n")));

    // Without settings the server's defaults serve: the desktop ones, or the
    // server ones on a server.
    ASSERT_EQ(ToolRun::run(QStringLiteral("defaults"), {"delete", settings}).status, 0);
    ASSERT_EQ(ToolRun::run(QStringLiteral("synchronize-preferences"), {}).status, 0);
    EXPECT_TRUE(
        text(system.path(QStringLiteral("/var/db/samba/smb.conf"))).contains(QStringLiteral("DesktopDefaults.plist")));
    // An empty ServerVersion.plist under the root is enough; its presence alone switches the tool
    // to the server defaults.
    QFile marker(system.path(QStringLiteral("/System/Library/CoreServices/ServerVersion.plist")));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    ASSERT_EQ(ToolRun::run(QStringLiteral("synchronize-preferences"), {}).status, 0);
    const QString server = text(system.path(QStringLiteral("/var/db/samba/smb.conf")));
    EXPECT_TRUE(server.contains(QStringLiteral("ServerDefaults.plist")));
    // The server defaults turn printer loading on, which the desktop ones did not show.
    EXPECT_TRUE(server.contains(QStringLiteral("\tload printers = yes\n")));
    expectSambaAccepts(system.path(QStringLiteral("/var/db/samba/smb.conf")));

    // Settings that are no property list: nothing is written.
    QFile corrupt(settings + QStringLiteral(".plist"));
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    corrupt.write("garbage");
    corrupt.close();
    const ToolRun failed = ToolRun::run(QStringLiteral("synchronize-preferences"), {});
    EXPECT_NE(failed.status, 0);
    // smb.conf must be byte for byte the server run's output, so a failed parse writes nothing at
    // all.
    EXPECT_EQ(text(system.path(QStringLiteral("/var/db/samba/smb.conf"))), server);
}

// A value ending in a backslash continues on the next line: "Demo\" would
// swallow the line after it and with it the signing or NTLM setting.
TEST(SambaSync, ATrailingBackslashNeverJoinsTheNextLine)
{
    TempSystem system;
    const QString settings =
        system.path(QStringLiteral("/Library/Preferences/SystemConfiguration/com.apple.smb.server"));
    // Two values end in a backslash: the description and the last WINS address. The signing and
    // NTLM flags written after them would show as missing lines if a continuation swallowed them.
    const QList<QStringList> writes = {
        {"ServerDescription", "-string", "Demo\\"}, {"WINSServerAddressList", "-array", "192.168.1.2", "10.0.0.1\\"},
        {"SigningEnabled", "-bool", "true"},        {"SigningRequired", "-bool", "true"},
        {"AllowNTLMAuth", "-bool", "false"},        {"AllowNTLM2Auth", "-bool", "false"}};
    for (const QStringList &write : writes)
        ASSERT_EQ(ToolRun::run(QStringLiteral("defaults"), QStringList{"write", settings} + write).status, 0);
    // A share name ending in a backslash must be left out of smb.shares in the same way.
    const QString slash = QStringLiteral("/Local/Default/SharePoints/Slash");
    for (const QStringList &command : QList<QStringList>{{"-create", slash, "smb_name", "Slash\\"},
                                                         {"-create", slash, "smb_shared", "1"},
                                                         {"-create", slash, "directory_path", "/tmp"}})
        ASSERT_EQ(dscl(command).status, 0);

    const ToolRun shares = ToolRun::run(QStringLiteral("synchronize-shares"), {});
    ASSERT_EQ(shares.status, 0) << shares.err.toStdString();
    EXPECT_TRUE(shares.err.contains("\"Slash\" left out")) << shares.err.toStdString();
    const ToolRun run = ToolRun::run(QStringLiteral("synchronize-preferences"), {});
    // Status 1 signals that the preferences tool left settings out; the shares tool above still
    // exited 0.
    EXPECT_EQ(run.status, 1) << "settings were left out";
    EXPECT_TRUE(run.err.contains("ServerDescription left out")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("WINSServerAddressList left out")) << run.err.toStdString();
    for (const QString &file : {QStringLiteral("smb.conf"), QStringLiteral("smb.shares")}) {
        const QString conf = text(system.path(QStringLiteral("/var/db/samba/") + file));
        // No line in either file ends in a backslash, so nothing continues onto the next line.
        EXPECT_FALSE(conf.contains(QStringLiteral("\\\n"))) << conf.toStdString();
        expectSambaAccepts(system.path(QStringLiteral("/var/db/samba/") + file));
    }
    const QString conf = text(system.path(QStringLiteral("/var/db/samba/smb.conf")));
    // The settings after the dropped values survive: both signing flags give mandatory, both NTLM
    // flags false give disabled, and the WINS line still carries the first, clean address.
    for (const char *line :
         {"\tserver signing = mandatory\n", "\tntlm auth = disabled\n", "\twins server = 192.168.1.2\n"})
        EXPECT_TRUE(conf.contains(QLatin1String(line))) << line << "\n" << conf.toStdString();
}

// smb.conf reads "%" in any value as a substitution, the include line's path
// among them: a system root whose path holds one leaves the include out, and
// the synchronisation fails.
TEST(SambaSync, ASystemRootWithAPercentSignLeavesTheIncludeOut)
{
    TempSystem system;
    // The link lives outside the system root and is named with %U. The tools reach the same files
    // through a path that holds a percent sign.
    QTemporaryDir place;
    const QString root = place.path() + QStringLiteral("/root%U");
    ASSERT_TRUE(QFile::link(system.root(), root));
    // The variable is restored right after the run, so later steps and other tests see the
    // original root again.
    const QByteArray saved = qgetenv("FERROLIN_SYSTEM_ROOT");
    qputenv("FERROLIN_SYSTEM_ROOT", QFile::encodeName(root));
    const ToolRun run = ToolRun::run(QStringLiteral("synchronize-preferences"), {});
    qputenv("FERROLIN_SYSTEM_ROOT", saved);
    // The include line is dropped and the tool exits 1, yet the rest of the global section is
    // written and still passes testparm.
    EXPECT_EQ(run.status, 1) << "the shares are left out";
    EXPECT_TRUE(run.err.contains("include left out")) << run.err.toStdString();
    const QString conf = text(system.path(QStringLiteral("/var/db/samba/smb.conf")));
    EXPECT_FALSE(conf.contains(QStringLiteral("include"))) << conf.toStdString();
    EXPECT_TRUE(conf.contains(QStringLiteral("\tworkgroup = WORKGROUP\n")));
    expectSambaAccepts(system.path(QStringLiteral("/var/db/samba/smb.conf")));
}

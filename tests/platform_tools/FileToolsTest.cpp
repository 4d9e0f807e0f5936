#include "tests/platform_tools/ToolRun.h"
#include "tests/support/TempSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void writeFile(const QString &path, const QByteArray &bytes, mode_t mode = 0644)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
    file.close();
    ::chmod(QFile::encodeName(path).constData(), mode);
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct stat statOf(const QString &path)
{
    struct stat info = {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info;
}

// A settings file as the panes write it before the batch moves it into place.
QString temporarySettings(const QTemporaryDir &folder, const QString &name, const PlistValue &dict)
{
    const QString path = folder.path() + QStringLiteral("/QVRTemp-") + name;
    writeFile(path, dict.toXml(), 0600);
    return path;
}

} // namespace

// The settings batch of the SMB and AFP panes, argument list by argument
// list: remove the old domain, move the new file in, set mode and owner.
TEST(FileTools, SettingsBatchReplacesEachFile)
{
    TempSystem system;
    QTemporaryDir temporary;
    const QStringList domains = {"/Library/Preferences/SystemConfiguration/com.apple.smb.server",
                                 "/Library/Preferences/com.apple.AppleFileServer",
                                 "/Library/Preferences/com.apple.AppleShareClient",
                                 "/Library/Preferences/com.apple.NetworkAuthorization"};
    for (const QString &domain : domains) {
        const QString path = system.path(domain);
        ASSERT_TRUE(QFileInfo::exists(path + ".plist")) << "the template holds " << domain.toStdString();
        PlistValue dict = PlistValue::dictionary();
        dict.insert("Workgroup", PlistValue::fromString("OFFICE"));
        dict.insert("afpTCPPort", PlistValue::fromString("548"));
        dict.insert("UseShortName", PlistValue::fromBoolean(true));
        const QString source = temporarySettings(temporary, QFileInfo(domain).fileName(), dict);
        const QList<QPair<QString, QStringList>> batch = {
            {"defaults", {"delete", path}},
            {"mv", {"-f", source, path + ".plist"}},
            {"chmod", {"644", path + ".plist"}},
            {"chown", {"root:wheel", path + ".plist"}},
        };
        for (const auto &[tool, arguments] : batch) {
            if (tool == QLatin1String("chown") && !mayChangeOwners())
                continue;
            const ToolRun run = ToolRun::run(tool, arguments);
            EXPECT_EQ(run.status, 0) << tool.toStdString() << ": " << run.err.toStdString();
        }
        EXPECT_EQ(PlistValue::readFile(path + ".plist"), dict) << domain.toStdString();
        const struct stat info = statOf(path + ".plist");
        EXPECT_EQ(info.st_mode & 07777, 0644u);
        if (mayChangeOwners()) {
            EXPECT_EQ(info.st_uid, 0u);
            EXPECT_EQ(info.st_gid, 0u);
        }
        EXPECT_FALSE(QFileInfo::exists(source));
        // The domain is gone now that it was removed again: a second
        // removal fails, as the batches expect (they mark it non-fatal).
        EXPECT_EQ(ToolRun::run("defaults", {"delete", path}).status, 0);
        EXPECT_NE(ToolRun::run("defaults", {"delete", path}).status, 0);
    }
}

TEST(FileTools, DefaultsReadsAndWritesTypedValues)
{
    TempSystem system;
    const QString domain = system.path("/Library/Preferences/com.example.settings");
    const QList<QPair<QStringList, PlistValue>> writes = {
        {{"Name", "Demo"}, PlistValue::fromString("Demo")},
        {{"Port", "-int", "548"}, PlistValue::fromInteger(548)},
        {{"On", "-bool", "YES"}, PlistValue::fromBoolean(true)},
        {{"Ratio", "-float", "2.5"}, PlistValue::fromReal(2.5)},
        {{"List", "-array", "a", "b c"},
         PlistValue::array({PlistValue::fromString("a"), PlistValue::fromString("b c")})},
    };
    for (const auto &[arguments, value] : writes) {
        const ToolRun run = ToolRun::run("defaults", QStringList{"write", domain} + arguments);
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_EQ(PlistValue::readFile(domain + ".plist").value(arguments.first()), value);
    }
    EXPECT_EQ(ToolRun::run("defaults", {"read", domain, "List"}).out, QByteArray("(\n    a,\n    \"b c\"\n)\n"));
    EXPECT_EQ(ToolRun::run("defaults", {"read", domain, "Port"}).out, QByteArray("548\n"));
    EXPECT_EQ(ToolRun::run("defaults", {"read-type", domain, "On"}).out, QByteArray("Type is boolean\n"));
    EXPECT_EQ(ToolRun::run("defaults", {"delete", domain, "Port"}).status, 0);
    EXPECT_FALSE(PlistValue::readFile(domain + ".plist").contains("Port"));

    const QList<QStringList> refused = {
        {"read", domain, "Port"},                           // no such key
        {"read", system.path("/Library/Preferences/none")}, // no such domain
        {"delete", domain, "Port"},
        {"write", domain, "Port", "-int", "many"},
        {"write", domain, "On", "-bool", "maybe"},
        {"write", "relative/path", "Key", "x"},
        {"write", "../escape", "Key", "x"},
    };
    for (const QStringList &arguments : refused) {
        const ToolRun run = ToolRun::run("defaults", arguments);
        EXPECT_NE(run.status, 0) << arguments.join(' ').toStdString();
        EXPECT_EQ(run.err.count('\n'), 1);
    }

    // A file that is no property list is not overwritten.
    writeFile(domain + ".plist", "not a plist");
    EXPECT_NE(ToolRun::run("defaults", {"write", domain, "Key", "x"}).status, 0);
    EXPECT_EQ(contents(domain + ".plist"), QByteArray("not a plist"));
}

TEST(FileTools, ModesNamesAndPathsAreChecked)
{
    TempSystem system;
    const QString file = system.path("/Users/Shared/report.txt");
    writeFile(file, "x", 0600);
    const QList<QPair<QString, QStringList>> refused = {
        {"chmod", {"u+x", file}},
        {"chmod", {"12", file}},
        {"chmod", {"07555", file}},
        {"chmod", {"0789", file}},
        {"chmod", {"644", "Users/Shared/report.txt"}},
        {"chown", {":", file}},
        {"chown", {"nosuchuser:staff", file}},
        {"chown", {"jmorgan:nosuchgroup", file}},
        {"chown", {"a/b", file}},
        {"chown", {"root", "relative"}},
        {"mv", {"-f", file}},
        {"mv", {"relative", file}},
        {"mv", {system.path("/Users/Shared"), file}},
    };
    for (const auto &[tool, arguments] : refused) {
        const ToolRun run = ToolRun::run(tool, arguments);
        EXPECT_NE(run.status, 0) << tool.toStdString() << " " << arguments.join(' ').toStdString();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    }
    EXPECT_EQ(statOf(file).st_mode & 07777, 0600u);

    EXPECT_EQ(ToolRun::run("chmod", {"1755", file}).status, 0);
    EXPECT_EQ(statOf(file).st_mode & 07777, 01755u);

    // Names resolve through the simulated directory first, then the host.
    if (!mayChangeOwners())
        GTEST_SKIP() << "giving files away needs root or fakeroot";
    EXPECT_EQ(ToolRun::run("chown", {"lchen:admin", file}).status, 0);
    EXPECT_EQ(statOf(file).st_uid, 502u);
    EXPECT_EQ(statOf(file).st_gid, 80u);
    EXPECT_EQ(ToolRun::run("chown", {"jmorgan", file}).status, 0);
    EXPECT_EQ(statOf(file).st_uid, 501u);
    EXPECT_EQ(statOf(file).st_gid, 80u) << "no group given: the group stays";
    EXPECT_EQ(ToolRun::run("chown", {"0:0", file}).status, 0);
    EXPECT_EQ(statOf(file).st_uid, 0u);
}

// A symbolic link put where a privileged tool expects the file must never
// lead it to the file the link names.
TEST(FileTools, SymbolicLinkSwappedInForTheTargetIsRefused)
{
    TempSystem system;
    QTemporaryDir outside;
    const QString victim = outside.path() + "/victim";
    writeFile(victim, "precious", 0600);
    const QString link = system.path("/Library/Preferences/com.apple.AppleFileServer.plist");
    ASSERT_TRUE(QFile::remove(link));
    ASSERT_TRUE(QFile::link(victim, link));
    const QString source = outside.path() + "/new.plist";
    writeFile(source, "new", 0600);

    const QList<QPair<QString, QStringList>> runs = {
        {"chmod", {"777", link}},
        {"chown", {"lchen:staff", link}},
        {"mv", {"-f", source, link}},
        {"mv", {"-f", link, outside.path() + "/moved"}},
        {"defaults", {"write", link, "Key", "x"}},
        {"defaults", {"delete", link.chopped(6)}},
        {"defaults", {"read", link}},
    };
    for (const auto &[tool, arguments] : runs) {
        const ToolRun run = ToolRun::run(tool, arguments);
        EXPECT_NE(run.status, 0) << tool.toStdString() << " " << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains("symbolic link") || run.err.contains("not a regular file"))
            << run.err.toStdString();
    }
    const struct stat info = statOf(victim);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(info.st_uid, ::geteuid());
    EXPECT_EQ(contents(victim), QByteArray("precious"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contents(source), QByteArray("new"));
}

TEST(FileTools, MoveAcrossFileSystemsKeepsContentAndMode)
{
    TempSystem system;
    QTemporaryDir shared(QStringLiteral("/dev/shm/ferrolin-XXXXXX"));
    if (!shared.isValid() || statOf(shared.path()).st_dev == statOf(system.root()).st_dev)
        GTEST_SKIP() << "no second file system to move from";
    const QString source = shared.path() + "/settings.plist";
    writeFile(source, "moved bytes", 0640);
    const QString target = system.path("/Library/Preferences/com.apple.NetworkAuthorization.plist");
    const ToolRun run = ToolRun::run("mv", {"-f", source, target});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(contents(target), QByteArray("moved bytes"));
    EXPECT_EQ(statOf(target).st_mode & 07777, 0640u);
    EXPECT_FALSE(QFileInfo::exists(source));
}

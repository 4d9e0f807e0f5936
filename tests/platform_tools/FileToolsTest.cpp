/*
 * Runs the privileged file tools that the panes call (defaults, mv, chmod, chown) through ToolRun
 * against a TempSystem root, then checks exit status, stderr and the resulting contents, mode and
 * owner. Small helpers write files with an exact mode, read them back and take lstat results.
 * Several tests race the tools against a thread or a FolderSwapper that puts symbolic links in
 * place, and then check that nothing outside the root changed. Owner checks run only when
 * mayChangeOwners() allows it; otherwise those steps are skipped.
 */
#include "tests/platform_tools/FolderSwapper.h"
#include "tests/platform_tools/ToolRun.h"
#include "tests/support/TempSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Creates or truncates the file, then sets its mode. A failed open is a fatal assertion, which
// ends only this helper, with the path in the message.
void writeFile(const QString &path, const QByteArray &bytes, mode_t mode = 0644)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
    file.close();
    ::chmod(QFile::encodeName(path).constData(), mode);
}

// An unopenable or missing file yields an empty array, so it never equals a non-empty expected
// value.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Uses lstat, so a symbolic link reports its own mode and owner, not its target's. The struct is
// zeroed, so a failed lstat reads as all zeros.
struct stat statOf(const QString &path)
{
    struct stat info = {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info;
}

// A settings file as the panes write it before the batch moves it into place.
QString temporarySettings(const QTemporaryDir &folder, const QString &name, const PlistValue &dict)
{
    // The file sits in a temporary folder outside the system root with mode 0600, so the batch's
    // chmod has real work to do.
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
        // Each domain must already exist in the template, so the first delete in the batch has
        // something to remove.
        ASSERT_TRUE(QFileInfo::exists(path + ".plist")) << "the template holds " << domain.toStdString();
        PlistValue dict = PlistValue::dictionary();
        dict.insert("Workgroup", PlistValue::fromString("OFFICE"));
        dict.insert("afpTCPPort", PlistValue::fromString("548"));
        dict.insert("UseShortName", PlistValue::fromBoolean(true));
        const QString source = temporarySettings(temporary, QFileInfo(domain).fileName(), dict);
        // The order matters: the old domain goes first, mv -f then puts the new file at the same
        // path, and only after that are the mode and owner set on the file that is now in place.
        const QList<QPair<QString, QStringList>> batch = {
            {"defaults", {"delete", path}},
            {"mv", {"-f", source, path + ".plist"}},
            {"chmod", {"644", path + ".plist"}},
            {"chown", {"root:wheel", path + ".plist"}},
        };
        for (const auto &[tool, arguments] : batch) {
            // Without the right to give files away, chown is left out here and the owner check
            // below is skipped to match.
            if (tool == QLatin1String("chown") && !mayChangeOwners())
                continue;
            const ToolRun run = ToolRun::run(tool, arguments);
            EXPECT_EQ(run.status, 0) << tool.toStdString() << ": " << run.err.toStdString();
        }
        EXPECT_EQ(PlistValue::readFile(path + ".plist"), dict) << domain.toStdString();
        const struct stat info = statOf(path + ".plist");
        // The 07777 mask keeps the permission, setuid, setgid and sticky bits and drops the
        // file-type bits that st_mode also carries.
        EXPECT_EQ(info.st_mode & 07777, 0644u);
        if (mayChangeOwners()) {
            EXPECT_EQ(info.st_uid, 0u);
            EXPECT_EQ(info.st_gid, 0u);
        }
        // The source must be gone, which shows the file was moved and not copied.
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
    // Each entry pairs the arguments after the domain with the typed value expected. Its first
    // argument is the key, which the loop uses to look the value up.
    const QList<QPair<QStringList, PlistValue>> writes = {
        {{"Name", "Demo"}, PlistValue::fromString("Demo")},
        {{"Port", "-int", "548"}, PlistValue::fromInteger(548)},
        {{"On", "-bool", "YES"}, PlistValue::fromBoolean(true)},
        {{"Ratio", "-float", "2.5"}, PlistValue::fromReal(2.5)},
        {{"List", "-array", "a", "b c"},
         PlistValue::array({PlistValue::fromString("a"), PlistValue::fromString("b c")})},
    };
    for (const auto &[arguments, value] : writes) {
        // Builds, for example, write <domain> Port -int 548.
        const ToolRun run = ToolRun::run("defaults", QStringList{"write", domain} + arguments);
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_EQ(PlistValue::readFile(domain + ".plist").value(arguments.first()), value);
    }
    // Arrays are printed in parentheses, one entry per line with a four-space indent, and an entry
    // containing a space is quoted.
    EXPECT_EQ(ToolRun::run("defaults", {"read", domain, "List"}).out, QByteArray("(\n    a,\n    \"b c\"\n)\n"));
    EXPECT_EQ(ToolRun::run("defaults", {"read", domain, "Port"}).out, QByteArray("548\n"));
    EXPECT_EQ(ToolRun::run("defaults", {"read-type", domain, "On"}).out, QByteArray("Type is boolean\n"));
    EXPECT_EQ(ToolRun::run("defaults", {"delete", domain, "Port"}).status, 0);
    EXPECT_FALSE(PlistValue::readFile(domain + ".plist").contains("Port"));

    // Covers a missing key, a missing domain, deleting an already deleted key, values that do not
    // parse as the given type, a relative domain and one containing "..".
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
        // Every refusal writes exactly one line to stderr.
        EXPECT_EQ(run.err.count('\n'), 1);
    }

    // A file that is no property list is not overwritten.
    writeFile(domain + ".plist", "not a plist");
    EXPECT_NE(ToolRun::run("defaults", {"write", domain, "Key", "x"}).status, 0);
    // The file keeps its bytes.
    EXPECT_EQ(contents(domain + ".plist"), QByteArray("not a plist"));
}

TEST(FileTools, ModesNamesAndPathsAreChecked)
{
    TempSystem system;
    const QString file = system.path("/Users/Shared/report.txt");
    writeFile(file, "x", 0600);
    // Covers a symbolic mode, a short mode, a four-digit mode, one with the non-octal digits 8 and
    // 9, unknown or empty user and group names, a slash in a name, relative paths, a missing mv
    // target, a folder as source and moves onto the same file, including one spelled with "./".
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
        {"mv", {file, file}},
        {"mv", {file, system.path("/Users/Shared/./report.txt")}},
    };
    for (const auto &[tool, arguments] : refused) {
        const ToolRun run = ToolRun::run(tool, arguments);
        EXPECT_NE(run.status, 0) << tool.toStdString() << " " << arguments.join(' ').toStdString();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    }
    // After all the refusals, the file's mode and contents are untouched.
    EXPECT_EQ(statOf(file).st_mode & 07777, 0600u);
    EXPECT_EQ(contents(file), QByteArray("x")) << "a move onto itself keeps the file";

    // A four-digit mode with the sticky bit is accepted and lands as 01755.
    EXPECT_EQ(ToolRun::run("chmod", {"1755", file}).status, 0);
    EXPECT_EQ(statOf(file).st_mode & 07777, 01755u);

    // Names resolve through the simulated directory first, then the host.
    if (!mayChangeOwners())
        GTEST_SKIP() << "giving files away needs root or fakeroot";
    // The expected ids 502 and 80 come from the simulated directory in the template.
    EXPECT_EQ(ToolRun::run("chown", {"lchen:admin", file}).status, 0);
    EXPECT_EQ(statOf(file).st_uid, 502u);
    EXPECT_EQ(statOf(file).st_gid, 80u);
    EXPECT_EQ(ToolRun::run("chown", {"jmorgan", file}).status, 0);
    EXPECT_EQ(statOf(file).st_uid, 501u);
    EXPECT_EQ(statOf(file).st_gid, 80u) << "no group given: the group stays";
    // Numeric ids are taken as they stand.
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
    // The real plist in the template is replaced by a link to a file outside the root.
    ASSERT_TRUE(QFile::remove(link));
    ASSERT_TRUE(QFile::link(victim, link));
    const QString source = outside.path() + "/new.plist";
    writeFile(source, "new", 0600);

    // The link is used as a chmod and chown target, as mv's target and source, and as a defaults
    // domain. chopped(6) strips ".plist", because the delete takes the domain name.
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
        // Either wording is accepted, as long as the tool names the link or the non-regular file.
        EXPECT_TRUE(run.err.contains("symbolic link") || run.err.contains("not a regular file"))
            << run.err.toStdString();
    }
    const struct stat info = statOf(victim);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    // The victim is still owned by the test's effective user, so chown did not reach it.
    EXPECT_EQ(info.st_uid, ::geteuid());
    EXPECT_EQ(contents(victim), QByteArray("precious"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // The source was not consumed by the refused mv.
    EXPECT_EQ(contents(source), QByteArray("new"));
}

TEST(FileTools, MoveAcrossFileSystemsKeepsContentAndMode)
{
    TempSystem system;
    // /dev/shm is normally a separate memory file system. The test is skipped if it is missing or
    // shares the root's device, because only a move between devices is under test here.
    QTemporaryDir shared(QStringLiteral("/dev/shm/ferrolin-XXXXXX"));
    if (!shared.isValid() || statOf(shared.path()).st_dev == statOf(system.root()).st_dev)
        GTEST_SKIP() << "no second file system to move from";
    const QString source = shared.path() + "/settings.plist";
    writeFile(source, "moved bytes", 0640);
    const QString target = system.path("/Library/Preferences/com.apple.NetworkAuthorization.plist");
    // rename fails across file systems, so this move must copy the data. The test checks that the
    // copy keeps both the bytes and the 0640 mode, and that the source is removed.
    const ToolRun run = ToolRun::run("mv", {"-f", source, target});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(contents(target), QByteArray("moved bytes"));
    EXPECT_EQ(statOf(target).st_mode & 07777, 0640u);
    EXPECT_FALSE(QFileInfo::exists(source));
}

// A folder above the file swapped for a link to a folder outside the system
// root: whatever the timing, no file outside changes mode, owner or content.
TEST(FileTools, AParentFolderSwappedForALinkNeverLeadsOutside)
{
    TempSystem system;
    QTemporaryDir outside;
    const QString victim = outside.path() + "/victim";
    writeFile(victim, "precious", 0600);
    const struct stat before = statOf(victim);
    const QString box = system.path("/Users/Shared/box");
    ASSERT_TRUE(QDir().mkpath(box));
    // The file inside has the same name as the one outside, so a path that follows the swapped
    // folder lands on the outside victim.
    writeFile(box + "/victim", "inside", 0600);
    QTemporaryDir sources;
    int swaps = 0;
    {
        const FolderSwapper swapper(box, outside.path());
        // A fixed number of rounds, however long each one takes; the swapper
        // runs all the while.
        for (int round = 0; round < 30; ++round) {
            const QString source = sources.path() + QString("/new%1").arg(round);
            writeFile(source, "replaced", 0600);
            // The exit statuses are ignored: success or refusal are both fine here, and only the
            // outside file matters.
            ToolRun::run("chmod", {"777", box + "/victim"});
            if (mayChangeOwners())
                ToolRun::run("chown", {"501:20", box + "/victim"});
            ToolRun::run("mv", {"-f", source, box + "/victim"});
        }
        // The count is read inside the block while the swapper object still exists.
        swaps = swapper.swaps();
    }
    const struct stat after = statOf(victim);
    EXPECT_GT(swaps, 0) << "the folder was a link while the tools ran";
    EXPECT_EQ(after.st_mode & 07777, 0600u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(contents(victim), QByteArray("precious"));
    // Once the block has ended, the test expects the real folder at box again.
    EXPECT_EQ(ToolRun::run("chmod", {"640", box + "/victim"}).status, 0) << "the real folder still works";
}

// The source swapped for a link while mv runs: the target never becomes a
// link, and what lands there is the file mv checked.
TEST(FileTools, AMovedFileIsTheOneThatWasCheckedNeverALink)
{
    TempSystem system;
    QTemporaryDir outside;
    writeFile(outside.path() + "/secret", "secret", 0600);
    const QString source = system.path("/Users/Shared/incoming.plist");
    const QString target = system.path("/Library/Preferences/com.apple.AppleShareClient.plist");
    std::atomic<bool> stop{false};
    // The source's name alternates between a fresh regular file and a link
    // to a file outside.
    std::thread swapper([&] {
        const QByteArray name = QFile::encodeName(source), fresh = QFile::encodeName(source + ".fresh"),
                         link = QFile::encodeName(source + ".link"),
                         secret = QFile::encodeName(outside.path() + "/secret");
        while (!stop) {
            // Each round writes "checked" to a side name and renames it over the source, then
            // renames a fresh link to the secret over the same name. The source's name therefore
            // always exists, as a regular file or as a link.
            const int fd = ::open(fresh.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (fd >= 0) {
                (void)::write(fd, "checked", 7);
                ::close(fd);
                ::rename(fresh.constData(), name.constData());
            }
            std::this_thread::yield();
            ::symlink(secret.constData(), link.constData());
            ::rename(link.constData(), name.constData());
            std::this_thread::yield();
        }
    });
    int moved = 0;
    // The swapper may win many rounds in a row: after the fixed rounds, go
    // on (for a bounded number of rounds) until at least one move went
    // through.
    for (int i = 0; i < 150 || (moved == 0 && i < 3000); ++i) {
        // A successful move removes the source, and the swapper recreates it in its next round.
        if (ToolRun::run("mv", {"-f", source, target}).status == 0)
            ++moved;
        // The target is checked after every run, not just at the end, so a link that was present
        // only briefly is still caught.
        ASSERT_FALSE(QFileInfo(target).isSymLink()) << "after run " << i << ", " << moved << " moved";
        EXPECT_NE(contents(target), QByteArray("secret"));
    }
    // The thread is stopped and joined before the final checks, so the secret and the target no
    // longer change under them.
    stop = true;
    swapper.join();
    EXPECT_EQ(contents(outside.path() + "/secret"), QByteArray("secret"));
    EXPECT_GT(moved, 0);
    // Whatever the last successful move brought in was a fresh regular file, never the secret
    // behind the link.
    EXPECT_EQ(contents(target), QByteArray("checked"));
}

TEST(FileTools, ConcurrentDefaultsWritersLoseNoKey)
{
    TempSystem system;
    const QString domain = system.path("/Library/Preferences/com.example.busy");
    constexpr int Writers = 20;
    QList<QProcess *> writers;
    // All twenty processes are started before any is waited on, so their writes to the same domain
    // overlap.
    for (int i = 0; i < Writers; ++i)
        writers.append(ToolRun::start("defaults", {"write", domain, QString("Key%1").arg(i), QString::number(i)}));
    for (QProcess *writer : writers) {
        // Each writer gets up to 30 seconds. The process object is deleted by this loop.
        ASSERT_TRUE(writer->waitForFinished(30000));
        EXPECT_EQ(writer->exitCode(), 0) << writer->readAllStandardError().toStdString();
        delete writer;
    }
    const PlistValue dict = PlistValue::readFile(domain + ".plist");
    for (int i = 0; i < Writers; ++i)
        EXPECT_EQ(dict.value(QString("Key%1").arg(i)).string(), QString::number(i)) << i;
}

// The template's nobody has UniqueID -2, as the Mac stores it: the same bits
// as the host's uid_t.
TEST(FileTools, ChownTakesSignedIds)
{
    TempSystem system;
    const QString file = system.path("/Users/Shared/nobody.txt");
    writeFile(file, "x", 0600);
    if (!mayChangeOwners())
        GTEST_SKIP() << "giving files away needs root or fakeroot";
    const ToolRun run = ToolRun::run("chown", {"nobody", file});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // uid_t is unsigned, so -2 wraps to its maximum minus one. With a 32-bit uid_t that is
    // 4294967294.
    EXPECT_EQ(statOf(file).st_uid, uid_t(-2));
}

// Property-list files as an attacker writes them, put where each stand-in
// tool reads: every reader answers with its rule for a damaged file (a
// message and a failure status), none crashes, and what does not depend on
// the damaged file still works.
#include "tests/platform_tools/ToolRun.h"
#include "tests/support/HostilePlists.h"
#include "tests/support/TempSystem.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QString Groups = QStringLiteral("/Local/Default/Groups");
const QString Users = QStringLiteral("/Local/Default/Users");

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// A failure with a message of one line; a crash has no exit status (-1).
void expectRefused(const ToolRun &run, const char *what, const char *named = nullptr)
{
    EXPECT_GT(run.status, 0) << what << ": " << run.err.toStdString();
    EXPECT_EQ(run.err.count('\n'), 1) << what << ": " << run.err.toStdString();
    if (named) {
        EXPECT_TRUE(run.err.contains(named)) << what << ": " << run.err.toStdString();
    }
}

// Makes a socket file at the path, as a server would leave it.
bool makeSocket(const QByteArray &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return bound;
}

} // namespace

TEST(HostileFiles, RecordFilesFailTheirNodeNamingTheRecord)
{
    for (const HostilePlists::Shape &shape : HostilePlists::shapes()) {
        SCOPED_TRACE(shape.name);
        TempSystem system;
        writeFile(system.path("/var/db/dslocal/nodes/Default/groups/evil.plist"), shape.bytes);
        writeFile(system.path("/var/db/dslocal/nodes/Default/users/evil.plist"), shape.bytes);
        writeFile(system.path("/var/db/dslocal/nodes/Default/sharepoints/evil.plist"), shape.bytes);

        expectRefused(ToolRun::run("dscl", {"-plist", "localhost", "-readall", Groups}), "-readall", "\"evil\"");
        expectRefused(dscl({"-list", Groups}), "-list", "\"evil\"");
        expectRefused(dscl({"-read", Groups + "/evil"}), "-read", "\"evil\"");
        expectRefused(ToolRun::run("synchronize-shares", {}), "synchronize-shares", "\"evil\"");
        expectRefused(ToolRun::run("chown", {"nosuchuser", system.path("/Users/Shared")}), "chown by an unknown name");

        EXPECT_EQ(dscl({"-create", Groups + "/unrelated"}).status, 0) << "an unrelated record can be created";
        EXPECT_EQ(dscl({"-read", Groups + "/staff", "PrimaryGroupID"}).out, QByteArray("PrimaryGroupID: 20\n"));
        const ToolRun chown = ToolRun::run("chown", {"jmorgan:staff", system.path("/Users/Shared")});
        if (mayChangeOwners()) {
            EXPECT_EQ(chown.status, 0) << chown.err.toStdString();
        }
        EXPECT_EQ(dscl({"-delete", Groups + "/evil"}).status, 0) << "deleting it is the way out";
    }
}

TEST(HostileFiles, SettingsAndDefaultsFilesAreDamagedNotFatal)
{
    for (const HostilePlists::Shape &shape : HostilePlists::shapes()) {
        SCOPED_TRACE(shape.name);
        TempSystem system;
        const QString settings = system.path("/Library/Preferences/SystemConfiguration/com.apple.smb.server");
        writeFile(settings + ".plist", shape.bytes);
        expectRefused(ToolRun::run("synchronize-preferences", {}), "synchronize-preferences", "com.apple.smb.server");
        EXPECT_FALSE(QFile::exists(system.path("/var/db/samba/smb.conf"))) << "nothing written from it";
        expectRefused(ToolRun::run("defaults", {"read", settings}), "defaults read", "com.apple.smb.server");
        expectRefused(ToolRun::run("defaults", {"write", settings, "Key", "x"}), "defaults write");
        EXPECT_EQ(ToolRun::run("defaults", {"delete", settings}).status, 0) << "the whole domain can go";

        const QString domain = system.preferences() + "/com.example.hostile";
        writeFile(domain + ".plist", shape.bytes);
        expectRefused(ToolRun::run("defaults", {"read", "com.example.hostile"}), "defaults read of a domain");
    }
}

// An item named like a record file that is no regular file holds no record:
// the listings and synchronize-shares pass it over, unopened, with one line
// on standard error, and go on with the other records. A FIFO holds none of
// them (a reader that opened it would wait for a writer).
TEST(HostileFiles, ItemsThatAreNoRecordFilesArePassedOverWithALine)
{
    const struct
    {
        const char *kind;
        std::function<bool(const QByteArray &)> make;
    } kinds[] = {
        {"FIFO", [](const QByteArray &path) { return ::mkfifo(path.constData(), 0644) == 0; }},
        // Followed, it would list that record twice.
        {"symbolic link", [](const QByteArray &path) { return ::symlink("jmorgan.plist", path.constData()) == 0; }},
        {"socket", makeSocket},
    };
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.kind);
        TempSystem system;
        ASSERT_EQ(ToolRun::run("synchronize-shares", {}).status, 0);
        const QString sharesFile = system.path("/var/db/samba/smb.shares");
        QFile shares(sharesFile);
        ASSERT_TRUE(shares.open(QIODevice::ReadOnly));
        const QByteArray sharesBefore = shares.readAll();
        shares.close();
        const QByteArray listBefore = dscl({"-list", Users}).out;
        const QStringList recordsBefore = readAll(Users).keys();
        ASSERT_TRUE(recordsBefore.contains("jmorgan"));

        for (const char *node : {"users", "sharepoints"}) {
            const QString item = system.path(QStringLiteral("/var/db/dslocal/nodes/Default/%1/evil.plist").arg(node));
            ASSERT_TRUE(kind.make(QFile::encodeName(item))) << item.toStdString();
        }
        const auto expectPassedOver = [](const ToolRun &run, const char *what) {
            EXPECT_EQ(run.status, 0) << what << ": " << run.err.toStdString();
            EXPECT_EQ(run.err.count('\n'), 1) << what << ": " << run.err.toStdString();
            EXPECT_TRUE(run.err.contains("evil.plist: not a regular file; passed over"))
                << what << ": " << run.err.toStdString();
        };
        const ToolRun list = dscl({"-list", Users});
        expectPassedOver(list, "-list");
        EXPECT_EQ(list.out, listBefore);
        const ToolRun all = ToolRun::run("dscl", {"-plist", "localhost", "-readall", Users});
        expectPassedOver(all, "-readall");
        EXPECT_EQ(readAll(Users).keys(), recordsBefore);
        expectPassedOver(ToolRun::run("synchronize-shares", {}), "synchronize-shares");
        ASSERT_TRUE(shares.open(QIODevice::ReadOnly));
        EXPECT_EQ(shares.readAll(), sharesBefore);
    }
}

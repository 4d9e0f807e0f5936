// A folder of the system root replaced by a symbolic link to a decoy folder
// outside it, once or over and over while the tools run: dscl, defaults and
// the SMB synchronisation tools open every file from the root without
// following a link, so nothing outside the root is ever created, changed or
// deleted, and nothing outside is read as if it were the root's.
#include "tests/platform_tools/FolderSnapshot.h"
#include "tests/platform_tools/FolderSwapper.h"
#include "tests/platform_tools/ToolRun.h"
#include "tests/support/TempSystem.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

const QString Users = QStringLiteral("/Local/Default/Users");
const QString Groups = QStringLiteral("/Local/Default/Groups");
const QString UsersFolder = QStringLiteral("/var/db/dslocal/nodes/Default/users");
const QString GroupsFolder = QStringLiteral("/var/db/dslocal/nodes/Default/groups");
const QString SharePointsFolder = QStringLiteral("/var/db/dslocal/nodes/Default/sharepoints");
const QString Preferences = QStringLiteral("/Library/Preferences");
const QString SambaFolder = QStringLiteral("/var/db/samba");

void copyFolder(const QString &from, const QString &to)
{
    ASSERT_TRUE(QDir().mkpath(to));
    for (const QString &name : QDir(from).entryList(QDir::Files | QDir::Hidden))
        ASSERT_TRUE(QFile::copy(from + '/' + name, to + '/' + name)) << name.toStdString();
}

// A decoy outside the system root that holds a copy of one of its folders.
class Decoy
{
public:
    Decoy(const TempSystem &system, const QString &macFolder)
    {
        if (QDir(system.path(macFolder)).exists())
            copyFolder(system.path(macFolder), path());
        else
            QDir().mkpath(path());
        m_before = snapshot(m_outside.path());
    }
    QString path() const { return m_outside.path() + QStringLiteral("/decoy"); }
    bool unchanged() const { return snapshot(m_outside.path()) == m_before; }

private:
    QTemporaryDir m_outside;
    QMap<QString, QByteArray> m_before;
};

// Puts a link to the decoy in the place of the root's folder.
void linkInstead(const TempSystem &system, const QString &macFolder, const Decoy &decoy)
{
    const QString folder = system.path(macFolder);
    QDir(folder).removeRecursively();
    QFile::remove(folder);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(folder).path()));
    ASSERT_TRUE(QFile::link(decoy.path(), folder)) << folder.toStdString();
}

struct OneOff
{
    const char *name;
    QString linked; // the root's folder that is a link
    QString tool;
    QStringList arguments;
};

QList<OneOff> oneOffs(const TempSystem &system)
{
    const QString client = system.path(Preferences + "/com.apple.AppleShareClient");
    return {
        {"dscl -create of a new record", GroupsFolder, "dscl", {"localhost", "-create", Groups + "/decoyed"}},
        {"dscl -create through a linked node parent",
         "/var/db/dslocal/nodes",
         "dscl",
         {"localhost", "-create", Groups + "/decoyed"}},
        {"dscl -append", UsersFolder, "dscl", {"localhost", "-append", Users + "/jmorgan", "Comment", "x"}},
        {"dscl -create of an attribute",
         UsersFolder,
         "dscl",
         {"localhost", "-create", Users + "/jmorgan", "UserShell", "/bin/false"}},
        {"dscl -delete of a record", UsersFolder, "dscl", {"localhost", "-delete", Users + "/jmorgan"}},
        {"dscl -delete of an attribute", UsersFolder, "dscl", {"localhost", "-delete", Users + "/jmorgan", "RealName"}},
        {"dscl -read", UsersFolder, "dscl", {"localhost", "-read", Users + "/jmorgan"}},
        {"dscl -readall", GroupsFolder, "dscl", {"-plist", "localhost", "-readall", Groups}},
        {"defaults write", Preferences, "defaults", {"write", client, "Key", "x"}},
        {"defaults delete of a key", Preferences, "defaults", {"delete", client, "afp_cleartext_allow"}},
        {"defaults delete of a domain", Preferences, "defaults", {"delete", client}},
        {"defaults read", Preferences, "defaults", {"read", client}},
        {"synchronize-shares writing", SambaFolder, "synchronize-shares", {}},
        {"synchronize-shares reading", SharePointsFolder, "synchronize-shares", {}},
        {"synchronize-preferences writing", SambaFolder, "synchronize-preferences", {}},
        {"synchronize-preferences reading", Preferences + "/SystemConfiguration", "synchronize-preferences", {}},
    };
}

} // namespace

TEST(LinkedFolders, AFolderOfTheRootThatIsALinkIsRefusedAndNothingOutsideChanges)
{
    for (int i = 0;; ++i) {
        TempSystem system;
        const QList<OneOff> cases = oneOffs(system);
        if (i >= cases.size())
            break;
        const OneOff &c = cases.at(i);
        SCOPED_TRACE(c.name);
        const Decoy decoy(system, c.linked);
        linkInstead(system, c.linked, decoy);
        const ToolRun run = ToolRun::run(c.tool, c.arguments);
        EXPECT_GT(run.status, 0) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains("symbolic link")) << run.err.toStdString();
        EXPECT_TRUE(decoy.unchanged());
    }
}

namespace {

struct Loop
{
    const char *name;
    QString swapped; // the root's folder swapped for a link and back
    std::function<ToolRun(const TempSystem &, int)> run;
    // What the writes that succeeded left in the root, once the swapping ended.
    std::function<void(const TempSystem &, const QList<int> &succeeded)> check;
};

QStringList comments()
{
    return values(readAll(Users).value("jmorgan"), "dsAttrTypeStandard:Comment");
}

} // namespace

// The folder swapped for a link and back while the tools run, for a bounded
// number of runs (the time limit only bounds a slow machine): the decoy
// outside never changes, and every write that succeeded is in the root.
TEST(LinkedFolders, AFolderSwappedForALinkWhileToolsWriteNeverLeadsOutside)
{
    const QList<Loop> loops = {
        {"dscl -append", UsersFolder,
         [](const TempSystem &, int i) {
             return dscl({"-append", Users + "/jmorgan", "Comment", QString("run %1").arg(i)});
         },
         [](const TempSystem &, const QList<int> &succeeded) {
             const QStringList kept = comments();
             for (int i : succeeded)
                 EXPECT_TRUE(kept.contains(QString("run %1").arg(i))) << i;
         }},
        {"dscl -create and -delete",
         GroupsFolder,
         [](const TempSystem &, int i) {
             const QString record = Groups + QString("/swap%1").arg(i % 3);
             return dscl({i % 2 == 0 ? "-create" : "-delete", record});
         },
         {}},
        {"defaults write", Preferences,
         [](const TempSystem &system, int i) {
             return ToolRun::run("defaults", {"write", system.path(Preferences + "/com.apple.AppleShareClient"),
                                              QString("Key%1").arg(i), "x"});
         },
         [](const TempSystem &system, const QList<int> &succeeded) {
             const PlistValue dict =
                 PlistValue::readFile(system.path(Preferences + "/com.apple.AppleShareClient.plist"));
             for (int i : succeeded)
                 EXPECT_TRUE(dict.contains(QString("Key%1").arg(i))) << i;
         }},
    };
    for (const Loop &loop : loops) {
        SCOPED_TRACE(loop.name);
        TempSystem system;
        const Decoy decoy(system, loop.swapped);
        QList<int> succeeded;
        {
            const FolderSwapper swapper(system.path(loop.swapped), decoy.path());
            // A fixed number of runs, however long each takes.
            for (int i = 0; i < 40; ++i) {
                if (loop.run(system, i).status == 0)
                    succeeded.append(i);
            }
        }
        EXPECT_TRUE(decoy.unchanged());
        ASSERT_TRUE(QFileInfo(system.path(loop.swapped)).isDir());
        ASSERT_FALSE(QFileInfo(system.path(loop.swapped)).isSymLink());
        if (loop.check)
            loop.check(system, succeeded);
    }
}

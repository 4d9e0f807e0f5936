// Under polkit the helper runs on the system root named in its
// configuration: a root folder, or a folder above it, that anyone but root
// can change is refused before any tool runs.
#include "helper_tool/HelperEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One situation under the trusted folder: the folder to alter, and the owner and mode it gets;
// owner and mode apply only when folder is not empty and link is false.
struct Case
{
    const char *name;
    QString folder; // below the trusted folder; "" for none
    uid_t owner;
    mode_t mode;
    bool link = false; // the folder is a link to a safe one
};

} // namespace

TEST(SystemRootCheck, ARootFolderOrParentThatOthersCanChangeIsRefused)
{
    // Giving a folder to root or to uid 1000 takes an effective uid of 0, which fakeroot also
    // reports.
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving folders away needs root or fakeroot";
    // Only "safe" leaves every folder root-owned at 0755; each other case changes exactly one
    // folder, so the error can name it. The sticky case shows that the sticky bit does not make a
    // folder writable by all acceptable.
    const QList<Case> cases = {
        {"safe", "", 0, 0755},
        {"the root writable by its group", "a/root", 0, 0775},
        {"the root writable by others", "a/root", 0, 0757},
        {"the root owned by another", "a/root", 1000, 0755},
        {"a parent writable by its group", "a", 0, 0775},
        {"a parent writable by all, sticky", "a", 0, 01777},
        {"a parent owned by another", "a", 1000, 0700},
        {"the root a link to a safe folder", "a/root", 0, 0755, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh trusted folder for each case keeps one case's owners and modes from reaching the
        // next.
        QTemporaryDir trusted;
        const QString root = trusted.path() + "/a/root";
        ASSERT_TRUE(QDir().mkpath(root));
        ASSERT_TRUE(QDir().mkpath(trusted.path() + "/safe"));
        // Every created folder starts root-owned at 0755 whatever the umask, so only the case's
        // change can make it unsafe.
        for (const QString &folder : {trusted.path() + "/a", root, trusted.path() + "/safe"}) {
            ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 0, 0), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
        }
        // For "safe" this is just the trusted folder with a trailing slash, and it is never used.
        const QString faulty = trusted.path() + '/' + c.folder;
        if (c.link) {
            // QFile::link fails when the name already exists, so the real folder goes first.
            ASSERT_TRUE(QDir(faulty).removeRecursively());
            // The link's target is root-owned at 0755, so only the link itself can cause the
            // refusal.
            ASSERT_TRUE(QFile::link(trusted.path() + "/safe", faulty));
        } else if (!c.folder.isEmpty()) {
            ASSERT_EQ(::chown(QFile::encodeName(faulty).constData(), c.owner, 0), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(faulty).constData(), c.mode), 0);
        }
        QString error;
        const bool accepted = HelperEnvironment::checkSystemRoot(root, &error, trusted.path());
        EXPECT_EQ(accepted, c.folder.isEmpty()) << error.toStdString();
        if (!accepted) {
            // Only the prefix is checked: the root as passed, then the offending path, which for
            // the link case is the link and not its target.
            EXPECT_TRUE(error.startsWith("The system root " + root + " is not safe: " + faulty + ": "))
                << error.toStdString();
        }
    }
}

// Needs no root, since nothing changes owner: a root in a sibling temporary folder fails only for
// lying outside the trusted one.
TEST(SystemRootCheck, ARootOutsideTheTrustedFolderIsRefused)
{
    QTemporaryDir trusted, elsewhere;
    QString error;
    EXPECT_FALSE(HelperEnvironment::checkSystemRoot(elsewhere.path(), &error, trusted.path()));
    EXPECT_FALSE(error.isEmpty());
}

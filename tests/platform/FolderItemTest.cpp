/*
 * Checks FolderItem as a handle on a path: it tidies the path it is given, answers POSIX facts
 * such as mode, owner and file type, and moves to a parent or a single-name child, giving null
 * handles where none can exist.
 */
#include "platform/core/FolderItem.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(FolderItem, ReadsNameParentChildAndPosixFacts)
{
    QTemporaryDir dir;
    // The path is tidied by text alone, since "sub" is never created here.
    const FolderItem folder(dir.path() + QStringLiteral("/./sub/.."));
    EXPECT_EQ(folder.path(), dir.path());
    EXPECT_TRUE(folder.isDirectory());
    const FolderItem file = folder.child(QStringLiteral("a.txt"));
    EXPECT_FALSE(file.exists()) << "a handle may name a file that does not exist yet";
    QFile f(file.path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // 04751 has the set-user-id bit set, so the expected mode proves those bits are kept.
    ASSERT_EQ(::chmod(QFile::encodeName(file.path()).constData(), 04751), 0);
    EXPECT_EQ(file.mode(), 04751) << "special bits are part of the mode";
    EXPECT_EQ(file.ownerId(), ::geteuid());
    EXPECT_EQ(file.name(), QStringLiteral("a.txt"));
    EXPECT_EQ(file.parent(), folder);
    EXPECT_TRUE(folder.child(QStringLiteral("x/y")).isNull()) << "a child is one name, never a path";
    EXPECT_TRUE(FolderItem(QStringLiteral("/")).parent().isNull());
}

TEST(FolderItem, SymbolicLinksAreSeenNotFollowed)
{
    QTemporaryDir dir;
    const QString link = dir.path() + QStringLiteral("/link");
    // The target does not exist, so exists() being true shows that the link itself is the item
    // examined.
    ASSERT_TRUE(QFile::link(QStringLiteral("/nonexistent-target"), link));
    const FolderItem item(link);
    EXPECT_TRUE(item.exists());
    EXPECT_TRUE(item.isSymbolicLink());
    EXPECT_FALSE(item.isDirectory());
}

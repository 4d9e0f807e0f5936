/*
 * Converts files to every text form of FolderItemLocators and back again, and checks that each
 * reader rejects text that is not in its form. touchFile creates each file before its item is
 * written out, so the From functions resolve an existing file. The second test saves a location
 * record with SaveInfo and reads it with FromSaveInfo in two cases: after its base folder is moved
 * and after the file is renamed in place. The record is expected to be found by its path relative
 * to the base, or by the file's identity when no base is given.
 */
#include "common/files/FolderItemLocators.h"
#include "tests/common/TouchFile.h"
#include "tests/support/TestPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(FolderItemLocators, EveryPathFormFindsTheItemAgain)
{
    QTemporaryDir dir;
    // Each name tests a different escaping rule: spaces and brackets, quotes and shell characters,
    // a backslash, non-ASCII letters, a newline, and the URL-reserved characters '%', '#' and '?'.
    const QStringList names = {
        QStringLiteral("plain.txt"),   QStringLiteral("My File (1).txt"), QStringLiteral("it's \"quoted\" & $HOME"),
        QStringLiteral("back\\slash"), QStringLiteral("Grüße ☃.txt"),     QStringLiteral("line\nbreak"),
        QStringLiteral("100%#?")};
    for (const QString &name : names) {
        const FolderItem item = touchFile(dir.filePath(name));
        EXPECT_EQ(FolderItemLocators::FromAbsolutePath(FolderItemLocators::AbsolutePath(item)), item)
            << name.toStdString();
        EXPECT_EQ(FolderItemLocators::FromURLPath(FolderItemLocators::URLPath(item)), item) << name.toStdString();
        EXPECT_EQ(FolderItemLocators::FromShellPath(FolderItemLocators::ShellPath(item)), item) << name.toStdString();
        // An empty base is passed both when writing and when reading, so this record carries no
        // base-relative part.
        EXPECT_EQ(FolderItemLocators::FromSaveInfo(FolderItemLocators::SaveInfo(item, FolderItem()), FolderItem()),
                  item)
            << name.toStdString();
        // Three slashes mean the URL has an empty host followed by the absolute path.
        EXPECT_TRUE(FolderItemLocators::URLPath(item).startsWith(QLatin1String("file:///"))) << name.toStdString();
    }
    EXPECT_EQ(FolderItemLocators::ShellPath(FolderItem(QStringLiteral("/a b/c'd"))), QStringLiteral("/a\\ b/c\\'d"));
    // The URL form percent-encodes: the space becomes %20 and '%' itself becomes %25.
    EXPECT_EQ(FolderItemLocators::URLPath(FolderItem(QStringLiteral("/a b/%"))), QStringLiteral("file:///a%20b/%25"));

    // Texts that are not of a form give no item.
    for (const QString &text : {QString(), QStringLiteral("relative/path"), QStringLiteral("http://example.com/x"),
                                QStringLiteral("Macintosh HD:Users:ann")}) {
        EXPECT_TRUE(FolderItemLocators::FromAbsolutePath(text).isNull()) << text.toStdString();
        EXPECT_TRUE(FolderItemLocators::FromURLPath(text).isNull()) << text.toStdString();
        EXPECT_TRUE(FolderItemLocators::FromShellPath(text).isNull()) << text.toStdString();
        EXPECT_TRUE(FolderItemLocators::FromSaveInfo(text.toUtf8(), FolderItem()).isNull()) << text.toStdString();
    }
}

TEST(FolderItemLocators, TheLocationRecordFollowsItsBaseAndARename)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("project/docs")));
    const FolderItem base(dir.filePath(QStringLiteral("project")));
    const FolderItem file = touchFile(dir.filePath(QStringLiteral("project/docs/a.txt")));
    // The record is taken with project as its base, while a.txt lies two levels below it in docs.
    const QByteArray info = FolderItemLocators::SaveInfo(file, base);

    // The whole project moves: found relative to the new base.
    ASSERT_TRUE(QDir().rename(base.path(), dir.filePath(QStringLiteral("moved"))));
    const FolderItem movedBase(dir.filePath(QStringLiteral("moved")));
    // After the move the record resolves under movedBase to docs/a.txt, the same relative path it
    // had under project.
    EXPECT_EQ(FolderItemLocators::FromSaveInfo(info, movedBase),
              movedBase.child(QStringLiteral("docs")).child(QStringLiteral("a.txt")));
    // Without a base the moved file is not found, because its recorded path no longer exists.
    EXPECT_TRUE(FolderItemLocators::FromSaveInfo(info, FolderItem()).isNull());

    // Renamed in its folder: found by its identity.
    const FolderItem other = touchFile(dir.filePath(QStringLiteral("b.txt")));
    // Recorded without a base, so only the file's identity can find it after the rename.
    const QByteArray otherInfo = FolderItemLocators::SaveInfo(other, FolderItem());
    ASSERT_TRUE(QFile::rename(other.path(), dir.filePath(QStringLiteral("c.txt"))));
    EXPECT_EQ(FolderItemLocators::FromSaveInfo(otherInfo, FolderItem()),
              FolderItem(dir.filePath(QStringLiteral("c.txt"))));
    // Deleted: nothing.
    QFile::remove(dir.filePath(QStringLiteral("c.txt")));
    // Once the renamed file is deleted, the record resolves to nothing.
    EXPECT_TRUE(FolderItemLocators::FromSaveInfo(otherInfo, FolderItem()).isNull());
}

} // namespace

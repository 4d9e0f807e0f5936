/*
 * Tests the reference texts SandboxQVR makes for a file. Each text is the item's URL path, the
 * marker "_bookmark:", a two-digit hexadecimal kind (02 here), and then the base64 of the location
 * record FolderItemLocators::SaveInfo writes. RestoreFileFromBookmarkData resolves the record, and
 * when the marker, kind or record does not lead to the item it finds the item by the URL path in
 * front of the marker. LastError is a static value these tests read between calls, so the order of
 * calls inside a test matters.
 */
#include "common/files/SandboxQVR.h"
#include "common/files/FolderItemLocators.h"
#include "tests/common/TouchFile.h"
#include "tests/support/TestPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(SandboxQVR, ReferenceTextsHoldThePathAndTheLocationRecord)
{
    QTemporaryDir dir;
    const FolderItem file = touchFile(dir.filePath(QStringLiteral("Report 1.txt")));
    // With security-scoped bookmarks off, the kind is 02: a location record rather than a bookmark
    // made by the system.
    EXPECT_FALSE(SandboxQVR::UseSecutiryScopedBookmarks());

    const QString text = SandboxQVR::CreateBookmarkDataQVR(file, FolderItem());
    const QString prefix = FolderItemLocators::URLPath(file) + QStringLiteral("_bookmark:02");
    ASSERT_TRUE(text.startsWith(prefix)) << text.toStdString();
    // AbortOnBase64DecodingErrors yields an empty array on any stray byte, so the comparison also
    // proves that everything after the prefix is pure base64.
    const QByteArray payload =
        QByteArray::fromBase64(text.mid(prefix.size()).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    EXPECT_EQ(payload, FolderItemLocators::SaveInfo(file, FolderItem()));
    // The text must stay on one line, so the base64 carries no line breaks.
    EXPECT_FALSE(text.contains(QLatin1Char('\n')));
    EXPECT_EQ(SandboxQVR::LastError(), QString());
    EXPECT_EQ(SandboxQVR::RestoreFileFromBookmarkData(text, FolderItem()), file);
}

TEST(SandboxQVR, TextsThatCannotBeResolvedAreFoundByTheirPath)
{
    QTemporaryDir dir;
    const FolderItem file = touchFile(dir.filePath(QStringLiteral("a b.txt")));
    const QString url = FolderItemLocators::URLPath(file);
    struct Case
    {
        const char *name;
        QString text;
    };
    // None of these texts holds a record that resolves to the item, yet each still names the file
    // by the URL path before the marker. Kind 01 is not the record kind, "zz" is not hexadecimal,
    // "!!!" is not a record, and a second marker leaves an empty payload.
    const Case cases[] = {
        {"no marker: a bare URL path", url},
        {"a bookmark made on a Mac", url + QStringLiteral("_bookmark:01Ym9va2Rh")},
        {"kind not hexadecimal",
         url + QStringLiteral("_bookmark:zz") + QString::fromLatin1(QByteArray("x").toBase64())},
        {"a location record that is garbage", url + QStringLiteral("_bookmark:02") + QStringLiteral("!!!")},
        {"a second marker ends the payload", url + QStringLiteral("_bookmark:02_bookmark:02")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SandboxQVR::RestoreFileFromBookmarkData(c.text, FolderItem()), file) << c.name;
    // Without a marker or a URL path to fall back on, the result is a null item.
    EXPECT_TRUE(SandboxQVR::RestoreFileFromBookmarkData(QStringLiteral("not a path"), FolderItem()).isNull());
}

TEST(SandboxQVR, TheLastErrorIsKeptUntilTheNextReferenceIsMade)
{
    QTemporaryDir dir;
    const FolderItem file = touchFile(dir.filePath(QStringLiteral("gone.txt")));
    const QString text = SandboxQVR::CreateBookmarkDataQVR(file, FolderItem());
    // Once the file is deleted, the record still decodes but finds nothing, and that failure sets
    // the message.
    QFile::remove(file.path());

    // The record finds nothing: a message, and the item by its path.
    EXPECT_EQ(SandboxQVR::RestoreFileFromBookmarkData(text, FolderItem()), file);
    const QString message = SandboxQVR::LastError();
    EXPECT_FALSE(message.isEmpty());
    // A failure without a message of its own and a success keep it.
    SandboxQVR::RestoreFileFromBookmarkData(QStringLiteral("file:///nowhere"), FolderItem());
    EXPECT_EQ(SandboxQVR::LastError(), message);
    const FolderItem other = touchFile(dir.filePath(QStringLiteral("other.txt")));
    SandboxQVR::RestoreFileFromBookmarkData(FolderItemLocators::URLPath(other), FolderItem());
    EXPECT_EQ(SandboxQVR::LastError(), message);
    // Making a reference clears it.
    SandboxQVR::CreateBookmarkDataQVR(other, FolderItem());
    EXPECT_EQ(SandboxQVR::LastError(), QString());
}

TEST(SandboxQVR, AReferenceFolderMakesTheRecordRelative)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("base/sub")));
    const FolderItem base(dir.filePath(QStringLiteral("base")));
    const FolderItem file = touchFile(dir.filePath(QStringLiteral("base/sub/f.txt")));
    const QString text = SandboxQVR::CreateBookmarkDataQVR(file, base);
    // The record was made relative to base, so after base is renamed it resolves against base2 to
    // the same sub/f.txt.
    ASSERT_TRUE(QDir().rename(base.path(), dir.filePath(QStringLiteral("base2"))));
    const FolderItem base2(dir.filePath(QStringLiteral("base2")));
    EXPECT_EQ(SandboxQVR::RestoreFileFromBookmarkData(text, base2),
              base2.child(QStringLiteral("sub")).child(QStringLiteral("f.txt")));
}

} // namespace

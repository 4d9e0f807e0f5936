/*
 * Tests how temporary files are created and how ApplyTempFile moves a filled temporary file over a
 * target. The fixture points TMPDIR at a fresh tmp folder and makes a target folder beside it,
 * opening both to every user so that one test can drop privileges. Afterwards it restores TMPDIR
 * and the target folder's permissions. tempWith creates a source through GetTempFolderItemQVR and
 * writes its content, and the Recorders member collects shown and logged messages for exact
 * comparison. The last test checks how error codes map to message texts.
 */
#include "common/files/FolderItemTempFiles.h"

#include "tests/common/TestFiles.h"
#include "tests/support/Recorders.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <atomic>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace FolderItemExtension;

namespace {

// A fresh temporary folder (TMPDIR) and a target folder, both reachable by
// an unprivileged user.
class TempFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The previous TMPDIR is kept so that TearDown can put it back for later tests.
        m_oldTemp = qgetenv("TMPDIR");
        TestFiles::openToEveryone(m_dir.path());
        QDir(m_dir.path()).mkpath(QStringLiteral("tmp"));
        QDir(m_dir.path()).mkpath(QStringLiteral("target"));
        TestFiles::openToEveryone(temp());
        TestFiles::openToEveryone(targetFolder());
        // GetTempFolderItemQVR creates its files under TMPDIR, so this points every temporary item
        // into the fixture's own folder.
        qputenv("TMPDIR", temp().toUtf8());
    }
    void TearDown() override
    {
        qputenv("TMPDIR", m_oldTemp);
        // One test removes write permission from the target folder. Restoring owner rwx lets
        // QTemporaryDir delete that folder's contents.
        QFile::setPermissions(targetFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    QString temp() const { return m_dir.path() + QStringLiteral("/tmp"); }
    QString targetFolder() const { return m_dir.path() + QStringLiteral("/target"); }
    QString target() const { return targetFolder() + QStringLiteral("/settings.plist"); }

    FolderItem tempWith(const QByteArray &content)
    {
        const FolderItem item = GetTempFolderItemQVR(false, QString());
        EXPECT_FALSE(item.isNull());
        TestFiles::write(item.path(), content);
        return item;
    }

    QStringList targetFolderEntries() const
    {
        // Hidden entries are listed too, so a leftover dot-file from a replace would show up here.
        return QDir(targetFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir m_dir;
    QByteArray m_oldTemp;
    Recorders recorders;
};

TEST_F(TempFilesTest, TemporaryNamesAreFreshAndCreatedExclusively)
{
    // "QVRTemp-" followed by 20 lowercase letters or digits.
    const QRegularExpression form(QStringLiteral("^QVRTemp-[a-z0-9]{20}$"));
    const FolderItem plain = GetTempFolderItemQVR(true, QString());
    const FolderItem other = GetTempFolderItemQVR(false, QString());
    const FolderItem plist = GetTempFolderItemQVR(false, QStringLiteral(".plist"));

    EXPECT_TRUE(form.match(plain.name()).hasMatch()) << plain.name().toStdString();
    EXPECT_EQ(plain.parent().path(), QDir(temp()).absolutePath());
    EXPECT_NE(plain, other);
    // 34 = 8 for "QVRTemp-" + 20 random characters + 6 for ".plist".
    EXPECT_EQ(plist.name().size(), 34);
    EXPECT_TRUE(plist.name().endsWith(QLatin1String(".plist")));
    for (const FolderItem &item : {plain, other, plist}) {
        EXPECT_TRUE(item.exists());
        EXPECT_FALSE(item.isSymbolicLink());
        // Each name is created as an empty regular file, not just reserved.
        EXPECT_EQ(QFileInfo(item.path()).size(), 0);
    }
}

TEST_F(TempFilesTest, MissingTemporaryFolderGivesNoItemAndNoMessage)
{
    // A TMPDIR that does not exist must give null items without showing anything to the user.
    qputenv("TMPDIR", (m_dir.path() + QStringLiteral("/missing")).toUtf8());
    EXPECT_TRUE(GetTempFolderItemQVR(true, QString()).isNull());
    EXPECT_TRUE(GetTempFolderItemQVR(false, QStringLiteral(".plist")).isNull());
    EXPECT_TRUE(recorders.shown.isEmpty());
}

TEST_F(TempFilesTest, ApplyingToANewTargetMovesTheContent)
{
    const FolderItem source = tempWith("new content");
    FolderItem destination(target());

    ASSERT_TRUE(ApplyTempFile(source, destination, false));
    EXPECT_EQ(TestFiles::read(target()), QByteArray("new content"));
    // The content is moved, so the source must no longer exist.
    EXPECT_FALSE(source.exists());
    EXPECT_EQ(destination.path(), FolderItem(target()).path());
    // Exactly one entry must remain: no temporary or backup sibling is left in the target folder.
    EXPECT_EQ(targetFolderEntries(), QStringList{QStringLiteral("settings.plist")});
    EXPECT_TRUE(recorders.shown.isEmpty());
}

TEST_F(TempFilesTest, ReplacingKeepsOwnerGroupAndMode)
{
    // Only root can change the owner, so the other modes are checked with the test user's own
    // owner and group.
    const bool root = geteuid() == 0;
    // The list includes the setgid and setuid bits (02755, 04711), so these must survive a replace
    // as well.
    for (const int mode : {0600, 0640, 02755, 04711}) {
        SCOPED_TRACE(mode);
        TestFiles::write(target(), "old content");
        if (root) {
            // As root the target is given a uid and gid other than root's, so a replace that reset
            // the owner would be detected.
            ASSERT_EQ(::chown(QFile::encodeName(target()).constData(), 65534, 65534), 0);
        }
        ASSERT_EQ(::chmod(QFile::encodeName(target()).constData(), mode), 0);
        const FolderItem before(target());
        const uid_t owner = before.ownerId();
        const gid_t group = before.groupId();

        FolderItem destination(target());
        ASSERT_TRUE(ApplyTempFile(tempWith("replaced"), destination, false));
        EXPECT_EQ(TestFiles::read(target()), QByteArray("replaced"));
        // The mode is read from the replaced file and must match the old one exactly, special bits
        // included.
        EXPECT_EQ(destination.mode(), mode);
        EXPECT_EQ(destination.ownerId(), owner);
        EXPECT_EQ(destination.groupId(), group);
    }
}

TEST_F(TempFilesTest, NoTargetOrNoSourceIsReported)
{
    struct Case
    {
        bool haveSource, haveTarget;
        const char *message;
    };
    // A missing destination is reported first, even when the source is missing too.
    for (const Case &c : {Case{true, false, "The destination location could not be found."},
                          Case{false, false, "The destination location could not be found."},
                          Case{false, true, "The source file could not be found."}}) {
        recorders.shown.clear();
        FolderItem destination = c.haveTarget ? FolderItem(target()) : FolderItem();
        EXPECT_FALSE(ApplyTempFile(c.haveSource ? tempWith("x") : FolderItem(), destination, false));
        EXPECT_EQ(recorders.shown, QStringList{QLatin1String(c.message)});
    }
}

TEST_F(TempFilesTest, AFullDiskLeavesTheTargetAsItWas)
{
    TestFiles::write(target(), "old content");
    const FolderItem source = tempWith(QByteArray(64 * 1024, 'n'));
    FolderItem destination(target());
    {
        // A file size limit of 1024 bytes applies only inside this block, so copying the 64 KiB
        // source fails.
        TestFiles::FileSizeLimit limit(1024);
        EXPECT_FALSE(ApplyTempFile(source, destination, false));
    }
    // After the failed copy the old content, the source and a single target entry must all remain.
    EXPECT_EQ(TestFiles::read(target()), QByteArray("old content"));
    EXPECT_TRUE(source.exists());
    EXPECT_EQ(targetFolderEntries(), QStringList{QStringLiteral("settings.plist")});
    ASSERT_EQ(recorders.shown.size(), 1);
    // The message gives the errno-based code -34 with its explanation, followed by both paths.
    EXPECT_EQ(recorders.shown.first(), QStringLiteral("Failed to copy temporary file to destination file.\n\n"
                                                      "No space left on disk (Code -34).\n\nThe destination disk "
                                                      "was full.\n\nFrom: %1\nTo: %2")
                                           .arg(source.path(), target()));
}

TEST_F(TempFilesTest, AnUnwritableFolderLeavesTheTargetAsItWas)
{
    TestFiles::write(target(), "old content");
    const FolderItem source = tempWith("new content");
    QFile::setPermissions(source.path(), QFileDevice::ReadOwner | QFileDevice::ReadOther);
    QFile::setPermissions(target(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    // The target folder keeps read and search permission but has write permission for nobody, so
    // the file cannot be replaced there.
    QFile::setPermissions(targetFolder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                              QFileDevice::ExeOther);
    FolderItem destination(target());
    {
        TestFiles::AsUnprivilegedUser nobody;
        // With the last argument true, the failure goes to the log and is not shown.
        EXPECT_FALSE(ApplyTempFile(source, destination, true));
    }
    EXPECT_EQ(TestFiles::read(target()), QByteArray("old content"));
    EXPECT_TRUE(recorders.shown.isEmpty());
    ASSERT_EQ(recorders.log.size(), 1);
    EXPECT_TRUE(recorders.log.first().startsWith(
        QStringLiteral("Failed to copy temporary file to destination file.\n\nAccessDenied (Code 102).")));
}

TEST_F(TempFilesTest, ATargetThatCannotBeReplacedIsReported)
{
    // The target path is a folder, which a file cannot replace.
    QDir().mkpath(target());
    FolderItem destination(target());
    EXPECT_FALSE(ApplyTempFile(tempWith("x"), destination, false));
    ASSERT_EQ(recorders.shown.size(), 1);
    EXPECT_TRUE(recorders.shown.first().startsWith(QStringLiteral("Failed to delete pre-existing destination file.")));
    // The message ends with the target path, and the folder is left where it was.
    EXPECT_TRUE(recorders.shown.first().endsWith(target()));
    EXPECT_TRUE(QFileInfo(target()).isDir());
}

TEST_F(TempFilesTest, AConcurrentReaderSeesOnlyWholeFiles)
{
    const QByteArray first(256 * 1024, 'a');
    // The two contents differ in size and letter, so any mix or truncation equals neither of them.
    const QByteArray second(128 * 1024, 'b');
    TestFiles::write(target(), first);
    std::atomic<bool> done = false;
    std::atomic<int> torn = 0;
    std::atomic<int> reads = 0;
    std::thread reader([&] {
        while (!done) {
            QFile file(target());
            // The target must exist at every moment, so a failed open counts as a torn read.
            if (!file.open(QIODevice::ReadOnly)) {
                ++torn;
                continue;
            }
            const QByteArray seen = file.readAll();
            if (seen != first && seen != second)
                ++torn;
            ++reads;
        }
    });
    // 100 replacements that alternate contents: round 0 writes second, round 1 writes first, and
    // so on.
    for (int round = 0; round < 100; ++round) {
        FolderItem destination(target());
        ASSERT_TRUE(ApplyTempFile(tempWith(round % 2 ? first : second), destination, false));
    }
    done = true;
    reader.join();
    // At least one read must happen, or the zero torn count would prove nothing.
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(torn.load(), 0);
}

TEST(FolderItemErrorTexts, KnownAndUnknownCodes)
{
    EXPECT_EQ(RetrieveFolderItemErrMsg(101, false),
              QStringLiteral("FileNotFound (Code 101).\n\nThe file was not found."));
    // A true second argument drops the explanation and keeps only the name and code.
    EXPECT_EQ(RetrieveFolderItemErrMsg(101, true), QStringLiteral("FileNotFound (Code 101)."));
    EXPECT_EQ(RetrieveFolderItemErrMsg(-5000, false),
              QStringLiteral("Access denied (-5000).\n\nThe current user does not have the applicable permissions to "
                             "the file."));
    // An unknown code has no explanation, so both forms give the same text.
    EXPECT_EQ(RetrieveFolderItemErrMsg(-36, false), QStringLiteral("Unknown File System Error (Code -36)."));
    EXPECT_EQ(RetrieveFolderItemErrMsg(-36, true), QStringLiteral("Unknown File System Error (Code -36)."));
    // errno values map to the program's codes: ENOSPC to -34, EACCES to 102 and ENOENT to 101.
    EXPECT_EQ(FolderItemErrorCode(ENOSPC), -34);
    EXPECT_EQ(FolderItemErrorCode(EACCES), 102);
    EXPECT_EQ(FolderItemErrorCode(ENOENT), 101);
}

} // namespace

// Replacing a file: the new content arrives whole under the old name with the
// old file's mode (or the given one's), a link at the target is replaced
// rather than followed, and a failure leaves nothing behind.
#include "platform/core/SafeFileReplace.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

void writeFile(const QString &path, const QByteArray &bytes, mode_t mode)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

mode_t modeOf(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode : 0;
}

class SafeFileReplaceTest : public ::testing::Test
{
protected:
    QString path(const char *name) const { return folder.filePath(QLatin1String(name)); }
    // Only the files the test made: no temporary file is left over.
    QStringList entries() const
    {
        return QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(SafeFileReplaceTest, KeepsTheModeOfTheFileItReplaces)
{
    writeFile(path("target"), "old", 02750);
    const SafeFileReplace::Outcome outcome = SafeFileReplace::replace(path("target"), QByteArray("new"));
    ASSERT_TRUE(outcome.ok()) << outcome.error;
    EXPECT_EQ(contents(path("target")), "new");
    EXPECT_EQ(modeOf(path("target")) & 07777, 02750u);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("target")});
}

TEST_F(SafeFileReplaceTest, TakesTheAttributesOfAGivenFile)
{
    writeFile(path("like"), "", 0604);
    struct stat like;
    ASSERT_EQ(::stat(QFile::encodeName(path("like")).constData(), &like), 0);
    writeFile(path("target"), "old", 0600);
    ASSERT_TRUE(SafeFileReplace::replace(path("target"), QByteArray("new"), 0600, &like).ok());
    EXPECT_EQ(modeOf(path("target")) & 07777, 0604u);
}

TEST_F(SafeFileReplaceTest, CreatesAMissingFileWithTheNewModeLessTheUmask)
{
    const mode_t mask = ::umask(022);
    const bool ok = SafeFileReplace::replace(path("target"), QByteArray("new"), 0666).ok();
    ::umask(mask);
    ASSERT_TRUE(ok);
    EXPECT_EQ(contents(path("target")), "new");
    EXPECT_EQ(modeOf(path("target")) & 07777, 0644u);
}

TEST_F(SafeFileReplaceTest, ReplacesALinkInsteadOfFollowingIt)
{
    writeFile(path("elsewhere"), "untouched", 0644);
    ASSERT_EQ(
        ::symlink(QFile::encodeName(path("elsewhere")).constData(), QFile::encodeName(path("target")).constData()), 0);
    ASSERT_TRUE(SafeFileReplace::replace(path("target"), QByteArray("new")).ok());
    EXPECT_TRUE(S_ISREG(modeOf(path("target"))));
    EXPECT_EQ(contents(path("target")), "new");
    EXPECT_EQ(contents(path("elsewhere")), "untouched");
}

TEST_F(SafeFileReplaceTest, FailingToReplaceLeavesTheTargetAndNoTemporaryFile)
{
    // A folder cannot be replaced by a file: the rename fails.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("target")));
    const SafeFileReplace::Outcome outcome = SafeFileReplace::replace(path("target"), QByteArray("new"));
    EXPECT_EQ(outcome.failedStep, SafeFileReplace::Step::Replace);
    EXPECT_EQ(outcome.error, EISDIR);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("target")});
}

TEST_F(SafeFileReplaceTest, AMissingFolderFailsToCreate)
{
    const SafeFileReplace::Outcome outcome = SafeFileReplace::replace(path("missing/target"), QByteArray("new"));
    EXPECT_EQ(outcome.failedStep, SafeFileReplace::Step::Create);
    EXPECT_EQ(outcome.error, ENOENT);
}

TEST_F(SafeFileReplaceTest, ATargetOfTheLongestNameCanBeReplaced)
{
    const QByteArray name(255, 'n');
    writeFile(path(name.constData()), "old", 0644);
    ASSERT_TRUE(SafeFileReplace::replace(path(name.constData()), QByteArray("new")).ok());
    EXPECT_EQ(contents(path(name.constData())), "new");
}

// The new file's name repeats the start of the target's, cut between
// characters, so that a name in UTF-8 gives one in UTF-8 wherever a
// character of two, three or four bytes falls.
TEST_F(SafeFileReplaceTest, TheNewFilesNameIsUtf8WhenTheTargetsIs)
{
    for (const QString &character :
         {QStringLiteral("\u00E9"), QStringLiteral("\u20AC"), QStringLiteral("\U0001F600")}) {
        for (int before = 0; before < 40; ++before) {
            const QByteArray target = (QString(before, QLatin1Char('a')) + character.repeated(20)).toUtf8();
            const QByteArray name = SafeFileReplace::temporaryName(target);
            QStringDecoder decoder(QStringDecoder::Utf8);
            (void)QString(decoder.decode(name));
            EXPECT_FALSE(decoder.hasError()) << before << " " << name.constData();
            EXPECT_TRUE(target.startsWith(name.mid(1, name.indexOf('.', 1) - 1))) << name.constData();
        }
    }
}

// The new files of killed writers go at the next replacement in the folder;
// one a living writer holds locked, and every other file, stay.
TEST_F(SafeFileReplaceTest, AReplacementRemovesTheLeftoversOfKilledWriters)
{
    writeFile(path(".target.abc.fl-partial"), "killed writer", 0600);
    writeFile(path(".other.def.fl-partial"), "living writer", 0600);
    writeFile(path(".hidden"), "kept", 0600);
    writeFile(path("plain.fl-partial"), "kept", 0600);
    ASSERT_EQ(::symlink("/nonexistent", QFile::encodeName(path(".link.fl-partial")).constData()), 0);
    const int living = ::open(QFile::encodeName(path(".other.def.fl-partial")).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(living, LOCK_EX), 0);

    ASSERT_TRUE(SafeFileReplace::replace(path("target"), QByteArray("new")).ok());
    ::close(living);
    QStringList expected{".hidden", ".link.fl-partial", ".other.def.fl-partial", "plain.fl-partial", "target"};
    QStringList found = entries();
    found.sort();
    EXPECT_EQ(found, expected);
}

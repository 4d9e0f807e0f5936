/*
 * Tests reading and saving text files together with their encoding. ReadContentsSmartQVR detects
 * the encoding from the leading bytes, strips the mark, and can normalise line ends or convert to
 * UTF-8. SaveInfoToFileQVR writes the encoding's mark and then the bytes, going through a
 * temporary file. The fixture points TMPDIR at its own tmp folder so that tests can check it is
 * left empty, and readBack starts from a non-empty value so that a read which left the value alone
 * would show.
 */
#include "common/files/FolderItemTextFiles.h"

#include "tests/common/TestFiles.h"
#include "tests/support/Recorders.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace FolderItemExtension;
using Encoding = QStringConverter::Encoding;

// Lets gtest print an EncodedText as hex bytes and the encoding's number, using -1 for no
// encoding.
void PrintTo(const EncodedText &text, std::ostream *out)
{
    *out << text.bytes.toHex(' ').toStdString() << " as " << (text.encoding ? int(*text.encoding) : -1);
}

namespace {

class TextFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_oldTemp = qgetenv("TMPDIR");
        QDir(m_dir.path()).mkpath(QStringLiteral("tmp"));
        qputenv("TMPDIR", temp().toUtf8());
    }
    void TearDown() override { qputenv("TMPDIR", m_oldTemp); }

    QString temp() const { return m_dir.path() + QStringLiteral("/tmp"); }
    QString file() const { return m_dir.path() + QStringLiteral("/text.txt"); }

    EncodedText readBack(bool normalise = false, bool makeUtf8 = false, TextEncoding given = std::nullopt)
    {
        // Both fields start with values no test expects, so the read must replace them.
        EncodedText text{"leftover", Encoding::Latin1};
        EXPECT_TRUE(ReadContentsSmartQVR(FolderItem(file()), text, given, true, normalise, makeUtf8));
        return text;
    }

    QTemporaryDir m_dir;
    QByteArray m_oldTemp;
    Recorders recorders;
};

TEST_F(TextFilesTest, TheFirstBytesDecideTheEncoding)
{
    struct Case
    {
        QByteArray file;
        TextEncoding encoding;
        QByteArray text;
    };
    // Expected results by leading bytes. FF FE 00 00 must read as UTF-32LE, not as UTF-16LE
    // followed by a NUL. Without a mark, a leading zero byte means UTF-16BE, even for the single
    // byte 00, and a zero second byte means UTF-16LE. Plain "A" and an empty file get no encoding.
    // Only the mark is removed from the bytes.
    const Case cases[] = {
        {QByteArray("\xFF\xFE\x00\x00\x41\x00\x00\x00", 8), Encoding::Utf32LE, QByteArray("\x41\x00\x00\x00", 4)},
        {QByteArray("\x00\x00\xFE\xFF\x00\x00\x00\x41", 8), Encoding::Utf32BE, QByteArray("\x00\x00\x00\x41", 4)},
        {QByteArray("\xFF\xFE\x41\x00", 4), Encoding::Utf16LE, QByteArray("\x41\x00", 2)},
        {QByteArray("\xFE\xFF\x00\x41", 4), Encoding::Utf16BE, QByteArray("\x00\x41", 2)},
        {QByteArray("\xFF\xFE", 2), Encoding::Utf16LE, QByteArray()},
        {QByteArray("\xEF\xBB\xBF", 3), Encoding::Utf8, QByteArray()},
        {QByteArray("\xEF\xBB\xBFhi"), Encoding::Utf8, QByteArray("hi")},
        {QByteArray("\x00\x41", 2), Encoding::Utf16BE, QByteArray("\x00\x41", 2)},
        {QByteArray("\x00", 1), Encoding::Utf16BE, QByteArray("\x00", 1)},
        {QByteArray("\x41\x00", 2), Encoding::Utf16LE, QByteArray("\x41\x00", 2)},
        {QByteArray("A"), std::nullopt, QByteArray("A")},
        {QByteArray(), std::nullopt, QByteArray()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toHex().toStdString());
        TestFiles::write(file(), c.file);
        const EncodedText text = readBack();
        EXPECT_EQ(text.encoding, c.encoding);
        EXPECT_EQ(text.bytes, c.text);
    }
    // No case may show a message, including the empty file.
    EXPECT_TRUE(recorders.shown.isEmpty());
}

TEST_F(TextFilesTest, AGivenEncodingRelabelsWithoutConverting)
{
    TestFiles::write(file(), QByteArray("\xFF\xFE\x41\x00", 4));
    // A given encoding replaces the detected one, and the mark is still removed.
    const EncodedText same = readBack(false, false, Encoding::Utf16LE);
    EXPECT_EQ(same, (EncodedText{QByteArray("\x41\x00", 2), Encoding::Utf16LE}));
    // Labelling the bytes Latin1 does not convert them: 41 00 stays two bytes.
    const EncodedText relabelled = readBack(false, false, Encoding::Latin1);
    EXPECT_EQ(relabelled, (EncodedText{QByteArray("\x41\x00", 2), Encoding::Latin1}));
}

TEST_F(TextFilesTest, LineEndsAreNormalisedInTheTextsEncoding)
{
    TestFiles::write(file(), QByteArray("a\r\nb\rc\n"));
    // CRLF and a lone CR both become LF.
    EXPECT_EQ(readBack(true).bytes, QByteArray("a\nb\nc\n"));

    QByteArray utf16("\xFF\xFE");
    // In UTF-16 the line ends are found as 16-bit units, so "a CR LF b CR" becomes "a\nb\n" and
    // stays UTF-16LE.
    utf16 += QByteArray("a\0\r\0\n\0b\0\r\0", 10);
    TestFiles::write(file(), utf16);
    const EncodedText text = readBack(true);
    EXPECT_EQ(text.encoding, Encoding::Utf16LE);
    EXPECT_EQ(text.toString(), QStringLiteral("a\nb\n"));
}

TEST_F(TextFilesTest, MakeUtf8ConvertsAndDropsNuls)
{
    // UTF-16LE 'h', 'é' and a NUL unit convert to the UTF-8 text "hé", with the NUL dropped.
    TestFiles::write(file(), QByteArray("\xFF\xFEh\0\xE9\0\0\0", 8));
    EXPECT_EQ(readBack(false, true), EncodedText::utf8(QStringLiteral("h\u00e9")));
    TestFiles::write(file(), QByteArray());
    EXPECT_EQ(readBack(false, true), EncodedText::utf8(QString()));
    TestFiles::write(file(), QByteArray("caf\xC3\xA9"));
    // Unmarked bytes that are already UTF-8 come out unchanged and labelled UTF-8.
    EXPECT_EQ(readBack(false, true), EncodedText::utf8(QStringLiteral("caf\u00e9")));
}

TEST_F(TextFilesTest, UnreadableFilesAreLoggedAndShownWhenAsked)
{
    const QString notFound = QStringLiteral("The chosen file cannot be read.\n\nReadContentsSmartQVR() failed as the "
                                            "file was not found or readable.");
    const QString failed = QStringLiteral("The chosen file cannot be read.\n\nPlease ensure you have adequate "
                                          "permissions to access this file.");
    QDir().mkpath(m_dir.path() + QStringLiteral("/folder"));
    struct Case
    {
        FolderItem item;
        QString message;
    };
    // A null item and a missing file give the not-found text. A folder exists but cannot be read
    // as a file, so it gives the permissions text.
    const Case cases[] = {
        {FolderItem(), notFound},
        {FolderItem(m_dir.path() + QStringLiteral("/missing.txt")), notFound},
        {FolderItem(m_dir.path() + QStringLiteral("/folder")), failed},
    };
    for (const Case &c : cases) {
        for (const bool show : {false, true}) {
            recorders.log.clear();
            recorders.shown.clear();
            EncodedText text{"leftover", Encoding::Utf8};
            EXPECT_FALSE(ReadContentsSmartQVR(c.item, text, std::nullopt, show, true, true));
            // On failure the output is reset to an empty EncodedText, not left holding "leftover".
            EXPECT_EQ(text, EncodedText());
            EXPECT_EQ(recorders.log, QStringList{c.message});
            // The message is always logged, and shown only when show is true.
            EXPECT_EQ(recorders.shown, show ? QStringList{c.message} : QStringList());
        }
    }
}

TEST_F(TextFilesTest, SavingWritesTheMarkOfTheEncodingAndTheBytes)
{
    struct Case
    {
        EncodedText text;
        QByteArray file;
    };
    // UTF-8 is written with no mark, and Latin1 and no encoding write the bytes as they are.
    // UTF-16 and UTF-32 get a mark in their own byte order.
    const Case cases[] = {
        {EncodedText::utf8(QStringLiteral("h\u00e9")), QByteArray("h\xC3\xA9")},
        {{QByteArray("h\0", 2), Encoding::Utf16LE}, QByteArray("\xFF\xFEh\0", 4)},
        {{QByteArray("\0h", 2), Encoding::Utf16BE}, QByteArray("\xFE\xFF\0h", 4)},
        {{QByteArray("h\0\0\0", 4), Encoding::Utf32LE}, QByteArray("\xFF\xFE\0\0h\0\0\0", 8)},
        {{QByteArray("\0\0\0h", 4), Encoding::Utf32BE}, QByteArray("\0\0\xFE\xFF\0\0\0h", 8)},
        {{QByteArray("raw\xFF"), std::nullopt}, QByteArray("raw\xFF")},
        {{QByteArray("latin\xE9"), Encoding::Latin1}, QByteArray("latin\xE9")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toHex().toStdString());
        FolderItem target(file());
        ASSERT_TRUE(SaveInfoToFileQVR(target, c.text, true));
        EXPECT_EQ(TestFiles::read(file()), c.file);
        // Latin1 and UTF-8 are skipped because, written without a mark, they read back with no
        // encoding.
        if (c.text.encoding != Encoding::Latin1 && c.text.encoding != Encoding::Utf8) {
            EXPECT_EQ(readBack(), c.text);
        }
    }
    // An empty tmp folder shows each save removed its temporary file.
    EXPECT_TRUE(QDir(temp()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_TRUE(recorders.shown.isEmpty());
}

TEST_F(TextFilesTest, SavingWithoutATemporaryFolderFails)
{
    TestFiles::write(file(), "old");
    qputenv("TMPDIR", (m_dir.path() + QStringLiteral("/missing")).toUtf8());
    for (const bool show : {false, true}) {
        recorders.shown.clear();
        FolderItem target(file());
        EXPECT_FALSE(SaveInfoToFileQVR(target, EncodedText::utf8(QStringLiteral("new")), show));
        // The failure is shown only when show is true. The log is checked after the loop.
        EXPECT_EQ(recorders.shown.size(), show ? 1 : 0);
    }
    // This is the message from the second round, where show was true.
    EXPECT_EQ(recorders.shown.first(),
              QStringLiteral("Failed to save out file content as the temporary folder could not be found.\n\n"
                             "Please report this error to Vorlek Software."));
    EXPECT_TRUE(recorders.log.isEmpty());
    EXPECT_EQ(TestFiles::read(file()), QByteArray("old"));
}

TEST_F(TextFilesTest, AFailedWriteRemovesTheTemporaryFileAndKeepsTheTarget)
{
    TestFiles::write(file(), "old");
    for (const bool show : {false, true}) {
        recorders.log.clear();
        recorders.shown.clear();
        FolderItem target(file());
        {
            // A 16-byte file size limit makes writing 1000 characters fail partway.
            TestFiles::FileSizeLimit limit(16);
            EXPECT_FALSE(SaveInfoToFileQVR(target, EncodedText::utf8(QString(1000, QLatin1Char('x'))), show));
        }
        // The show flag decides whether the message is shown or logged.
        const QStringList &where = show ? recorders.shown : recorders.log;
        ASSERT_EQ(where.size(), 1);
        EXPECT_TRUE(where.first().startsWith(
            QStringLiteral("There was en error writing to the destination file.\n\nError Number: ")));
        EXPECT_TRUE(where.first().contains(QStringLiteral("\nError Message: ")));
        EXPECT_EQ(TestFiles::read(file()), QByteArray("old"));
        // Even a failed write must leave the old target content and no temporary file.
        EXPECT_TRUE(QDir(temp()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
}

TEST(TextFileMarks, WritingAMarkFollowsTheEncoding)
{
    // Plain UTF-16 is written in the host's byte order, so the expected mark depends on that
    // order.
    const QByteArray hostUtf16 =
        QSysInfo::ByteOrder == QSysInfo::LittleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    struct Case
    {
        TextEncoding encoding;
        QByteArray mark;
    };
    for (const Case &c : {Case{Encoding::Utf16, hostUtf16}, Case{Encoding::Utf8, {}}, Case{std::nullopt, {}},
                          Case{Encoding::System, {}}}) {
        QBuffer stream;
        stream.open(QIODevice::WriteOnly);
        // Only the mark is written. The text's own bytes "x" never reach the stream.
        WriteEncodingBitsQVR(stream, {QByteArray("x"), c.encoding});
        EXPECT_EQ(stream.data(), c.mark);
    }
}

} // namespace

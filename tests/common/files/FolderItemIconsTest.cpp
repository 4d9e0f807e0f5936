/*
 * Checks the file helpers that format sizes as text, draw item icons, limit file names and run the
 * save dialog, each against fixed expected values. The size table feeds FormatFileSize with byte
 * counts, mode numbers and the decimal flag. The icon tests write files into a temporary folder
 * and call IconQVR with several method numbers. The dialog tests use ModalDialogAnswer to inspect
 * and close the modal QFileDialog that GetSaveFileQVR opens, then compare the item it returns.
 * Each test makes its own QTemporaryDir, so no test shares files with another.
 */
#include "common/files/FolderItemIcons.h"
#include "common/files/FolderDialogOptionsQVR.h"
#include "tests/support/ModalDialogAnswer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace FolderItemExtension;

TEST(FolderItemIcons, FormatFileSizeTable)
{
    // One expectation: the inputs to FormatFileSize and the exact text it must give. Mode 0 picks
    // the unit. Modes 1 and 3 to 9 pin one unit, as the expected texts show. Modes 10 and -1
    // expect an empty string.
    struct Row
    {
        double bytes;
        qint32 mode;
        bool decimal;
        const char *text;
    };
    // Worked cases in mode 0. 1500 rounds to whole kilobytes as "2 KB". 1,500,000 keeps one
    // decimal only when decimal is true ("1.5 MB" against "1 MB"). 999,999 stays in KB as "1,000
    // KB" and does not move up to MB. 5e15 stays in TB. -1 alone gives "--", while -2048 is shown
    // by its size as "2 KB".
    const Row rows[] = {
        {-1, 0, true, "--"},
        {0, 0, true, "0 bytes"},
        {1, 0, true, "1 byte"},
        {999, 0, true, "999 bytes"},
        {1000, 0, true, "1 KB"},
        {1500, 0, true, "2 KB"},
        {999999, 0, true, "1,000 KB"},
        {1500000, 0, true, "1.5 MB"},
        {1500000, 0, false, "1 MB"},
        {2000000, 0, true, "2 MB"},
        {2000000, 0, false, "2 MB"},
        {-2048, 0, true, "2 KB"},
        {1234900000000.0, 6, false, "1,234 GB"},
        {1234900000000.0, 6, true, "1,234.9 GB"},
        {5e15, 0, true, "5,000 TB"},
        {1, 1, true, "1 byte"},
        {2048, 1, true, "2,048 bytes"},
        {1024, 3, true, "1 KiB"},
        {1572864, 5, true, "1.5 MiB"},
        {1572864, 5, false, "1 MiB"},
        {3.0 * 1024 * 1024 * 1024, 7, true, "3 GiB"},
        {1e12, 8, true, "1 TB"},
        {1024.0 * 1024 * 1024 * 1024 * 2.5, 9, true, "2.5 TiB"},
        {1024, 10, true, ""},
        {1024, -1, true, ""},
    };
    // The streamed inputs name the failing row, since a loop over the table gives no other trace.
    for (const Row &row : rows)
        EXPECT_EQ(FormatFileSize(row.bytes, row.mode, row.decimal), QString::fromUtf8(row.text))
            << row.bytes << " mode " << row.mode << " decimal " << row.decimal;
}

TEST(FolderItemIcons, IconsAreSquareOrNullForMissingItems)
{
    QTemporaryDir dir;
    const FolderItem file(dir.filePath(QStringLiteral("notes.txt")));
    QFile f(file.path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // This path is never created, so every method must answer a null image for it.
    const FolderItem missing(dir.filePath(QStringLiteral("nothing-here")));
    // -1 is included next to 1 to 4 and 7 so that the default method is held to the same rules.
    for (qint32 method : {-1, 1, 2, 3, 4, 7}) {
        EXPECT_TRUE(IconQVR(missing, 32, false, method).isNull()) << method;
        for (qint32 size : {16, 48}) {
            const QImage icon = IconQVR(file, size, false, method);
            EXPECT_EQ(icon.size(), QSize(size, size)) << method;
            // An alpha channel is required so that the parts an icon leaves empty can be
            // transparent, as the thumbnail test checks.
            EXPECT_TRUE(icon.hasAlphaChannel());
        }
    }
    // A folder item must also give a square icon of the requested size.
    EXPECT_EQ(IconQVR(FolderItem(dir.path()), 48, false, -1).size(), QSize(48, 48));
    // Equal images show that -1 and method 3 draw the same icon for the same item and size.
    EXPECT_EQ(IconQVR(file, 32, false, -1), IconQVR(file, 32, false, 3)) << "-1 is the default method 3";
}

TEST(FolderItemIcons, ThumbnailOfAnImageKeepsItsProportions)
{
    QTemporaryDir dir;
    // A 2:1 image. At 16 pixels the thumbnail should be 16 wide and 8 high, centred in rows 4 to
    // 11, with transparent bands above and below. Row 1 and row 14 are therefore clear, and row 8
    // is red.
    QImage wide(256, 128, QImage::Format_ARGB32);
    wide.fill(Qt::red);
    const QString path = dir.filePath(QStringLiteral("wide.png"));
    ASSERT_TRUE(wide.save(path));
    const QImage thumb = IconQVR(FolderItem(path), 16, false, 4);
    ASSERT_EQ(thumb.size(), QSize(16, 16));
    EXPECT_EQ(qAlpha(thumb.pixel(8, 1)), 0) << "the band above a wide image is transparent";
    EXPECT_EQ(thumb.pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(qAlpha(thumb.pixel(8, 14)), 0);
}

TEST(FolderItemIcons, SaveNamesAndExtensions)
{
    // 296 'a's plus ".log" make 300 characters. Cutting to 255 drops 45 characters from the stem
    // and keeps the extension, so the result ends in "a.log".
    const QString longLog = QString(296, QLatin1Char('a')) + QStringLiteral(".log");
    const QString limited = LimitedFileName(longLog);
    EXPECT_EQ(limited.size(), 255);
    EXPECT_TRUE(limited.endsWith(QStringLiteral("a.log")));
    // A name with no extension is simply cut to 255 characters.
    EXPECT_EQ(LimitedFileName(QString(300, QLatin1Char('b'))), QString(255, QLatin1Char('b')));
    EXPECT_EQ(LimitedFileName(QStringLiteral("AppleFileServiceError.log")),
              QStringLiteral("AppleFileServiceError.log"));
    // An empty name stays empty.
    EXPECT_EQ(LimitedFileName(QString()), QString());

    // Entries are split at ';', trimmed, and stripped of one leading dot. So ".txt; log" gives txt
    // and log.
    EXPECT_EQ(AllowedExtensions({QStringLiteral(".txt; log")}), QStringList({"txt", "log"}));
    // Empty parts between semicolons are dropped. " ..x ;;" keeps ".x" because only the first dot
    // is removed.
    EXPECT_EQ(AllowedExtensions({QStringLiteral("crash"), QStringLiteral(" ..x ;;")}), QStringList({"crash", ".x"}));
    EXPECT_TRUE(AllowedExtensions({}).isEmpty());
}

namespace {

// Runs the save dialog and lets `answer` look at it and close it once it is
// shown.
FolderItem runSaveDialog(const std::function<void(QFileDialog *)> &answer, const QString &name, const FolderItem &start,
                         const QStringList &types)
{
    // The answer object must exist before GetSaveFileQVR runs, because that call stays inside the
    // modal dialog until the callback closes it.
    const ModalDialogAnswer<QFileDialog> dialogAnswer(answer);
    // Two empty strings come first. These tests vary only the proposed name, the start folder and
    // the types.
    const FolderItem chosen = GetSaveFileQVR(QString(), QString(), name, start, types);
    EXPECT_TRUE(dialogAnswer.answered()) << "the dialog was shown";
    return chosen;
}

} // namespace

TEST(FolderItemIcons, SaveDialogProposesNameAndFilterAndAnswersTheChoice)
{
    QTemporaryDir dir;
    const FolderItem start(dir.path());
    const FolderItem chosen = runSaveDialog(
        [&](QFileDialog *dialog) {
            EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
            EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
            EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QStringLiteral("Save"));
            EXPECT_EQ(QDir(dialog->directory()).absolutePath(), dir.path());
            // The types ".txt; log" become one name filter, "*.txt *.log", split the same way
            // AllowedExtensions splits them.
            EXPECT_EQ(dialog->nameFilters().value(0), QStringLiteral("*.txt *.log"));
            // The proposed name is preselected inside the start folder.
            EXPECT_EQ(dialog->selectedFiles().value(0), dir.filePath(QStringLiteral("AppleFileServiceAccess.log")));
            static_cast<QDialog *>(dialog)->accept();
        },
        QStringLiteral("AppleFileServiceAccess.log"), start, {QStringLiteral(".txt; log")});
    // Accepting returns the preselected file as an item, even though that file does not exist yet.
    EXPECT_EQ(chosen.path(), dir.filePath(QStringLiteral("AppleFileServiceAccess.log")));
}

TEST(FolderItemIcons, SaveDialogCutsLongNamesAndAnswersNothingWhenCancelled)
{
    QTemporaryDir dir;
    // The name is 304 characters long, so the name the dialog proposes must be cut to 255 while
    // keeping ".log".
    const QString longName = QString(300, QLatin1Char('n')) + QStringLiteral(".log");
    const FolderItem chosen = runSaveDialog(
        [&](QFileDialog *dialog) {
            const QString proposed = QFileInfo(dialog->selectedFiles().value(0)).fileName();
            EXPECT_EQ(proposed.size(), 255);
            EXPECT_TRUE(proposed.endsWith(QStringLiteral(".log")));
            // With an empty type list, the only filter offered is all files.
            EXPECT_EQ(dialog->nameFilters(), QStringList({QStringLiteral("All Files (*)")}))
                << "no file types: every file";
            dialog->reject();
        },
        longName, FolderItem(dir.path()), {});
    // Cancelling returns a null item, not the proposed one.
    EXPECT_TRUE(chosen.isNull());
}

TEST(FolderItemIcons, OpenDialogOptionsDefaults)
{
    // A default-built options value. Only file and folder selection start enabled, and the title
    // is "Open".
    const FolderDialogOptionsQVR options;
    EXPECT_EQ(options.Title, QStringLiteral("Open"));
    EXPECT_TRUE(options.Prompt.isEmpty());
    EXPECT_TRUE(options.AllowFileSelection);
    EXPECT_TRUE(options.AllowFolderSelection);
    EXPECT_FALSE(options.AllowMultipleSelection);
    EXPECT_FALSE(options.AllowOpeningPackages);
    EXPECT_FALSE(options.ShowInvisibleFiles);
    EXPECT_TRUE(options.StartDirectory.isNull());
    EXPECT_TRUE(options.FilterExtensions.isEmpty());
}

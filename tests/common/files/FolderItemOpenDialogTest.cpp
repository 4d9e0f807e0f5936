// The program's open dialog: its settings from the options and the items it
// answers.
#include "common/files/FolderItemOpenDialog.h"
#include "tests/support/ModalDialogAnswer.h"
#include "tests/support/TestPrinters.h"
#include "tests/support/TypedFileName.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using FolderItemExtension::GetOpenDialogQVR;

namespace {

// Runs the open dialog and lets `answer` look at it and close it once shown.
QList<FolderItem> runOpenDialog(const FolderDialogOptionsQVR &options, const std::function<void(QFileDialog *)> &answer)
{
    // Built before GetOpenDialogQVR, because that call stays inside the modal dialog until the
    // callback closes it.
    const ModalDialogAnswer<QFileDialog> dialogAnswer(answer);
    const QList<FolderItem> chosen = GetOpenDialogQVR(options);
    EXPECT_TRUE(dialogAnswer.answered()) << "the dialog was shown";
    return chosen;
}

// Closes the dialog with its accept result, so that GetOpenDialogQVR returns the current
// selection.
void accept(QFileDialog *dialog)
{
    static_cast<QDialog *>(dialog)->accept();
}

} // namespace

TEST(FolderItemOpenDialog, FolderChooserAnswersTheCanonicalPathOfTheChoice)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("real/inner")));
    // link points at real, so typing link/inner selects a path that passes through a symbolic
    // link.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("real")), dir.filePath(QStringLiteral("link"))));
    FolderDialogOptionsQVR options;
    // With file selection off and folder selection left on, the dialog must use the Directory mode
    // checked below.
    options.AllowFileSelection = false;
    options.Title = QStringLiteral("Pick one");
    options.Prompt = QStringLiteral("Choose");
    options.StartDirectory = FolderItem(dir.path());
    const QList<FolderItem> chosen = runOpenDialog(options, [&](QFileDialog *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Pick one"));
        EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QStringLiteral("Choose"));
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        // ShowInvisibleFiles is off by default, so hidden entries must be left out of the dialog's
        // filter.
        EXPECT_FALSE(dialog->filter() & QDir::Hidden);
        EXPECT_EQ(QDir(dialog->directory()).absolutePath(), dir.path());
        TypeFileName(dialog, dir.filePath(QStringLiteral("link/inner")));
        accept(dialog);
    });
    ASSERT_EQ(chosen.size(), 1);
    // The answer must be the canonical real/inner path, with the link resolved.
    EXPECT_EQ(chosen.constFirst().path(), QFileInfo(dir.filePath(QStringLiteral("real/inner"))).canonicalFilePath())
        << "no symbolic link in the answer";
}

TEST(FolderItemOpenDialog, FileChooserFiltersTypesAndAnswersNothingWhenCancelled)
{
    QTemporaryDir dir;
    FolderDialogOptionsQVR options;
    options.AllowFolderSelection = false;
    // Multiple selection with files only must give the ExistingFiles mode.
    options.AllowMultipleSelection = true;
    // Showing invisible files must add QDir::Hidden to the dialog's filter.
    options.ShowInvisibleFiles = true;
    options.FilterExtensions = {QStringLiteral(".jpg; png")};
    options.StartDirectory = FolderItem(dir.path());
    const QList<FolderItem> chosen = runOpenDialog(options, [](QFileDialog *dialog) {
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
        EXPECT_TRUE(dialog->filter() & QDir::Hidden);
        EXPECT_EQ(dialog->nameFilters().value(0), QStringLiteral("*.jpg *.png"));
        // Title is never set in this test, so the dialog shows the default "Open".
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Open"));
        dialog->reject();
    });
    // Rejecting the dialog gives an empty list.
    EXPECT_TRUE(chosen.isEmpty());
}

// Editing a shown share point: permission boxes, names, flags, popups, the
// path and its chooser, the Sharing preferences button.
#include "common/core/DebugLog.h"
#include "common/prefs/PreferenceKeys.h"
#include "tests/panes/ShareEditorFixture.h"
#include "tests/support/ModalDialogAnswer.h"
#include "tests/support/TypedFileName.h"

#include <QClipboard>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {

void click(QCheckBox *box)
{
    // x 6 lands on the box itself, at its vertical middle.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

QCheckBox *gridBox(const ccShareDetails &pane, const QString &stem, const QString &suffix)
{
    // Grid boxes are found by name, for example chkFileOwnerReadWCM; an unknown stem or suffix
    // gives null.
    return pane.findChild<QCheckBox *>(QStringLiteral("chkFile") + stem + suffix);
}

// Clicks the Choose button and lets `answer` handle the dialog once shown.
void choose(ccShareDetails &pane, const std::function<void(QFileDialog *)> &answer)
{
    // Made before the click, so it is in place when the dialog shows. answered reports whether the
    // handler ran.
    const ModalDialogAnswer<QFileDialog> dialogAnswer(answer);
    QTest::mouseClick(pane.btnChooseSharePath(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(dialogAnswer.answered()) << "the chooser was shown";
}

// The names the dialog lists in its folder, once it has read them: once
// the awaited names, which it must list, are among them.
QStringList listed(QFileDialog *dialog, const QString &folder, const QStringList &awaited)
{
    auto *model = dialog->findChild<QFileSystemModel *>();
    // With no file system model, there is nothing to read, and the list is empty.
    if (!model)
        return {};
    const QModelIndex parent = model->index(folder);
    QStringList names;
    // Refills the list on each poll and is true once every awaited name is in it.
    const auto read = [&] {
        names.clear();
        for (int row = 0; row < model->rowCount(parent); ++row)
            names << model->fileName(model->index(row, 0, parent));
        return std::all_of(awaited.begin(), awaited.end(), [&](const QString &name) { return names.contains(name); });
    };
    (void)QTest::qWaitFor(read, 30000);
    return names;
}

} // namespace

TEST_F(ShareEditorFixture, PermissionBoxesGiveTheirGridsValue)
{
    struct Case
    {
        QStringList stems;
        const char *value;
    };
    const QStringList all = {"OwnerRead",       "OwnerWrite",     "OwnerExecute",  "GroupRead",
                             "GroupWrite",      "GroupExecute",   "EveryoneRead",  "EveryoneWrite",
                             "EveryoneExecute", "SetGroupIDExec", "SetUserIDExec", "SetSticky"};
    // Each value is the mask in octal digits. OwnerRead 4 plus OwnerWrite 2 gives 6, and the group
    // and everyone read boxes give 4 each, so "644". SetUserIDExec adds a leading 4, as in "4755".
    // A single EveryoneExecute shows "1", with no leading zeros.
    const Case cases[] = {
        {{"OwnerRead", "OwnerWrite", "GroupRead", "EveryoneRead"}, "644"},
        {{"OwnerRead", "OwnerWrite", "OwnerExecute", "GroupRead", "GroupExecute", "EveryoneRead", "EveryoneExecute"},
         "755"},
        {{"OwnerRead", "OwnerWrite", "OwnerExecute", "GroupRead", "GroupExecute", "EveryoneRead", "EveryoneExecute",
          "SetUserIDExec"},
         "4755"},
        {all, "7777"},
        {{"EveryoneExecute"}, "1"},
    };
    // Tab 2 shows the WCM grid.
    pane->grpShareDetails()->setCurrentIndex(2);
    for (const Case &each : cases) {
        SharePointQVR record = share(makeFolder(QStringLiteral("Projects")));
        // A create mask of 0 starts every WCM box clear, so the clicks alone make the value.
        record.SMBCreateMask = 0;
        record.SMBDirectoryMask = 755;
        pane->ConfigureForShare(record);
        QApplication::processEvents();
        const QString before = pane->lblWDM()->text();
        for (const QString &stem : each.stems)
            click(gridBox(*pane, stem, QStringLiteral("WCM")));
        EXPECT_EQ(pane->lblWCM()->text(), QString::fromUtf8(each.value));
        EXPECT_EQ(pane->lblWDM()->text(), before) << "only the clicked grid's label changes";
        EXPECT_TRUE(saveEnabled());
    }

    // No box ticked: 0, shown as "0"; ticking and clearing leaves Save on.
    pane->ConfigureForShare(share(makeFolder(QStringLiteral("Projects"))));
    // Clicking OwnerExecute twice returns the grid to the share's default of 644, yet Save stays
    // on.
    for (int time = 0; time < 2; ++time)
        click(pane->chkFileOwnerExecuteWCM());
    EXPECT_EQ(pane->lblWCM()->text(), QStringLiteral("644"));
    EXPECT_TRUE(saveEnabled()) << "nothing compares with the stored value";
    click(pane->chkFileOwnerReadWCM());
    click(pane->chkFileOwnerWriteWCM());
    click(pane->chkFileGroupReadWCM());
    click(pane->chkFileEveryoneReadWCM());
    // Clearing the four remaining ticked boxes leaves no bits, which shows as "0".
    EXPECT_EQ(pane->lblWCM()->text(), QStringLiteral("0"));

    // The folder's grid works alike.
    pane->grpShareDetails()->setCurrentIndex(1);
    pane->ConfigureForShare(share(makeFolder(QStringLiteral("Projects"))));
    QApplication::processEvents();
    click(pane->chkFileSetStickyPOSIX());
    // Sticky adds a leading 1 to the folder's 755, giving "1755"; the file grid keeps "644".
    EXPECT_EQ(pane->lblPOSIX()->text(), QStringLiteral("1755"));
    EXPECT_EQ(pane->lblWCM()->text(), QStringLiteral("644"));
    EXPECT_TRUE(saveEnabled());
}

TEST_F(ShareEditorFixture, EveryEditOfNamesFlagsAndAccountsEnablesSave)
{
    // Fills the owner and group popups so setCurrentIndex(0) has a row to choose.
    fillPopups();
    const std::pair<const char *, std::function<void()>> edits[] = {
        {"record name", [&] { QTest::keyClick(pane->txtFirstRecordName(), Qt::Key_X); }},
        {"AFP name", [&] { QTest::keyClick(pane->txtShareNameMacintosh(), Qt::Key_X); }},
        {"SMB name", [&] { QTest::keyClick(pane->txtShareNameWindows(), Qt::Key_X); }},
        {"FTP name", [&] { QTest::keyClick(pane->txtShareNameFTP(), Qt::Key_X); }},
        {"AFP box", [&] { click(pane->chkShareMacintosh()); }},
        {"SMB box", [&] { click(pane->chkShareWindows()); }},
        {"AFP guests", [&] { click(pane->chkShareMacintoshGuests()); }},
        {"SMB guests", [&] { click(pane->chkShareWindowsGuests()); }},
        {"owner", [&] { pane->popShareOwnerPOSIX()->setCurrentIndex(0); }},
        {"group", [&] { pane->popShareGroupPOSIX()->setCurrentIndex(0); }},
    };
    for (const auto &[what, edit] : edits) {
        // Each edit starts from a freshly configured share, so Save is off before it.
        pane->ConfigureForShare(share(makeFolder(QStringLiteral("Projects"))));
        ASSERT_FALSE(saveEnabled());
        edit();
        EXPECT_TRUE(saveEnabled()) << what;
    }
    EXPECT_TRUE(pane->txtShareNameMacintosh()->isEnabled()) << "a sharing box enables or disables nothing";
    EXPECT_TRUE(pane->chkShareWindowsGuests()->isEnabled());
}

TEST_F(ShareEditorFixture, PastedLineEndsAreJoinedAndThePathReadOnce)
{
    fillPopups();
    pane->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(pane.get(), 30000));
    const QString folder = makeFolder(QStringLiteral("Music"), 0750);
    // head drops the last three characters, so the line break is pasted inside the path; for
    // example, ".../Mu", a break, then "sic".
    const QString head = folder.left(folder.size() - 3);
    const QString pasted[] = {folder + "\n", folder + "\r\n", folder + "\r", head + "\n" + folder.right(3),
                              head + "\r\n" + folder.right(3)};
    for (const QString &text : pasted) {
        pane->ConfigureForShare(share(QString()));
        TextAreaUndo *area = pane->txtSharePath();
        area->setFocus();
        // Counts owner popup changes as readings of the folder; each paste must read it once, not
        // once per line.
        QSignalSpy reads(pane->popShareOwnerPOSIX(), &QComboBox::currentIndexChanged);
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(area, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(area->toPlainText(), folder) << text.toStdString();
        EXPECT_EQ(reads.count(), 1) << "the folder is read once: " << text.toStdString();
        EXPECT_EQ(tagOf(pane->popShareOwnerPOSIX()), QStringLiteral("root"));
        // The folder was made with mode 0750, and the label shows those digits.
        EXPECT_EQ(pane->lblPOSIX()->text(), QStringLiteral("750"));
        EXPECT_TRUE(saveEnabled());
    }
}

TEST_F(ShareEditorFixture, ReturnAndEnterInsertNothingAndAnEmptiedPathClearsTheFolder)
{
    const QString folder = makeFolder(QStringLiteral("Projects"));
    pane->ConfigureForShare(share(folder));
    TextAreaUndo *area = pane->txtSharePath();
    QTest::keyClick(area, Qt::Key_Return);
    QTest::keyClick(area, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(area->toPlainText(), folder);
    // Return and keypad Enter insert nothing, so the text and the Save state are both unchanged.
    EXPECT_FALSE(saveEnabled()) << "a refused key changes nothing";

    QTest::keyClick(area, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(area, Qt::Key_Backspace);
    EXPECT_EQ(area->toPlainText(), QString());
    EXPECT_TRUE(showsGenericIcon());
    EXPECT_EQ(ticked(*pane, QStringLiteral("POSIX")), 0);
    // An emptied path clears every POSIX box and disables it, and leaves the owner popup disabled
    // with no row.
    EXPECT_TRUE(allEnabled(*pane, QStringLiteral("POSIX"), false));
    EXPECT_FALSE(pane->popShareOwnerPOSIX()->isEnabled());
    EXPECT_EQ(pane->popShareOwnerPOSIX()->currentIndex(), -1);
    EXPECT_TRUE(saveEnabled());
}

TEST_F(ShareEditorFixture, ChooserSetsTheChosenFoldersFullPath)
{
    // A folder in the home folder: its path is written out, never with "~".
    const QString home = QDir::homePath();
    const QString folder = home + QStringLiteral("/Shares/Photos");
    ASSERT_TRUE(QDir().mkpath(folder));
    ::chmod(QFile::encodeName(folder).constData(), 0705);
    pane->ConfigureForShare(share(makeFolder(QStringLiteral("Projects"))));
    choose(*pane, [&](QFileDialog *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Select a Folder to Share"));
        EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QStringLiteral("Choose"));
        EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
        TypeFileName(dialog, folder);
        static_cast<QDialog *>(dialog)->accept();
    });
    // The path is the canonical absolute one, starting with "/".
    EXPECT_EQ(pane->txtSharePath()->toPlainText(), QFileInfo(folder).canonicalFilePath());
    EXPECT_TRUE(pane->txtSharePath()->toPlainText().startsWith(QLatin1Char('/')));
    EXPECT_EQ(pane->lblPOSIX()->text(), QStringLiteral("705"));
    EXPECT_TRUE(saveEnabled());

    // Cancelled: nothing changes.
    pane->ConfigureForShare(share(makeFolder(QStringLiteral("Projects"))));
    choose(*pane, [](QFileDialog *dialog) { dialog->reject(); });
    // A cancelled chooser keeps the configured path, its 755 label and Save off.
    EXPECT_EQ(pane->txtSharePath()->toPlainText(), makeFolder(QStringLiteral("Projects")));
    EXPECT_EQ(pane->lblPOSIX()->text(), QStringLiteral("755"));
    EXPECT_FALSE(saveEnabled());
}

TEST_F(ShareEditorFixture, ChooserOffersHiddenFoldersOnlyWhenThePreferenceSaysSo)
{
    const QString home = QDir::homePath();
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/.secret")));
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/visible")));
    for (const bool show : {true, false}) {
        if (!show)
            CorePreferences::SetPrefsValue(PreferenceKeys::ShowInvisibleFiles, false, false);
        choose(*pane, [&](QFileDialog *dialog) {
            // Hidden folders are listed in the same reading as the others.
            const QStringList names =
                listed(dialog, home, show ? QStringList{"visible", ".secret"} : QStringList{"visible"});
            EXPECT_TRUE(names.contains(QStringLiteral("visible")));
            EXPECT_EQ(names.contains(QStringLiteral(".secret")), show) << "ShowInvisibleFiles " << show;
            dialog->reject();
        });
    }
}

TEST_F(ShareEditorFixture, SharingButtonOpensNothingHereAndChangesNothing)
{
    QStringList log;
    DebugLog::setObserver([&](const QString &line) { log << line; });
    // The debug menu preference is on, so the button writes its request to the log.
    CorePreferences::SetPrefsValue(QStringLiteral("ShowDebugMenu"), true, false);
    pane->ConfigureForShare(share(makeFolder(QStringLiteral("Projects"))));
    QTest::mouseClick(pane->btnUserOpenInAccounts(), Qt::LeftButton, {}, QPoint(5, 5));
    DebugLog::setObserver(nullptr);
    EXPECT_FALSE(saveEnabled());
    ASSERT_EQ(log.size(), 1);
    // The button's only effect is one log line naming the Sharing preference, and Save stays off.
    EXPECT_TRUE(log.constFirst().contains(QStringLiteral("SharingPref")));
}

TEST_F(ShareEditorFixture, AccessListButtonsProvideTheirGlyphs)
{
    // Each access list button's hook returns its bundle glyph as the 1x picture.
    EXPECT_EQ(pane->btnAddUser()->ProvideIconsHook().Pic, BundlePictures::picture(QStringLiteral("picGlyphAdd")));
    EXPECT_EQ(pane->btnDeleteUser()->ProvideIconsHook().Pic, BundlePictures::picture(QStringLiteral("picGlyphRemove")));
}

// Saving, creating and deleting share points from the share points pane,
// through the real helper and the stand-in tools on a temporary system root.

#include "tests/panes/SharePointsFixture.h"

#include "common/prefs/PreferenceKeys.h"
#include "platform/core/AccountNames.h"
#include "platform/core/FakeAuthorization.h"
#include "platform/core/FolderItem.h"
#include "shell/CoreApplicationMsgBox.h"
#include "shell/MainWindowAccess.h"
#include "tests/support/AuthorizationScope.h"
#include "tests/support/LibplistReference.h"
#include "tests/support/ModalDialogAnswer.h"
#include "tests/support/TypedFileName.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace {

const QString SharedFolder = QStringLiteral("Shared Folder");
const QString LeeChen = QStringLiteral("Lee Chen's Public Folder");
// The share group that the Shared Folder record links in this test system. Saving or deleting that
// share must remove it.
const QString OldGroupId = QStringLiteral("99EEA539-6C8D-4029-8C20-50F3FCF1CD02");

// The main window as the panes see it: it holds the share points pane.
class HostWindow : public QWidget, public MainWindowAccess
{
public:
    // Set in SetUp. ccSharePoints1 returns it, so pane code that asks the main window for the
    // share points pane finds this one; the other panes are null.
    ccSharePoints *shares = nullptr;
    ContainerQVR *ccSharePoints1() const override { return shares; }
    ContainerQVR *ccUserSettings1() const override { return nullptr; }
    ContainerQVR *ccGroupSettings1() const override { return nullptr; }
    ContainerQVR *ccSharingSettings1() const override { return nullptr; }
    ContainerQVR *ccSMBSettings1() const override { return nullptr; }
};

} // namespace

// Puts the pane in a HostWindow, sends the application's messages to the recorder, and points the
// Shared Folder record at a folder inside the temporary root with mode 0775. Each test starts with
// that share shown. Helpers read records and groups back from the directory and drive the editor's
// fields, popups and Save button.
class ShareSaveFlow : public SharePointsFixture
{
protected:
    void SetUp() override
    {
        SharePointsFixture::SetUp();
        // Set before reparenting so the host can already return the pane. Reparenting hides a
        // visible widget, so the pane is shown again.
        host.shares = pane.get();
        pane->setParent(&host);
        host.resize(ccSharePoints::DesignSize);
        pane->show();
        host.show();
        // The editor's own messages land in the same record as the lower layers'.
        CoreApplication::SetMessageSink([this](const QString &header, const QString &description) {
            // The header and description are joined by a blank line, the form in which the
            // expected messages in these tests are written.
            recorder.shown.append(description.isEmpty() ? header : header + QStringLiteral("\n\n") + description);
        });
        // The shared folder inside this root, at a mode of its own.
        sharedPath = system.path(QStringLiteral("/Users/Shared"));
        ASSERT_TRUE(QDir().mkpath(sharedPath));
        ::chmod(QFile::encodeName(sharedPath).constData(), 0775);
        // Points the record's directory_path into the temporary root, so chmod and chown during a
        // save act on a folder there.
        ASSERT_EQ(dscl({QStringLiteral("localhost"), QStringLiteral("-create"),
                        QStringLiteral("/Local/Default/SharePoints/") + SharedFolder, QStringLiteral("directory_path"),
                        sharedPath}),
                  0);
        // A named load again, so the editor shows the record as just re-pointed.
        pane->LoadShareList(SharedFolder);
        ASSERT_EQ(shownRecord(), SharedFolder);
    }

    void TearDown() override
    {
        CoreApplication::SetMessageSink({});
        SharePointsFixture::TearDown();
    }

    // Reads every share point fresh from the directory, so it sees what a save wrote rather than
    // the pane's copy. It returns nullopt when loading fails or no record has exactly that name;
    // case counts here.
    static std::optional<SharePointQVR> record(const QString &name)
    {
        QList<SharePointQVR> shares;
        if (!SharePointQVR::LoadShareArrayQVR(shares))
            return std::nullopt;
        for (const SharePointQVR &share : shares) {
            if (share.RecordName == name)
                return share;
        }
        return std::nullopt;
    }
    // EXPECT and not ASSERT, because gtest's ASSERT macros can only be used in functions that
    // return void.
    static bool groupExists(const QString &id)
    {
        QList<GroupQVR> groups;
        EXPECT_TRUE(GroupQVR::LoadGroupArrayQVR(groups));
        return std::any_of(groups.cbegin(), groups.cend(), [&](const GroupQVR &g) { return g.GenerateUID == id; });
    }
    // The share points and groups as the directory lists them.
    static QByteArray directory()
    {
        QByteArray all;
        for (const char *node : {"/Local/Default/SharePoints", "/Local/Default/Groups"}) {
            QProcess process;
            process.start(Bundle::path(QStringLiteral("Platform/bin/dscl")),
                          {QStringLiteral("localhost"), QStringLiteral("-readall"), QLatin1String(node)});
            process.waitForFinished();
            all += process.readAllStandardOutput();
        }
        return all;
    }

    // Types the text as a person would; a key press carries each character,
    // those no key of Qt's own table names too.
    void typeInto(TextFieldUndo *field, const QString &text) const
    {
        field->setFocus();
        field->selectAll();
        // Select all and then Backspace clears the field the way a person would, so an empty text
        // leaves the field empty.
        QTest::keyClick(field, Qt::Key_Backspace);
        for (const QChar c : text) {
            // Key_unknown with the text attached carries characters, such as U+FEFF, that have no
            // Qt key code.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(field, &press);
        }
    }
    void choose(PopupMenuQVR *popup, const QString &tag) const
    {
        // findData matches the row's tag, the short name, not the shown text. A tag the popup
        // lacks fails the test.
        const int row = popup->findData(tag);
        ASSERT_GE(row, 0) << tag.toStdString();
        popup->setCurrentIndex(row);
    }
    void clickSave() const { QTest::mouseClick(editor()->btnSaveSharePoint(), Qt::LeftButton, {}, QPoint(5, 5)); }
    // Read from the file system each time, for example 0775 right after SetUp.
    mode_t sharedMode() const { return FolderItem(sharedPath).mode(); }

    QString sharedPath;
    HostWindow host;
};

TEST_F(ShareSaveFlow, EditedShareIsWrittenWithItsFolderAndANewShareGroup)
{
    const mode_t before = sharedMode();
    ASSERT_EQ(before, 0775u);
    typeInto(editor()->txtShareNameMacintosh(), QStringLiteral("Team Files"));
    typeInto(editor()->txtShareNameFTP(), QStringLiteral("   ")); // blanks pass
    // Toggles Windows guest access. The save below must store SMBGuestAccess false and
    // AFPGuestAccess true.
    editor()->chkShareWindowsGuests()->click();
    editor()->chkFileEveryoneWritePOSIX()->click();
    editor()->chkFileEveryoneWriteWDM()->click();
    choose(editor()->popShareOwnerPOSIX(), QStringLiteral("lchen"));
    ASSERT_TRUE(editor()->btnSaveSharePoint()->isEnabled());
    clickSave();

    EXPECT_TRUE(recorder.shown.isEmpty()) << recorder.shown.join(QLatin1Char('\n')).toStdString();
    const std::optional<SharePointQVR> saved = record(SharedFolder);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->AFPName, QStringLiteral("Team Files"));
    EXPECT_EQ(saved->FTPName, QStringLiteral("   "));
    EXPECT_FALSE(saved->SMBGuestAccess);
    EXPECT_TRUE(saved->AFPGuestAccess);
    // The masks are stored as plain numbers. The directory mask 757 has a last digit of 7, so
    // everyone may write after the WDM everyone-write box was clicked.
    EXPECT_EQ(saved->SMBCreateMask, 644);
    EXPECT_EQ(saved->SMBDirectoryMask, 757);
    EXPECT_EQ(saved->DirectoryPath, sharedPath);
    // The POSIX everyone-write box turns the folder's 0775 into 0777 on disk.
    EXPECT_EQ(sharedMode(), 0777u);
    EXPECT_EQ(FolderItem(sharedPath).ownerName(), QStringLiteral("lchen"));
    // The old share group went with the old record; the record links the new one.
    EXPECT_FALSE(groupExists(OldGroupId));
    // Exactly one linked group, with an id different from the old one: the save made a new share
    // group and linked it.
    ASSERT_EQ(saved->SharePointGroupUUIDs.size(), 1) << saved->SharePointGroupUUIDs.join(' ').toStdString();
    EXPECT_NE(saved->SharePointGroupUUID, OldGroupId);
    EXPECT_TRUE(groupExists(saved->SharePointGroupUUID));
    EXPECT_EQ(selectedName(), SharedFolder);
    EXPECT_EQ(editor()->txtShareNameMacintosh()->text(), QStringLiteral("Team Files"));
    // After the save the form shows the saved text and has nothing left to save.
    EXPECT_FALSE(editor()->btnSaveSharePoint()->isEnabled());
}

TEST_F(ShareSaveFlow, FailedTestsReportTheFirstAndWriteNothing)
{
    // A user whose short name would reach chown as an option.
    QFile user(system.path(QStringLiteral("/var/db/dslocal/nodes/Default/users/dash.plist")));
    ASSERT_TRUE(user.open(QIODevice::WriteOnly));
    user.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>name</key><array><string>-evil</string></array>"
               "<key>uid</key><array><string>777</string></array></dict></plist>\n");
    user.close();

    // A file outside the root, and a link inside it that leads there.
    QTemporaryDir outside;
    const QString file = outside.path() + QStringLiteral("/notes.txt");
    QFile notes(file);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();
    // The mode 0640 is checked after all cases, to show that no case changed the file.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
    const QString fileLink = sharedPath + QStringLiteral("/notes link");
    ASSERT_TRUE(QFile::link(file, fileLink));

    const QString invalidPath = QStringLiteral("Failed to save this share as the share path was invalid.\n\n"
                                               "Please relocate the path for this share and try again.");
    const QString notAFolder =
        QStringLiteral("Failed to save this share as the share path was invalid.\n\n"
                       "The path names a file, not a folder. Please relocate the path for this share and try again.");
    const QString noMac = QStringLiteral("Failed to save this share as no Macintosh share name was specified.");
    // Each case edits the shown share in one way and names the single message Save must show.
    struct Case
    {
        const char *name;
        std::function<void()> edit;
        QString message;
    };
    const Case cases[] = {
        {"empty path", [this] { editor()->txtSharePath()->SetText(QString()); }, invalidPath},
        {"missing path", [this] { editor()->txtSharePath()->SetText(QStringLiteral("/no/such")); }, invalidPath},
        {"a link leading nowhere",
         [this] {
             // A link inside the root that points to a path which does not exist; it is refused
             // like a missing path.
             ASSERT_TRUE(QFile::link(QStringLiteral("/no/such"), sharedPath + QStringLiteral("/dangling")));
             editor()->txtSharePath()->SetText(sharedPath + QStringLiteral("/dangling"));
         },
         invalidPath},
        {"a file outside the root", [&] { editor()->txtSharePath()->SetText(file); }, notAFolder},
        {"a link to that file", [&] { editor()->txtSharePath()->SetText(fileLink); }, notAFolder},
        {"no group, no owner",
         [this] {
             // With both cleared, the group message is the one shown.
             editor()->popShareGroupPOSIX()->setCurrentIndex(-1);
             editor()->popShareOwnerPOSIX()->setCurrentIndex(-1);
         },
         QStringLiteral("Failed to save this share as no POSIX ownership group was specified.\n\n"
                        "Please select a group and try again.")},
        {"no owner", [this] { editor()->popShareOwnerPOSIX()->setCurrentIndex(-1); },
         QStringLiteral("Failed to save this share as no POSIX ownership user was specified.\n\n"
                        "Please select an owner and try again.")},
        {"no Macintosh name", [this] { typeInto(editor()->txtShareNameMacintosh(), {}); }, noMac},
        {"no names",
         [this] {
             // With all three names empty, the Macintosh message still wins.
             typeInto(editor()->txtShareNameWindows(), {});
             typeInto(editor()->txtShareNameFTP(), {});
             typeInto(editor()->txtShareNameMacintosh(), {});
         },
         noMac},
        {"no Windows name, sharing off",
         [this] {
             // Even after this click, an empty Windows name is refused.
             editor()->chkShareWindows()->click();
             typeInto(editor()->txtShareNameWindows(), {});
         },
         QStringLiteral("Failed to save this share as no Windows share name was specified.\n\n"
                        "Please enter a Windows share name and try again.")},
        {"no FTP name", [this] { typeInto(editor()->txtShareNameFTP(), {}); },
         QStringLiteral("Failed to save this share as no FTP share name was specified.\n\n"
                        "Please enter an FTP share name and try again.")},
        {"no record name", [this] { typeInto(editor()->txtFirstRecordName(), {}); },
         QStringLiteral("Failed to save this share as no name was specified.\n\nPlease enter a name and try again.")},
        {"record name with a slash", [this] { typeInto(editor()->txtFirstRecordName(), QStringLiteral("a/b")); },
         QStringLiteral("Failed to save this share.\n\nThe record name \"a/b\" is not valid.")},
        {"owner like an option", [this] { choose(editor()->popShareOwnerPOSIX(), "-evil"); },
         QStringLiteral("Failed to save this share.\n\nThe owner or group name \"-evil\" is not valid.")},
        // Text set by code keeps what a paste or a stored value brings.
        {"record name with a line end", [this] { editor()->txtFirstRecordName()->setText(QStringLiteral("a\nb")); },
         QStringLiteral("Failed to save this share.\n\nThe record name \"a\\nb\" holds a control character.")},
        {"Macintosh name with a line end",
         [this] { editor()->txtShareNameMacintosh()->setText(QStringLiteral("Team\nFiles")); },
         QStringLiteral("Failed to save this share.\n\nThe Macintosh share name \"Team\\nFiles\" holds a control "
                        "character.")},
        {"Windows name with a carriage return",
         [this] { editor()->txtShareNameWindows()->setText(QStringLiteral("Team\rFiles")); },
         QStringLiteral("Failed to save this share.\n\nThe Windows share name \"Team\\rFiles\" holds a control "
                        "character.")},
        {"FTP name with an escape", [this] { editor()->txtShareNameFTP()->setText(QStringLiteral("Team\x1b[2J")); },
         QStringLiteral("Failed to save this share.\n\nThe FTP share name \"Team\\x1b[2J\" holds a control "
                        "character.")},
        // Unicode line breaks count as line ends too.
        {"record name with a line separator",
         [this] { editor()->txtFirstRecordName()->setText(QStringLiteral("a\u2028b")); },
         QStringLiteral("Failed to save this share.\n\nThe record name \"a\\u2028b\" holds a control character.")},
        {"Macintosh name with a paragraph separator",
         [this] { editor()->txtShareNameMacintosh()->setText(QStringLiteral("Team\u2029Files")); },
         QStringLiteral("Failed to save this share.\n\nThe Macintosh share name \"Team\\u2029Files\" holds a "
                        "control character.")},
        {"Windows name with a next line",
         [this] { editor()->txtShareNameWindows()->setText(QStringLiteral("Team\u0085Files")); },
         QStringLiteral("Failed to save this share.\n\nThe Windows share name \"Team\\x85Files\" holds a control "
                        "character.")},
        {"FTP name with a line separator",
         [this] { editor()->txtShareNameFTP()->setText(QStringLiteral("Team\u2028Files")); },
         QStringLiteral("Failed to save this share.\n\nThe FTP share name \"Team\\u2028Files\" holds a control "
                        "character.")},
        {"path with a line separator",
         [this] {
             // The folder exists, yet it is refused with the path message and not the
             // control-character one.
             const QString folder = sharedPath + QStringLiteral("/a\u2028b");
             ASSERT_TRUE(QDir().mkpath(folder));
             editor()->txtSharePath()->SetText(folder);
         },
         // Such a folder is refused as a share path before its characters are checked.
         QStringLiteral("Failed to save this share as the share path was invalid.\n\nPlease relocate the path for "
                        "this share and try again.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case reloads Shared Folder, which drops the previous case's edits.
        pane->LoadShareList(SharedFolder);
        ASSERT_EQ(shownRecord(), SharedFolder);
        const QByteArray before = directory();
        c.edit();
        editor()->chkShareMacintoshGuests()->click(); // Save enabled whatever the edit was
        // Kept to check afterwards that a refused save leaves the form's text as it was.
        const QString macName = editor()->txtShareNameMacintosh()->text();
        recorder.shown.clear();
        clickSave();
        EXPECT_EQ(recorder.shown, QStringList{c.message});
        // Equal directory bytes: the refused save wrote nothing and deleted nothing.
        EXPECT_EQ(directory(), before);
        EXPECT_TRUE(editor()->btnSaveSharePoint()->isEnabled());
        EXPECT_EQ(editor()->txtShareNameMacintosh()->text(), macName);
    }
    EXPECT_EQ(FolderItem(file).mode(), 0640) << "the file was left alone";
    // The file is still owned by the test's own user, so no chown reached it through the link.
    EXPECT_EQ(FolderItem(file).ownerId(), ::geteuid());
}

// A path through a symbolic link, stored or typed, stands for the folder it
// leads to: the form shows that folder's owner, group and mode, and Save
// writes the folder and the share point whole, with the folder's own path;
// the link stays as it is.
TEST_F(ShareSaveFlow, APathThroughALinkShowsAndSavesTheFolderItLeadsTo)
{
    const QString target = system.path(QStringLiteral("/Users/Shared/Target"));
    ASSERT_TRUE(QDir().mkpath(target));
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0750), 0);
    uid_t lchen = 0;
    gid_t staff = 0;
    QString error;
    ASSERT_TRUE(AccountNames::userId(QStringLiteral("lchen"), &lchen, &error)) << error.toStdString();
    ASSERT_TRUE(AccountNames::groupId(QStringLiteral("staff"), &staff, &error)) << error.toStdString();
    // Owner lchen, group staff and mode 0750 are set on the target only. The form must therefore
    // read them from the folder the link leads to.
    ASSERT_EQ(::chown(QFile::encodeName(target).constData(), lchen, staff), 0);
    const QString link = system.path(QStringLiteral("/Users/Shared/Link"));
    ASSERT_TRUE(QFile::link(target, link));
    // The resolved path the save must store. canonicalFilePath also resolves any link in the
    // root's own path.
    const QString folder = QFileInfo(target).canonicalFilePath();

    struct Case
    {
        const char *name;
        std::function<void()> show;
        QString record;
    };
    const Case cases[] = {
        {"stored",
         [&] {
             // Creates the Linked record with a directory path and all three share names, each
             // through its own dscl call.
             for (const auto &[attribute, value] :
                  {std::pair{"directory_path", link}, std::pair{"afp_name", QStringLiteral("Linked")},
                   std::pair{"smb_name", QStringLiteral("Linked")}, std::pair{"ftp_name", QStringLiteral("Linked")}})
                 ASSERT_EQ(dscl({QStringLiteral("localhost"), QStringLiteral("-create"),
                                 QStringLiteral("/Local/Default/SharePoints/Linked"), QLatin1String(attribute), value}),
                           0);
             pane->LoadShareList(QStringLiteral("Linked"));
         },
         QStringLiteral("Linked")},
        {"typed",
         [&] {
             pane->LoadShareList(SharedFolder);
             editor()->txtSharePath()->SetText(link);
         },
         SharedFolder},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.show();
        ASSERT_EQ(shownRecord(), c.record);
        // The mode 750 comes from the target folder.
        EXPECT_EQ(editor()->lblPOSIX()->text(), QStringLiteral("750"));
        EXPECT_EQ(editor()->popShareOwnerPOSIX()->currentData().toString(), QStringLiteral("lchen"));
        EXPECT_EQ(editor()->popShareGroupPOSIX()->currentData().toString(), QStringLiteral("staff"));
        typeInto(editor()->txtShareNameMacintosh(), QStringLiteral("Linked Files"));
        recorder.shown.clear();
        clickSave();

        EXPECT_TRUE(recorder.shown.isEmpty()) << recorder.shown.join(QLatin1Char('\n')).toStdString();
        const std::optional<SharePointQVR> saved = record(c.record);
        ASSERT_TRUE(saved);
        // The record stores the folder's resolved path, not the link.
        EXPECT_EQ(saved->DirectoryPath, folder);
        EXPECT_EQ(saved->AFPName, QStringLiteral("Linked Files"));
        ASSERT_EQ(saved->SharePointGroupUUIDs.size(), 1);
        EXPECT_TRUE(groupExists(saved->SharePointGroupUUID));
        EXPECT_EQ(FolderItem(target).mode(), 0750);
        EXPECT_EQ(FolderItem(target).ownerName(), QStringLiteral("lchen"));
        // The link itself is left in place as a link.
        EXPECT_TRUE(FolderItem(link).isSymbolicLink());
        EXPECT_EQ(selectedName(), c.record);
    }
}

TEST_F(ShareSaveFlow, RenamedSaveReplacesTheOldNameAndATakenNameGetsANumber)
{
    typeInto(editor()->txtFirstRecordName(), QStringLiteral("Renamed"));
    clickSave();
    EXPECT_TRUE(recorder.shown.isEmpty()) << recorder.shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(rowTexts().contains(SharedFolder));
    EXPECT_EQ(selectedName(), QStringLiteral("Renamed"));
    EXPECT_FALSE(record(SharedFolder));

    // Lee Chen's Public Folder is already taken, so the save stores the record as "Lee Chen's
    // Public Folder-1" and the other record stays.
    typeInto(editor()->txtFirstRecordName(), LeeChen);
    clickSave();
    EXPECT_TRUE(recorder.shown.isEmpty()) << recorder.shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(selectedName(), LeeChen + QStringLiteral("-1"));
    // The record named Renamed is replaced, not copied.
    EXPECT_FALSE(rowTexts().contains(QStringLiteral("Renamed")));
    EXPECT_TRUE(record(LeeChen));
}

// The directory finds a record by its name in any letter case: a rename by
// case only must still give the record the new spelling.
TEST_F(ShareSaveFlow, ARenameByLetterCaseOnlyIsSavedUnderTheNewCase)
{
    // "SHARED FOLDER" differs from the stored name only in letter case.
    const QString recased = SharedFolder.toUpper();
    typeInto(editor()->txtFirstRecordName(), recased);
    clickSave();
    EXPECT_TRUE(recorder.shown.isEmpty()) << recorder.shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(selectedName(), recased);
    EXPECT_EQ(shownRecord(), recased);
    EXPECT_TRUE(record(recased)) << "stored under the new spelling";
    EXPECT_FALSE(record(SharedFolder));
    // A case-insensitive filter finds one row, so no second record was left under the old
    // spelling.
    EXPECT_EQ(rowTexts().filter(recased, Qt::CaseInsensitive).size(), 1) << "one share point, not two";
}

// A Mac's share point record holds more than the editor shows: settings of
// the servers and of other programs, other spellings of a key, values that
// begin with U+FEFF or hold line ends. A save keeps every one of them with
// its values; only what was edited changes, and the record links the share
// group the save made.
TEST_F(ShareSaveFlow, ASaveKeepsEveryAttributeTheEditorDoesNotWrite)
{
    const QString file = system.path(QStringLiteral("/var/db/dslocal/nodes/Default/sharepoints/Mac Share.plist"));
    // Builds one key and its array of string values from raw bytes. Text such as &#xFEFF; is
    // therefore written as an XML character reference.
    const auto entry = [](const QByteArray &key, const QByteArrayList &values) {
        QByteArray strings;
        for (const QByteArray &value : values)
            strings += "<string>" + value + "</string>";
        return "<key>" + key + "</key><array>" + strings + "</array>\n";
    };
    QFile stored(file);
    ASSERT_TRUE(stored.open(QIODevice::WriteOnly));
    // The keys include a case variant (AFP_NAME), U+FEFF written both as a reference and as raw
    // UTF-8 bytes, an empty array and a two-value array. All of them must come back after the
    // save.
    stored.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" +
                 entry("afp_guestaccess", {"0"}) + entry("afp_name", {"Projects"}) + entry("afp_shared", {"1"}) +
                 entry("afp_use_parent_owner", {"0"}) + entry("afp_use_parent_privs", {"0"}) +
                 entry("AFP_NAME", {"Other"}) + entry("afp&#xFEFF;_name", {"Hidden"}) +
                 entry("&#xFEFF;afp_name", {"Hidden first"}) + entry("\xEF\xBB\xBFsmb_name", {"Raw first"}) +
                 entry("comment", {}) + entry("directory_path", {sharedPath.toUtf8()}) +
                 entry("ftp_name", {"Projects"}) + entry("name", {"Mac Share"}) + entry("smb_createmask", {"644"}) +
                 entry("smb_directorymask", {"775"}) + entry("smb_guestaccess", {"0"}) +
                 entry("smb_inheritperms", {"1"}) + entry("smb_name", {"Projects"}) + entry("smb_oplocks", {"1"}) +
                 entry("smb_shared", {"1"}) + entry("smb_strictlocking", {"1", "0"}) +
                 entry("webdav_name", {"&#xFEFF;Projects", "Line&#13;\nends"}) + entry("webdav_shared", {"0"}) +
                 "</dict>\n</plist>\n");
    stored.close();
    // Each attribute as libplist reads the file.
    const auto attributes = [&file] {
        QFile saved(file);
        EXPECT_TRUE(saved.open(QIODevice::ReadOnly));
        const PlistValue value = LibplistReference::value(saved.readAll());
        QMap<QString, PlistValue> byKey;
        for (const QString &key : value.keys())
            byKey.insert(key, value.value(key));
        return byKey;
    };
    QMap<QString, PlistValue> expected = attributes();
    // There are 23 distinct keys, so no odd spelling merged with another when read.
    ASSERT_EQ(expected.size(), 23);

    pane->LoadShareList(QStringLiteral("Mac Share"));
    ASSERT_EQ(shownRecord(), QStringLiteral("Mac Share"));
    ASSERT_EQ(editor()->txtShareNameWindows()->text(), QStringLiteral("Projects"));
    typeInto(editor()->txtShareNameWindows(), QStringLiteral("Team"));
    clickSave();

    EXPECT_TRUE(recorder.shown.isEmpty()) << recorder.shown.join(QLatin1Char('\n')).toStdString();
    const std::optional<SharePointQVR> saved = record(QStringLiteral("Mac Share"));
    ASSERT_TRUE(saved);
    EXPECT_TRUE(groupExists(saved->SharePointGroupUUID));
    // Only smb_name and the new group link may differ; every other key keeps its values exactly.
    expected.insert(QStringLiteral("smb_name"), PlistValue::array({PlistValue::fromString(QStringLiteral("Team"))}));
    expected.insert(QStringLiteral("sharepoint_group_id"),
                    PlistValue::array({PlistValue::fromString(saved->SharePointGroupUUID)}));
    EXPECT_EQ(attributes(), expected);
}

// A record name that begins with U+FEFF is a name of its own: a share
// renamed so, or added from a folder so named, leaves the share "Team"
// whole, its file and all.
TEST_F(ShareSaveFlow, ANameBeginningWithFeffLeavesTheShareNamedWithoutItWhole)
{
    const QString feff(QChar(0xFEFF));
    const QString team = QStringLiteral("Team");
    // Team gets a record file whose bytes must stay the same through both steps below.
    ASSERT_EQ(
        dscl({QStringLiteral("localhost"), QStringLiteral("-create"),
              QStringLiteral("/Local/Default/SharePoints/") + team, QStringLiteral("comment"), QStringLiteral("Ours")}),
        0);
    const QString teamFile = system.path(QStringLiteral("/var/db/dslocal/nodes/Default/sharepoints/Team.plist"));
    const auto teamBytes = [&teamFile] {
        QFile file(teamFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = teamBytes();
    ASSERT_FALSE(before.isEmpty());

    pane->LoadShareList(SharedFolder);
    // U+FEFF arrives as a key event, and the assertion shows the field kept it at the front.
    typeInto(editor()->txtFirstRecordName(), feff + team);
    ASSERT_EQ(editor()->txtFirstRecordName()->text(), feff + team);
    clickSave();
    EXPECT_TRUE(recorder.shown.isEmpty()) << recorder.shown.join(QLatin1Char('\n')).toStdString();
    // The save under U+FEFF Team made a record of its own and left Team's file as it was.
    EXPECT_EQ(teamBytes(), before) << "the share \"Team\" keeps its file";
    EXPECT_TRUE(record(team));
    EXPECT_TRUE(record(feff + team));
    EXPECT_FALSE(record(SharedFolder));
    EXPECT_EQ(selectedName(), feff + team);

    const QString folder = system.path(QStringLiteral("/Users/") + feff + team);
    ASSERT_TRUE(QDir().mkpath(folder));
    // The U+FEFF record is removed, so adding a folder with that name can take the name again.
    ASSERT_EQ(dscl({QStringLiteral("localhost"), QStringLiteral("-delete"),
                    QStringLiteral("/Local/Default/SharePoints/") + feff + team}),
              0);
    // Team is shown, so an add that matched it by mistake would change its file.
    pane->LoadShareList(team);
    // Answers the file dialog that Add opens by typing the folder's path and accepting.
    const ModalDialogAnswer<QFileDialog> answer([&](QFileDialog *dialog) {
        TypeFileName(dialog, folder);
        static_cast<QDialog *>(dialog)->accept();
    });
    QTest::mouseClick(pane->btnAddShare(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(answer.answered());
    EXPECT_TRUE(recorder.shown.isEmpty()) << recorder.shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(teamBytes(), before) << "the share \"Team\" keeps its file";
    const std::optional<SharePointQVR> added = record(feff + team);
    ASSERT_TRUE(added);
    // The new share takes the folder's name, U+FEFF included, as its Macintosh name.
    EXPECT_EQ(added->DirectoryPath, QFileInfo(folder).canonicalFilePath());
    EXPECT_EQ(added->AFPName, feff + team);
}

// A share point record may hold anything: another program's keys whatever
// they are called, values of every kind, keys no dscl command may write, a
// password and secrets the directory never prints, a second record name,
// hundreds of attributes, long texts. A save of the Windows name changes
// that name and the share group's link and nothing else, byte for byte; a
// rename besides moves the record whole.
TEST_F(ShareSaveFlow, ASaveTouchesOnlyWhatItChangesWhateverTheRecordHolds)
{
    // An array of strings, the form most attributes take.
    const auto texts = [](const QStringList &items) {
        PlistValue array = PlistValue::array();
        for (const QString &item : items)
            array.append(PlistValue::fromString(item));
        return array;
    };
    const auto one = [](const PlistValue &value) { return PlistValue::array({value}); };
    // A small share record with a second name, so that a rename has to keep "Second Name".
    const auto share = [&](const QString &name) {
        PlistValue record = PlistValue::dictionary();
        record.insert(QStringLiteral("name"), texts({name, QStringLiteral("Second Name")}));
        record.insert(QStringLiteral("afp_name"), texts({QStringLiteral("Projects")}));
        record.insert(QStringLiteral("afp_shared"), texts({QStringLiteral("1")}));
        record.insert(QStringLiteral("directory_path"), texts({sharedPath}));
        record.insert(QStringLiteral("ftp_name"), texts({QStringLiteral("Projects")}));
        record.insert(QStringLiteral("smb_name"), texts({QStringLiteral("Projects")}));
        record.insert(QStringLiteral("smb_shared"), texts({QStringLiteral("1")}));
        record.insert(QStringLiteral("smb_createmask"), texts({QStringLiteral("644")}));
        record.insert(QStringLiteral("smb_directorymask"), texts({QStringLiteral("775")}));
        return record;
    };
    PlistValue everything = share(QStringLiteral("Mac Share"));
    // Keys differing only in case, password-like keys, a key with a colon or namespace, and keys
    // holding a tab, a line end or a bell.
    for (const char *key :
         {"RecordName", "recordname", "RecordType", "password", "Password", "applemetanodelocation", "ftp:password",
          "com.example:RecordName", "NAME", "Name", "PASSWD", "passwd", "tab\tkey", "line\nkey", "bell\akey"})
        everything.insert(QLatin1String(key), texts({QStringLiteral("value of ") + QLatin1String(key)}));
    // Values of data, integer, boolean, real, date and dictionary type, beside the strings.
    everything.insert(QStringLiteral("ShadowHashData"), one(PlistValue::fromData("hash")));
    everything.insert(QStringLiteral("KerberosKeys"), one(PlistValue::fromData("keys")));
    everything.insert(QStringLiteral("blob"), one(PlistValue::fromData(QByteArray::fromHex("01020304"))));
    everything.insert(QStringLiteral("count"), one(PlistValue::fromInteger(5)));
    everything.insert(QStringLiteral("afp_guestaccess"), one(PlistValue::fromBoolean(true)));
    everything.insert(QStringLiteral("ratio"), one(PlistValue::fromReal(1.5)));
    everything.insert(QStringLiteral("when"), one(PlistValue::fromDate(QDateTime::fromSecsSinceEpoch(1577836800))));
    PlistValue nested = PlistValue::dictionary();
    nested.insert(QStringLiteral("a"), PlistValue::fromString(QStringLiteral("b")));
    everything.insert(QStringLiteral("nested"), one(nested));
    PlistValue many = share(QStringLiteral("Mac Share"));
    for (int i = 0; i < 500; ++i)
        many.insert(QStringLiteral("other_%1").arg(i), texts({QStringLiteral("value %1").arg(i)}));
    PlistValue longText = share(QStringLiteral("Mac Share"));
    QString cjk;
    for (int i = 0; i < 10000; ++i)
        cjk += QChar(0x4E00 + i % 20000);
    longText.insert(QStringLiteral("comment"), texts({cjk}));

    struct Case
    {
        const char *what;
        PlistValue record;
        QString renamed; // "": the record keeps its name
    };
    const Case cases[] = {
        {"every kind of key and value", everything, {}},
        {"every kind of key and value, renamed", everything, QStringLiteral("Renamed Share")},
        {"500 other attributes", many, {}},
        {"a 10,000-character CJK text", longText, {}},
    };
    const QString folder = system.path(QStringLiteral("/var/db/dslocal/nodes/Default/sharepoints")) + QLatin1Char('/');
    for (const Case &test : cases) {
        SCOPED_TRACE(test.what);
        // Removes the file left by the previous case under either name.
        for (const QString &name :
             QDir(folder).entryList({QStringLiteral("Mac Share.plist"), QStringLiteral("Renamed Share.plist")}))
            ASSERT_TRUE(QFile::remove(folder + name));
        QFile stored(folder + QStringLiteral("Mac Share.plist"));
        ASSERT_TRUE(stored.open(QIODevice::WriteOnly));
        stored.write(test.record.toBinary()); // as a Mac writes it
        stored.close();
        recorder.shown.clear();
        pane->LoadShareList(QStringLiteral("Mac Share"));
        ASSERT_EQ(shownRecord(), QStringLiteral("Mac Share")) << recorder.shown.join(QLatin1Char('\n')).toStdString();
        typeInto(editor()->txtShareNameWindows(), QStringLiteral("Team"));
        const QString savedName = test.renamed.isEmpty() ? QStringLiteral("Mac Share") : test.renamed;
        if (!test.renamed.isEmpty())
            typeInto(editor()->txtFirstRecordName(), test.renamed);
        clickSave();

        EXPECT_TRUE(recorder.shown.isEmpty()) << recorder.shown.join(QLatin1Char('\n')).toStdString();
        const std::optional<SharePointQVR> saved = record(savedName);
        ASSERT_TRUE(saved);
        EXPECT_TRUE(groupExists(saved->SharePointGroupUUID));
        // The expected record is the input with smb_name "Team" and the new group link. A rename
        // also replaces the first name and keeps "Second Name", and the old file must be gone.
        PlistValue expected = test.record;
        expected.insert(QStringLiteral("smb_name"), texts({QStringLiteral("Team")}));
        expected.insert(QStringLiteral("sharepoint_group_id"), texts({saved->SharePointGroupUUID}));
        if (!test.renamed.isEmpty()) {
            expected.insert(QStringLiteral("name"), texts({test.renamed, QStringLiteral("Second Name")}));
            EXPECT_FALSE(QFile::exists(stored.fileName()));
        }
        QFile written(folder + savedName + QStringLiteral(".plist"));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        // Both sides go through LibplistReference::rewritten before they are compared. An empty
        // result for the written file would compare trivially, so it is ruled out first.
        ASSERT_FALSE(LibplistReference::rewritten(bytes).isEmpty());
        EXPECT_EQ(LibplistReference::rewritten(bytes), LibplistReference::rewritten(expected.toXml()));
    }
}

TEST_F(ShareSaveFlow, CancelledRemovalChangesNothingAndAsksOnce)
{
    const AuthorizationScope scope;
    auto script = std::make_shared<FakeAuthorization::Script>();
    // The fake factory answers the authorization dialog with Canceled.
    script->dialogAnswer = Authorization::Canceled;
    Authorization::setFactory(FakeAuthorization::factory(script));
    const QByteArray before = directory();
    typeInto(editor()->txtShareNameMacintosh(), QStringLiteral("Team Files"));
    QSignalSpy loads(pane.get(), &ccSharePoints::loadStarted);
    clickSave();
    // One dialog and no command run; the directory, the form and the Save button stay as they
    // were, and no load starts.
    EXPECT_EQ(script->dialogs, 1);
    EXPECT_TRUE(script->executions.isEmpty());
    EXPECT_EQ(directory(), before);
    EXPECT_EQ(loads.size(), 0);
    EXPECT_EQ(editor()->txtShareNameMacintosh()->text(), QStringLiteral("Team Files"));
    EXPECT_TRUE(editor()->btnSaveSharePoint()->isEnabled());
}

TEST_F(ShareSaveFlow, FailedSaveIsTakenBackByTheHelper)
{
    // An attribute without values, and values holding line ends of every
    // form, which the roll-back puts back too, byte for byte.
    for (const QStringList &attribute :
         {QStringList{QStringLiteral("smb_browseable")},
          QStringList{QStringLiteral("comment"), QStringLiteral("cr\rhere"), QStringLiteral("cr\r\nlf\nhere")}}) {
        // Adds smb_browseable with no value, and comment with values holding CR, CR LF and LF.
        ASSERT_EQ(dscl(QStringList{QStringLiteral("localhost"), QStringLiteral("-create"),
                                   QStringLiteral("/Local/Default/SharePoints/") + SharedFolder} +
                       attribute),
                  0);
    }
    pane->LoadShareList(SharedFolder);
    const QString ownerBefore = FolderItem(sharedPath).ownerName();
    const QByteArray before = directory();
    typeInto(editor()->txtShareNameMacintosh(), QStringLiteral("Team Files"));
    editor()->chkFileEveryoneWritePOSIX()->click(); // chmod runs before chown refuses
    // An owner row that no account has: the chown stand-in refuses it.
    editor()->popShareOwnerPOSIX()->AddRowWithTagQVR(QStringLiteral("Nobody Here"), QStringLiteral("nosuchuser"));
    choose(editor()->popShareOwnerPOSIX(), QStringLiteral("nosuchuser"));
    clickSave();

    ASSERT_EQ(recorder.shown.size(), 1) << recorder.shown.join(QLatin1Char('\n')).toStdString();
    // The message names chown as the command that failed.
    EXPECT_TRUE(
        recorder.shown.at(0).startsWith(QStringLiteral("Failed to save this share.\n\nCommand: /usr/sbin/chown")))
        << recorder.shown.at(0).toStdString();
    // The roll-back restores the record bytes, including the valueless and CR-holding attributes,
    // the groups, the mode 0775 and the owner.
    EXPECT_EQ(directory(), before) << "the share point and the groups are as they were";
    EXPECT_EQ(sharedMode(), 0775u);
    EXPECT_EQ(FolderItem(sharedPath).ownerName(), ownerBefore);
    EXPECT_EQ(selectedName(), SharedFolder);
    // Unlike a refused save, the form shows the restored record again, so the Macintosh name is
    // back to Shared Folder.
    EXPECT_EQ(editor()->txtShareNameMacintosh()->text(), SharedFolder);
}

// The save replaces the whole record, so any change to it since it was shown,
// also to an attribute the editor does not show, refuses the save.
TEST_F(ShareSaveFlow, ARecordChangedSinceItWasShownIsNotOverwritten)
{
    const QString path = QStringLiteral("/Local/Default/SharePoints/") + SharedFolder;
    // Runs dscl on the Shared Folder record: the first argument is the command, and the rest
    // follow the record path.
    const auto change = [&](const QStringList &arguments) {
        return dscl(QStringList{QStringLiteral("localhost"), arguments.first(), path} + arguments.mid(1));
    };
    // An attribute the editor does not show, there when the share is shown.
    ASSERT_EQ(change({QStringLiteral("-create"), QStringLiteral("afp_inherit_perms"), QStringLiteral("1")}), 0);
    const QString refused = QStringLiteral("Failed to save this share.\n\nThis share was changed by someone else. "
                                           "Reload and try again.\n\nError Code: -105");
    struct Row
    {
        const char *what;
        QStringList change;     // by another program, after the share was shown
        QString message;        // none: saved
        QStringList shown = {}; // a change made before the share is shown
    };
    // A row's shown change runs before the share is shown, and its change runs between showing and
    // saving. Nothing is undone between rows, so each row sees the record as earlier rows left it.
    const Row rows[] = {
        {"a shown attribute changed",
         {QStringLiteral("-create"), QStringLiteral("afp_name"), QStringLiteral("Theirs")},
         refused},
        {"an attribute not shown changed",
         {QStringLiteral("-create"), QStringLiteral("afp_inherit_perms"), QStringLiteral("0")},
         refused},
        {"an attribute not shown added",
         {QStringLiteral("-create"), QStringLiteral("smb_oplocks"), QStringLiteral("1")},
         refused},
        {"an attribute not shown added without values",
         {QStringLiteral("-create"), QStringLiteral("smb_browseable")},
         refused},
        {"an attribute not shown removed", {QStringLiteral("-delete"), QStringLiteral("afp_inherit_perms")}, refused},
        {"nothing changed, an attribute without values shown", {}, QString()},
        {"nothing changed, a value holding CR shown",
         {},
         QString(),
         {QStringLiteral("-create"), QStringLiteral("comment"), QStringLiteral("cr\rhere")}},
        {"nothing changed, values holding CR LF and LF shown",
         {},
         QString(),
         {QStringLiteral("-create"), QStringLiteral("comment"), QStringLiteral("cr\r\nlf"),
          QStringLiteral("lf\nhere")}},
        {"a value holding CR changed",
         {QStringLiteral("-create"), QStringLiteral("comment"), QStringLiteral("cr\rthere")},
         refused,
         {QStringLiteral("-create"), QStringLiteral("comment"), QStringLiteral("cr\rhere")}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        if (!row.shown.isEmpty()) {
            ASSERT_EQ(change(row.shown), 0);
        }
        pane->LoadShareList(SharedFolder);
        ASSERT_EQ(shownRecord(), SharedFolder);
        recorder.shown.clear();
        if (!row.change.isEmpty()) {
            ASSERT_EQ(change(row.change), 0);
        }
        const QByteArray before = directory();
        typeInto(editor()->txtShareNameMacintosh(), QStringLiteral("Mine"));
        clickSave();
        // An empty message means the save must succeed even with the valueless or CR-holding
        // attributes present when the share was shown.
        if (row.message.isEmpty()) {
            EXPECT_TRUE(recorder.shown.isEmpty()) << recorder.shown.join(QLatin1Char('\n')).toStdString();
            const std::optional<SharePointQVR> saved = record(SharedFolder);
            ASSERT_TRUE(saved);
            EXPECT_EQ(saved->AFPName, QStringLiteral("Mine"));
            continue;
        }
        EXPECT_EQ(recorder.shown, QStringList{row.message});
        EXPECT_EQ(directory(), before) << "nothing was written, nothing deleted";
        // A refused save keeps the user's edit in the form.
        EXPECT_EQ(editor()->txtShareNameMacintosh()->text(), QStringLiteral("Mine")) << "the form keeps the edit";
    }
}

TEST_F(ShareSaveFlow, AddSharesTheChosenFolderUnderAFreeName)
{
    const QString folder = system.path(QStringLiteral("/Users/Projects"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // A folder named like an existing share, so its share name is taken.
    const QString twin = system.path(QStringLiteral("/Volumes/Data/") + LeeChen);
    ASSERT_TRUE(QDir().mkpath(twin));
    const auto add = [&](const QString &path) {
        const ModalDialogAnswer<QFileDialog> answer([&](QFileDialog *dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Select a Folder to Share"));
            EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QStringLiteral("Choose"));
            // An empty path cancels the dialog instead of choosing a folder.
            if (path.isEmpty()) {
                dialog->reject();
                return;
            }
            TypeFileName(dialog, path);
            static_cast<QDialog *>(dialog)->accept();
        });
        QTest::mouseClick(pane->btnAddShare(), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_TRUE(answer.answered());
    };

    add(folder);
    EXPECT_TRUE(recorder.shown.isEmpty()) << recorder.shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(selectedName(), QStringLiteral("Projects"));
    const std::optional<SharePointQVR> made = record(QStringLiteral("Projects"));
    ASSERT_TRUE(made);
    // The new record stores the folder's resolved path and links a share group that exists.
    EXPECT_EQ(made->DirectoryPath, QFileInfo(folder).canonicalFilePath());
    EXPECT_TRUE(groupExists(made->SharePointGroupUUID));

    add(twin);
    // The name is taken, so -1 is appended.
    EXPECT_EQ(selectedName(), LeeChen + QStringLiteral("-1"));

    QSignalSpy loads(pane.get(), &ccSharePoints::loadStarted);
    add(QString());
    // A cancelled dialog starts no load.
    EXPECT_EQ(loads.size(), 0);
}

TEST_F(ShareSaveFlow, DeleteAsksOnASheetUnlessToldNotTo)
{
    const std::optional<SharePointQVR> shared = record(SharedFolder);
    ASSERT_TRUE(shared);
    // Answers the sheet once the pane keeps it in wMsg (the list's own
    // event-loop slices may run before it is made).
    bool asked = false;
    QTimer poll;
    poll.setInterval(10);
    bool confirm = false;
    // Waits until wMsg holds a visible sheet, checks its parent, modality, texts and icon, and
    // then clicks the first button whose being the accept button equals confirm.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QMessageBox *box = host.wMsg.data();
        if (!box || !box->isVisible())
            return;
        poll.stop();
        asked = true;
        EXPECT_EQ(box->parentWidget(), &host);
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        EXPECT_EQ(box->text(), QStringLiteral("Are you sure you want to permanently delete the share entitled "
                                              "\"Shared Folder\"?"));
        EXPECT_EQ(box->informativeText(), QStringLiteral("All settings for this share will be lost. "));
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        for (QAbstractButton *button : box->buttons()) {
            if ((box->buttonRole(button) == QMessageBox::AcceptRole) == confirm) {
                if (confirm) {
                    EXPECT_EQ(button->text(), QStringLiteral("&Delete"));
                }
                button->click();
                return;
            }
        }
    });
    const auto answerSheet = [&](bool answer) {
        asked = false;
        confirm = answer;
        poll.start();
    };

    // Cancel keeps the share point, its group and the selection.
    answerSheet(false);
    // Backspace on the list with a share selected asks before deleting.
    QTest::keyClick(list(), Qt::Key_Backspace);
    EXPECT_TRUE(asked);
    // wMsg is empty again once the sheet has been answered.
    EXPECT_TRUE(host.wMsg.isNull());
    EXPECT_TRUE(record(SharedFolder));
    EXPECT_TRUE(groupExists(OldGroupId));
    EXPECT_EQ(selectedName(), SharedFolder);

    answerSheet(true);
    QTest::mouseClick(pane->btnRemoveShare(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(asked);
    EXPECT_TRUE(host.wMsg.isNull());
    EXPECT_FALSE(record(SharedFolder));
    EXPECT_FALSE(groupExists(OldGroupId));
    EXPECT_EQ(list()->ListIndex(), -1);
    EXPECT_EQ(page(), 0);

    // Ctrl+Backspace deletes at once.
    clickRow(rowOf(LeeChen));
    ASSERT_EQ(selectedName(), LeeChen);
    // With Control held, Backspace deletes without a sheet.
    QTest::keyClick(list(), Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_FALSE(record(LeeChen));

    // With the preference off, Delete does too.
    CorePreferences::SetPrefsValue(PreferenceKeys::ShowConfirmDelete, false, false);
    ASSERT_GT(list()->ListCount(), 0);
    clickRow(0);
    const QString last = selectedName();
    ASSERT_FALSE(last.isEmpty());
    // Delete removes the share without a sheet, since the preference is off. No message is shown
    // at any point in this test.
    QTest::keyClick(list(), Qt::Key_Delete);
    EXPECT_FALSE(record(last));
    EXPECT_TRUE(recorder.shown.isEmpty()) << recorder.shown.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ShareSaveFlow, DeleteKeysWithoutASelectionReachTypeAhead)
{
    list()->SetListIndex(-1);
    QSignalSpy loads(pane.get(), &ccSharePoints::loadStarted);
    // With no selection, Backspace deletes nothing and starts no load, and all three rows remain.
    QTest::keyClick(list(), Qt::Key_Backspace);
    EXPECT_EQ(loads.size(), 0);
    EXPECT_EQ(list()->ListCount(), 3);
    // A letter still selects by type-ahead.
    QTest::keyClick(list(), Qt::Key_L);
    EXPECT_EQ(selectedName(), LeeChen);
}

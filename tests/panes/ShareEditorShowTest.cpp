// Showing a share point: the record's values, the folder as it is on disk
// (icon, owner, group, mode), the masks, and Save left disabled.
#include "tests/panes/ShareEditorFixture.h"

TEST_F(ShareEditorFixture, ShowsTheRecordAndItsFolder)
{
    // The popups get rows from the loaded accounts, so the folder's owner and group select tagged
    // rows instead of rows appended for them.
    fillPopups();
    struct Case
    {
        int mode;
        const char *label;
    };
    // Three modes: a plain 0755, the same mode with the setuid, setgid and sticky bits added
    // (07755), and an owner-only 0700. The label shows the octal digits without a leading zero.
    for (const Case &each : {Case{0755, "755"}, Case{07755, "7755"}, Case{0700, "700"}}) {
        // The same folder is used in every round; mkpath succeeds when it already exists, and
        // chmod gives it this round's mode.
        const QString path = makeFolder(QStringLiteral("Projects"), each.mode);
        // Save is enabled before each fill, so a disabled Save afterwards shows that the fill
        // disabled it.
        pane->btnSaveSharePoint()->setEnabled(true);
        SharePointQVR record = share(path);
        // With Windows sharing off, the checks after the loop can show that the flag unticks its
        // box but leaves the Windows name field enabled.
        record.SMBShared = false;
        pane->ConfigureForShare(record);

        EXPECT_FALSE(saveEnabled()) << "a fill leaves Save disabled, also when it was enabled";
        EXPECT_EQ(ticked(*pane, QStringLiteral("POSIX")), each.mode);
        EXPECT_EQ(pane->lblPOSIX()->text(), QString::fromUtf8(each.label));
        EXPECT_TRUE(allEnabled(*pane, QStringLiteral("POSIX"), true));
        // tagOf reads the current row's data, which is the short name, not the shown text.
        EXPECT_EQ(tagOf(pane->popShareOwnerPOSIX()), QStringLiteral("root"));
        EXPECT_EQ(tagOf(pane->popShareGroupPOSIX()), QStringLiteral("wheel"));
        EXPECT_TRUE(pane->popShareOwnerPOSIX()->isEnabled());
        EXPECT_FALSE(pane->cvsShareIcon()->BackdropQVR().isNull());
        EXPECT_FALSE(showsGenericIcon()) << "the folder's own icon";
    }
    // After the loop the fields hold the last fill, the 0700 round; makeFolder with 0700 below
    // returns the same path and keeps that mode.
    EXPECT_EQ(pane->txtFirstRecordName()->text(), QStringLiteral("Projects"));
    EXPECT_EQ(pane->txtShareNameMacintosh()->text(), QStringLiteral("Projects AFP"));
    EXPECT_EQ(pane->txtShareNameWindows()->text(), QStringLiteral("Projects SMB"));
    EXPECT_EQ(pane->txtShareNameFTP()->text(), QStringLiteral("Projects FTP"));
    EXPECT_EQ(pane->txtSharePath()->toPlainText(), makeFolder(QStringLiteral("Projects"), 0700));
    EXPECT_TRUE(pane->chkShareMacintosh()->isChecked());
    EXPECT_FALSE(pane->chkShareWindows()->isChecked());
    EXPECT_TRUE(pane->txtShareNameWindows()->isEnabled()) << "the flags enable or disable nothing";
    EXPECT_TRUE(pane->chkShareMacintoshGuests()->isChecked());
    EXPECT_FALSE(pane->chkShareWindowsGuests()->isChecked());
    EXPECT_EQ(pane->lblAppleMetaNodeLocation()->text(), QStringLiteral("/Local/Default"));
    EXPECT_EQ(pane->lblSharePointAccountUUID()->text(), QStringLiteral("A1B2"));
    EXPECT_EQ(pane->lblSharePointGroupUUID()->text(), QStringLiteral("C3D4"));
    // The path joins the node location, a SharePoints level and the record name: /Local/Default +
    // /SharePoints/ + Projects.
    EXPECT_EQ(pane->SharePointPath(), QStringLiteral("/Local/Default/SharePoints/Projects"));

    SharePointQVR bare = share(makeFolder(QStringLiteral("Projects")));
    bare.AppleMetaNodeLocation.clear();
    bare.SharePointAccountUUID.clear();
    bare.SharePointGroupUUID.clear();
    // With the three values cleared, the labels become empty rather than showing the two dashes
    // they start with.
    pane->ConfigureForShare(bare);
    for (QLabel *value :
         {pane->lblAppleMetaNodeLocation(), pane->lblSharePointAccountUUID(), pane->lblSharePointGroupUUID()})
        EXPECT_EQ(value->text(), QString()) << "an empty value empties its label";
}

TEST_F(ShareEditorFixture, MasksShowAsTheirOctalDigits)
{
    struct Case
    {
        qint32 create, directory;
        int createMode, directoryMode;
        const char *createLabel, *directoryLabel;
    };
    // Shown one after the other on the same pane: a label changes only when
    // a box of its grid does. A stored value that is no octal number (an 8
    // or a 9, or below 0) leaves its grid clear.
    const Case cases[] = {
        {644, 755, 0644, 0755, "644", "755"},
        {0, 4755, 0, 04755, "0", "4755"},
        {7777, 1, 07777, 01, "7777", "1"},
        {698, -755, 0, 0, "0", "0"},
    };
    // A stored mask is read digit by digit as octal: 644 ticks 0644, 4755 adds the setuid bit to
    // 0755, and 7777 ticks all twelve boxes. In 698 the 9 and 8 are no octal digits, and -755 is
    // below zero, so both grids stay clear and show 0.
    for (const Case &each : cases) {
        // A new record on the same folder each round; only the two masks differ between rounds.
        SharePointQVR record = share(makeFolder(QStringLiteral("Projects")));
        record.SMBCreateMask = each.create;
        record.SMBDirectoryMask = each.directory;
        pane->ConfigureForShare(record);
        EXPECT_EQ(ticked(*pane, QStringLiteral("WCM")), each.createMode) << each.create;
        EXPECT_EQ(ticked(*pane, QStringLiteral("WDM")), each.directoryMode) << each.directory;
        EXPECT_EQ(pane->lblWCM()->text(), QString::fromUtf8(each.createLabel));
        EXPECT_EQ(pane->lblWDM()->text(), QString::fromUtf8(each.directoryLabel));
        EXPECT_FALSE(saveEnabled());
    }
}

TEST_F(ShareEditorFixture, AMissingFolderClearsAndDisablesTheFolderPart)
{
    fillPopups();
    const QString missing = system.path(QStringLiteral("/Users/Shared/Gone"));
    // An empty path, a path that does not exist and a relative path are all handled as a missing
    // folder.
    for (const QString &path : {QString(), missing, QStringLiteral("relative/path")}) {
        // A real folder is shown first, so the grid holds 0755 and the second fill has something
        // to clear; the ASSERT ends the test if this first fill does not set the grid.
        pane->ConfigureForShare(share(makeFolder(QStringLiteral("Projects"))));
        ASSERT_EQ(ticked(*pane, QStringLiteral("POSIX")), 0755);

        pane->ConfigureForShare(share(path));
        EXPECT_TRUE(showsGenericIcon()) << path.toStdString();
        EXPECT_EQ(ticked(*pane, QStringLiteral("POSIX")), 0);
        // A cleared grid shows a single 0, not the three zero digits of a new pane.
        EXPECT_EQ(pane->lblPOSIX()->text(), QStringLiteral("0"));
        EXPECT_TRUE(allEnabled(*pane, QStringLiteral("POSIX"), false));
        // Although both popups were filled with rows, a missing folder leaves them disabled with
        // no row selected.
        for (PopupMenuQVR *popup : {pane->popShareOwnerPOSIX(), pane->popShareGroupPOSIX()}) {
            EXPECT_FALSE(popup->isEnabled());
            EXPECT_EQ(popup->currentIndex(), -1);
        }
        EXPECT_EQ(pane->txtSharePath()->toPlainText(), path) << "the record's own values are still shown";
        // The masks come from the record and not from the folder, so the record's 644 is still
        // shown.
        EXPECT_EQ(pane->lblWCM()->text(), QStringLiteral("644"));
        EXPECT_FALSE(saveEnabled());
    }
}

// Owner and group names as the one account lookup gives them: the simulated
// Mac's directory, then the host, then the number.
TEST_F(ShareEditorFixture, OwnerAndGroupComeFromTheDirectoryFirst)
{
    // The folder gets uid 501 and gid 20, and the ASSERT ends the test if chown fails.
    const QString path = makeFolder(QStringLiteral("Projects"));
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 501, 20), 0);

    // Without rows the names are appended as rows of their own.
    pane->ConfigureForShare(share(path));
    // With no rows filled yet, the name found for uid 501 is appended as a row and selected.
    EXPECT_EQ(pane->popShareOwnerPOSIX()->currentText(), QStringLiteral("jmorgan"));
    EXPECT_EQ(pane->popShareGroupPOSIX()->currentText(), QStringLiteral("staff")) << "not the host's group 20";

    // With the loaded records they select the records' rows.
    fillPopups();
    // The row count taken before the fill is compared after it, to show that the fill selected an
    // existing row and appended none.
    const int owners = pane->popShareOwnerPOSIX()->count();
    pane->ConfigureForShare(share(path));
    EXPECT_EQ(tagOf(pane->popShareOwnerPOSIX()), QStringLiteral("jmorgan"));
    EXPECT_NE(pane->popShareOwnerPOSIX()->currentText(), QStringLiteral("jmorgan")) << "the row shows the full name";
    EXPECT_EQ(tagOf(pane->popShareGroupPOSIX()), QStringLiteral("staff"));
    EXPECT_EQ(pane->popShareOwnerPOSIX()->count(), owners);

    // An owner that no account has: one row of its number, found again.
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 4242, 4343), 0);
    // The second pass must find the number row the first pass appended, so the count stays at
    // owners + 1.
    for (int time = 0; time < 2; ++time) {
        pane->ConfigureForShare(share(path));
        EXPECT_EQ(tagOf(pane->popShareOwnerPOSIX()), QStringLiteral("4242"));
        EXPECT_EQ(pane->popShareOwnerPOSIX()->currentText(), QStringLiteral("4242"));
        EXPECT_EQ(tagOf(pane->popShareGroupPOSIX()), QStringLiteral("4343"));
        EXPECT_EQ(pane->popShareOwnerPOSIX()->count(), owners + 1) << "showing it again adds no second row";
        EXPECT_FALSE(saveEnabled());
    }
}

TEST_F(ShareEditorFixture, AccountPopupsListEachShortNameOnceSortedByText)
{
    // Short names differing only in letter case name one account; a record
    // without a short name gives no row.
    UserQVR first, again, shouting, nameless, plain;
    first.RecordNames = {QStringLiteral("zoe")};
    first.RealName = QStringLiteral("Zoe Adams");
    again.RecordNames = {QStringLiteral("zoe")};
    again.RealName = QStringLiteral("Another Zoe");
    shouting.RecordNames = {QStringLiteral("ZOE")};
    shouting.RealName = QStringLiteral("Capital Zoe");
    nameless.RealName = QStringLiteral("Nobody Named");
    plain.RecordNames = {QStringLiteral("backup")};
    GroupQVR staff, admin, lowerAdmin;
    staff.RecordNames = {QStringLiteral("staff")};
    admin.RecordNames = {QStringLiteral("Admin")};
    lowerAdmin.RecordNames = {QStringLiteral("admin")};
    lowerAdmin.RealName = QStringLiteral("Administrators");
    // Five users give two rows: the three zoe variants keep only the first record, and the user
    // with no short name gives none. Three groups give two rows: Admin comes first, so the
    // lower-case admin record and its real name are dropped. backup sorts before a text starting
    // with Z, so the sort ignores letter case.
    pane->FillAccountPopups({first, again, shouting, nameless, plain}, {staff, admin, lowerAdmin});
    PopupMenuQVR *owners = pane->popShareOwnerPOSIX();
    ASSERT_EQ(owners->count(), 2) << "the first record of each short name";
    EXPECT_EQ(owners->itemText(0), QStringLiteral("backup"));
    EXPECT_EQ(owners->itemText(1), QStringLiteral("Zoe Adams"));
    EXPECT_EQ(owners->itemData(1).toString(), QStringLiteral("zoe"));
    // Filling the popups selects no row; only a share fill selects one.
    EXPECT_EQ(owners->currentIndex(), -1);
    PopupMenuQVR *groups = pane->popShareGroupPOSIX();
    ASSERT_EQ(groups->count(), 2);
    EXPECT_EQ(groups->itemText(0), QStringLiteral("Admin"));
    EXPECT_EQ(groups->itemData(0).toString(), QStringLiteral("Admin"));
    EXPECT_EQ(groups->itemText(1), QStringLiteral("staff"));
    EXPECT_EQ(groups->currentIndex(), -1);

    // Empty lists remove the earlier rows rather than leaving them in place.
    pane->FillAccountPopups({}, {});
    EXPECT_EQ(owners->count(), 0);
}

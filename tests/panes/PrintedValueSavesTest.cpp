// A user or group saved from its editor after another field was edited
// writes every value the person left as shown back as dscl printed it, CR
// and CR LF included, through the real fl_task and the stand-ins; an edited
// value is written as edited, and a change by another program still stops
// the save.
#include "tests/panes/PrintedSavesFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace PrintedSaves;

// The fixture has no message to show before the save, so any entry in recorder.shown after it
// comes from the save itself.
TEST_F(UserSaves, ValuesLeftAsShownKeepTheirPrintedBytesWhenAnotherFieldIsSaved)
{
    // Values ending in CR sit beside values without one, and one membership list mixes both, so a
    // save that trimmed or normalised line ends would fail the byte-for-byte check against this
    // same table.
    const Attributes held = {
        {QStringLiteral("AuthenticationAuthority"), {Shadow, Kerberos}},
        {QStringLiteral("UserShell"), {QStringLiteral("/bin/bash\r")}},
        {QStringLiteral("GroupMembership"), {QStringLiteral("staff\r"), QStringLiteral("admin")}},
        {QStringLiteral("PrimaryGroupID"), {QStringLiteral("20\r")}},
        {QStringLiteral("SMBSID"), {QStringLiteral("S-1-5-21-2004\r")}},
        {QStringLiteral("_guest"), {QStringLiteral("0")}},
    };
    showLee(held);
    // The save changes another field, whose new value is checked last, so the values in held are
    // written back only as the person left them.
    saveWithLanguage();
    // An empty list means the save met no refusal and no conflict.
    EXPECT_EQ(recorder.shown, QStringList{});
    // held must still be stored exactly, CR included, after the save.
    expectStored(LeePath, held);
    expectStored(LeePath, {{QStringLiteral("_defaultLanguage"), {QStringLiteral("fr")}}});
}

TEST_F(UserSaves, AnEditedAuthorityIsSavedAsEditedBesideAnUntouchedOneHoldingCRLF)
{
    showLee({{QStringLiteral("AuthenticationAuthority"), {Shadow, Kerberos}}});
    // The editor's details pages are switched to index 2 before the authority list is edited, as a
    // person would switch them.
    editor()->grpShareDetails()->setCurrentIndex(2);
    SidebarListbox *authorities = editor()->lstAuthenticationAuthority();
    ASSERT_EQ(authorities->ListCount(), 2);
    // Row 0 holds the first shown authority, and EditCell opens its in-place editor, which is then
    // read back as a QLineEdit.
    authorities->EditCell(0, 0);
    auto *cell = qobject_cast<QLineEdit *>(authorities->ActiveCellEditor());
    ASSERT_NE(cell, nullptr);
    const QString edited = QStringLiteral(";ShadowHash;HASHLIST:<SALTED-SHA512-PBKDF2,SRP-RFC5054-4096-SHA512>");
    // selectAll makes the typed text replace the whole cell rather than add to it.
    cell->selectAll();
    QTest::keyClicks(cell, edited);
    QTest::keyClick(cell, Qt::Key_Return);
    // The Return commits the cell through the event loop, so events are processed before the cell
    // is read back.
    QApplication::processEvents();
    ASSERT_EQ(authorities->Cell(0, 0), edited);
    QTest::mouseClick(editor()->btnSaveUser(), Qt::LeftButton);
    EXPECT_EQ(recorder.shown, QStringList{});
    // Only row 0 carries the typed text; the untouched second authority must keep the bytes it was
    // shown with.
    expectStored(LeePath, {{QStringLiteral("AuthenticationAuthority"), {edited, Kerberos}}});
}

TEST_F(UserSaves, AChangeOfOnlyALineEndByAnotherProgramStillStopsTheSave)
{
    showLee({{QStringLiteral("UserShell"), {QStringLiteral("/bin/bash\r")}}});
    // The stored record now differs from what the editor showed only in its line end, CR against
    // LF.
    store(LeePath, {{QStringLiteral("UserShell"), {QStringLiteral("/bin/bash\n")}}});
    saveWithLanguage();
    // Exactly one message is expected: the conflict report, and no second error from a partial
    // write.
    ASSERT_EQ(recorder.shown.size(), 1);
    EXPECT_TRUE(recorder.shown.first().contains(QStringLiteral("This user was changed by someone else.")))
        << recorder.shown.first().toStdString();
    // The other program's LF value survives and _defaultLanguage stays empty, so nothing of the
    // refused save was written.
    expectStored(LeePath, {{QStringLiteral("UserShell"), {QStringLiteral("/bin/bash\n")}},
                           {QStringLiteral("_defaultLanguage"), {}}});
}

TEST_F(UserSaves, AControlCharacterRefusalNamesTheValueAsTheRecordHoldsIt)
{
    showLee({{QStringLiteral("RealName"), {QStringLiteral("Lee\r\nChen")}}});
    saveWithLanguage();
    // The control characters appear escaped as backslash sequences, so the person sees what the
    // record holds even though CR LF cannot be printed in a dialog.
    EXPECT_EQ(recorder.shown, QStringList{QStringLiteral("Failed to save this user.\n\nThe Full Name "
                                                         "\"Lee\\r\\nChen\" holds a control character.")});
    // The refusal comes before any write, so the record keeps its CR LF.
    expectStored(LeePath, {{QStringLiteral("RealName"), {QStringLiteral("Lee\r\nChen")}}});
}

TEST_F(GroupSaves, ValuesLeftAsShownKeepTheirPrintedBytesWhenAnotherFieldIsSaved)
{
    // Members are listed both by short name and by GUID, with CR and CR LF endings spread across
    // them, so each kind of list is checked for printed bytes.
    const Attributes held = {
        {QStringLiteral("RealName"), {QStringLiteral("Staff\r")}},
        {QStringLiteral("GroupMembership"), {QStringLiteral("root"), QStringLiteral("lchen\r")}},
        {QStringLiteral("GroupMembers"), {RootGUID, LeeGUID + QStringLiteral("\r\n")}},
        {QStringLiteral("NestedGroups"), {QStringLiteral("ABCDEFAB-1234-4000-8000-00000000000A\r")}},
    };
    showStaff(held);
    // The save changes the group's SMBSID, checked last, and leaves the values in held as shown.
    saveWithSID();
    EXPECT_EQ(recorder.shown, QStringList{});
    expectStored(StaffPath, held);
    expectStored(StaffPath, {{QStringLiteral("SMBSID"), {QStringLiteral("S-1-5-32-547")}}});
}

TEST_F(GroupSaves, AMemberAddedBesideAnUntouchedOneHoldingCRIsSavedAsPicked)
{
    showStaff({{QStringLiteral("GroupMembership"), {QStringLiteral("lchen\r")}}});
    // Index 1 of the details pages is shown before the add button is clicked.
    editor()->grpShareDetails()->setCurrentIndex(1);
    QTest::mouseClick(editor()->btnAddGroup(), Qt::LeftButton);
    // The person picked by full name is stored under the short name jmorgan, after the untouched
    // lchen entry that keeps its CR.
    pick({QStringLiteral("Jamie Morgan")});
    QTest::mouseClick(editor()->btnSaveUser(), Qt::LeftButton);
    EXPECT_EQ(recorder.shown, QStringList{});
    expectStored(StaffPath,
                 {{QStringLiteral("GroupMembership"), {QStringLiteral("lchen\r"), QStringLiteral("jmorgan")}}});
}

TEST_F(GroupSaves, AControlCharacterRefusalNamesTheValueAsTheRecordHoldsIt)
{
    showStaff({{QStringLiteral("RealName"), {QStringLiteral("Staff\r\nGroup")}}});
    saveWithSID();
    // Same refusal as for users, with the value escaped the same way and the group named in the
    // first sentence.
    EXPECT_EQ(recorder.shown, QStringList{QStringLiteral("Failed to save this group.\n\nThe Full Name "
                                                         "\"Staff\\r\\nGroup\" holds a control character.")});
    expectStored(StaffPath, {{QStringLiteral("RealName"), {QStringLiteral("Staff\r\nGroup")}}});
}

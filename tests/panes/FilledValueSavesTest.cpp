// Each row and field of the user and group editors keeps the value it was
// filled from: a save of a user or group through the real editors, the real
// fl_task and the stand-ins leaves every value the person did not touch as
// the record's file held it, whatever the neighbours look like on the
// screen (twins that differ only in their line end, several values behind
// one field, line ends the editor does not show, a value of only a CR).
#include "platform/core/PlistValue.h"
#include "tests/panes/PrintedSavesFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace PrintedSaves;

namespace {

// An authority value with no line end; the twin rows below add CRLF or a lone CR to it, so the two
// rows look alike on screen and differ only in their last bytes.
const QString Lkdc = QStringLiteral(";Kerberosv5;;lchen@LKDC");

// What the person does to one row of a list.
enum class Touch { Edit, Remove };

// Clicks the row, and for Remove presses the list's remove button; for
// Edit, types text over the row's cell.
void touchRow(SidebarListbox *list, qint32 row, Touch touch, UtilityButtonBar *remove, const QString &text)
{
    // On failure ASSERT_LT returns from this void helper at once, so a row past the list's end is
    // never clicked, removed or typed into.
    ASSERT_LT(row, list->ListCount());
    // The click selects the row, and the remove button then acts on that selection; for Edit the
    // selected row is also the one whose cell is opened next.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowPoint(list, row));
    if (touch == Touch::Remove) {
        QTest::mouseClick(remove, Qt::LeftButton);
        return;
    }
    // Opens column 0 of the row in place; if the active editor is not a QLineEdit, the assertion
    // stops the helper before anything is typed.
    list->EditCell(row, 0);
    auto *cell = qobject_cast<QLineEdit *>(list->ActiveCellEditor());
    ASSERT_NE(cell, nullptr);
    // selectAll makes the typed text replace the whole cell instead of being inserted into it.
    // Return commits it, and processEvents lets the list take the committed value before the
    // caller saves.
    cell->selectAll();
    QTest::keyClicks(cell, text);
    QTest::keyClick(cell, Qt::Key_Return);
    QApplication::processEvents();
}

// A list of the record with a row touched, and what the attribute holds
// after the save.
struct RowCase
{
    const char *what;
    // Position in the list as shown, counted from 0.
    qint32 row;
    Touch touch;
    // The attribute's whole value list after the save, in stored order.
    QStringList after;
};

} // namespace

// The Shadow row sits at 0 and the twins at 1 and 2. Whichever twin is edited or removed, the
// other keeps its own CRLF or CR. Only the file's authentication_authority key may change.
TEST_F(UserSaves, EachTwinAuthorityEditedOrRemovedLeavesTheOtherWithItsOwnLineEnd)
{
    const QString crLf = Lkdc + QStringLiteral("\r\n"), cr = Lkdc + QStringLiteral("\r");
    const QString edited = QStringLiteral(";Kerberosv5;;lchen@LKDC:edited");
    const RowCase cases[] = {
        {"the first twin edited", 1, Touch::Edit, {Shadow, edited, cr}},
        {"the second twin edited", 2, Touch::Edit, {Shadow, crLf, edited}},
        {"the first twin removed", 1, Touch::Remove, {Shadow, cr}},
        {"the second twin removed", 2, Touch::Remove, {Shadow, crLf}},
    };
    for (const RowCase &c : cases) {
        SCOPED_TRACE(c.what);
        // The record is shown again for each case, so every case starts from the three stored
        // values and not from the previous case's save.
        showLee({{QStringLiteral("AuthenticationAuthority"), {Shadow, crLf, cr}}});
        // Taken after the record is shown and before any touch, so expectFileKept compares the
        // file after the save with the file as the editor loaded it.
        const QMap<QString, QString> before = fileAttributes(recordFile());
        editor()->grpShareDetails()->setCurrentIndex(2);
        touchRow(editor()->lstAuthenticationAuthority(), c.row, c.touch, editor()->btnRemoveAuth(), edited);
        QTest::mouseClick(editor()->btnSaveUser(), Qt::LeftButton);
        // An empty recorder means no message was shown, so the save reported no failure.
        EXPECT_EQ(recorder.shown, QStringList{});
        expectStored(LeePath, {{QStringLiteral("AuthenticationAuthority"), c.after}});
        // Every other key of the record file must keep its bytes.
        expectFileKept(before, fileAttributes(recordFile()), {QStringLiteral("authentication_authority")});
    }
}

// The list holds staff\r, admin, admin, staff\r\n. A removal takes out only the row at that
// position. Removing row 1 of the two equal admin rows therefore leaves one admin, and each staff
// twin keeps its own line end.
TEST_F(UserSaves, EachTwinMembershipRemovedLeavesTheOtherWithItsOwnLineEnd)
{
    const QString cr = QStringLiteral("staff\r"), crLf = QStringLiteral("staff\r\n"), admin = QStringLiteral("admin");
    const RowCase cases[] = {
        {"the first twin removed", 0, Touch::Remove, {admin, admin, crLf}},
        {"the second twin removed", 3, Touch::Remove, {cr, admin, admin}},
        {"the first of two equal rows removed", 1, Touch::Remove, {cr, admin, crLf}},
    };
    for (const RowCase &c : cases) {
        SCOPED_TRACE(c.what);
        showLee({{QStringLiteral("GroupMembership"), {cr, admin, admin, crLf}}});
        const QMap<QString, QString> before = fileAttributes(recordFile());
        editor()->grpShareDetails()->setCurrentIndex(1);
        touchRow(editor()->lstGroupMembership(), c.row, c.touch, editor()->btnRemoveGroup(), {});
        QTest::mouseClick(editor()->btnSaveUser(), Qt::LeftButton);
        EXPECT_EQ(recorder.shown, QStringList{});
        expectStored(LeePath, {{QStringLiteral("GroupMembership"), c.after}});
        // users is the only key of the record file that this save may change.
        expectFileKept(before, fileAttributes(recordFile()), {QStringLiteral("users")});
    }
}

// Two nested-group entries that differ only in CR against CRLF; removing either one leaves the
// other byte for byte.
TEST_F(GroupSaves, EachTwinNestedGroupRemovedLeavesTheOtherWithItsOwnLineEnd)
{
    const QString cr = QStringLiteral("G\r"), crLf = QStringLiteral("G\r\n");
    const RowCase cases[] = {
        {"the first twin removed", 0, Touch::Remove, {crLf}},
        {"the second twin removed", 1, Touch::Remove, {cr}},
    };
    for (const RowCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Shown again for each case so that both twins are present before the removal.
        showStaff({{QStringLiteral("NestedGroups"), {cr, crLf}}});
        const QMap<QString, QString> before = fileAttributes(recordFile());
        editor()->grpShareDetails()->setCurrentIndex(2);
        touchRow(editor()->lstNestedGroups(), c.row, c.touch, editor()->btnRemoveNestedGroup(), {});
        QTest::mouseClick(editor()->btnSaveUser(), Qt::LeftButton);
        EXPECT_EQ(recorder.shown, QStringList{});
        expectStored(StaffPath, {{QStringLiteral("NestedGroups"), c.after}});
        expectFileKept(before, fileAttributes(recordFile()), {QStringLiteral("nestedgroups")});
    }
}

// The full name and the shell each hold two values, and the fields show only the first. Saving
// another field keeps both lists whole. Editing the name replaces the name list with the one typed
// value, and the shell's two values stay.
TEST_F(UserSaves, AOneValueFieldLeftKeepsEveryValueAndAnEditedOneIsWrittenAsEdited)
{
    const QStringList names = {QStringLiteral("Lee Chen"), QStringLiteral("Chen Lee\r")};
    const QStringList shells = {QStringLiteral("/bin/bash"), QStringLiteral("/bin/zsh")};
    struct Case
    {
        const char *what;
        bool editName;
        QStringList namesAfter;
        QStringList changed; // the file's keys the save changes
    };
    const Case cases[] = {
        {"another field saved", false, names, {QStringLiteral("_defaultLanguage")}},
        {"the full name edited", true, {QStringLiteral("Lee")}, {QStringLiteral("realname")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        showLee({{QStringLiteral("RealName"), names}, {QStringLiteral("UserShell"), shells}});
        EXPECT_EQ(editor()->txtFirstRecordName()->text(), names.first());
        EXPECT_EQ(editor()->txtUserShell()->text(), shells.first());
        const QMap<QString, QString> before = fileAttributes(recordFile());
        if (c.editName) {
            retype(editor()->txtFirstRecordName(), QStringLiteral("Lee"));
            QTest::mouseClick(editor()->btnSaveUser(), Qt::LeftButton);
        } else {
            // This case saves through a change to another field, so only _defaultLanguage is
            // expected to change in the file.
            saveWithLanguage();
        }
        EXPECT_EQ(recorder.shown, QStringList{});
        expectStored(LeePath, {{QStringLiteral("RealName"), c.namesAfter}, {QStringLiteral("UserShell"), shells}});
        expectFileKept(before, fileAttributes(recordFile()), c.changed);
    }
}

// The group editor shows only the first of the two names, and a save of the SID writes both names
// back unchanged, the CRLF of the second included.
TEST_F(GroupSaves, AFullNameLeftKeepsEveryValueWhenTheSIDIsSaved)
{
    const QStringList names = {QStringLiteral("Staff"), QStringLiteral("Staff Group\r\n")};
    showStaff({{QStringLiteral("RealName"), names}});
    EXPECT_EQ(editor()->txtRealName()->text(), names.first());
    const QMap<QString, QString> before = fileAttributes(recordFile());
    saveWithSID();
    EXPECT_EQ(recorder.shown, QStringList{});
    expectStored(StaffPath, {{QStringLiteral("RealName"), names}});
    expectFileKept(before, fileAttributes(recordFile()), {QStringLiteral("smb_sid")});
}

// The fields show these values without their trailing CR or CRLF (1004, not 1004\r\n). A save that
// leaves the fields alone still writes the held bytes back unchanged.
TEST_F(UserSaves, TheRIDAndPathsShowNoTrailingLineEndAndKeepItWhenLeft)
{
    const Attributes held = {
        {QStringLiteral("SMBRID"), {QStringLiteral("1004\r\n")}},
        {QStringLiteral("NFSHomeDirectory"), {QStringLiteral("/Users/lchen\r")}},
        {QStringLiteral("Picture"), {QStringLiteral("/Library/User Pictures/Flowers/Lotus.tif\r\n")}},
    };
    showLee(held);
    EXPECT_EQ(editor()->cmbSMBRID()->currentText(), QStringLiteral("1004"));
    EXPECT_EQ(editor()->txtHomeDir()->toPlainText(), QStringLiteral("/Users/lchen"));
    EXPECT_EQ(editor()->txtDefaultPicPath()->toPlainText(), QStringLiteral("/Library/User Pictures/Flowers/Lotus.tif"));
    const QMap<QString, QString> before = fileAttributes(recordFile());
    saveWithLanguage();
    EXPECT_EQ(recorder.shown, QStringList{});
    expectStored(LeePath, held);
    expectFileKept(before, fileAttributes(recordFile()), {QStringLiteral("_defaultLanguage")});
}

// A value that is only a CR is kept on save as a real row. The empty row that the add button
// appends (count 2 to 3) is not written, so the stored list stays Shadow and the CR.
TEST_F(UserSaves, AnAuthorityOfOnlyACRIsKeptAndABlankRowAddedIsDropped)
{
    const QStringList held = {Shadow, QStringLiteral("\r")};
    showLee({{QStringLiteral("AuthenticationAuthority"), held}});
    editor()->grpShareDetails()->setCurrentIndex(2);
    SidebarListbox *authorities = editor()->lstAuthenticationAuthority();
    ASSERT_EQ(authorities->ListCount(), 2);
    QTest::mouseClick(editor()->btnAddAuth(), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(authorities->ListCount(), 3);
    const QMap<QString, QString> before = fileAttributes(recordFile());
    saveWithLanguage();
    EXPECT_EQ(recorder.shown, QStringList{});
    expectStored(LeePath, {{QStringLiteral("AuthenticationAuthority"), held}});
    expectFileKept(before, fileAttributes(recordFile()), {QStringLiteral("_defaultLanguage")});
}

// Another program left the RID under two spellings, "SMB_RID" before
// "smb_rid": the editor shows the one dscl prints as the RID, a save writes
// that one, whether the RID was set or left, and the other spelling keeps
// its bytes.
TEST_F(UserSaves, TheRIDIsSavedToTheKeyShownAndAnotherSpellingIsKept)
{
    struct Case
    {
        const char *what;
        QString typed; // null: the RID is left as shown
        QStringList after;
    };
    // "set" retypes the RID as 1010; "left" saves with the 1004 that is shown.
    const QList<Case> cases = {
        {"set", QStringLiteral("1010"), {QStringLiteral("1010")}},
        {"left", QString(), {QStringLiteral("1004")}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.what);
        // The record file is read, given the RID under two spellings, and written back as XML
        // before the editor loads it, so that the editor sees both keys.
        PlistValue record = PlistValue::readFile(recordFile());
        record.insert(QStringLiteral("SMB_RID"), PlistValue::array({PlistValue::fromString(QStringLiteral("9999\r"))}));
        record.insert(QStringLiteral("smb_rid"), PlistValue::array({PlistValue::fromString(QStringLiteral("1004"))}));
        QFile file(recordFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(record.toXml());
        file.close();
        showLee({});
        // The editor shows the smb_rid value 1004, not the other spelling's 9999.
        ASSERT_EQ(editor()->cmbSMBRID()->currentText(), QStringLiteral("1004"));
        const QMap<QString, QString> before = fileAttributes(recordFile());

        // A null typed leaves the field untouched; an empty but non-null string would go through
        // retype and clear it.
        if (!test.typed.isNull())
            retype(editor()->cmbSMBRID()->lineEdit(), test.typed);
        saveWithLanguage();
        EXPECT_EQ(recorder.shown, QStringList{});
        expectStored(LeePath, {{QStringLiteral("SMBRID"), test.after}});
        // After the save's reload, the field shows the value that was written.
        EXPECT_EQ(editor()->cmbSMBRID()->currentText(), test.after.constFirst());
        // smb_rid and _defaultLanguage may change; SMB_RID must keep its 9999\r bytes.
        expectFileKept(before, fileAttributes(recordFile()),
                       {QStringLiteral("smb_rid"), QStringLiteral("_defaultLanguage")});
    }
}

// A user or group saved from its editor after another field was edited
// writes every value the person left as shown back as dscl printed it, CR
// and CR LF included, through the real fl_task and the stand-ins; an edited
// value is written as edited, and a change by another program still stops
// the save.
#include "kit/sidebar/SidebarListbox.h"
#include "panes/lists/ccUsers.h"
#include "panes/user_editor/ccUserDetails.h"
#include "tests/panes/GroupsFixture.h"
#include "tests/panes/ListRowPoint.h"
#include "tests/panes/MainWindowPaneFixture.h"
#include "tests/records/DsclStandIn.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString LeePath = QStringLiteral("/Local/Default/Users/lchen");
const QString StaffPath = QStringLiteral("/Local/Default/Groups/staff");
const QString LeeGUID = QStringLiteral("DA90392F-2831-4B30-A6DF-79969DA328C5");
const QString RootGUID = QStringLiteral("90C1D815-2E17-43E6-B84C-39F023D2CB79");
const QString Shadow = QStringLiteral(";ShadowHash;HASHLIST:<SALTED-SHA512-PBKDF2>");
const QString Kerberos = QStringLiteral(";Kerberosv5;;lchen@LKDC\r\n");

using Attributes = QList<std::pair<QString, QStringList>>;

// Writes the attributes into the record as another program would.
void store(const QString &path, const Attributes &attributes)
{
    for (const auto &[attribute, values] : attributes)
        ASSERT_EQ(DsclStandIn::run(
                      QStringList{QStringLiteral("localhost"), QStringLiteral("-create"), path, attribute} + values),
                  0)
            << attribute.toStdString();
}

// Every attribute holds those values, byte for byte.
void expectStored(const QString &path, const Attributes &attributes)
{
    for (const auto &[attribute, values] : attributes)
        EXPECT_EQ(DsclStandIn::printed(path, attribute), values) << attribute.toStdString();
}

// Clicks the first row of the list whose text starts with name (a name
// holding a line end shows it).
void clickNamed(SidebarListbox *list, const QString &name)
{
    for (qint32 row = 0; row < list->ListCount(); ++row) {
        if (list->Cell(row, 0).startsWith(name)) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowPoint(list, row));
            return;
        }
    }
    ADD_FAILURE() << "no row " << name.toStdString();
}

// Replaces the text of a field as a user would.
void retype(QWidget *field, const QString &text)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

class UserSaves : public MainWindowPaneFixture
{
protected:
    void LoadPane() override { pane()->LoadUserList(QString()); }
    ccUsers *pane() const { return window->ccUserSettings1(); }
    ccUserDetails *editor() const { return pane()->myUserDetails(); }

    // Lee Chen stored with the attributes, shown in the editor.
    void showLee(const Attributes &attributes)
    {
        store(LeePath, attributes);
        pane()->LoadUserList(QString());
        clickNamed(pane()->lstUsers(), QStringLiteral("Lee"));
        ASSERT_EQ(editor()->panMain()->currentIndex(), 1);
    }
    // The default language typed anew, then Save.
    void saveWithLanguage()
    {
        editor()->grpShareDetails()->setCurrentIndex(3);
        retype(editor()->txtDefaultLanguage(), QStringLiteral("fr"));
        QTest::mouseClick(editor()->btnSaveUser(), Qt::LeftButton);
    }
};

class GroupSaves : public GroupsFixture
{
protected:
    // Staff stored with the attributes, shown in the editor.
    void showStaff(const Attributes &attributes)
    {
        store(StaffPath, attributes);
        pane()->LoadGroupList(QString());
        clickNamed(list(), QStringLiteral("Staff"));
        ASSERT_EQ(editor()->panMain()->currentIndex(), 1);
    }
};

} // namespace

TEST_F(UserSaves, ValuesLeftAsShownKeepTheirPrintedBytesWhenAnotherFieldIsSaved)
{
    const Attributes held = {
        {QStringLiteral("AuthenticationAuthority"), {Shadow, Kerberos}},
        {QStringLiteral("UserShell"), {QStringLiteral("/bin/bash\r")}},
        {QStringLiteral("GroupMembership"), {QStringLiteral("staff\r"), QStringLiteral("admin")}},
        {QStringLiteral("PrimaryGroupID"), {QStringLiteral("20\r")}},
        {QStringLiteral("SMBSID"), {QStringLiteral("S-1-5-21-2004\r")}},
        {QStringLiteral("_guest"), {QStringLiteral("0")}},
    };
    showLee(held);
    saveWithLanguage();
    EXPECT_EQ(recorder.shown, QStringList{});
    expectStored(LeePath, held);
    expectStored(LeePath, {{QStringLiteral("_defaultLanguage"), {QStringLiteral("fr")}}});
}

TEST_F(UserSaves, AnEditedAuthorityIsSavedAsEditedBesideAnUntouchedOneHoldingCRLF)
{
    showLee({{QStringLiteral("AuthenticationAuthority"), {Shadow, Kerberos}}});
    editor()->grpShareDetails()->setCurrentIndex(2);
    SidebarListbox *authorities = editor()->lstAuthenticationAuthority();
    ASSERT_EQ(authorities->ListCount(), 2);
    authorities->EditCell(0, 0);
    auto *cell = qobject_cast<QLineEdit *>(authorities->ActiveCellEditor());
    ASSERT_NE(cell, nullptr);
    const QString edited = QStringLiteral(";ShadowHash;HASHLIST:<SALTED-SHA512-PBKDF2,SRP-RFC5054-4096-SHA512>");
    cell->selectAll();
    QTest::keyClicks(cell, edited);
    QTest::keyClick(cell, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(authorities->Cell(0, 0), edited);
    QTest::mouseClick(editor()->btnSaveUser(), Qt::LeftButton);
    EXPECT_EQ(recorder.shown, QStringList{});
    expectStored(LeePath, {{QStringLiteral("AuthenticationAuthority"), {edited, Kerberos}}});
}

TEST_F(UserSaves, AChangeOfOnlyALineEndByAnotherProgramStillStopsTheSave)
{
    showLee({{QStringLiteral("UserShell"), {QStringLiteral("/bin/bash\r")}}});
    store(LeePath, {{QStringLiteral("UserShell"), {QStringLiteral("/bin/bash\n")}}});
    saveWithLanguage();
    ASSERT_EQ(recorder.shown.size(), 1);
    EXPECT_TRUE(recorder.shown.first().contains(QStringLiteral("This user was changed by someone else.")))
        << recorder.shown.first().toStdString();
    expectStored(LeePath, {{QStringLiteral("UserShell"), {QStringLiteral("/bin/bash\n")}},
                           {QStringLiteral("_defaultLanguage"), {}}});
}

TEST_F(UserSaves, AControlCharacterRefusalNamesTheValueAsTheRecordHoldsIt)
{
    showLee({{QStringLiteral("RealName"), {QStringLiteral("Lee\r\nChen")}}});
    saveWithLanguage();
    EXPECT_EQ(recorder.shown, QStringList{QStringLiteral("Failed to save this user.\n\nThe Full Name "
                                                         "\"Lee\\r\\nChen\" holds a control character.")});
    expectStored(LeePath, {{QStringLiteral("RealName"), {QStringLiteral("Lee\r\nChen")}}});
}

TEST_F(GroupSaves, ValuesLeftAsShownKeepTheirPrintedBytesWhenAnotherFieldIsSaved)
{
    const Attributes held = {
        {QStringLiteral("RealName"), {QStringLiteral("Staff\r")}},
        {QStringLiteral("GroupMembership"), {QStringLiteral("root"), QStringLiteral("lchen\r")}},
        {QStringLiteral("GroupMembers"), {RootGUID, LeeGUID + QStringLiteral("\r\n")}},
        {QStringLiteral("NestedGroups"), {QStringLiteral("ABCDEFAB-1234-4000-8000-00000000000A\r")}},
    };
    showStaff(held);
    retype(editor()->txtSMBSID(), QStringLiteral("S-1-5-32-547"));
    QTest::mouseClick(editor()->btnSaveUser(), Qt::LeftButton);
    EXPECT_EQ(recorder.shown, QStringList{});
    expectStored(StaffPath, held);
    expectStored(StaffPath, {{QStringLiteral("SMBSID"), {QStringLiteral("S-1-5-32-547")}}});
}

TEST_F(GroupSaves, AMemberAddedBesideAnUntouchedOneHoldingCRIsSavedAsPicked)
{
    showStaff({{QStringLiteral("GroupMembership"), {QStringLiteral("lchen\r")}}});
    editor()->grpShareDetails()->setCurrentIndex(1);
    QTest::mouseClick(editor()->btnAddGroup(), Qt::LeftButton);
    pick({QStringLiteral("Jamie Morgan")});
    QTest::mouseClick(editor()->btnSaveUser(), Qt::LeftButton);
    EXPECT_EQ(recorder.shown, QStringList{});
    expectStored(StaffPath,
                 {{QStringLiteral("GroupMembership"), {QStringLiteral("lchen\r"), QStringLiteral("jmorgan")}}});
}

TEST_F(GroupSaves, AControlCharacterRefusalNamesTheValueAsTheRecordHoldsIt)
{
    showStaff({{QStringLiteral("RealName"), {QStringLiteral("Staff\r\nGroup")}}});
    retype(editor()->txtSMBSID(), QStringLiteral("S-1-5-32-547"));
    QTest::mouseClick(editor()->btnSaveUser(), Qt::LeftButton);
    EXPECT_EQ(recorder.shown, QStringList{QStringLiteral("Failed to save this group.\n\nThe Full Name "
                                                         "\"Staff\\r\\nGroup\" holds a control character.")});
    expectStored(StaffPath, {{QStringLiteral("RealName"), {QStringLiteral("Staff\r\nGroup")}}});
}

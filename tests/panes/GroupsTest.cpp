#include "tests/panes/GroupsFixture.h"

#include "tests/support/ScriptedBundle.h"

namespace {

const QString StaffGUID = QStringLiteral("C59B5D72-30B4-43A1-9810-F4C900E5F21B");
const QString AdminGUID = QStringLiteral("FA25F37D-1A88-4DE1-9E48-4F083594EBB5");
const QString JamieGUID = QStringLiteral("A2B9EC8E-88B7-4571-B7AF-C67C773F0FC7");
const QString LeeGUID = QStringLiteral("DA90392F-2831-4B30-A6DF-79969DA328C5");

class GroupsTest : public GroupsFixture
{
};

} // namespace

TEST_F(GroupsTest, AGroupEditedThroughTheWidgetsIsSavedAndShownAgain)
{
    clickGroup(QStringLiteral("Staff"));
    ASSERT_EQ(editor()->panMain()->currentIndex(), 1);
    EXPECT_FALSE(editor()->btnSaveUser()->isEnabled());
    EXPECT_EQ(editor()->lblModernUID()->text(), StaffGUID);
    EXPECT_EQ(editor()->lblPassword()->text(), QStringLiteral("********"));

    editor()->txtRealName()->selectAll();
    QTest::keyClicks(editor()->txtRealName(), QStringLiteral("Everyone Here"));
    editor()->txtSMBSID()->clear();
    QTest::keyClicks(editor()->txtSMBSID(), QStringLiteral("S-1-5-21-7"));
    EXPECT_TRUE(editor()->btnSaveUser()->isEnabled());

    // The stored member (root's GUID) goes; Lee Chen comes in its place.
    editor()->grpShareDetails()->setCurrentIndex(3);
    clickRow(editor()->lstMembers(), 0);
    EXPECT_TRUE(editor()->btnRemoveMember()->isEnabled());
    QTest::mouseClick(editor()->btnRemoveMember(), Qt::LeftButton);
    EXPECT_EQ(editor()->lstMembers()->ListCount(), 0);
    QTest::mouseClick(editor()->btnAddMember(), Qt::LeftButton);
    pick({QStringLiteral("Lee Chen")});
    editor()->grpShareDetails()->setCurrentIndex(2);
    QTest::mouseClick(editor()->btnAddNestedGroup(), Qt::LeftButton);
    pick({QStringLiteral("Administrators")});
    editor()->grpShareDetails()->setCurrentIndex(1);
    QTest::mouseClick(editor()->btnAddGroup(), Qt::LeftButton);
    pick({QStringLiteral("Jamie Morgan")});

    QTest::mouseClick(editor()->btnSaveUser(), Qt::LeftButton);
    EXPECT_EQ(recorder.shown, QStringList{});

    const GroupQVR staff = stored(QStringLiteral("staff"));
    EXPECT_EQ(staff.RealName, QStringLiteral("Everyone Here"));
    EXPECT_EQ(staff.SMBSID, QStringLiteral("S-1-5-21-7"));
    EXPECT_EQ(staff.GroupMembers, QStringList{LeeGUID});
    EXPECT_EQ(staff.NestedGroups, QStringList{AdminGUID});
    EXPECT_EQ(staff.GroupMembership, (QStringList{QStringLiteral("root"), QStringLiteral("jmorgan")}));
    // The pane reselected the saved group, as the directory holds it now.
    ASSERT_GE(list()->ListIndex(), 0);
    EXPECT_EQ(list()->Cell(list()->ListIndex(), 0), QStringLiteral("Everyone Here"));
    EXPECT_EQ(editor()->txtRealName()->text(), QStringLiteral("Everyone Here"));
    EXPECT_FALSE(editor()->btnSaveUser()->isEnabled());
}

TEST_F(GroupsTest, RowsResolveToGroupsBeforeUsersAndKeepWhatSaveWrites)
{
    clickGroup(QStringLiteral("Administrators"));
    // GroupMembership keeps the short names; GroupMembers the GUIDs.
    EXPECT_EQ(texts(editor()->lstGroupMembership()),
              (QStringList{QStringLiteral("System Administrator"), QStringLiteral("Jamie Morgan")}));
    EXPECT_EQ(tags(editor()->lstGroupMembership()), (QStringList{QStringLiteral("root"), QStringLiteral("jmorgan")}));
    EXPECT_EQ(tags(editor()->lstMembers()).last(), JamieGUID);
    EXPECT_EQ(texts(editor()->lstMembers()).last(), QStringLiteral("Jamie Morgan"));
}

TEST_F(GroupsTest, RemovingRowsByButtonAndByEitherKeyKeepsTheOthersInOrder)
{
    clickGroup(QStringLiteral("Staff"));
    ccGroupDetails *details = editor();
    details->grpShareDetails()->setCurrentIndex(1);
    SidebarListbox *rows = details->lstGroupMembership();
    const QStringList six = {"a", "b", "c", "d", "e", "f"};
    const std::function<void()> removals[] = {
        [&] { QTest::mouseClick(details->btnRemoveGroup(), Qt::LeftButton); },
        [&] { QTest::keyClick(rows, Qt::Key_Backspace); },
        [&] { QTest::keyClick(rows, Qt::Key_Delete); },
    };
    for (const auto &remove : removals) {
        details->ConfigureForGroup(stored(QStringLiteral("staff")));
        rows->DeleteAllRows();
        for (const QString &name : six)
            rows->AddRowSmartQVR(name, false, name, {}, 0);
        for (qint32 row : {1, 3, 4})
            clickRow(rows, row, Qt::ControlModifier);
        rows->setFocus();
        EXPECT_FALSE(details->btnSaveUser()->isEnabled());
        remove();
        EXPECT_EQ(tags(rows), (QStringList{"a", "c", "f"}));
        EXPECT_TRUE(details->btnSaveUser()->isEnabled());
        EXPECT_FALSE(details->btnRemoveGroup()->isEnabled());
    }
}

TEST_F(GroupsTest, PickerOffersByModeSkipsRecordsPresentAndCancelChangesNothing)
{
    clickGroup(QStringLiteral("Staff"));
    struct Case
    {
        UtilityButtonBar *add;
        bool users;
    };
    const Case cases[] = {
        {editor()->btnAddGroup(), true}, {editor()->btnAddNestedGroup(), false}, {editor()->btnAddMember(), true}};
    for (const Case &c : cases) {
        QTest::mouseClick(c.add, Qt::LeftButton);
        QPointer<wndAddUserOrGroup> sheet = picker();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->windowTitle(), QStringLiteral("New Group"));
        EXPECT_EQ(sheet->size(), QSize(344, 350));
        EXPECT_FALSE(sheet->btnAdd()->isEnabled());
        const QStringList offered = texts(sheet->lstUserGroups());
        EXPECT_EQ(offered.contains(QStringLiteral("Lee Chen")), c.users);
        EXPECT_TRUE(offered.contains(QStringLiteral("Staff")));
        QStringList sorted = offered;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        EXPECT_EQ(offered, sorted);
        QTest::keyClick(sheet, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_TRUE(sheet.isNull() || !sheet->isVisible());
    }
    EXPECT_FALSE(editor()->btnSaveUser()->isEnabled());

    // Mode 0: root is present (by short name); Add adds nothing yet enables Save.
    editor()->grpShareDetails()->setCurrentIndex(1);
    QTest::mouseClick(editor()->btnAddGroup(), Qt::LeftButton);
    pick({QStringLiteral("System Administrator")});
    EXPECT_EQ(tags(editor()->lstGroupMembership()), QStringList{QStringLiteral("root")});
    EXPECT_TRUE(editor()->btnSaveUser()->isEnabled());
    EXPECT_EQ(picker(), nullptr);
}

TEST_F(GroupsTest, ClosingTheMainWindowClosesAnOpenPicker)
{
    clickGroup(QStringLiteral("Staff"));
    QTest::mouseClick(editor()->btnAddMember(), Qt::LeftButton);
    QPointer<wndAddUserOrGroup> sheet = picker();
    ASSERT_FALSE(sheet.isNull());
    window->close();
    QApplication::processEvents();
    EXPECT_TRUE(sheet.isNull() || !sheet->isVisible());
}

TEST_F(GroupsTest, SavesThatStopEarlyRunNothingAndKeepTheEdits)
{
    clickGroup(QStringLiteral("Staff"));
    editor()->txtRealName()->clear();
    QTest::keyClick(editor()->txtRealName(), Qt::Key_Backspace);
    editor()->RaiseHasChanged();
    QTest::mouseClick(editor()->btnSaveUser(), Qt::LeftButton);
    EXPECT_EQ(recorder.shown, QStringList{QStringLiteral("Failed to save this group as the record name is empty!\n\n"
                                                         "Enter a full record name and try again.")});
    EXPECT_TRUE(editor()->btnSaveUser()->isEnabled());
    EXPECT_EQ(stored(QStringLiteral("staff")).RealName, QStringLiteral("Staff"));

    recorder.shown.clear();
    QTest::keyClicks(editor()->txtRealName(), QStringLiteral("Crew"));
    {
        ScriptedBundle empty;
        QFile::remove(empty.helperPath());
        const BundleOverride inBundle(empty.root());
        QTest::mouseClick(editor()->btnSaveUser(), Qt::LeftButton);
    }
    EXPECT_EQ(recorder.shown, QStringList{QStringLiteral("Failed to save this group.\n\n"
                                                         "The helper tool 'fl_task' could not be found.")});
    EXPECT_EQ(editor()->txtRealName()->text(), QStringLiteral("Crew"));
    EXPECT_TRUE(editor()->btnSaveUser()->isEnabled());
}

#include "tests/panes/GroupsFixture.h"

#include "panes/group_editor/GroupSave.h"
#include "platform/core/FakeAuthorization.h"
#include "tests/panes/GuidlessDirectory.h"
#include "tests/panes/UndoEveryTextControl.h"
#include "tests/support/BatchDocument.h"
#include "tests/support/QueuedClick.h"
#include "tests/support/ScriptedBundle.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>

namespace {

// GUIDs of the simulated directory's records, compared with the tags of rows and with what saves
// write.
const QString StaffGUID = QStringLiteral("C59B5D72-30B4-43A1-9810-F4C900E5F21B");
const QString AdminGUID = QStringLiteral("FA25F37D-1A88-4DE1-9E48-4F083594EBB5");
const QString JamieGUID = QStringLiteral("A2B9EC8E-88B7-4571-B7AF-C67C773F0FC7");
const QString LeeGUID = QStringLiteral("DA90392F-2831-4B30-A6DF-79969DA328C5");

class GroupsTest : public GroupsFixture
{
};

void runDscl(const QStringList &arguments)
{
    QProcess process;
    process.start(Bundle::path(QStringLiteral("Platform/bin/dscl")), arguments);
    process.waitForFinished();
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

} // namespace

// Edits text, swaps the only member, adds a nested group and a membership through the picker, then
// saves. Every change must be written, and the editor must show the saved group again with Save
// disabled.
TEST_F(GroupsTest, AGroupEditedThroughTheWidgetsIsSavedAndShownAgain)
{
    clickGroup(QStringLiteral("Staff"));
    ASSERT_EQ(editor()->panMain()->currentIndex(), 1);
    // Save stays disabled until an edit counts as a change.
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
    // Row 0 is the only stored member; removing it empties the list before the picker adds the new
    // one.
    clickRow(editor()->lstMembers(), 0);
    EXPECT_TRUE(editor()->btnRemoveMember()->isEnabled());
    QTest::mouseClick(editor()->btnRemoveMember(), Qt::LeftButton);
    EXPECT_EQ(editor()->lstMembers()->ListCount(), 0);
    QTest::mouseClick(editor()->btnAddMember(), Qt::LeftButton);
    pick({QStringLiteral("Lee Chen")});
    editor()->grpShareDetails()->setCurrentIndex(2);
    QTest::mouseClick(editor()->btnAddNestedGroup(), Qt::LeftButton);
    pick({QStringLiteral("Administrators")});
    // Membership rows hold short names, so the saved list becomes root followed by jmorgan.
    editor()->grpShareDetails()->setCurrentIndex(1);
    QTest::mouseClick(editor()->btnAddGroup(), Qt::LeftButton);
    pick({QStringLiteral("Jamie Morgan")});

    QTest::mouseClick(editor()->btnSaveUser(), Qt::LeftButton);
    // No message means the save went through.
    EXPECT_EQ(recorder.shown, QStringList{});

    const GroupQVR staff = stored(QStringLiteral("staff"));
    EXPECT_EQ(staff.RealName, QStringLiteral("Everyone Here"));
    EXPECT_EQ(staff.SMBSID, QStringLiteral("S-1-5-21-7"));
    // Members and nested groups are written as GUIDs, and membership as short names.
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
    // Showing the tabs keeps what the rows hold.
    for (int tab : {1, 2, 3, 0}) {
        editor()->grpShareDetails()->setCurrentIndex(tab);
        QApplication::processEvents();
    }
    // GroupMembership keeps the short names; GroupMembers the GUIDs.
    EXPECT_EQ(texts(editor()->lstGroupMembership()),
              (QStringList{QStringLiteral("System Administrator"), QStringLiteral("Jamie Morgan")}));
    // The rows show full names while their tags keep the short names the save will write.
    EXPECT_EQ(tags(editor()->lstGroupMembership()), (QStringList{QStringLiteral("root"), QStringLiteral("jmorgan")}));
    // The last member row carries a GUID tag yet shows the user's full name.
    EXPECT_EQ(tags(editor()->lstMembers()).last(), JamieGUID);
    EXPECT_EQ(texts(editor()->lstMembers()).last(), QStringLiteral("Jamie Morgan"));
}

// Rows 1, 3 and 4 of six are control-clicked and then removed by the button, by Backspace or by
// Delete. a, c and f must stay in order, Save becomes enabled, and the remove button turns off
// once nothing is selected.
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
        // The editor is set up from the stored group and the list is rebuilt with tags equal to
        // texts. Each way of removing then starts with Save disabled, as the check below confirms.
        details->ConfigureForGroup(stored(QStringLiteral("staff")));
        rows->DeleteAllRows();
        for (const QString &name : six)
            rows->AddRowSmartQVR(name, false, name, {}, 0);
        for (qint32 row : {1, 3, 4})
            clickRow(rows, row, Qt::ControlModifier);
        // Focus on the list lets the key presses reach it.
        rows->setFocus();
        EXPECT_FALSE(details->btnSaveUser()->isEnabled());
        remove();
        EXPECT_EQ(tags(rows), (QStringList{"a", "c", "f"}));
        EXPECT_TRUE(details->btnSaveUser()->isEnabled());
        EXPECT_FALSE(details->btnRemoveGroup()->isEnabled());
    }
}

// Each add button opens the same picker. User rows are offered for membership and members but not
// for nested groups, groups are offered every time, and the rows are sorted ignoring case. Escape
// closes the picker and changes nothing.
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
        // The sort is applied to a copy; an unchanged order proves the picker already lists rows
        // in case-insensitive order, with ties kept in place by stable_sort.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        EXPECT_EQ(offered, sorted);
        QTest::keyClick(sheet, Qt::Key_Escape);
        QApplication::processEvents();
        // QPointer turns null if the sheet was deleted, so a sheet that was either hidden or
        // destroyed passes.
        EXPECT_TRUE(sheet.isNull() || !sheet->isVisible());
    }
    EXPECT_FALSE(editor()->btnSaveUser()->isEnabled());

    // Mode 0: root is present (by short name); Add adds nothing yet enables Save.
    editor()->grpShareDetails()->setCurrentIndex(1);
    QTest::mouseClick(editor()->btnAddGroup(), Qt::LeftButton);
    // root is already a row by its short name. Picking it adds no second row but still counts as a
    // change.
    pick({QStringLiteral("System Administrator")});
    EXPECT_EQ(tags(editor()->lstGroupMembership()), QStringList{QStringLiteral("root")});
    EXPECT_TRUE(editor()->btnSaveUser()->isEnabled());
    EXPECT_EQ(picker(), nullptr);
}

// Whether a picked record is present already: a row stands for the record
// that its tag names by GUID, full name or any short name (letter case
// ignored, groups before users), and a row just added counts for the records
// picked after it.
TEST_F(GroupsTest, ThePickerFindsRowsByAnyNameOfTheirRecordGroupsFirst)
{
    // A group whose full name is a user's short name; a group and a user of
    // one short name.
    runDscl({QStringLiteral("localhost"), QStringLiteral("-create"), QStringLiteral("/Local/Default/Groups/lcgroup"),
             QStringLiteral("RealName"), QStringLiteral("lchen")});
    // A group and a user that share the short name acme.
    runDscl({QStringLiteral("localhost"), QStringLiteral("-create"), QStringLiteral("/Local/Default/Groups/acme"),
             QStringLiteral("RealName"), QStringLiteral("Acme Group")});
    runDscl({QStringLiteral("localhost"), QStringLiteral("-create"), QStringLiteral("/Local/Default/Users/acme"),
             QStringLiteral("RealName"), QStringLiteral("Acme User")});
    // A reload is needed for the new records to appear in the pane and the picker.
    pane()->LoadGroupList(QString());
    clickGroup(QStringLiteral("Staff"));
    ccGroupDetails *details = editor();
    struct Case
    {
        const char *name;
        int tab;
        UtilityButtonBar *add;
        SidebarListbox *list;
        QStringList rows;
        QStringList picked;
        QStringList expected;
    };
    // Each case starts with rows tagged as given and picks the given texts; the tags that follow
    // must match. A row lchen stands for the group whose full name is lchen, because groups
    // resolve first, so picking the user whose short name is lchen adds a second lchen row. In the
    // case of a row just added, the acme group comes in and then counts as present for the acme
    // user picked after it.
    const Case cases[] = {
        {"a short name in another case",
         1,
         details->btnAddGroup(),
         details->lstGroupMembership(),
         {QStringLiteral("ADMIN")},
         {QStringLiteral("Administrators"), QStringLiteral("Lee Chen")},
         {QStringLiteral("ADMIN"), QStringLiteral("lchen")}},
        {"a full name",
         1,
         details->btnAddGroup(),
         details->lstGroupMembership(),
         {QStringLiteral("Jamie Morgan")},
         {QStringLiteral("Jamie Morgan")},
         {QStringLiteral("Jamie Morgan")}},
        {"a group's full name before a user's short name",
         1,
         details->btnAddGroup(),
         details->lstGroupMembership(),
         {QStringLiteral("lchen")},
         {QStringLiteral("Lee Chen")},
         {QStringLiteral("lchen"), QStringLiteral("lchen")}},
        {"a row just added",
         1,
         details->btnAddGroup(),
         details->lstGroupMembership(),
         {},
         {QStringLiteral("Acme Group"), QStringLiteral("Acme User")},
         {QStringLiteral("acme")}},
        {"a GUID in another case",
         3,
         details->btnAddMember(),
         details->lstMembers(),
         {JamieGUID.toLower()},
         {QStringLiteral("Jamie Morgan"), QStringLiteral("Staff")},
         {JamieGUID.toLower(), StaffGUID}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The editor is set up from the stored group again, so each case starts without the
        // previous case's rows or changes.
        details->ConfigureForGroup(stored(QStringLiteral("staff")));
        details->grpShareDetails()->setCurrentIndex(c.tab);
        c.list->DeleteAllRows();
        for (const QString &tag : c.rows)
            c.list->AddRowSmartQVR(tag, false, tag, {}, 0);
        // The picker opens for the case's list, on the tab made current just above.
        QTest::mouseClick(c.add, Qt::LeftButton);
        pick(c.picked);
        EXPECT_EQ(tags(c.list), c.expected);
    }
}

// The picker is closed, or at least hidden, when its main window closes.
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

// Two saves stop before any batch runs: one for an empty name and one for a missing helper. Each
// shows one message, leaves the directory as it was, and keeps the edits with Save enabled.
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
        // A fresh bundle whose helper file has been removed, made current only for this click, so
        // the save cannot find fl_task.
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

// Groups with no GUID, or with one GUID shared by two records, each open as themselves when
// clicked. After a reload the selection is found again: by short name where there is no GUID, and
// by the shared GUID for bbtwo, which lands on bbone, the first record holding it.
TEST_F(GroupsTest, EachRowShowsItsOwnGroupWhenGUIDsAreEmptyOrShared)
{
    const QString path = QStringLiteral("/Local/Default/Groups/");
    const struct
    {
        const char *name;
        const char *realName;
        const char *guid; // nullptr: none
    } groups[] = {{"aaone", "No GUID One", nullptr},
                  {"aatwo", "No GUID Two", nullptr},
                  {"bbone", "Shared One", "11111111-2222-3333-4444-555555555555"},
                  {"bbtwo", "Shared Two", "11111111-2222-3333-4444-555555555555"}};
    for (const auto &g : groups) {
        const QString record = path + QLatin1String(g.name);
        // Creating the record or adding RealName to it; the GUID is then set or deleted, so each
        // record ends with exactly the GUID state its case names.
        runDscl({QStringLiteral("localhost"), QStringLiteral("-create"), record, QStringLiteral("RealName"),
                 QLatin1String(g.realName)});
        if (g.guid)
            runDscl({QStringLiteral("localhost"), QStringLiteral("-create"), record, QStringLiteral("GeneratedUID"),
                     QLatin1String(g.guid)});
        else
            runDscl({QStringLiteral("localhost"), QStringLiteral("-delete"), record, QStringLiteral("GeneratedUID")});
    }
    pane()->LoadGroupList(QString());
    for (const auto &g : groups) {
        SCOPED_TRACE(g.name);
        clickGroup(QLatin1String(g.realName));
        EXPECT_EQ(editor()->lblRecordNames()->text(), QLatin1String(g.name));
        // A reload finds the same group again, by GUID or by short name.
        pane()->LoadGroupList(QString());
        ASSERT_GE(list()->ListIndex(), 0);
        EXPECT_EQ(editor()->lblRecordNames()->text(),
                  g.guid && qstrcmp(g.name, "bbtwo") == 0 ? QStringLiteral("bbone") : QLatin1String(g.name));
    }
}

// Every batch starts with the two head commands, which create the record and set RealName. SMBSID,
// GroupMembership, NestedGroups and GroupMembers then each take one command in that order: -create
// with all their values, or -delete when empty. A tag given twice is passed twice.
TEST(GroupSaveBatch, WritesEachListAndTheSIDInOneStepOrDeletesIt)
{
    const QString p = QStringLiteral("/Local/Default/Groups/staff");
    const auto dscl = [](QStringList arguments) {
        return BatchCommand{true, QStringLiteral("/usr/bin/dscl"),
                            QStringList{QStringLiteral("localhost")} + arguments};
    };
    const QList<BatchCommand> head = {dscl({"-create", p}), dscl({"-create", p, "RealName", "Staff"})};
    struct Case
    {
        const char *name;
        GroupSave::Form form;
        QList<BatchCommand> after; // after the head
    };
    const Case cases[] = {
        {"lists empty, no SID",
         {"Staff", "", {}, {}, {}, {}},
         {dscl({"-delete", p, "SMBSID"}), dscl({"-delete", p, "GroupMembership"}), dscl({"-delete", p, "NestedGroups"}),
          dscl({"-delete", p, "GroupMembers"})}},
        {"one member and a SID: each list and the SID in one step",
         {"Staff", "S-1", {}, {}, {"G1"}, {}},
         {dscl({"-create", p, "SMBSID", "S-1"}), dscl({"-delete", p, "GroupMembership"}),
          dscl({"-delete", p, "NestedGroups"}), dscl({"-create", p, "GroupMembers", "G1"})}},
        {"a tag twice is written twice",
         {"Staff", "", {"root", "root"}, {}, {}, {}},
         {dscl({"-delete", p, "SMBSID"}), dscl({"-create", p, "GroupMembership", "root", "root"}),
          dscl({"-delete", p, "NestedGroups"}), dscl({"-delete", p, "GroupMembers"})}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QDomDocument document = GroupSave::batch(p, c.form);
        // The first argument from the document is decoded back into commands so that the whole
        // sequence can be compared.
        EXPECT_EQ(decodeBatch(GlobalAuthorization::CommandDocumentArgumentsQVR(document).first()), head + c.after);
    }
}

// With the password dialog answered Canceled, loadStarted fires once during the click, carrying
// the group's GUID. The message ends with error code -60006, the field shows the stored name
// again, and the directory is unchanged.
TEST_F(GroupsTest, ACancelledPasswordReloadsFirstThenTellsTheCode)
{
    auto script = std::make_shared<FakeAuthorization::Script>();
    script->dialogAnswer = Authorization::Canceled;
    Authorization::setFactory(FakeAuthorization::factory(script));
    clickGroup(QStringLiteral("Staff"));
    QTest::keyClicks(editor()->txtRealName(), QStringLiteral(" Crew"));
    QStringList order;
    QObject::connect(pane(), &ccGroups::loadStarted, [&](const QString &guid) { order.append(guid); });
    QTest::mouseClick(editor()->btnSaveUser(), Qt::LeftButton);
    EXPECT_EQ(order, QStringList{StaffGUID});
    EXPECT_EQ(recorder.shown, QStringList{QStringLiteral("Failed to save this group.\n\n\n\nError Code: -60006")});
    EXPECT_EQ(editor()->txtRealName()->text(), QStringLiteral("Staff"));
    EXPECT_EQ(stored(QStringLiteral("staff")).RealName, QStringLiteral("Staff"));
}

TEST_F(GroupsTest, ACommandFailingMidBatchLeavesTheEarlierOnesAppliedAndTellsItsStatus)
{
    ScriptedBundle bundle;
    const QByteArray real = Bundle::path(QStringLiteral("Platform/bin/dscl")).toUtf8();
    bundle.addTool(QStringLiteral("dscl"), "case \"$*\" in *'-create /Local/Default/Groups/staff SMBSID'*) echo "
                                           "'refused by the test' >&2; exit 4;; esac\nexec '" +
                                               real + "' \"$@\"");
    clickGroup(QStringLiteral("Staff"));
    editor()->txtRealName()->selectAll();
    QTest::keyClicks(editor()->txtRealName(), QStringLiteral("Crew"));
    {
        const BundleOverride inBundle(bundle.root());
        QTest::mouseClick(editor()->btnSaveUser(), Qt::LeftButton);
    }
    ASSERT_EQ(recorder.shown.size(), 1);
    EXPECT_TRUE(recorder.shown.first().startsWith(QStringLiteral("Failed to save this group.\n\nCommand: ")));
    EXPECT_TRUE(recorder.shown.first().endsWith(QStringLiteral("Error Code: 4")))
        << recorder.shown.first().toStdString();
    const GroupQVR staff = stored(QStringLiteral("staff"));
    EXPECT_EQ(staff.RealName, QStringLiteral("Crew"));
    EXPECT_EQ(staff.SMBSID, QStringLiteral("S-1-5-32-546")) << "the SID failed to change and was kept";
    EXPECT_EQ(staff.GroupMembership, QStringList{QStringLiteral("root")}) << "no list was touched";
}

// While a save's batch runs, the window's timers run (and it paints) under a
// wait cursor, but a click made meanwhile waits until the save has ended.
TEST_F(GroupsTest, ASaveKeepsTimersRunningAndHoldsClicksBackUntilItEnds)
{
    // The batch's first dscl command waits until the test lets it go (30 s at
    // most, which only bounds a hang); the loads' readings pass straight on.
    ScriptedBundle bundle;
    const QString started = bundle.root() + QStringLiteral("/started");
    const QString released = bundle.root() + QStringLiteral("/released");
    const QByteArray real = Bundle::path(QStringLiteral("Platform/bin/dscl")).toUtf8();
    // Only calls whose first argument is localhost wait, and only until released exists. The
    // script touches started first and touches released itself when it stops waiting, so every
    // later call passes straight on.
    bundle.addTool(QStringLiteral("dscl"), "if [ \"$1\" = localhost ] && [ ! -e '" + released.toUtf8() +
                                               "' ]; then\n"
                                               "  touch '" +
                                               started.toUtf8() +
                                               "'\n"
                                               "  n=0\n"
                                               "  while [ ! -e '" +
                                               released.toUtf8() +
                                               "' ] && [ $n -lt 600 ]; do sleep 0.05; n=$((n+1)); done\n"
                                               "  touch '" +
                                               released.toUtf8() + "'\nfi\nexec '" + real + "' \"$@\"");
    window->ChangeTitle(2, false, false); // the groups page, where a click can land
    clickGroup(QStringLiteral("Staff"));
    editor()->txtRealName()->selectAll();
    QTest::keyClicks(editor()->txtRealName(), QStringLiteral("Crew"));

    QWidget *target = editor()->txtRealName();
    const PressCounter clicks(target);
    bool firedDuringBatch = false;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    // A zero-interval timer fires on each turn of the event loop. It acts only between started and
    // released, and only once, because it creates released.
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!QFile::exists(started) || QFile::exists(released))
            return;
        firedDuringBatch = true;
        cursor = QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape() : Qt::ArrowCursor;
        // The click queued here must not reach the field before the save ends.
        queueClick(target);
        // Creating the file is what lets the waiting dscl go on.
        QFile(released).open(QIODevice::WriteOnly);
    });
    timer.start();
    {
        const BundleOverride inBundle(bundle.root());
        QTest::mouseClick(editor()->btnSaveUser(), Qt::LeftButton);
    }
    timer.stop();

    EXPECT_TRUE(firedDuringBatch) << "the timer ran while the batch ran";
    EXPECT_EQ(cursor, Qt::WaitCursor);
    EXPECT_EQ(clicks.presses, 0) << "the click waited for the save";
    // The wait cursor is gone once the save returns.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(recorder.shown.isEmpty()) << recorder.shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(stored(QStringLiteral("staff")).RealName, QStringLiteral("Crew"));
    // Passing the held-back input on lets the queued click arrive, counted as exactly one press.
    EXPECT_TRUE(waitTakingQueuedInput([&] { return clicks.presses == 1; })) << "then it arrives";
}

TEST_F(GroupsTest, SwitchingToTheGroupsPageWhileTheShareListLoadsLeavesBothLoaded)
{
    pane()->LoadGroupList(QString());
    // The group list is emptied so that rows found after the switch come from a new load.
    list()->DeleteAllRows();
    bool switched = false;
    // A timer that the share load's turns of the event loop run.
    QTimer::singleShot(0, window, [&] {
        window->ChangeTitle(2, false, false);
        switched = true;
    });
    window->ccSharePoints1()->LoadShareList(QString());
    QApplication::processEvents();
    EXPECT_TRUE(switched);
    EXPECT_GT(window->ccSharePoints1()->lstShares()->ListCount(), 0);
    EXPECT_GT(list()->ListCount(), 0);
    // Every group the pane holds has exactly one row.
    EXPECT_EQ(list()->ListCount(), qint32(pane()->xGroups.size()));
}

// A group whose GUID was deleted is not added as a nested group, because its row would have
// nothing to write. The other group picked with it is added, and Save is enabled.
TEST_F(GroupsTest, ThePickerAddsNoRecordWithoutTheKeyItsRowWouldWrite)
{
    const QString record = QStringLiteral("/Local/Default/Groups/aanoguid");
    runDscl({QStringLiteral("localhost"), QStringLiteral("-create"), record, QStringLiteral("RealName"),
             QStringLiteral("No GUID")});
    runDscl({QStringLiteral("localhost"), QStringLiteral("-delete"), record, QStringLiteral("GeneratedUID")});
    pane()->LoadGroupList(QString());
    clickGroup(QStringLiteral("Staff"));
    editor()->grpShareDetails()->setCurrentIndex(2);
    QTest::mouseClick(editor()->btnAddNestedGroup(), Qt::LeftButton);
    pick({QStringLiteral("No GUID"), QStringLiteral("Everyone")});
    EXPECT_EQ(texts(editor()->lstNestedGroups()), QStringList{QStringLiteral("Everyone")});
    EXPECT_TRUE(editor()->btnSaveUser()->isEnabled());
}

// The target group names records that lack a GUID. Their rows show full names, and the save writes
// their short names back exactly as they were stored.
TEST_F(GroupsTest, EntriesNamingRecordsWithoutAGUIDAreSavedAsStored)
{
    GuidlessDirectory::write();
    pane()->LoadGroupList(QString());
    clickGroup(QStringLiteral("Target Group"));
    // Shown as the records they name, written back as they were stored.
    EXPECT_EQ(texts(editor()->lstNestedGroups()), QStringList{QStringLiteral("No GUID Group")});
    EXPECT_EQ(texts(editor()->lstMembers()), QStringList{QStringLiteral("No GUID User")});
    QTest::keyClicks(editor()->txtRealName(), QStringLiteral(" Renamed"));
    QTest::mouseClick(editor()->btnSaveUser(), Qt::LeftButton);
    EXPECT_EQ(recorder.shown, QStringList{});
    const GroupQVR target = stored(QStringLiteral("target"));
    EXPECT_EQ(target.RealName, QStringLiteral("Target Group Renamed"));
    EXPECT_EQ(target.NestedGroups, QStringList{QStringLiteral("aanoguid")});
    EXPECT_EQ(target.GroupMembers, QStringList{QStringLiteral("nguser")});
    EXPECT_EQ(target.GroupMembership, QStringList{QStringLiteral("nguser")});
}

// After moving from one group to another, undo must not bring back the first group's text. Typing
// followed by Ctrl+Z still restores what each field showed. Clearing the selection leaves each
// field's history holding only its current text.
TEST_F(GroupsTest, UndoNeverBringsBackTextOfAGroupShownBeforeNorOutlivesTheEmptyPage)
{
    GuidlessDirectory::write();
    pane()->LoadGroupList(QString());
    clickGroup(QStringLiteral("Target Group"));
    clickGroup(QStringLiteral("Administrators"));
    EXPECT_EQ(undoEveryTextControl(editor()), 2);
    EXPECT_FALSE(editor()->btnSaveUser()->isEnabled());
    // An edit of this group still undoes.
    const QList<TextFieldUndo *> fields = editor()->findChildren<TextFieldUndo *>();
    for (TextFieldUndo *field : fields) {
        const QString shown = field->text();
        QTest::keyClicks(field, QStringLiteral("x"));
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(field->text(), shown) << field->objectName().toStdString();
    }
    QTest::keyClicks(editor()->txtRealName(), QStringLiteral(" and more"));
    // Index -1 clears the selection, and the editor turns to its empty page at index 0.
    list()->SetListIndex(-1);
    ASSERT_EQ(editor()->panMain()->currentIndex(), 0);
    for (TextFieldUndo *field : fields)
        EXPECT_EQ(field->History(), QStringList{field->text()}) << field->objectName().toStdString();
}

// A control character in either field, U+2028 and U+2029 included, is refused with a message that
// quotes the value escaped. No password dialog, execution or groupSaved signal follows, and the
// stored name stays.
TEST_F(GroupsTest, AControlCharacterInAFieldIsRefusedBeforeAnyBatch)
{
    auto script = std::make_shared<FakeAuthorization::Script>();
    Authorization::setFactory(FakeAuthorization::factory(script));
    clickGroup(QStringLiteral("Staff"));
    QSignalSpy saved(editor(), &ccGroupDetails::groupSaved);
    const struct
    {
        TextFieldUndo *field;
        const char *typed;
        const char *line;
    } cases[] = {
        {editor()->txtRealName(), "Staff\nCrew", "The Full Name \"Staff\\nCrew\" holds a control character."},
        {editor()->txtSMBSID(), "S-1-5\t21", "The Samba SID \"S-1-5\\t21\" holds a control character."},
        // The Unicode line breaks a reader may split lines on.
        {editor()->txtRealName(), "Staff\u2028Crew", "The Full Name \"Staff\\u2028Crew\" holds a control character."},
        {editor()->txtSMBSID(), "S-1-5\u202921", "The Samba SID \"S-1-5\\u202921\" holds a control character."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        recorder.shown.clear();
        editor()->ConfigureForGroup(stored(QStringLiteral("staff")));
        c.field->selectAll();
        // insert places the whole string at once; the assertion confirms that the field holds it
        // unchanged before the save.
        c.field->insert(QString::fromUtf8(c.typed));
        ASSERT_EQ(c.field->text(), QString::fromUtf8(c.typed));
        QTest::mouseClick(editor()->btnSaveUser(), Qt::LeftButton);
        EXPECT_EQ(recorder.shown,
                  QStringList{QStringLiteral("Failed to save this group.\n\n") + QString::fromUtf8(c.line)});
        EXPECT_EQ(c.field->text(), QString::fromUtf8(c.typed));
        EXPECT_TRUE(editor()->btnSaveUser()->isEnabled());
    }
    EXPECT_EQ(script->dialogs, 0);
    EXPECT_EQ(script->executions, QList<QStringList>{});
    EXPECT_EQ(saved.count(), 0) << "nothing ran, so nothing reloads";
    EXPECT_EQ(stored(QStringLiteral("staff")).RealName, QStringLiteral("Staff"));
}

// A stored full name longer than Qt's line edit holds unless told (32,767
// characters) is shown whole and saved back whole with another edit.
TEST_F(GroupsTest, AFortyThousandCharacterFullNameIsShownAndSavedBackWhole)
{
    // 20 characters repeated 2000 times give 40,000 characters, beyond the 32,767 a line edit
    // holds by default.
    const QString name = QStringLiteral("Staff of the office ").repeated(2000);
    runDscl({QStringLiteral("localhost"), QStringLiteral("-create"), QStringLiteral("/Local/Default/Groups/staff"),
             QStringLiteral("RealName"), name});
    pane()->LoadGroupList(QString());
    // The click finds the row by its whole text, so the list cell must hold the full name.
    clickGroup(name);
    ASSERT_EQ(editor()->panMain()->currentIndex(), 1);
    EXPECT_EQ(editor()->txtRealName()->text(), name);
    editor()->txtSMBSID()->clear();
    QTest::keyClicks(editor()->txtSMBSID(), QStringLiteral("S-1-5-21-7"));
    QTest::mouseClick(editor()->btnSaveUser(), Qt::LeftButton);
    EXPECT_EQ(recorder.shown, QStringList{});
    EXPECT_EQ(stored(QStringLiteral("staff")).SMBSID, QStringLiteral("S-1-5-21-7"));
    // The name must come back whole even though only the SID was edited.
    EXPECT_EQ(stored(QStringLiteral("staff")).RealName, name);
    EXPECT_EQ(editor()->txtRealName()->text(), name) << "shown whole after the save's reload";
}

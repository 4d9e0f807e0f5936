/*
 * Drives the main window's users pane through its widgets and checks what the list, the user
 * editor and the stored records hold afterward. The fixture loads the pane with no GUID, reads the
 * sidebar list's first column, clicks rows at their point in the viewport, and writes extra user
 * plists copied from jmorgan.plist under the fixture's system root. Saves are checked by reloading
 * the user array from the directory, messages through the recorder's shown list, and reloads
 * through the pane's loadStarted signal. Some tests swap the bundle's dscl or helper for a script,
 * or put in a fake authorization that counts dialogs and executions. One plain test builds a save
 * batch straight from a form and compares its decoded commands.
 */
#include "app/windows/wndMain.h"
#include "common/core/DebugLog.h"
#include "common/prefs/CorePreferences.h"
#include "kit/sidebar/SidebarListbox.h"
#include "panes/group_editor/wndAddUserOrGroup.h"
#include "panes/lists/ccUsers.h"
#include "panes/user_editor/UserSave.h"
#include "panes/user_editor/ccUserDetails.h"
#include "platform/core/Bundle.h"
#include "platform/core/FakeAuthorization.h"
#include "records/EventLoopYield.h"
#include "tests/panes/GuidlessDirectory.h"
#include "tests/panes/ListRowPoint.h"
#include "tests/panes/MainWindowPaneFixture.h"
#include "tests/panes/UndoEveryTextControl.h"
#include "tests/support/AuthorizationScope.h"
#include "tests/support/BatchDocument.h"
#include "tests/support/ModalDialogAnswer.h"
#include "tests/support/Recorders.h"
#include "tests/support/ScriptedBundle.h"
#include "tests/support/TempSystem.h"
#include "tests/support/TestPrinters.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// GUIDs of two users stored in the fixture directory. LoadUserList is given LeeGUID to select that
// user's row, and addUser swaps MorganGUID out of copies of jmorgan.plist so that the copy has a
// GUID of its own, or none.
const QString LeeGUID = QStringLiteral("DA90392F-2831-4B30-A6DF-79969DA328C5");
const QString MorganGUID = QStringLiteral("A2B9EC8E-88B7-4571-B7AF-C67C773F0FC7");
// Users folder inside the directory, always mapped through system.path before use, so addUser
// reads and writes only inside the fixture's system root.
constexpr const char *UsersFolder = "/var/db/dslocal/nodes/Default/users/";

// Fixture for the users pane: LoadPane fills it once with no GUID before each test, and the
// helpers read the pane's list, click its rows, write extra user records, read stored users back
// and count the pane's loads.
class UsersTest : public MainWindowPaneFixture
{
protected:
    // An empty GUID selects nothing, so each test starts on the editor's empty page (index 0) with
    // no row selected, as the first test checks.
    void LoadPane() override { pane()->LoadUserList(QString()); }

    // pane, list and editor are looked up through window on every call, so they always give the
    // widgets the window holds at that moment.
    ccUsers *pane() const { return window->ccUserSettings1(); }
    SidebarListbox *list() const { return pane()->lstUsers(); }
    ccUserDetails *editor() const { return pane()->myUserDetails(); }

    // Row texts from top to bottom; comparing two calls shows whether the order or count of rows
    // changed.
    QStringList texts() const
    {
        QStringList texts;
        // ListCount bounds the loop, so an empty list gives an empty QStringList.
        for (qint32 row = 0; row < list()->ListCount(); ++row)
            texts.append(list()->Cell(row, 0));
        return texts;
    }
    // The selected row's text, "" for none.
    QString selected() const { return list()->ListIndex() < 0 ? QString() : list()->Cell(list()->ListIndex(), 0); }

    // Clicks at the row's point in the viewport instead of calling SetListIndex, so the selection
    // goes through the list's own mouse handling and the editor is filled as after a person's
    // click.
    void clickRow(qint32 row) const
    {
        // clickUser passes -1 for a text that is not listed; this ASSERT then ends only this
        // helper, and the test goes on to fail on its own checks.
        ASSERT_GE(row, 0);
        const QPoint at = rowPoint(list(), row);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, at);
    }
    // indexOf gives the first row with that text, or -1 when none has it.
    void clickUser(const QString &text) const { clickRow(qint32(texts().indexOf(text))); }

    // Adds a user record made from jmorgan's, with these replacements.
    void addUser(const QString &file, const QList<std::pair<QString, QString>> &replace) const
    {
        // The source is always jmorgan.plist. Each pair replaces every occurrence of its first
        // string, in list order, so replacing MorganGUID with an empty string leaves the copy
        // without a GUID value, while a short name replaced as bare text changes every place it
        // appears.
        QFile source(system.path(QString::fromLatin1(UsersFolder) + QStringLiteral("jmorgan.plist")));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(source.readAll());
        for (const auto &[from, to] : replace)
            text.replace(from, to);
        // WriteOnly truncates a file of that name, and the QFile destructor closes and flushes it
        // when the helper returns, before the caller reloads.
        QFile target(system.path(QString::fromLatin1(UsersFolder) + file));
        ASSERT_TRUE(target.open(QIODevice::WriteOnly));
        target.write(text.toUtf8());
    }

    // Each item as "text=data", e.g. a group item Staff with data 20 gives "Staff=20", so two
    // combo boxes can be compared on labels and values at once.
    static QStringList entries(QComboBox *box)
    {
        QStringList entries;
        for (int i = 0; i < box->count(); ++i)
            entries.append(box->itemText(i) + QLatin1Char('=') + box->itemData(i).toString());
        return entries;
    }

    // The user of that short name as the directory holds it now.
    static UserQVR stored(const QString &name)
    {
        // Reads the directory afresh on each call, so it sees what a save wrote rather than what
        // the editor shows.
        QList<UserQVR> users;
        // EXPECT rather than ASSERT, because a function returning a value cannot use ASSERT; a
        // failed load leaves users empty and falls to the failure below.
        EXPECT_TRUE(UserQVR::LoadUserArrayQVR(users));
        for (const UserQVR &user : users)
            if (user.RecordName() == name)
                return user;
        // With no match the test is marked failed and a default UserQVR is returned, so the
        // caller's field checks also fail instead of reading a missing record.
        ADD_FAILURE() << "no user " << name.toStdString();
        return {};
    }
    // Like texts() but for any SidebarListbox, such as the editor's memberships and authorities or
    // the picker's offered groups.
    static QStringList cells(SidebarListbox *list)
    {
        QStringList texts;
        for (qint32 row = 0; row < list->ListCount(); ++row)
            texts.append(list->Cell(row, 0));
        return texts;
    }
    // Replaces the text of a field as a user would.
    static void retype(QWidget *field, const QString &text)
    {
        // Focus first so the key events reach this field; Ctrl+A then Backspace clears it through
        // its own key handling, so the edit passes through the same path as typing and can enable
        // Save.
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
    // Opens the picker from the editor and adds the row of that text.
    void pickGroup(const QString &text) const
    {
        // The sheet is looked up as a child of window after the click; the wait allows up to 30
        // seconds for it to be exposed before its list is used.
        QTest::mouseClick(editor()->btnAddGroup(), Qt::LeftButton);
        auto *sheet = window->findChild<wndAddUserOrGroup *>();
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet, 30000));
        SidebarListbox *offered = sheet->lstUserGroups();
        // A text the sheet does not offer gives -1, which leaves nothing selected, so Add then has
        // no row to add.
        offered->SetListIndex(qint32(cells(offered).indexOf(text)));
        QTest::mouseClick(sheet->btnAdd(), Qt::LeftButton);
        // Lets queued events run so the added row reaches the editor before the caller checks it.
        QApplication::processEvents();
    }
    // The GUIDs asked for by each load of the users pane, from now on.
    void watchLoads() const
    {
        // A fresh list on each call, so only loads from now on are counted. The lambda holds its
        // own shared_ptr, so the list lives as long as the connection; the connection is never
        // removed, so a second call leaves the first lambda appending to the old list.
        loadLog = std::make_shared<QStringList>();
        QObject::connect(pane(), &ccUsers::loadStarted,
                         [loads = loadLog](const QString &guid) { loads->append(guid); });
    }
    // Empty when watchLoads was never called in this test.
    QStringList loads() const { return loadLog ? *loadLog : QStringList(); }

    // mutable so the const helpers watchLoads and loads can set and read it.
    mutable std::shared_ptr<QStringList> loadLog;
};

// Checks the first load: rows sorted ignoring case, both group combo boxes filled with the same
// entries, and the editor on its empty page.
TEST_F(UsersTest, ListsUsersByNiceNameAndFillsBothGroupControlsAlike)
{
    EXPECT_TRUE(texts().contains(QStringLiteral("Lee Chen")));
    EXPECT_TRUE(texts().contains(QStringLiteral("Jamie Morgan")));
    QStringList sorted = texts();
    // A stable, case-insensitive sort of a copy; equality with texts() means the list was already
    // in that order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(texts(), sorted);

    const QStringList primary = entries(editor()->popPrimaryGroup());
    EXPECT_FALSE(primary.isEmpty());
    // The primary group box and the SMB RID box must hold the same rows with the same data, Staff
    // among them with ID 20.
    EXPECT_EQ(primary, entries(editor()->cmbSMBRID()));
    EXPECT_TRUE(primary.contains(QStringLiteral("Staff=20"))) << primary.join(u' ').toStdString();
    EXPECT_EQ(editor()->panMain()->currentIndex(), 0);
    EXPECT_EQ(selected(), QString());
}

TEST_F(UsersTest, ReloadSelectsByTheGUIDAskedForElseTheUserSelectedBefore)
{
    struct Case
    {
        const char *name;
        bool selectedBefore;
        QString selectUUID;
        QString expected;
    };
    // A GUID asked for wins over the earlier selection; a GUID nobody has ("0000") selects nothing
    // even when a row was selected; no GUID keeps the earlier row.
    const Case cases[] = {
        {"nothing before, no GUID", false, {}, {}},
        {"nothing before, a GUID", false, LeeGUID, QStringLiteral("Lee Chen")},
        {"nothing before, nobody's GUID", false, QStringLiteral("0000"), {}},
        {"Morgan before, no GUID", true, {}, QStringLiteral("Jamie Morgan")},
        {"Morgan before, Lee's GUID", true, LeeGUID, QStringLiteral("Lee Chen")},
        {"Morgan before, nobody's GUID", true, QStringLiteral("0000"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the selection before each case, so only the case's own click decides what was
        // selected before.
        list()->SetListIndex(-1);
        if (c.selectedBefore)
            clickUser(QStringLiteral("Jamie Morgan"));
        pane()->LoadUserList(c.selectUUID);
        EXPECT_EQ(selected(), c.expected);
        // Page 1 is the user page, shown only when a row is selected; page 0 otherwise.
        EXPECT_EQ(editor()->panMain()->currentIndex(), c.expected.isEmpty() ? 0 : 1);
        if (!c.expected.isEmpty()) {
            // The full name field must show the selected row's text, proving the editor was filled
            // for that user and not only the row highlighted.
            EXPECT_EQ(editor()->txtFirstRecordName()->text(), c.expected);
        }
    }
}

// Loads asked for at the event loop's turns inside a load (its loaders, the
// groups' fill, the rows) wait for it, then run once with the latest GUID.
TEST_F(UsersTest, LoadsAskedForDuringALoadRunAfterItOnceWithTheLatestGUID)
{
    // Rows and group entries are taken before the nested loads, to show afterward that they were
    // neither doubled nor emptied.
    const QStringList rows = texts();
    const QStringList groups = entries(editor()->popPrimaryGroup());
    watchLoads();
    QString latest;
    // A zero-interval timer fires on each turn of the event loop, so it can ask for loads while
    // the load below yields.
    QTimer ask;
    ask.setInterval(0);
    QObject::connect(&ask, &QTimer::timeout, [&] {
        // Asks only while exactly one load, the outer one, has started; once the deferred load
        // starts the count is 2 and the asking stops.
        if (loads().size() != 1)
            return;
        // Alternates the GUID on each turn: empty gives LeeGUID, then MorganGUID, then LeeGUID
        // again, so the last GUID asked differs from the ones before it.
        latest = latest == LeeGUID ? MorganGUID : LeeGUID;
        pane()->LoadUserList(latest);
    });
    ask.start();
    // A slice and more since the last turn: the load's first step that may
    // turn does.
    QThread::msleep(2 * EventLoopYield::kSliceMs);
    // The outer load, with no GUID; the timer's asks happen inside this call whenever the loop
    // turns.
    pane()->LoadUserList(QString());
    ask.stop();
    // latest stays empty only if the timer never fired, which would mean the load did not turn the
    // loop and nothing here was tested.
    ASSERT_FALSE(latest.isEmpty()) << "the event loop turned during the load";
    // Exactly two loads: the outer one with an empty GUID, then one more with the last GUID asked;
    // earlier asks during the load were merged into it.
    EXPECT_EQ(loads(), (QStringList{QString(), latest}));
    // The row selected must match the GUID that was asked for last.
    EXPECT_EQ(selected(), latest == LeeGUID ? QStringLiteral("Lee Chen") : QStringLiteral("Jamie Morgan"));
    EXPECT_EQ(texts(), rows);
    EXPECT_EQ(entries(editor()->popPrimaryGroup()), groups);
    EXPECT_EQ(entries(editor()->cmbSMBRID()), groups);
}

TEST_F(UsersTest, UsersSharingOrLackingAGUIDAreEachShownWhenClicked)
{
    // The twin keeps MorganGUID, so two users share one GUID; the two anon copies have their GUID
    // replaced by an empty string, so both lack one.
    addUser(QStringLiteral("twin.plist"), {{QStringLiteral("jmorgan"), QStringLiteral("twin")},
                                           {QStringLiteral("Jamie Morgan"), QStringLiteral("Twin Morgan")}});
    addUser(QStringLiteral("anon1.plist"), {{QStringLiteral("jmorgan"), QStringLiteral("anon1")},
                                            {QStringLiteral("Jamie Morgan"), QStringLiteral("Anon One")},
                                            {MorganGUID, QString()}});
    addUser(QStringLiteral("anon2.plist"), {{QStringLiteral("jmorgan"), QStringLiteral("anon2")},
                                            {QStringLiteral("Jamie Morgan"), QStringLiteral("Anon Two")},
                                            {MorganGUID, QString()}});
    pane()->LoadUserList(QString());
    // Each name follows one that shares its GUID or its lack of one, so each click must switch the
    // editor between two records a GUID cannot tell apart.
    for (const QString &name : {QStringLiteral("Twin Morgan"), QStringLiteral("Jamie Morgan"),
                                QStringLiteral("Anon Two"), QStringLiteral("Anon One")}) {
        SCOPED_TRACE(name.toStdString());
        clickUser(name);
        EXPECT_EQ(editor()->txtFirstRecordName()->text(), name);
    }
    // Reloading keeps a user without a GUID by its short name.
    pane()->LoadUserList(QString());
    EXPECT_EQ(selected(), QStringLiteral("Anon One"));
}

TEST_F(UsersTest, ShowingAUserHidesThePasswordAndDropsEdits)
{
    // The copy holds a password value in place of the asterisks and 4242 in place of every
    // "<string>20</string>", which the check below reads as its primary group ID, one that no
    // group has.
    addUser(QStringLiteral("canned.plist"),
            {{QStringLiteral("jmorgan"), QStringLiteral("canned")},
             {QStringLiteral("Jamie Morgan"), QStringLiteral("Canned User")},
             {QStringLiteral("********"), QStringLiteral("hunter2")},
             {QStringLiteral("<string>20</string>"), QStringLiteral("<string>4242</string>")}});
    pane()->LoadUserList(QString());
    clickUser(QStringLiteral("Canned User"));
    // The label shows asterisks, not the password value the record holds.
    EXPECT_EQ(editor()->lblPassword()->text(), QStringLiteral("********"));
    // A user just shown has no edits, so Save starts disabled.
    EXPECT_FALSE(editor()->btnSaveUser()->isEnabled());
    // A primary group no group has gets one row, found again next time.
    EXPECT_EQ(editor()->popPrimaryGroup()->currentText(), QStringLiteral("4242"));
    // The row count is kept to check that showing this user again finds the 4242 row rather than
    // adding a second one.
    const int rows = editor()->popPrimaryGroup()->count();

    // One typed character is an edit and enables Save.
    QTest::keyClicks(editor()->txtFirstRecordName(), QStringLiteral("x"));
    EXPECT_TRUE(editor()->btnSaveUser()->isEnabled());
    // Showing another user drops the edit with no question asked; Save is disabled again.
    clickUser(QStringLiteral("Lee Chen"));
    EXPECT_FALSE(editor()->btnSaveUser()->isEnabled());
    EXPECT_EQ(editor()->txtFirstRecordName()->text(), QStringLiteral("Lee Chen"));
    clickUser(QStringLiteral("Canned User"));
    EXPECT_EQ(editor()->popPrimaryGroup()->currentText(), QStringLiteral("4242"));
    // Same count as before, so the 4242 row was reused.
    EXPECT_EQ(editor()->popPrimaryGroup()->count(), rows);
    EXPECT_EQ(editor()->txtFirstRecordName()->text(), QStringLiteral("Canned User"));
}

TEST_F(UsersTest, ListEditsMarkTheFormChangedAndThePickerAddsMemberships)
{
    clickUser(QStringLiteral("Jamie Morgan"));
    SidebarListbox *groups = editor()->lstGroupMembership();
    SidebarListbox *authorities = editor()->lstAuthenticationAuthority();
    // jmorgan's record holds two authority rows.
    EXPECT_EQ(authorities->ListCount(), 2);

    // Delete keys with nothing selected: nothing in the memberships, Save
    // in the authorities.
    editor()->grpShareDetails()->setCurrentIndex(1);
    // The memberships page (index 1) is shown first so the list can take the focus and the key.
    groups->setFocus();
    QTest::keyClick(groups, Qt::Key_Backspace);
    // Backspace with no row selected leaves Save disabled.
    EXPECT_FALSE(editor()->btnSaveUser()->isEnabled());
    editor()->grpShareDetails()->setCurrentIndex(2);
    authorities->setFocus();
    QTest::keyClick(authorities, Qt::Key_Delete);
    // Delete with no row selected enables Save, yet the count below shows no row was removed.
    EXPECT_TRUE(editor()->btnSaveUser()->isEnabled());
    EXPECT_EQ(authorities->ListCount(), 2);

    // A new authority row is added for typing.
    clickUser(QStringLiteral("Lee Chen"));
    // Counted on the other user's record, since the count there may differ.
    const qint32 before = editor()->lstAuthenticationAuthority()->ListCount();
    QTest::mouseClick(editor()->btnAddAuth(), Qt::LeftButton);
    // authorities was taken while the other user was shown; checking through it works because the
    // editor keeps the same list widget for each user.
    EXPECT_EQ(authorities->ListCount(), before + 1);
    EXPECT_TRUE(editor()->btnSaveUser()->isEnabled());

    // The picker, opened from the user editor, adds a membership row.
    clickUser(QStringLiteral("Jamie Morgan"));
    editor()->grpShareDetails()->setCurrentIndex(1);
    QTest::mouseClick(editor()->btnAddGroup(), Qt::LeftButton);
    auto *sheet = window->findChild<wndAddUserOrGroup *>();
    ASSERT_NE(sheet, nullptr);
    // IsUsersPane is set when the sheet is opened from the user editor.
    EXPECT_TRUE(sheet->IsUsersPane);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet, 30000));
    SidebarListbox *offered = sheet->lstUserGroups();
    // Scans for the Administrators row; if none is offered nothing is selected and the count check
    // below fails.
    for (qint32 row = 0; row < offered->ListCount(); ++row)
        if (offered->Cell(row, 0) == QStringLiteral("Administrators"))
            offered->SetListIndex(row);
    QTest::mouseClick(sheet->btnAdd(), Qt::LeftButton);
    QApplication::processEvents();
    // One row after the add, so this user had no memberships before.
    ASSERT_EQ(groups->ListCount(), 1);
    EXPECT_EQ(groups->Cell(0, 0), QStringLiteral("Administrators"));
    EXPECT_TRUE(editor()->btnSaveUser()->isEnabled());
}

TEST_F(UsersTest, AUserEditedThroughTheWidgetsIsSavedAndShownAgain)
{
    clickUser(QStringLiteral("Lee Chen"));
    ASSERT_EQ(editor()->panMain()->currentIndex(), 1);
    // Authorities as stored before the edits, so the save can be checked to append the new row to
    // them and keep the rest.
    const QStringList authorities = stored(QStringLiteral("lchen")).AuthenticationAuthority;

    // A second guest account is refused, naming the one there is.
    editor()->chkGuestAccount()->click();
    EXPECT_TRUE(editor()->btnSaveUser()->isEnabled());
    QTest::mouseClick(editor()->btnSaveUser(), Qt::LeftButton);
    EXPECT_EQ(recorder.shown,
              QStringList{QStringLiteral("Failed to save this user as there may only be one guest account!\n\n"
                                         "Remove the guest account option from the other account (Guest User) "
                                         "first.")});
    // The refused save left the stored record without the guest flag.
    EXPECT_FALSE(stored(QStringLiteral("lchen")).guest);
    recorder.shown.clear();
    // Unticks guest so that the later save is not refused again.
    editor()->chkGuestAccount()->click();

    retype(editor()->txtFirstRecordName(), QStringLiteral("Lee Chen-Wu"));
    retype(editor()->txtUserShell(), QStringLiteral("/bin/zsh"));
    editor()->grpShareDetails()->setCurrentIndex(1);
    // The row Administrators is picked; the save stores its short name admin.
    pickGroup(QStringLiteral("Administrators"));

    // A new authority row opens for typing.
    editor()->grpShareDetails()->setCurrentIndex(2);
    QTest::mouseClick(editor()->btnAddAuth(), Qt::LeftButton);
    QApplication::processEvents();
    // ActiveCellEditor gives the in-place editor the Add button opened; qobject_cast yields null
    // if it is absent or not a QLineEdit.
    auto *cell = qobject_cast<QLineEdit *>(editor()->lstAuthenticationAuthority()->ActiveCellEditor());
    ASSERT_NE(cell, nullptr);
    QTest::keyClicks(cell, QStringLiteral(";Kerberosv5;;lchen@LKDC;"));
    // Return commits the typed cell into the list's row.
    QTest::keyClick(cell, Qt::Key_Return);
    QApplication::processEvents();

    // Choosing a group's row puts its ID into the combo box's text.
    editor()->grpShareDetails()->setCurrentIndex(3);
    ComboBoxUndo *rid = editor()->cmbSMBRID();
    const int staff = rid->findText(QStringLiteral("Staff"));
    ASSERT_GE(staff, 0);
    // setCurrentIndex does not emit activated, which only a user's choice does, so it is emitted
    // by hand to run the same handling as choosing the row.
    rid->setCurrentIndex(staff);
    emit rid->activated(staff);
    // The box now shows the group's ID 20, not the label Staff.
    EXPECT_EQ(rid->currentText(), QStringLiteral("20"));
    retype(editor()->txtDefaultLanguage(), QStringLiteral("fr"));

    QTest::mouseClick(editor()->btnSaveUser(), Qt::LeftButton);
    // An empty shown list means the save ended with no message.
    EXPECT_EQ(recorder.shown, QStringList{});
    const UserQVR lee = stored(QStringLiteral("lchen"));
    EXPECT_EQ(lee.RealName, QStringLiteral("Lee Chen-Wu"));
    EXPECT_EQ(lee.UserShell, QStringLiteral("/bin/zsh"));
    EXPECT_FALSE(lee.guest);
    EXPECT_EQ(lee.GroupMembership, QStringList{QStringLiteral("admin")});
    EXPECT_EQ(lee.AuthenticationAuthority, authorities + QStringList{QStringLiteral(";Kerberosv5;;lchen@LKDC;")});
    EXPECT_EQ(lee.SMBRID, QStringLiteral("20"));
    EXPECT_EQ(lee.defaultLanguage, QStringLiteral("fr"));
    // Values the edits did not touch, such as primary group 20, home folder and SMB SID, are
    // written back unchanged.
    EXPECT_EQ(lee.PrimaryGroupID, 20);
    EXPECT_EQ(lee.NFSHomeDirectory, QStringLiteral("/Users/lchen"));
    EXPECT_EQ(lee.SMBSID, QStringLiteral("S-1-5-21-1842237915-2094017451-3118725519-2004"));
    // The pane reselected the saved user, as the directory holds it now.
    EXPECT_EQ(selected(), QStringLiteral("Lee Chen-Wu"));
    EXPECT_EQ(editor()->txtFirstRecordName()->text(), QStringLiteral("Lee Chen-Wu"));
    // Save is disabled again because the reload showed the stored record with no edits.
    EXPECT_FALSE(editor()->btnSaveUser()->isEnabled());
}

TEST_F(UsersTest, SavesThatStopEarlyRunNothingAndKeepTheEdits)
{
    clickUser(QStringLiteral("Lee Chen"));
    // Watched from here on, to show that no early stop reloads the pane.
    watchLoads();
    // An empty full name stops first, even with the guest box ticked.
    editor()->txtFirstRecordName()->clear();
    editor()->chkGuestAccount()->click();
    QTest::mouseClick(editor()->btnSaveUser(), Qt::LeftButton);
    EXPECT_EQ(recorder.shown, QStringList{QStringLiteral("Failed to save this user as the record name is empty!\n\n"
                                                         "Enter a full record name and try again.")});
    // Save stays enabled because the edits are kept after a refused save.
    EXPECT_TRUE(editor()->btnSaveUser()->isEnabled());
    editor()->chkGuestAccount()->click();

    // Helper missing: blank rows are gone, edge blanks kept, nothing run.
    recorder.shown.clear();
    // The field was cleared above, so typing gives exactly "Lee".
    QTest::keyClicks(editor()->txtFirstRecordName(), QStringLiteral("Lee"));
    SidebarListbox *authorities = editor()->lstAuthenticationAuthority();
    SidebarListbox *groups = editor()->lstGroupMembership();
    const QStringList before = cells(authorities);
    // A blank authority row and one with spaces around its text; the membership list gets a blank
    // row and a Staff row.
    authorities->AddRow({QStringLiteral("  ")});
    authorities->AddRow({QStringLiteral(" ;edge; ")});
    groups->AddRowSmartQVR(QStringLiteral(" "), false, QStringLiteral("staff"), {}, 0);
    groups->AddRowSmartQVR(QStringLiteral("Staff"), false, QStringLiteral("staff"), {}, 0);
    {
        // A bundle whose helper file is removed, put in place only inside this block by
        // BundleOverride, so the save below cannot find fl_task.
        ScriptedBundle empty;
        QFile::remove(empty.helperPath());
        const BundleOverride inBundle(empty.root());
        QTest::mouseClick(editor()->btnSaveUser(), Qt::LeftButton);
    }
    EXPECT_EQ(recorder.shown, QStringList{QStringLiteral("Failed to save this user.\n\n"
                                                         "The helper tool 'fl_task' could not be found.")});
    // The all-space row is dropped from the form while " ;edge; " is kept with its spaces; the
    // blank membership row is dropped too.
    EXPECT_EQ(cells(authorities), before + QStringList{QStringLiteral(" ;edge; ")});
    EXPECT_EQ(cells(groups), QStringList{QStringLiteral("Staff")});
    EXPECT_EQ(editor()->txtFirstRecordName()->text(), QStringLiteral("Lee"));
    EXPECT_TRUE(editor()->btnSaveUser()->isEnabled());
    // No load started, so the stop did not reload and overwrite the edits.
    EXPECT_EQ(loads(), QStringList{});
    // The directory still holds the old full name.
    EXPECT_EQ(stored(QStringLiteral("lchen")).RealName, QStringLiteral("Lee Chen"));
}

TEST_F(UsersTest, ARecordNameThatCannotReachTheToolIsRefusedBeforeAnyBatch)
{
    // Only "<string>jmorgan</string>" is replaced, so the record name becomes ".." while other
    // text holding jmorgan stays; the GUID is replaced so this copy does not share MorganGUID.
    addUser(QStringLiteral("dots.plist"),
            {{QStringLiteral("<string>jmorgan</string>"), QStringLiteral("<string>..</string>")},
             {QStringLiteral("Jamie Morgan"), QStringLiteral("Dot Dot")},
             {MorganGUID, QStringLiteral("0D0D0D0D-1111-2222-3333-444455556666")}});
    pane()->LoadUserList(QString());
    // Lets queued events finish after the load before a row is clicked.
    QApplication::processEvents();
    clickUser(QStringLiteral("Dot Dot"));
    ASSERT_EQ(editor()->txtFirstRecordName()->text(), QStringLiteral("Dot Dot"));
    watchLoads();
    QTest::keyClicks(editor()->txtFirstRecordName(), QStringLiteral("s"));
    QTest::mouseClick(editor()->btnSaveUser(), Qt::LeftButton);
    // One message with the general prefix is all; the load count below shows nothing ran that
    // would reload.
    ASSERT_EQ(recorder.shown.size(), 1);
    EXPECT_TRUE(recorder.shown.first().startsWith(QStringLiteral("Failed to save this user.\n\n")));
    EXPECT_EQ(loads(), QStringList{});
}

TEST_F(UsersTest, ACancelledPasswordReloadsFirstThenTellsTheCode)
{
    // The fake authorization answers its dialog as Canceled, so the save cannot run its batch.
    auto script = std::make_shared<FakeAuthorization::Script>();
    script->dialogAnswer = Authorization::Canceled;
    Authorization::setFactory(FakeAuthorization::factory(script));
    clickUser(QStringLiteral("Lee Chen"));
    QTest::keyClicks(editor()->txtFirstRecordName(), QStringLiteral(" Wu"));
    // The reload starts before any message is shown.
    QStringList order;
    // Records the GUID of a load started before any message, or a marker for one started after.
    QObject::connect(pane(), &ccUsers::loadStarted, [&](const QString &guid) {
        order.append(recorder.shown.isEmpty() ? guid : QStringLiteral("after the message"));
    });
    QTest::mouseClick(editor()->btnSaveUser(), Qt::LeftButton);
    // Exactly one load, for LeeGUID, and it started before the message was shown.
    EXPECT_EQ(order, QStringList{LeeGUID});
    EXPECT_EQ(recorder.shown, QStringList{QStringLiteral("Failed to save this user.\n\n\n\nError Code: -60006")});
    // The reload put the stored full name back in place of the edit, and Save is disabled again.
    EXPECT_EQ(editor()->txtFirstRecordName()->text(), QStringLiteral("Lee Chen"));
    EXPECT_FALSE(editor()->btnSaveUser()->isEnabled());
    EXPECT_EQ(stored(QStringLiteral("lchen")).RealName, QStringLiteral("Lee Chen"));
}

TEST_F(UsersTest, ACommandFailingMidBatchLeavesTheEarlierOnesAppliedAndTellsItsStatus)
{
    ScriptedBundle bundle;
    // The real dscl from the bundle, which the script runs for every command it does not refuse.
    const QByteArray real = Bundle::path(QStringLiteral("Platform/bin/dscl")).toUtf8();
    // The script exits with status 4 and writes to stderr only when its arguments hold the create
    // of SMBRID for lchen; any other command is passed to the real dscl with the same arguments.
    bundle.addTool(QStringLiteral("dscl"), "case \"$*\" in *'-create /Local/Default/Users/lchen SMBRID'*) echo "
                                           "'refused by the test' >&2; exit 4;; esac\nexec '" +
                                               real + "' \"$@\"");
    clickUser(QStringLiteral("Lee Chen"));
    retype(editor()->txtFirstRecordName(), QStringLiteral("Lee C."));
    // The SMB RID box is edited through its line edit, so the batch holds an SMBRID create that
    // the script refuses.
    retype(editor()->cmbSMBRID()->lineEdit(), QStringLiteral("1004"));
    {
        const BundleOverride inBundle(bundle.root());
        QTest::mouseClick(editor()->btnSaveUser(), Qt::LeftButton);
    }
    ASSERT_EQ(recorder.shown.size(), 1);
    // The message names the failed command and ends with the script's exit status 4.
    EXPECT_TRUE(recorder.shown.first().startsWith(QStringLiteral("Failed to save this user.\n\nCommand: ")));
    EXPECT_TRUE(recorder.shown.first().endsWith(QStringLiteral("Error Code: 4")))
        << recorder.shown.first().toStdString();
    const UserQVR lee = stored(QStringLiteral("lchen"));
    // The full name, set by a command before the refused one, stays written.
    EXPECT_EQ(lee.RealName, QStringLiteral("Lee C."));
    // The record holds no SMBRID after the refused create.
    EXPECT_EQ(lee.SMBRID, QString());
    EXPECT_EQ(lee.SMBSID, QStringLiteral("S-1-5-21-1842237915-2094017451-3118725519-2004")) << "later commands ran";
    // The editor keeps the edited text after the failure.
    EXPECT_EQ(editor()->txtFirstRecordName()->text(), QStringLiteral("Lee C."));
}

TEST(UserSaveBatch, FollowsTheFormRowByRowAndWritesOptionalValuesOnlyWhenSet)
{
    const QString p = QStringLiteral("/Local/Default/Users/lchen");
    // Every command runs /usr/bin/dscl with localhost first; the true flag is set alike on each.
    const auto dscl = [](QStringList arguments) {
        return BatchCommand{true, QStringLiteral("/usr/bin/dscl"),
                            QStringList{QStringLiteral("localhost")} + arguments};
    };
    // The six values created whatever they hold, empty ones too.
    const auto values = [&](const QString &shell) {
        // The six values in the order the batch writes them, each created even when empty.
        return QList<BatchCommand>{dscl({"-create", p, "AuthenticationHint", ""}),
                                   dscl({"-create", p, "NFSHomeDirectory", "/Users/lchen"}),
                                   dscl({"-create", p, "Picture", ""}),
                                   dscl({"-create", p, "PrimaryGroupID", "20"}),
                                   dscl({"-create", p, "RealName", "Lee"}),
                                   dscl({"-create", p, "UserShell", shell})};
    };
    struct Case
    {
        const char *name;
        UserSave::Form form;
        QList<BatchCommand> expected;
    };
    // Builds a form for the lchen record with fixed name, home folder and primary group, varying
    // only the guest flag, the two lists and the three optional values.
    const auto form = [](bool guest, QStringList groups, QStringList authorities, QString rid, QString sid,
                         QString language) {
        return UserSave::Form{.realName = QStringLiteral("Lee"),
                              .guest = guest,
                              .userShell = QString(),
                              .picturePath = QString(),
                              .homeDirectory = QStringLiteral("/Users/lchen"),
                              .groupMembership = groups,
                              .primaryGroupID = QStringLiteral("20"),
                              .authenticationAuthority = authorities,
                              .authenticationHint = QString(),
                              .smbRID = rid,
                              .smbSID = sid,
                              .defaultLanguage = language,
                              .shownFingerprint = {}};
    };
    // Empty lists and empty optional values give deletes; set ones give one create each. The order
    // is fixed: record, authorities, the six values, memberships, then _defaultLanguage, _guest,
    // SMBRID and SMBSID. A single space counts as set, as the SMBSID of the second case shows.
    const Case cases[] = {
        {"guest off, lists and optional values empty", form(false, {}, {}, {}, {}, {}),
         QList<BatchCommand>{dscl({"-create", p}), dscl({"-delete", p, "AuthenticationAuthority"})} + values("") +
             QList<BatchCommand>{dscl({"-delete", p, "GroupMembership"}), dscl({"-delete", p, "_defaultLanguage"}),
                                 dscl({"-delete", p, "_guest"}), dscl({"-delete", p, "SMBRID"}),
                                 dscl({"-delete", p, "SMBSID"})}},
        {"guest on, rows in order, values set (blanks and edges kept)",
         form(true, {"admin", "staff"}, {" ;edge; ", ";ShadowHash;"}, "1004", " ", "fr"),
         // Each list in one step: the record never goes without it.
         QList<BatchCommand>{dscl({"-create", p}),
                             dscl({"-create", p, "AuthenticationAuthority", " ;edge; ", ";ShadowHash;"})} +
             values("") +
             QList<BatchCommand>{dscl({"-create", p, "GroupMembership", "admin", "staff"}),
                                 // Each optional value too: it is never gone between two commands.
                                 dscl({"-create", p, "_defaultLanguage", "fr"}), dscl({"-create", p, "_guest", "1"}),
                                 dscl({"-create", p, "SMBRID", "1004"}), dscl({"-create", p, "SMBSID", " "})}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The batch is a document holding dscl commands for the record at p, built without running
        // anything.
        const QDomDocument document = UserSave::batch(p, c.form);
        // The first command document argument is decoded back into BatchCommands for comparison.
        EXPECT_EQ(decodeBatch(GlobalAuthorization::CommandDocumentArgumentsQVR(document).first()), c.expected);
    }
}

TEST_F(UsersTest, PathAreasRefuseReturnAndEnterAndJoinPastedLineEnds)
{
    clickUser(QStringLiteral("Lee Chen"));
    for (TextAreaUndo *area : {editor()->txtHomeDir(), editor()->txtDefaultPicPath()}) {
        SCOPED_TRACE(area->objectName().toStdString());
        // Resets the editor to the stored record each round, so the check of each area starts with
        // no edits.
        editor()->ConfigureForUser(stored(QStringLiteral("lchen")));
        const QString before = area->toPlainText();
        area->setFocus();
        area->moveCursor(QTextCursor::End);
        // Return and Enter are both refused: the text is unchanged and Save stays disabled.
        QTest::keyClick(area, Qt::Key_Return);
        QTest::keyClick(area, Qt::Key_Enter);
        EXPECT_EQ(area->toPlainText(), before);
        EXPECT_FALSE(editor()->btnSaveUser()->isEnabled());
        // Pasted CR LF and LF are removed, joining the pieces: "/x\r\ny\nz" adds "/xyz".
        area->insertPlainText(QStringLiteral("/x\r\ny\nz"));
        EXPECT_EQ(area->toPlainText(), before + QStringLiteral("/xyz"));
        EXPECT_TRUE(editor()->btnSaveUser()->isEnabled());
    }
}

TEST_F(UsersTest, ChoosersFillTheirPathAreaAndACancelChangesNothing)
{
    // A folder and an empty picture file under the system root, so the file dialog can choose
    // existing paths.
    const QString folder = system.path(QStringLiteral("/Users/chosen"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString picture = folder + QStringLiteral("/face.tif");
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    struct Case
    {
        TexturedButtonQVR *button;
        TextAreaUndo *area;
        QFileDialog::FileMode mode;
        QString title;
        QString chosen;
    };
    clickUser(QStringLiteral("Lee Chen"));
    const Case cases[] = {
        {editor()->btnChooseHomeDir(), editor()->txtHomeDir(), QFileDialog::Directory,
         QStringLiteral("Select a Home Folder"), folder},
        {editor()->btnChooseDefaultPicPath(), editor()->txtDefaultPicPath(), QFileDialog::ExistingFile,
         QStringLiteral("Select a Picture File"), picture},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        // Each case starts from the stored record with no edits.
        editor()->ConfigureForUser(stored(QStringLiteral("lchen")));
        const QString before = c.area->toPlainText();
        {
            // Rejects the dialog as soon as it opens; answered() shows it was opened.
            const ModalDialogAnswer<QFileDialog> cancel([](QFileDialog *dialog) { dialog->reject(); });
            // QPoint(5, 5) clicks just inside the button rather than at its centre.
            QTest::mouseClick(c.button, Qt::LeftButton, {}, QPoint(5, 5));
            EXPECT_TRUE(cancel.answered());
        }
        EXPECT_EQ(c.area->toPlainText(), before);
        EXPECT_FALSE(editor()->btnSaveUser()->isEnabled());
        {
            const ModalDialogAnswer<QFileDialog> accept([&](QFileDialog *dialog) {
                EXPECT_EQ(dialog->windowTitle(), c.title);
                EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QStringLiteral("Choose"));
                EXPECT_EQ(dialog->fileMode(), c.mode);
                // fileNameEdit is the line edit of Qt's own file dialog; a native dialog would
                // have none, and the test then fails here.
                auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                ASSERT_NE(name, nullptr);
                name->setText(c.chosen);
                // QFileDialog's accept override is not public, so the call goes through QDialog;
                // virtual dispatch still runs the file dialog's accept.
                static_cast<QDialog *>(dialog)->accept();
            });
            QTest::mouseClick(c.button, Qt::LeftButton, {}, QPoint(5, 5));
            EXPECT_TRUE(accept.answered());
        }
        // The area holds the canonical path of what was chosen.
        EXPECT_EQ(c.area->toPlainText(), QFileInfo(c.chosen).canonicalFilePath());
        EXPECT_TRUE(editor()->btnSaveUser()->isEnabled());
    }
}

TEST_F(UsersTest, AccountsButtonOpensTheAccountsPaneAndChangesNothing)
{
    QStringList log;
    // The observer collects each debug log line written while the button is clicked.
    DebugLog::setObserver([&](const QString &line) { log << line; });
    CorePreferences::SetPrefsValue(QStringLiteral("ShowDebugMenu"), true, false);
    clickUser(QStringLiteral("Lee Chen"));
    QTest::mouseClick(editor()->btnUserOpenInAccounts(), Qt::LeftButton, {}, QPoint(5, 5));
    // Removed before any ASSERT can end the test, so the lambda holding log never outlives it.
    DebugLog::setObserver(nullptr);
    EXPECT_FALSE(editor()->btnSaveUser()->isEnabled());
    // Exactly one log line, naming Accounts, and Save stays disabled.
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.constFirst().contains(QStringLiteral("Accounts")));
}

TEST_F(UsersTest, ThePickerSkipsAGroupAlreadyListedYetMarksTheFormChanged)
{
    clickUser(QStringLiteral("Lee Chen"));
    editor()->grpShareDetails()->setCurrentIndex(1);
    SidebarListbox *groups = editor()->lstGroupMembership();
    // The list is emptied and given Administrators in place, which is not an edit, so Save stays
    // disabled.
    groups->DeleteAllRows();
    groups->AddRowSmartQVR(QStringLiteral("Administrators"), false, QStringLiteral("admin"), {}, 0);
    EXPECT_FALSE(editor()->btnSaveUser()->isEnabled());
    pickGroup(QStringLiteral("Administrators"));
    // Still one row: the picked group was already listed, yet Save is enabled.
    EXPECT_EQ(cells(groups), QStringList{QStringLiteral("Administrators")});
    EXPECT_TRUE(editor()->btnSaveUser()->isEnabled());
}

TEST_F(UsersTest, AFailedGroupLoadStillListsTheUsersWithEmptyGroupControls)
{
    ScriptedBundle bundle;
    const QByteArray real = Bundle::path(QStringLiteral("Platform/bin/dscl")).toUtf8();
    // The script exits with status 5 for any dscl command whose arguments mention Groups and runs
    // the real dscl for all others, so only the group load fails.
    bundle.addTool(QStringLiteral("dscl"),
                   "case \"$*\" in *Groups*) echo 'refused by the test' >&2; exit 5;; esac\nexec '" + real +
                       "' \"$@\"");
    {
        const BundleOverride inBundle(bundle.root());
        // Loaded inside the override so the failing script is used; processEvents lets the load
        // finish before the bundle is restored.
        pane()->LoadUserList(QString());
        QApplication::processEvents();
    }
    EXPECT_TRUE(texts().contains(QStringLiteral("Lee Chen")));
    // Both group boxes are left empty while the users are still listed.
    EXPECT_EQ(editor()->popPrimaryGroup()->count(), 0);
    EXPECT_EQ(editor()->cmbSMBRID()->count(), 0);
    EXPECT_FALSE(recorder.shown.isEmpty()) << "the loader tells its failure";
}

TEST_F(UsersTest, UndoNeverBringsBackTextOfAUserShownBeforeNorOutlivesTheEmptyPage)
{
    // Writes a user with no GUID, which the test shows before the lchen record.
    GuidlessDirectory::write();
    pane()->LoadUserList(QString());
    clickUser(QStringLiteral("No GUID User"));
    clickUser(QStringLiteral("Lee Chen"));
    // Ctrl+Z in each of the 7 text controls keeps the shown text, so no undo step holds text of
    // the user shown before.
    EXPECT_EQ(undoEveryTextControl(editor()), 7);
    ComboBoxUndo *rid = editor()->cmbSMBRID();
    // The RID box's history holds only the empty text, not the 1009 of the user shown before.
    EXPECT_EQ(rid->History(), QStringList{QString()}) << "not nguser's 1009";
    EXPECT_FALSE(editor()->btnSaveUser()->isEnabled());

    editor()->grpShareDetails()->setCurrentIndex(3);
    retype(rid->lineEdit(), QStringLiteral("77"));
    retype(editor()->txtSMBSID(), QStringLiteral("S-77"));
    // Deselecting moves the editor to the empty page; the histories then hold just the last typed
    // text.
    list()->SetListIndex(-1);
    ASSERT_EQ(editor()->panMain()->currentIndex(), 0);
    EXPECT_EQ(rid->History(), QStringList{QStringLiteral("77")});
    EXPECT_EQ(editor()->txtSMBSID()->History(), QStringList{QStringLiteral("S-77")});
}

TEST_F(UsersTest, AControlCharacterInASingleLineFieldIsRefusedBeforeAnyBatch)
{
    auto script = std::make_shared<FakeAuthorization::Script>();
    // A fake with its default script; its dialog and execution counts show below that no save
    // reached authorization.
    Authorization::setFactory(FakeAuthorization::factory(script));
    clickUser(QStringLiteral("Lee Chen"));
    // Counts userSaved, which a save that ran would emit.
    QSignalSpy saved(editor(), &ccUserDetails::userSaved);
    // Puts text in place of the control's own, as a paste would.
    const auto paste = [](QWidget *control, const QString &text) {
        // A combo box is pasted into through its line edit.
        if (auto *box = qobject_cast<QComboBox *>(control))
            control = box->lineEdit();
        if (auto *field = qobject_cast<QLineEdit *>(control)) {
            field->selectAll();
            field->insert(text);
        } else if (auto *area = qobject_cast<QTextEdit *>(control)) {
            area->selectAll();
            area->insertPlainText(text);
        }
    };
    const struct
    {
        QWidget *control;
        const char *field;
    } cases[] = {
        {editor()->txtFirstRecordName(), "Full Name"},
        {editor()->txtUserShell(), "User Shell"},
        {editor()->txtDefaultPicPath(), "Default Picture Path"},
        {editor()->txtHomeDir(), "Home Directory"},
        {editor()->txtAuthenticationHint(), "Authentication Hint"},
        {editor()->cmbSMBRID(), "Samba Relative Identifier (SMBRID)"},
        {editor()->txtSMBSID(), "Samba SID"},
        {editor()->txtDefaultLanguage(), "Default Language"},
    };
    // A tab, and the Unicode line breaks a reader may split lines on.
    const struct
    {
        QString typed;
        const char *shown;
    } breaks[] = {
        {QStringLiteral("\t"), "\\t"}, {QStringLiteral("\u2028"), "\\u2028"}, {QStringLiteral("\u2029"), "\\u2029"}};
    for (const auto &c : cases) {
        for (const auto &lineBreak : breaks) {
            // A text area takes a line break as the end of its line, which the field leaves out.
            if (qobject_cast<QTextEdit *>(c.control) && lineBreak.typed != QLatin1String("\t"))
                continue;
            // Each control is tried with each break, except that text areas get only the tab.
            SCOPED_TRACE(std::string(c.field) + " with " + lineBreak.shown);
            recorder.shown.clear();
            // Resets the editor each round, so only this control holds the bad text.
            editor()->ConfigureForUser(stored(QStringLiteral("lchen")));
            // For Full Name with a tab, the message reads: The Full Name "one\ttwo" holds a
            // control character, with the tab shown as a backslash and t.
            paste(c.control, QStringLiteral("one") + lineBreak.typed + QStringLiteral("two"));
            QTest::mouseClick(editor()->btnSaveUser(), Qt::LeftButton);
            EXPECT_EQ(recorder.shown,
                      QStringList{QStringLiteral("Failed to save this user.\n\nThe ") + QLatin1String(c.field) +
                                  QStringLiteral(" \"one") + QLatin1String(lineBreak.shown) +
                                  QStringLiteral("two\" holds a control character.")});
            // Save stays enabled because the edits are kept.
            EXPECT_TRUE(editor()->btnSaveUser()->isEnabled());
        }
    }
    EXPECT_EQ(script->dialogs, 0);
    EXPECT_EQ(script->executions, QList<QStringList>{});
    EXPECT_EQ(saved.count(), 0) << "nothing ran, so nothing reloads";
    // The stored shell is still /bin/bash, so no round wrote anything.
    EXPECT_EQ(stored(QStringLiteral("lchen")).UserShell, QStringLiteral("/bin/bash"));
}

// The SMB RID box takes what is typed as it is; only a row chosen from its
// list puts that group's ID in its text.
TEST_F(UsersTest, TheSMBRIDBoxKeepsTypedTextAndTakesAGroupsIDOnlyFromItsList)
{
    // The users page is shown, so that Tab moves the focus on.
    window->ChangeTitle(1, false, false);
    ComboBoxUndo *rid = editor()->cmbSMBRID();
    // Keys go where the keyboard focus is, as a person's would.
    const auto key = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
    const auto leave = [&] { key(Qt::Key_Tab); };
    const struct
    {
        const char *name;
        std::function<void()> edit;
        QString saved;
    } cases[] = {
        {"typed, then Return", [&] { retype(rid->lineEdit(), QStringLiteral("1005")), key(Qt::Key_Return); },
         QStringLiteral("1005")},
        {"the start of a group's name", [&] { retype(rid->lineEdit(), QStringLiteral("S")), leave(); },
         QStringLiteral("S")},
        {"the start of a row", [&] { retype(rid->lineEdit(), QStringLiteral("100")), leave(); }, QStringLiteral("100")},
        {"a group's whole name", [&] { retype(rid->lineEdit(), QStringLiteral("Staff")), leave(); },
         QStringLiteral("Staff")},
        {"a group chosen from the list",
         [&] {
             rid->setFocus();
             rid->showPopup();
             rid->view()->setCurrentIndex(rid->model()->index(rid->findText(QStringLiteral("Staff")), 0));
             QTest::keyClick(rid->view(), Qt::Key_Return);
         },
         QStringLiteral("20")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with the stored SMBRID 1004, so the box shows 1004 before the edit.
        GuidlessDirectory::dscl({QStringLiteral("-create"), QStringLiteral("/Local/Default/Users/lchen"),
                                 QStringLiteral("SMBRID"), QStringLiteral("1004")});
        pane()->LoadUserList(LeeGUID);
        editor()->grpShareDetails()->setCurrentIndex(3);
        ASSERT_EQ(rid->currentText(), QStringLiteral("1004"));
        // Passing through the box of a user as shown is no edit.
        ASSERT_TRUE(QTest::qWaitFor([rid] { return rid->isVisible(); }, 30000));
        rid->setFocus();
        leave();
        // Tab moved the focus on, and passing through left Save disabled.
        EXPECT_FALSE(rid->hasFocus());
        EXPECT_FALSE(editor()->btnSaveUser()->isEnabled());

        c.edit();
        EXPECT_EQ(rid->currentText(), c.saved);
        EXPECT_TRUE(editor()->btnSaveUser()->isEnabled());
        QTest::mouseClick(editor()->btnSaveUser(), Qt::LeftButton);
        EXPECT_EQ(recorder.shown, QStringList{});
        // The saved value equals the box's text: typed text for the first four cases, 20 for the
        // list choice.
        EXPECT_EQ(stored(QStringLiteral("lchen")).SMBRID, c.saved);
    }
}

TEST_F(UsersTest, EachListOfTheEditorKeepsOneSelectedRow)
{
    clickUser(QStringLiteral("Jamie Morgan"));
    for (SidebarListbox *rows : {editor()->lstGroupMembership(), editor()->lstAuthenticationAuthority()}) {
        SCOPED_TRACE(rows->objectName().toStdString());
        editor()->grpShareDetails()->setCurrentIndex(rows == editor()->lstGroupMembership() ? 1 : 2);
        rows->DeleteAllRows();
        for (const QString &name : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
            rows->AddRowSmartQVR(name, false, name, {}, 0);
        // Waits until the viewport is taller than three rows, so each of the three rows can be
        // clicked.
        ASSERT_TRUE(QTest::qWaitFor([rows] { return rows->viewport()->height() > 3 * rows->RowHeight(); }, 30000));
        const auto click = [rows](qint32 row, Qt::KeyboardModifiers modifiers) {
            // Clicks the middle of a row: with RowHeight 20, row 2 is at y = 2 * 20 + 10 = 50.
            QTest::mouseClick(rows->viewport(), Qt::LeftButton, modifiers,
                              QPoint(20, row * rows->RowHeight() + rows->RowHeight() / 2));
        };
        // A plain click, a Ctrl click and a Shift click; only the last row clicked stays selected.
        click(0, {});
        click(2, Qt::ControlModifier);
        click(1, Qt::ShiftModifier);
        EXPECT_EQ(rows->SelCount(), 1);
        EXPECT_EQ(rows->ListIndex(), 1);
    }
}

// A stored full name longer than Qt's line edit holds unless told (32,767
// characters) is shown whole and saved back whole with another edit.
TEST_F(UsersTest, AFortyThousandCharacterFullNameIsShownAndSavedBackWhole)
{
    // The 23-character phrase repeated 1740 times gives 40,020 characters.
    const QString name = QStringLiteral("Lee Chen of the office ").repeated(1740);
    ASSERT_GT(name.size(), 40000);
    // Written straight into the record through dscl, so the editor did not set it.
    GuidlessDirectory::dscl(
        {QStringLiteral("-create"), QStringLiteral("/Local/Default/Users/lchen"), QStringLiteral("RealName"), name});
    pane()->LoadUserList(QString());
    clickUser(name);
    ASSERT_EQ(editor()->panMain()->currentIndex(), 1);
    EXPECT_EQ(editor()->txtFirstRecordName()->text(), name);
    // Another field is edited, so the save writes the long name back from the editor's field.
    retype(editor()->txtUserShell(), QStringLiteral("/bin/zsh"));
    QTest::mouseClick(editor()->btnSaveUser(), Qt::LeftButton);
    EXPECT_EQ(recorder.shown, QStringList{});
    EXPECT_EQ(stored(QStringLiteral("lchen")).UserShell, QStringLiteral("/bin/zsh"));
    EXPECT_EQ(stored(QStringLiteral("lchen")).RealName, name);
    // After the save's reload the field still holds all 40,020 characters.
    EXPECT_EQ(editor()->txtFirstRecordName()->text(), name) << "shown whole after the save's reload";
}

} // namespace

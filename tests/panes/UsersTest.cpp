#include "app/windows/wndMain.h"
#include "common/CorePreferences.h"
#include "kit/SidebarListbox.h"
#include "panes/group_editor/wndAddUserOrGroup.h"
#include "panes/lists/ccUsers.h"
#include "panes/user_editor/ccUserDetails.h"
#include "tests/support/Recorders.h"
#include "tests/support/TempSystem.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString LeeGUID = QStringLiteral("DA90392F-2831-4B30-A6DF-79969DA328C5");
const QString MorganGUID = QStringLiteral("A2B9EC8E-88B7-4571-B7AF-C67C773F0FC7");
constexpr const char *UsersFolder = "/var/db/dslocal/nodes/Default/users/";

class UsersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CorePreferences::Unload();
        CorePreferences::Load();
        window = new wndMain;
        window->resize(700, 485);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        pane()->LoadUserList(QString());
        QApplication::processEvents();
    }

    void TearDown() override
    {
        delete window.data();
        CorePreferences::Unload();
    }

    ccUsers *pane() const { return window->ccUserSettings1(); }
    SidebarListbox *list() const { return pane()->lstUsers(); }
    ccUserDetails *editor() const { return pane()->myUserDetails(); }

    QStringList texts() const
    {
        QStringList texts;
        for (qint32 row = 0; row < list()->ListCount(); ++row)
            texts.append(list()->Cell(row, 0));
        return texts;
    }
    // The selected row's text, "" for none.
    QString selected() const { return list()->ListIndex() < 0 ? QString() : list()->Cell(list()->ListIndex(), 0); }

    void clickRow(qint32 row) const
    {
        QTest::qWait(20);
        ASSERT_GE(row, 0);
        const QPoint at(20, (row - list()->ScrollPosition()) * list()->RowHeight() + list()->RowHeight() / 2);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, at);
    }
    void clickUser(const QString &text) const { clickRow(qint32(texts().indexOf(text))); }

    // Adds a user record made from jmorgan's, with these replacements.
    void addUser(const QString &file, const QList<std::pair<QString, QString>> &replace) const
    {
        QFile source(system.path(QString::fromLatin1(UsersFolder) + QStringLiteral("jmorgan.plist")));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(source.readAll());
        for (const auto &[from, to] : replace)
            text.replace(from, to);
        QFile target(system.path(QString::fromLatin1(UsersFolder) + file));
        ASSERT_TRUE(target.open(QIODevice::WriteOnly));
        target.write(text.toUtf8());
    }

    static QStringList entries(QComboBox *box)
    {
        QStringList entries;
        for (int i = 0; i < box->count(); ++i)
            entries.append(box->itemText(i) + QLatin1Char('=') + box->itemData(i).toString());
        return entries;
    }

    TempSystem system;
    Recorders recorder;
    QPointer<wndMain> window;
};

TEST_F(UsersTest, ListsUsersByNiceNameAndFillsBothGroupControlsAlike)
{
    EXPECT_TRUE(texts().contains(QStringLiteral("Lee Chen")));
    EXPECT_TRUE(texts().contains(QStringLiteral("Jamie Morgan")));
    QStringList sorted = texts();
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(texts(), sorted);

    const QStringList primary = entries(editor()->popPrimaryGroup());
    EXPECT_FALSE(primary.isEmpty());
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
        list()->SetListIndex(-1);
        if (c.selectedBefore)
            clickUser(QStringLiteral("Jamie Morgan"));
        pane()->LoadUserList(c.selectUUID);
        EXPECT_EQ(selected(), c.expected);
        EXPECT_EQ(editor()->panMain()->currentIndex(), c.expected.isEmpty() ? 0 : 1);
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(editor()->txtFirstRecordName()->text(), c.expected);
        }
    }
}

TEST_F(UsersTest, UsersSharingOrLackingAGUIDAreEachShownWhenClicked)
{
    addUser(QStringLiteral("twin.plist"), {{QStringLiteral("jmorgan"), QStringLiteral("twin")},
                                           {QStringLiteral("Jamie Morgan"), QStringLiteral("Twin Morgan")}});
    addUser(QStringLiteral("anon1.plist"), {{QStringLiteral("jmorgan"), QStringLiteral("anon1")},
                                            {QStringLiteral("Jamie Morgan"), QStringLiteral("Anon One")},
                                            {MorganGUID, QString()}});
    addUser(QStringLiteral("anon2.plist"), {{QStringLiteral("jmorgan"), QStringLiteral("anon2")},
                                            {QStringLiteral("Jamie Morgan"), QStringLiteral("Anon Two")},
                                            {MorganGUID, QString()}});
    pane()->LoadUserList(QString());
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
    addUser(QStringLiteral("canned.plist"),
            {{QStringLiteral("jmorgan"), QStringLiteral("canned")},
             {QStringLiteral("Jamie Morgan"), QStringLiteral("Canned User")},
             {QStringLiteral("********"), QStringLiteral("hunter2")},
             {QStringLiteral("<string>20</string>"), QStringLiteral("<string>4242</string>")}});
    pane()->LoadUserList(QString());
    clickUser(QStringLiteral("Canned User"));
    EXPECT_EQ(editor()->lblPassword()->text(), QStringLiteral("********"));
    EXPECT_FALSE(editor()->btnSaveUser()->isEnabled());
    // A primary group no group has gets one row, found again next time.
    EXPECT_EQ(editor()->popPrimaryGroup()->currentText(), QStringLiteral("4242"));
    const int rows = editor()->popPrimaryGroup()->count();

    QTest::keyClicks(editor()->txtFirstRecordName(), QStringLiteral("x"));
    EXPECT_TRUE(editor()->btnSaveUser()->isEnabled());
    clickUser(QStringLiteral("Lee Chen"));
    EXPECT_FALSE(editor()->btnSaveUser()->isEnabled());
    EXPECT_EQ(editor()->txtFirstRecordName()->text(), QStringLiteral("Lee Chen"));
    clickUser(QStringLiteral("Canned User"));
    EXPECT_EQ(editor()->popPrimaryGroup()->currentText(), QStringLiteral("4242"));
    EXPECT_EQ(editor()->popPrimaryGroup()->count(), rows);
    EXPECT_EQ(editor()->txtFirstRecordName()->text(), QStringLiteral("Canned User"));
}

TEST_F(UsersTest, ListEditsMarkTheFormChangedAndThePickerAddsMemberships)
{
    clickUser(QStringLiteral("Jamie Morgan"));
    SidebarListbox *groups = editor()->lstGroupMembership();
    SidebarListbox *authorities = editor()->lstAuthenticationAuthority();
    EXPECT_EQ(authorities->ListCount(), 2);

    // Delete keys with nothing selected: nothing in the memberships, Save
    // in the authorities.
    editor()->grpShareDetails()->setCurrentIndex(1);
    groups->setFocus();
    QTest::keyClick(groups, Qt::Key_Backspace);
    EXPECT_FALSE(editor()->btnSaveUser()->isEnabled());
    editor()->grpShareDetails()->setCurrentIndex(2);
    authorities->setFocus();
    QTest::keyClick(authorities, Qt::Key_Delete);
    EXPECT_TRUE(editor()->btnSaveUser()->isEnabled());
    EXPECT_EQ(authorities->ListCount(), 2);

    // A new authority row is added for typing.
    clickUser(QStringLiteral("Lee Chen"));
    const qint32 before = editor()->lstAuthenticationAuthority()->ListCount();
    QTest::mouseClick(editor()->btnAddAuth(), Qt::LeftButton);
    EXPECT_EQ(authorities->ListCount(), before + 1);
    EXPECT_TRUE(editor()->btnSaveUser()->isEnabled());

    // The picker, opened from the user editor, adds a membership row.
    clickUser(QStringLiteral("Jamie Morgan"));
    editor()->grpShareDetails()->setCurrentIndex(1);
    QTest::mouseClick(editor()->btnAddGroup(), Qt::LeftButton);
    auto *sheet = window->findChild<wndAddUserOrGroup *>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->IsUsersPane);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet));
    SidebarListbox *offered = sheet->lstUserGroups();
    for (qint32 row = 0; row < offered->ListCount(); ++row)
        if (offered->Cell(row, 0) == QStringLiteral("Administrators"))
            offered->SetListIndex(row);
    QTest::mouseClick(sheet->btnAdd(), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(groups->ListCount(), 1);
    EXPECT_EQ(groups->Cell(0, 0), QStringLiteral("Administrators"));
    EXPECT_TRUE(editor()->btnSaveUser()->isEnabled());
}

} // namespace

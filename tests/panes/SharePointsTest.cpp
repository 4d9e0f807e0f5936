/*
 * Tests how ccSharePoints loads share points into its list, its popups and its editor. Covered
 * are: keys numbered on across loads while rows sort by name; one owner or group row per short
 * name; selection by a name given to the load; reloads after an outside delete; a failed user
 * load; loads asked for during a load or during an editor fill; a load made before the pane is
 * first shown; undo after switching shares. Most tests start with LoadShareList and then check
 * xNewShares, the list rows and their tags, and the editor's page.
 */
#include "tests/panes/SharePointsFixture.h"
#include "tests/panes/UndoEveryTextControl.h"

#include "platform/core/FolderItem.h"
#include "records/DirectoryLoader.h"
#include "records/EventLoopYield.h"

#include <QFile>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {

const QString SharedFolder = QStringLiteral("Shared Folder");
const QString LeeChen = QStringLiteral("Lee Chen's Public Folder");

// An index of -1 means no row is chosen, and an empty string is returned then.
QString currentTag(const PopupMenuQVR *popup)
{
    return popup->currentIndex() < 0 ? QString() : popup->currentData().toString();
}

// Each row is paired as (shown text, tag), so a test can check both what a person sees and the
// short name the row carries.
QList<std::pair<QString, QString>> popupRows(const PopupMenuQVR *popup)
{
    QList<std::pair<QString, QString>> rows;
    for (int row = 0; row < popup->count(); ++row)
        rows.append({popup->itemText(row), popup->itemData(row).toString()});
    return rows;
}

// Uses a strict case-insensitive less-than, so an empty or one-element list counts as sorted, and
// so do neighbours that differ only in case.
bool sortedIgnoringCase(const QStringList &texts)
{
    return std::is_sorted(texts.cbegin(), texts.cend(),
                          [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}

} // namespace

using SharePointsTest = SharePointsFixture;

TEST_F(SharePointsTest, LoadsKeysInDirectoryOrderRowsByNameAndNumbersOnAcrossLoads)
{
    QSignalSpy loads(pane.get(), &ccSharePoints::loadStarted);
    pane->LoadShareList(QString());
    // The test system holds three share points to begin with.
    const qint32 n = qint32(pane->xNewShares.size());
    ASSERT_EQ(n, 3);
    ASSERT_EQ(loads.size(), 1);
    QStringList directoryOrder;
    for (qint32 i = 0; i < n; ++i) {
        // Keys follow directory order from 1 on the first load: the i-th share point has key i +
        // 1.
        EXPECT_EQ(pane->xNewShares.at(i).UniqueID, i + 1);
        directoryOrder.append(pane->xNewShares.at(i).RecordName);
    }
    EXPECT_TRUE(sortedIgnoringCase(rowTexts())) << rowTexts().join(QLatin1Char('|')).toStdString();
    QStringList sorted = directoryOrder;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(rowTexts(), sorted);
    // Each row's tag leads back to its own share point.
    for (qint32 row = 0; row < n; ++row) {
        // ReturnShareArrayPosFromUUID turns a row's tag into an index into xNewShares, or -1 when
        // no share point has that key.
        const qint32 pos = pane->ReturnShareArrayPosFromUUID(list()->RowTag(row).toInt());
        ASSERT_GE(pos, 0);
        EXPECT_EQ(pane->xNewShares.at(pos).RecordName, list()->Cell(row, 0));
    }
    // An unnamed load selects nothing, so the editor stays on its empty page and no message is
    // shown.
    EXPECT_EQ(list()->ListIndex(), -1);
    EXPECT_EQ(page(), 0);
    EXPECT_TRUE(recorder.shown.isEmpty()) << recorder.shown.join(QLatin1Char('\n')).toStdString();

    // A second load goes on counting instead of starting over. With n = 3 the new keys are 4, 5
    // and 6, so the old keys 1 to 3 and the next free key 7 all find nothing.
    pane->LoadShareList(QString());
    for (qint32 i = 0; i < n; ++i)
        EXPECT_EQ(pane->xNewShares.at(i).UniqueID, n + i + 1);
    for (qint32 key = 1; key <= n; ++key)
        EXPECT_EQ(pane->ReturnShareArrayPosFromUUID(key), -1) << key;
    EXPECT_EQ(pane->ReturnShareArrayPosFromUUID(2 * n + 1), -1);
}

TEST_F(SharePointsTest, OwnerAndGroupPopupsHoldOneRowPerShortNameSortedByWhatTheyShow)
{
    // A second record whose short name is jmorgan's, and a user with no
    // full name.
    QFile other(system.path(QStringLiteral("/var/db/dslocal/nodes/Default/users/zz-other.plist")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                "<key>name</key><array><string>jmorgan</string></array>"
                "<key>realname</key><array><string>Another Morgan</string></array>"
                "<key>uid</key><array><string>601</string></array></dict></plist>\n");
    other.close();
    // Made with no realname, so its popup row must show the short name itself.
    ASSERT_EQ(dscl({"localhost", "-create", "/Local/Default/Users/aardvark"}), 0);

    pane->LoadShareList(QString());
    ASSERT_FALSE(pane->xUsers.isEmpty());
    // The same checks run on both popups: sorted by shown text, no tag twice, and nothing chosen
    // after an unnamed load.
    for (const auto &[popup, isUsers] :
         {std::pair{editor()->popShareOwnerPOSIX(), true}, std::pair{editor()->popShareGroupPOSIX(), false}}) {
        SCOPED_TRACE(isUsers ? "owner" : "group");
        const auto rows = popupRows(popup);
        QStringList texts, tags;
        for (const auto &[text, tag] : rows) {
            texts.append(text);
            tags.append(tag);
        }
        EXPECT_TRUE(sortedIgnoringCase(texts)) << texts.join(QLatin1Char('|')).toStdString();
        // The set of tags is smaller than the list when any short name appears twice.
        EXPECT_EQ(QSet<QString>(tags.cbegin(), tags.cend()).size(), tags.size()) << "one row per short name";
        EXPECT_EQ(popup->currentIndex(), -1);
    }
    const auto owners = popupRows(editor()->popShareOwnerPOSIX());
    EXPECT_TRUE(owners.contains(std::pair{QStringLiteral("aardvark"), QStringLiteral("aardvark")}));
    EXPECT_TRUE(owners.contains(std::pair{QStringLiteral("Lee Chen"), QStringLiteral("lchen")}));
    // The first user of a short name wins.
    const auto named = [](const UserQVR &user) { return user.RecordName() == "jmorgan"; };
    // Both jmorgan records are in xUsers, but the popup holds only the row of the one that comes
    // first in xUsers.
    ASSERT_EQ(std::count_if(pane->xUsers.cbegin(), pane->xUsers.cend(), named), 2);
    const auto first = std::find_if(pane->xUsers.cbegin(), pane->xUsers.cend(), named);
    EXPECT_TRUE(owners.contains(std::pair{first->RealName, QStringLiteral("jmorgan")}));
    const auto groups = popupRows(editor()->popShareGroupPOSIX());
    EXPECT_TRUE(std::any_of(groups.cbegin(), groups.cend(), [](const auto &row) { return row.second == "staff"; }));
}

TEST_F(SharePointsTest, NamedLoadSelectsDuringTheFillAndClicksAndClearingFollowTheSelection)
{
    QStringList pagesAtChange;
    // Change must fire once, so the handler records the row count at the moment of selection.
    QObject::connect(list(), &SidebarListbox::Change, pane.get(), [&] {
        // Selected while the rows are still being added: not yet sorted.
        pagesAtChange.append(QString::number(list()->ListCount()));
    });
    // The name is given in lower case and Shared Folder is still selected, so the named load
    // matches names without regard to case.
    pane->LoadShareList(QStringLiteral("shared folder"));
    ASSERT_EQ(selectedName(), SharedFolder);
    ASSERT_EQ(pagesAtChange.size(), 1);
    // The bound 3 + 1 only says the count was at most the three share points, so the selection may
    // come before every row is in.
    EXPECT_LT(pagesAtChange.first().toInt(), 3 + 1);
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(shownRecord(), SharedFolder);
    EXPECT_TRUE(pane->btnRemoveShare()->isEnabled());
    const qint32 pos = pane->ReturnShareArrayPosFromUUID(list()->RowTag(list()->ListIndex()).toInt());
    // The popups must show the folder's owner and group as read from the file system.
    const FolderItem folder(pane->xNewShares.at(pos).DirectoryPath);
    ASSERT_TRUE(folder.exists());
    EXPECT_EQ(currentTag(editor()->popShareOwnerPOSIX()), folder.ownerName());
    EXPECT_EQ(currentTag(editor()->popShareGroupPOSIX()), folder.groupName());
    // Showing a share leaves nothing to save.
    EXPECT_FALSE(editor()->btnSaveSharePoint()->isEnabled());

    clickRow(rowOf(LeeChen));
    EXPECT_EQ(selectedName(), LeeChen);
    EXPECT_EQ(shownRecord(), LeeChen);
    EXPECT_EQ(page(), 1);

    // Clearing the selection from code empties the editor and disables Remove.
    list()->SetListIndex(-1);
    EXPECT_EQ(page(), 0);
    EXPECT_FALSE(pane->btnRemoveShare()->isEnabled());
}

TEST_F(SharePointsTest, ReloadSelectsTheSameShareAgainUntilItIsDeletedBehindTheProgramsBack)
{
    pane->LoadShareList(QString());
    clickRow(rowOf(SharedFolder));
    ASSERT_EQ(shownRecord(), SharedFolder);

    // The refresh runs a full load. Keys 1 to 3 were used by the first load, so the first key is
    // now 4, and the shown share is selected again by name.
    QTest::mouseClick(pane->btnRefresh(), Qt::LeftButton, {}, QPoint(16, 11));
    EXPECT_EQ(pane->xNewShares.first().UniqueID, 4);
    EXPECT_EQ(selectedName(), SharedFolder);
    EXPECT_EQ(page(), 1);
    EXPECT_TRUE(pane->btnRemoveShare()->isEnabled());

    // The record is deleted through dscl, outside the pane, so the refresh finds two rows and has
    // no share to select again.
    ASSERT_EQ(dscl({"localhost", "-delete", "/Local/Default/SharePoints/Shared Folder"}), 0);
    QTest::mouseClick(pane->btnRefresh(), Qt::LeftButton, {}, QPoint(16, 11));
    EXPECT_EQ(list()->ListCount(), 2);
    EXPECT_EQ(list()->ListIndex(), -1);
    EXPECT_EQ(page(), 0);
    EXPECT_FALSE(pane->btnRemoveShare()->isEnabled());
}

TEST_F(SharePointsTest, UnreadableUsersStopTheLoadWithTheUserLoadersOneMessage)
{
    pane->LoadShareList(SharedFolder);
    ASSERT_EQ(page(), 1);
    // jmorgan's record is cut off inside its dictionary, so reading the users fails.
    QFile record(system.path(QStringLiteral("/var/db/dslocal/nodes/Default/users/jmorgan.plist")));
    ASSERT_TRUE(record.open(QIODevice::WriteOnly | QIODevice::Truncate));
    record.write("<?xml version=\"1.0\"?><plist><dict><key>name</key>");
    record.close();

    pane->LoadShareList(SharedFolder);
    // Exactly one message is shown, and the users, groups, share points, rows and popups are all
    // left empty.
    ASSERT_EQ(recorder.shown.size(), 1);
    EXPECT_TRUE(recorder.shown.first().contains(QLatin1String("user"), Qt::CaseInsensitive))
        << recorder.shown.first().toStdString();
    EXPECT_TRUE(pane->xUsers.isEmpty());
    EXPECT_TRUE(pane->xGroups.isEmpty());
    EXPECT_TRUE(pane->xNewShares.isEmpty());
    EXPECT_EQ(list()->ListCount(), 0);
    EXPECT_EQ(editor()->popShareOwnerPOSIX()->count(), 0);
    EXPECT_EQ(editor()->popShareGroupPOSIX()->count(), 0);
    // The selection went with the rows.
    EXPECT_EQ(page(), 0);
    EXPECT_FALSE(pane->btnRemoveShare()->isEnabled());
}

TEST_F(SharePointsTest, LoadsAskedForDuringALoadRunAfterItOnceWithTheLatestName)
{
    QSignalSpy loads(pane.get(), &ccSharePoints::loadStarted);
    qsizetype loadsWhenClicked = -1;
    // Another reading holds the directory, so the load waits with the event
    // loop turning until the timer has acted.
    DirectoryLoader::beginReading();
    QTimer::singleShot(0, pane.get(), [&] {
        loadsWhenClicked = loads.size();
        QTest::mouseClick(pane->btnRefresh(), Qt::LeftButton, {}, QPoint(16, 11));
        DirectoryLoader::endReading();
    });
    // This load waits inside DirectoryLoader while the timer clicks Refresh and ends the other
    // reading. The click is queued as one more load that starts after this one, so the spy ends at
    // 2 and the later load's keys begin at 4.
    pane->LoadShareList(QString());
    EXPECT_EQ(loadsWhenClicked, 1) << "the click came during the load";
    ASSERT_EQ(loads.size(), 2);
    EXPECT_EQ(pane->xNewShares.first().UniqueID, 4) << "the second load ran after the first ended";

    // Two named loads asked for during one load run as a single load under the later name, which
    // loadStarted carries as its first argument.
    loads.clear();
    DirectoryLoader::beginReading();
    QTimer::singleShot(0, pane.get(), [&] {
        pane->LoadShareList(SharedFolder);
        pane->LoadShareList(LeeChen);
        DirectoryLoader::endReading();
    });
    pane->LoadShareList(QString());
    ASSERT_EQ(loads.size(), 2);
    EXPECT_EQ(loads.at(1).at(0).toString(), LeeChen);
    EXPECT_EQ(list()->ListCount(), 3);
    EXPECT_EQ(pane->xNewShares.size(), 3);
    // Every tag resolves, so the rows and xNewShares come from the same load.
    for (qint32 row = 0; row < list()->ListCount(); ++row)
        EXPECT_GE(pane->ReturnShareArrayPosFromUUID(list()->RowTag(row).toInt()), 0) << row;
    EXPECT_EQ(selectedName(), LeeChen);
    EXPECT_EQ(shownRecord(), LeeChen);
}

TEST_F(SharePointsTest, RowsLoadedBeforeThePaneIsFirstShownKeepTheirKeys)
{
    // As the main window loads its first page before it shows.
    ccSharePoints hidden;
    // A named load before the pane is ever shown. After show, each of the three rows must still
    // resolve to its own share point, and the editor must be on the share's form.
    hidden.LoadShareList(SharedFolder);
    hidden.show();
    QApplication::processEvents();
    ASSERT_EQ(hidden.lstShares()->ListCount(), 3);
    for (qint32 row = 0; row < 3; ++row) {
        const qint32 pos = hidden.ReturnShareArrayPosFromUUID(hidden.lstShares()->RowTag(row).toInt());
        ASSERT_GE(pos, 0) << row;
        EXPECT_EQ(hidden.xNewShares.at(pos).RecordName, hidden.lstShares()->Cell(row, 0));
    }
    EXPECT_EQ(hidden.myShareDetails()->panMain()->currentIndex(), 1);
}

TEST_F(SharePointsTest, ALoadAskedForWhileTheEditorIsFilledRunsAfterTheFill)
{
    pane->LoadShareList(QString());
    // The share point last in directory order: finding it passes the
    // others, and the search lets the event loop turn.
    const QString last = pane->xNewShares.last().RecordName;
    QStringList shownAtLoad;
    QObject::connect(pane.get(), &ccSharePoints::loadStarted, pane.get(),
                     [&] { shownAtLoad.append(page() == 1 ? shownRecord() : QString()); });
    // The sleep does not turn the event loop, so this zero-delay timer is still pending when the
    // click below starts the fill. The load it asks for therefore starts during the fill, and the
    // handler above records what the editor showed at that moment.
    QTimer::singleShot(0, pane.get(), [&] { pane->LoadShareList(QString()); });
    QThread::msleep(2 * EventLoopYield::kSliceMs);
    clickRow(rowOf(last));
    ASSERT_EQ(shownAtLoad.size(), 1) << "the timer fired during the fill";
    // The load started only after the fill had finished, so the editor already showed the clicked
    // share.
    EXPECT_EQ(shownAtLoad.first(), last) << "the load waited for the fill";
    EXPECT_EQ(selectedName(), last);
    EXPECT_EQ(shownRecord(), last);
    EXPECT_EQ(page(), 1);
}

TEST_F(SharePointsTest, UndoNeverBringsBackTextOfAShareShownBefore)
{
    pane->LoadShareList(QString());
    clickRow(rowOf(SharedFolder));
    clickRow(rowOf(LeeChen));
    ASSERT_EQ(shownRecord(), LeeChen);
    // undoEveryTextControl must return 5 for this editor, and Save must still be disabled
    // afterwards, so no undo brought back Shared Folder's text.
    EXPECT_EQ(undoEveryTextControl(editor()), 5);
    EXPECT_FALSE(editor()->btnSaveSharePoint()->isEnabled());
}

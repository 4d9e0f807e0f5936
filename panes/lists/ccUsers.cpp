/*
 * Runs the users pane: the list, the reload button and the user editor are created through the
 * frame's control table and looked up by object name on each use. A load goes from LoadUserList
 * through RequestLoad to RunLoad, which settles which user to select before it clears anything,
 * reloads users and then groups, fills the editor's group controls and adds one row per user. Each
 * row's tag is a row key kept in m_rowKeys in step with xUsers, and a selection change maps that
 * tag back through ReturnUserArrayPosFromUUID to the record it shows. A user saved in the editor
 * starts a new load.
 */
#include "panes/lists/ccUsers.h"

#include "common/pictures/BundlePictures.h"
#include "kit/canvas/UtilityButtonBar.h"
#include "kit/listbox/CaselessKey.h"
#include "kit/sidebar/SidebarListbox.h"
#include "panes/user_editor/ccUserDetails.h"
#include "records/EventLoopYield.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr const char *EditorName = "myUserDetails";
constexpr const char *ListName = "lstUsers";

// Case-insensitive equality, used for GUIDs and short names alike.
bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// How a load finds the user to select: by GUID, else by first short name.
struct Wanted
{
    QString guid;
    QString shortName;

    // A non-empty GUID decides alone and never falls back to the short name; with both empty
    // nothing matches. Example: {"", "admin"} matches a user whose record name is "Admin".
    bool matches(const UserQVR &user) const
    {
        if (!guid.isEmpty())
            return sameName(user.GeneratedUID, guid);
        return !shortName.isEmpty() && sameName(user.RecordName(), shortName);
    }
};

// A group's entry text in the popup and the combo box.
QString groupName(const GroupQVR &group)
{
    // The real name, or the record name when the real name is empty.
    return group.RealName.isEmpty() ? group.RecordName() : group.RealName;
}

} // namespace

ccUsers::ccUsers(QWidget *parent) : ListPaneFrame(parent)
{
    using ControlTable::answer;
    using ControlTable::on;
    // No extra buttons go in the bar; the refresh button's action and its icon hook go to this
    // pane's handlers.
    CreateControls({.editorName = EditorName,
                    .makeEditor = ControlTable::make<ccUserDetails>,
                    .listName = ListName,
                    .listHooks = {on<&SidebarListbox::Change, &ccUsers::lstUsers_Change>},
                    .buttons = {},
                    .barLeft = 0,
                    .barWidth = 204,
                    .barTabIndex = 1,
                    .refreshTabIndex = 2,
                    .refreshHooks = {on<&UtilityButtonBar::Action, &ccUsers::btnRefresh_Action>,
                                     answer<&UtilityButtonBar::ProvideIconsHook, &ccUsers::btnRefresh_ProvideIcons>}});
    // A saved user starts a load with the string the signal carries, so that user is selected
    // again after the reload.
    connect(myUserDetails(), &ccUserDetails::userSaved, this, &ccUsers::LoadUserList);
}

ccUserDetails *ccUsers::myUserDetails() const
{
    // The editor is found by its object name on each call; no pointer is cached.
    return ControlTable::control<ccUserDetails>(this, EditorName);
}

SidebarListbox *ccUsers::lstUsers() const
{
    return ControlTable::control<SidebarListbox>(this, ListName);
}

// ---- loading

void ccUsers::LoadUserList(const QString &selectUUID)
{
    // Goes through the frame's RequestLoad rather than calling RunLoad directly.
    RequestLoad(selectUUID);
}

void ccUsers::RunLoad(const QString &selectUUID)
{
    // Raised before the list or the records change.
    emit loadStarted(selectUUID);
    SidebarListbox *list = lstUsers();
    Wanted wanted{selectUUID, {}};
    // The wanted user has to be read before DeleteAllRows and the reload, because both the row
    // tags and xUsers are about to be replaced.
    if (selectUUID.isEmpty() && list->ListIndex() >= 0) {
        // The row's tag is a row key of the previous load, so it still maps into the old xUsers
        // here.
        const qint32 pos = ReturnUserArrayPosFromUUID(list->RowTag(list->ListIndex()).toInt());
        if (pos >= 0)
            wanted = {xUsers.at(pos).GeneratedUID, xUsers.at(pos).RecordName()};
    }
    // A GUID asked for that no user holds selects nothing.
    if (!selectUUID.isEmpty())
        wanted.shortName.clear();

    // Rows and keys are cleared together so that m_rowKeys stays in step with the list.
    list->DeleteAllRows();
    m_rowKeys.clear();
    // The loaders let go of the records of the last load aside.
    if (!UserQVR::LoadUserArrayQVR(xUsers)) {
        // With no users loaded, the list stays empty and the groups are dropped; FillGroupControls
        // does not run, so the editor's group controls keep their earlier entries.
        xGroups.clear();
        return;
    }
    // A failed group load lists the users with no groups.
    GroupQVR::LoadGroupArrayQVR(xGroups);
    // Runs before any row is added, so the editor's group popups hold this load's groups by the
    // time a selected user is shown.
    FillGroupControls();

    const qint32 count = qint32(xUsers.size());
    bool selected = false;
    for (qint32 i = 0; i < count; ++i) {
        const UserQVR &user = xUsers.at(i);
        // Keys are never reused within the run: a first load of three users gets keys 1, 2 and 3,
        // and a reload gets 4, 5 and 6, so a stale tag of 2 maps to -1.
        m_rowKeys.append(++m_lastRowKey);
        list->AddRowSmartQVR(user.GetNiceName(), false, m_lastRowKey, user.GetIcon(16), 0);
        // Only the first match is selected; selected becomes true only once the list reports a
        // selection.
        if (!selected && wanted.matches(user)) {
            // LastIndex is the row just added, since the Sort comes only after every row is in.
            list->SetListIndex(list->LastIndex());
            selected = list->SelCount() > 0;
        }
        EventLoopYield::sliced();
    }
    // Sorting moves the rows only; xUsers and m_rowKeys stay in directory order, and the tags
    // still lead back to the right records.
    list->Sort();
}

void ccUsers::FillGroupControls()
{
    // Sorted by name without regard to case, each name folded once.
    std::vector<std::pair<CaselessKey::Key, const GroupQVR *>> sorted;
    sorted.reserve(size_t(xGroups.size()));
    for (const GroupQVR &group : xGroups)
        sorted.emplace_back(CaselessKey::of(groupName(group)), &group);
    // A stable sort keeps directory order among groups whose names fold to the same key.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<ComboBoxRows::TaggedRow> entries;
    entries.reserve(xGroups.size());
    for (const auto &[key, group] : sorted)
        entries.append({groupName(*group), QString::number(group->PrimaryGroupID)});
    EventLoopYield::sliced();

    ccUserDetails *editor = myUserDetails();
    PopupMenuQVR *primary = editor->popPrimaryGroup();
    ComboBoxUndo *rid = editor->cmbSMBRID();
    // The blockers keep the clearing and refilling from raising the editor's change handlers until
    // the function returns.
    const QSignalBlocker blockPrimary(primary);
    const QSignalBlocker blockRid(rid);
    primary->clear();
    primary->AddRowsWithTagsQVR(entries);
    // No group is selected until a user is shown.
    primary->setCurrentIndex(-1);
    EventLoopYield::sliced();
    rid->clear();
    rid->AddRowsWithTagsQVR(entries);
    rid->setCurrentIndex(-1);
}

qint32 ccUsers::ReturnUserArrayPosFromUUID(qint32 key)
{
    // A linear search: the position in m_rowKeys equals the index in xUsers, because both are
    // appended in step.
    for (qint32 i = 0; i < qint32(m_rowKeys.size()); ++i) {
        if (m_rowKeys.at(i) == key)
            return i;
        EventLoopYield::sliced();
    }
    return -1;
}

// ---- the member picker's reach

SidebarListbox *ccUsers::PickerTargetList(qint32 mode) const
{
    // Only mode 0 has a target, the editor's group membership list; any other mode gets null.
    return mode == 0 ? myUserDetails()->lstGroupMembership() : nullptr;
}

void ccUsers::PickerRaiseHasChanged()
{
    myUserDetails()->RaiseHasChanged();
}

// ---- handlers

void ccUsers::lstUsers_Change()
{
    // ShowSelection runs inside the frame's Exclusive.
    Exclusive([this] { ShowSelection(); });
}

void ccUsers::ShowSelection()
{
    SidebarListbox *list = lstUsers();
    ccUserDetails *editor = myUserDetails();
    const qint32 row = list->ListIndex();
    // A key that names no user of this load shows nothing.
    const qint32 pos = row < 0 ? -1 : ReturnUserArrayPosFromUUID(list->RowTag(row).toInt());
    if (pos < 0) {
        // Page 0 is the editor's empty page.
        editor->panMain()->setCurrentIndex(0);
        return;
    }
    // The editor is filled before page 1 comes up, so that page never shows the previous user.
    editor->ConfigureForUser(xUsers.at(pos));
    editor->panMain()->setCurrentIndex(1);
}

void ccUsers::btnRefresh_Action()
{
    // An empty GUID selects again the user selected before.
    LoadUserList(QString());
}

PictureQVR ccUsers::btnRefresh_ProvideIcons()
{
    return BundlePictures::pair(QStringLiteral("picGlyphReload"));
}

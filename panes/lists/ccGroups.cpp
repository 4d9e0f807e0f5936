#include "panes/lists/ccGroups.h"

#include "common/pictures/BundlePictures.h"
#include "kit/canvas/UtilityButtonBar.h"
#include "kit/sidebar/SidebarListbox.h"
#include "panes/group_editor/ccGroupDetails.h"
#include "records/EventLoopYield.h"

#include <utility>

namespace {

constexpr const char *EditorName = "myGroupDetails";
constexpr const char *ListName = "lstGroups";

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// How a load finds the group to select: by GUID, else by first short name.
struct Wanted
{
    QString guid;
    QString shortName;

    bool matches(const GroupQVR &group) const
    {
        if (!guid.isEmpty())
            return sameName(group.GenerateUID, guid);
        return !shortName.isEmpty() && sameName(group.RecordName(), shortName);
    }
};

} // namespace

ccGroups::ccGroups(QWidget *parent) : ListPaneFrame(parent)
{
    using ControlTable::answer;
    using ControlTable::on;
    CreateControls({.editorName = EditorName,
                    .makeEditor = ControlTable::make<ccGroupDetails>,
                    .listName = ListName,
                    .listHooks = {on<&SidebarListbox::Change, &ccGroups::lstGroups_Change>},
                    .buttons = {},
                    .barLeft = 0,
                    .barWidth = 204,
                    .barTabIndex = 1,
                    .refreshTabIndex = 2,
                    .refreshHooks = {on<&UtilityButtonBar::Action, &ccGroups::btnRefresh_Action>,
                                     answer<&UtilityButtonBar::ProvideIconsHook, &ccGroups::btnRefresh_ProvideIcons>}});
    connect(myGroupDetails(), &ccGroupDetails::groupSaved, this, &ccGroups::LoadGroupList);
}

ccGroupDetails *ccGroups::myGroupDetails() const
{
    return ControlTable::control<ccGroupDetails>(this, EditorName);
}

SidebarListbox *ccGroups::lstGroups() const
{
    return ControlTable::control<SidebarListbox>(this, ListName);
}

// ---- loading

void ccGroups::LoadGroupList(const QString &selectUUID)
{
    RequestLoad(selectUUID);
}

void ccGroups::RunLoad(const QString &selectUUID)
{
    emit loadStarted(selectUUID);
    SidebarListbox *list = lstGroups();
    Wanted wanted{selectUUID, {}};
    if (selectUUID.isEmpty() && list->ListIndex() >= 0) {
        const qint32 pos = ReturnGroupArrayPosFromUUID(list->RowTag(list->ListIndex()).toInt());
        if (pos >= 0)
            wanted = {xGroups.at(pos).GenerateUID, xGroups.at(pos).RecordName()};
    }
    // A GUID asked for that no group holds selects nothing; one asked for
    // that is empty (a saved group without one) falls back on the selection.
    if (!selectUUID.isEmpty())
        wanted.shortName.clear();

    list->DeleteAllRows();
    m_rowKeys.clear();
    // The loaders let go of the records of the last load aside.
    if (!GroupQVR::LoadGroupArrayQVR(xGroups)) {
        xUsers.clear();
        return;
    }
    UserQVR::LoadUserArrayQVR(xUsers);

    const qint32 count = qint32(xGroups.size());
    bool selected = false;
    for (qint32 i = 0; i < count; ++i) {
        const GroupQVR &group = xGroups.at(i);
        m_rowKeys.append(++m_lastRowKey);
        list->AddRowSmartQVR(group.GetNiceName(), false, m_lastRowKey, group.GetIcon(16), 0);
        if (!selected && wanted.matches(group)) {
            list->SetListIndex(list->LastIndex());
            selected = list->SelCount() > 0;
        }
        EventLoopYield::sliced();
    }
    list->Sort();
}

qint32 ccGroups::ReturnGroupArrayPosFromUUID(qint32 key)
{
    for (qint32 i = 0; i < qint32(m_rowKeys.size()); ++i) {
        if (m_rowKeys.at(i) == key)
            return i;
        EventLoopYield::sliced();
    }
    return -1;
}

// ---- the member picker's reach

SidebarListbox *ccGroups::PickerTargetList(qint32 mode) const
{
    ccGroupDetails *editor = myGroupDetails();
    switch (mode) {
    case 0:
        return editor->lstGroupMembership();
    case 1:
        return editor->lstNestedGroups();
    case 2:
        return editor->lstMembers();
    default:
        return nullptr;
    }
}

void ccGroups::PickerRaiseHasChanged()
{
    myGroupDetails()->RaiseHasChanged();
}

// ---- handlers

void ccGroups::lstGroups_Change()
{
    // The editor's fill reads the arrays while the event loop turns: a load
    // asked for meanwhile waits for it.
    Exclusive([this] { ShowSelection(); });
}

void ccGroups::ShowSelection()
{
    SidebarListbox *list = lstGroups();
    ccGroupDetails *editor = myGroupDetails();
    const qint32 row = list->ListIndex();
    // A key that names no group of this load shows nothing.
    const qint32 pos = row < 0 ? -1 : ReturnGroupArrayPosFromUUID(list->RowTag(row).toInt());
    if (pos < 0) {
        editor->panMain()->setCurrentIndex(0);
        return;
    }
    editor->ConfigureForGroup(xGroups.at(pos));
    editor->panMain()->setCurrentIndex(1);
}

void ccGroups::btnRefresh_Action()
{
    LoadGroupList(QString());
}

PictureQVR ccGroups::btnRefresh_ProvideIcons()
{
    return BundlePictures::pair(QStringLiteral("picGlyphReload"));
}

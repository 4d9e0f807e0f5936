/*
 * Lists, in a sheet, the groups and (except in mode 1) users that the served pane last loaded, and
 * adds the selected ones to that pane's editor list for the mode. ConfigureControls copies the
 * records into m_groups and m_users and fills the list, each row tagged with its record's index.
 * btnAdd_Action indexes the pane's current records by every lookup name (RecordIndex), collects
 * the keys the target list's rows already stand for (PresentKeys), and appends each selected
 * record not yet present, tagged with keyOf's value, before marking the editor changed and
 * closing. Source finds the served pane anew on every call.
 */
#include "panes/group_editor/wndAddUserOrGroup.h"

#include "common/engine/DirectoryRecordNames.h"
#include "kit/layout/ControlTable.h"
#include "kit/listbox/CaselessKey.h"
#include "kit/window/ContainerQVR.h"
#include "panes/group_editor/MemberPickerSource.h"
#include "records/EventLoopYield.h"
#include "shell/MainWindowAccess.h"

#include <QKeyEvent>

#include <unordered_map>
#include <unordered_set>

namespace {

using Lock = AnchorLayout::Lock;
using namespace LockSet;

// Cancel and Add sit at the bottom right, Add ending at x 324 like the list (20 + 304); Add stays
// disabled until a row is selected, and tab order runs list, Cancel, Add.
constexpr ControlRow Controls[] = {
    {.name = "btnCancel",
     .make = ControlTable::PushButton,
     .rect = {154, 310, 80, 20},
     .locks = RB,
     .caption = "Cancel",
     .font = "System",
     .tabIndex = 1},
    {.name = "btnAdd",
     .make = ControlTable::PushButton,
     .rect = {244, 310, 80, 20},
     .locks = RB,
     .caption = "Add",
     .font = "System",
     .tabIndex = 2,
     .enabled = false},
    {.name = "lstUserGroups",
     .make = ControlTable::SourceList,
     .rect = {20, 14, 304, 284},
     .locks = AnchorLayout::LockAll,
     .font = "SmallSystem",
     .tabIndex = 0,
     .list = {.selected = -1, .rowHeight = 20, .style = 1, .verticalScrollBar = true, .border = true}},
};

// The key by which a mode tells records apart: the first short name in
// mode 0, the GUID in modes 1 and 2.
QString keyOf(const DirectoryRecordNames &record, qint32 mode)
{
    // In mode 0 a group with short names staff and admins is keyed "staff"; a record without short
    // names gets an empty key, which btnAdd_Action skips.
    if (mode == 0) {
        const QStringList names = record.RecordNamesForLookup();
        return names.isEmpty() ? QString() : names.first();
    }
    return record.GeneratedUIDForLookup();
}

// The records of the served pane by every name the record lookup matches
// them by (GUID, full name, short names; letter case ignored): a name finds
// what CoreEngine::FindUserOrGroupQVR finds, the first group so named, else
// the first user.
class RecordIndex
{
public:
    // Keeps pointers into the lists it is given, so those lists must outlive the index.
    RecordIndex(const QList<GroupQVR> &groups, const QList<UserQVR> &users)
    {
        add(groups, m_groups);
        add(users, m_users);
    }

    const DirectoryRecordNames *find(const QString &name) const
    {
        // An empty name finds nothing, as add indexes no empty name.
        if (name.isEmpty())
            return nullptr;
        const CaselessKey::Key key = CaselessKey::of(name);
        // Groups are searched before users, so a name used by both finds the group.
        for (const Index *index : {&m_groups, &m_users}) {
            if (const auto found = index->find(key); found != index->end())
                return found->second;
        }
        return nullptr;
    }

private:
    using Index = std::unordered_map<CaselessKey::Key, const DirectoryRecordNames *>;

    // Each record goes in under its short names, GUID and real name; emplace leaves a name already
    // taken, so the earlier record keeps it.
    template <class Record> static void add(const QList<Record> &records, Index &index)
    {
        for (const Record &record : records) {
            QStringList names = record.RecordNamesForLookup();
            names << record.GeneratedUIDForLookup() << record.RealNameForLookup();
            for (const QString &name : std::as_const(names)) {
                if (!name.isEmpty())
                    index.emplace(CaselessKey::of(name), &record);
            }
        }
    }

    Index m_groups;
    Index m_users;
};

// The keys that the rows of the target list stand for: every short name (mode
// 0) or the GUID of each record a row's tag names. A row added counts at once.
class PresentKeys
{
public:
    // Keeps a reference to records, which must outlive this set.
    PresentKeys(const RecordIndex &records, qint32 mode) : m_records(records), m_mode(mode) {}

    // A tag that names no loaded record adds no key.
    void addRow(const QString &tag)
    {
        const DirectoryRecordNames *record = m_records.find(tag);
        if (!record)
            return;
        // In mode 0 every short name counts: a row tagged "admins" for a group named staff and
        // admins also holds "staff", the key keyOf gives that group.
        const QStringList keys =
            m_mode == 0 ? record->RecordNamesForLookup() : QStringList{record->GeneratedUIDForLookup()};
        for (const QString &key : keys)
            m_keys.insert(CaselessKey::of(key));
    }

    bool contains(const QString &key) const { return m_keys.count(CaselessKey::of(key)) > 0; }

private:
    const RecordIndex &m_records;
    qint32 m_mode;
    std::unordered_set<CaselessKey::Key> m_keys;
};

} // namespace

// A sheet of fixed size over the window it serves, left out of the Window menu.
wndAddUserOrGroup::wndAddUserOrGroup(QWidget *parent) : WindowQVR(parent)
{
    IncludeInWindowMenu = false;
    setWindowTitle(QStringLiteral("New Group"));
    setWindowFlags(Qt::Sheet | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *content = new QWidget(this);
    setCentralWidget(content);
    ControlTable::build(content, DesignSize, Controls);
    SidebarListbox *list = lstUserGroups();
    list->SetSelectionType(1);
    list->SetColumnCount(1);
    list->SetHeadingIndex(0);
    btnAdd()->setDefault(true);
    connect(btnCancel(), &QPushButton::clicked, this, &wndAddUserOrGroup::btnCancel_Action);
    connect(btnAdd(), &QPushButton::clicked, this, &wndAddUserOrGroup::btnAdd_Action);
    connect(list, &SidebarListbox::Change, this, &wndAddUserOrGroup::lstUserGroups_Change);
    setFixedSize(DesignSize);
}

// Escape without modifiers cancels; Return or Enter adds only while Add is enabled, that is while
// a row is selected; other keys go on to the window.
void wndAddUserOrGroup::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        btnCancel()->click();
    else if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && btnAdd()->isEnabled())
        btnAdd()->click();
    else
        WindowQVR::keyPressEvent(event);
}

QPushButton *wndAddUserOrGroup::btnCancel() const
{
    return ControlTable::control<QPushButton>(this, "btnCancel");
}

QPushButton *wndAddUserOrGroup::btnAdd() const
{
    return ControlTable::control<QPushButton>(this, "btnAdd");
}

SidebarListbox *wndAddUserOrGroup::lstUserGroups() const
{
    return ControlTable::control<SidebarListbox>(this, "lstUserGroups");
}

// Looked up anew on each call through wParent's main window: the users pane or the groups pane,
// nullptr when there is no main window or the pane is not a MemberPickerSource.
MemberPickerSource *wndAddUserOrGroup::Source() const
{
    MainWindowAccess *main = MainWindowAccess::Of(wParent);
    if (!main)
        return nullptr;
    return dynamic_cast<MemberPickerSource *>(IsUsersPane ? main->ccUserSettings1() : main->ccGroupSettings1());
}

// wParent and TheMode are read here, so they are set first, as OpenPicker does.
void wndAddUserOrGroup::ConfigureControls()
{
    SidebarListbox *list = lstUserGroups();
    list->DeleteAllRows();
    m_groups.clear();
    m_users.clear();
    if (MemberPickerSource *source = Source()) {
        m_groups = source->PickerGroups();
        // Mode 1 lists groups only, as nested groups hold no users.
        if (TheMode != 1)
            m_users = source->PickerUsers();
    }
    for (qint32 i = 0; i < qint32(m_groups.size()); ++i) {
        // The tag is the record's index: i for a group, -1 - i for a user, so user 0 is -1 and
        // user 2 is -3.
        list->AddRowSmartQVR(m_groups.at(i).GetNiceName(), false, i, m_groups.at(i).GetIcon(16), 0);
        EventLoopYield::sliced();
    }
    for (qint32 i = 0; i < qint32(m_users.size()); ++i) {
        list->AddRowSmartQVR(m_users.at(i).GetNiceName(), false, -1 - i, m_users.at(i).GetIcon(16), 0);
        EventLoopYield::sliced();
    }
    list->Sort();
}

void wndAddUserOrGroup::lstUserGroups_Change()
{
    btnAdd()->setEnabled(lstUserGroups()->SelCount() > 0);
}

void wndAddUserOrGroup::btnCancel_Action()
{
    close();
}

void wndAddUserOrGroup::btnAdd_Action()
{
    MemberPickerSource *source = Source();
    // The users pane always takes the picks into its mode 0 list; without a target the sheet
    // closes with nothing added.
    SidebarListbox *target = source ? source->PickerTargetList(IsUsersPane ? 0 : TheMode) : nullptr;
    if (!target) {
        close();
        return;
    }
    // The pane's records as they are now, kept by this copy while the event
    // loop turns.
    const QList<GroupQVR> groups = source->PickerGroups();
    const QList<UserQVR> users = source->PickerUsers();
    const RecordIndex records(groups, users);
    PresentKeys present(records, TheMode);
    // Counts what the target already holds before anything is added.
    for (qint32 row = 0; row < target->ListCount(); ++row) {
        present.addRow(target->RowTag(row).toString());
        EventLoopYield::sliced();
    }
    SidebarListbox *list = lstUserGroups();
    const qint32 count = list->ListCount();
    for (qint32 row = 0; row < count; ++row) {
        if (!list->Selected(row))
            continue;
        // Decodes the tag written by ConfigureControls; it indexes m_groups and m_users, the
        // records as copied then, not the lists just read.
        const qint32 tag = list->RowTag(row).toInt();
        const DirectoryRecordNames &record =
            tag >= 0 ? static_cast<const DirectoryRecordNames &>(m_groups.at(tag)) : m_users.at(-1 - tag);
        const QString key = keyOf(record, TheMode);
        // A row without its key would write an empty value.
        if (!key.isEmpty() && !present.contains(key)) {
            const bool group = tag >= 0;
            target->AddRowSmartQVR(group ? m_groups.at(tag).GetNiceName() : m_users.at(-1 - tag).GetNiceName(), false,
                                   key, group ? m_groups.at(tag).GetIcon(16) : m_users.at(-1 - tag).GetIcon(16), 0);
            // The new row counts at once, so two selected records with the same key add one row.
            present.addRow(key);
        }
        EventLoopYield::sliced();
    }
    source->PickerRaiseHasChanged();
    close();
}

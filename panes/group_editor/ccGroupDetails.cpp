#include "panes/group_editor/ccGroupDetails.h"

#include "common/SystemPreferencePanes.h"
#include "common/engine/CoreEngineNameLookup.h"
#include "common/pictures/BundlePictures.h"
#include "panes/PrintedRows.h"
#include "panes/group_editor/GroupSave.h"
#include "panes/group_editor/MemberPickerSource.h"
#include "panes/group_editor/wndAddUserOrGroup.h"
#include "records/EventLoopYield.h"
#include "records/ShareBatch.h"
#include "records/UserQVR.h"
#include "shell/MainWindowAccess.h"

namespace {

// The picture of an entry that names no loaded record.
PictureQVR stockPicture(bool group)
{
    return BundlePictures::pair(group ? QStringLiteral("picIconGroup") : QStringLiteral("picIconUser"));
}

// The tag of a row for entry, resolved to a record whose GUID is guid: the
// entry as stored, or with byGUID that GUID. A record without a GUID keeps
// the entry, so a save writes back what was stored, never an empty value.
QString rowTag(const QString &entry, const QString &guid, bool byGUID)
{
    return byGUID && !guid.isEmpty() ? guid : entry;
}

// Fills a list with one row per entry: the record it names (its nice name
// and icon), else the entry itself; the tag is the entry, or with byGUID the
// resolved record's GUID when it has one. Each row carries its entry as
// printed.
void fillList(SidebarListbox *list, const QStringList &entries, const QStringList &printed, bool byGUID,
              bool stockGroup, const QList<const DirectoryRecordNames *> &groups,
              const QList<const DirectoryRecordNames *> &users)
{
    list->DeleteAllRows();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString &entry = entries.at(i);
        const DirectoryRecordNames *record = CoreEngine::FindUserOrGroupQVR(entry, groups, users);
        if (const auto *group = dynamic_cast<const GroupQVR *>(record))
            list->AddRowSmartQVR(group->GetNiceName(), false, rowTag(entry, group->GenerateUID, byGUID),
                                 group->GetIcon(16), 0);
        else if (const auto *user = dynamic_cast<const UserQVR *>(record))
            list->AddRowSmartQVR(user->GetNiceName(), false, rowTag(entry, user->GeneratedUID, byGUID),
                                 user->GetIcon(16), 0);
        else
            list->AddRowSmartQVR(entry, false, entry, stockPicture(stockGroup), 0);
        if (i < printed.size())
            PrintedRows::carry(list, PrintedRows::Holds::Tag, printed.at(i));
        EventLoopYield::sliced();
    }
}

QStringList rowValues(SidebarListbox *list)
{
    return PrintedRows::written(list, PrintedRows::Holds::Tag);
}

} // namespace

ccGroupDetails::ccGroupDetails(QWidget *parent) : ContainerQVR(parent)
{
    resize(DesignSize);
    CreateControls();
    // The empty page leaves no field history behind.
    connect(panMain(), &QStackedWidget::currentChanged, this, [this](int page) {
        if (page == 0)
            ResetUndo();
    });
}

void ccGroupDetails::ConfigureForGroup(const GroupQVR &group)
{
    const bool wasAssigning = std::exchange(assigningValues, true);
    btnSaveUser()->setEnabled(false);
    cvsUserIcon()->setBackdropQVR(group.GetIcon(48));
    txtRealName()->setText(group.RealName);
    // The directory never shows a password; nor does the editor.
    lblPassword()->setText(group.Password.isEmpty() ? QString() : QStringLiteral("********"));
    lblAppleMetaNodeLocation()->setText(group.AppleMetaNodeLocation);
    txtSMBSID()->setText(group.SMBSID);
    lblLegacyUID()->setText(QString::number(group.PrimaryGroupID));
    lblModernUID()->setText(group.GenerateUID);
    lblRecordNames()->setText(group.RecordNames.join(QStringLiteral(", ")));

    QList<const DirectoryRecordNames *> groups;
    QList<const DirectoryRecordNames *> users;
    if (MainWindowAccess *main = MainWindowAccess::Of(this)) {
        if (auto *source = dynamic_cast<MemberPickerSource *>(main->ccGroupSettings1())) {
            groups = DirectoryRecordPointers(source->PickerGroups());
            users = DirectoryRecordPointers(source->PickerUsers());
        }
    }
    fillList(lstGroupMembership(), group.GroupMembership, group.KeptTexts("dsAttrTypeStandard:GroupMembership"), false,
             false, groups, users);
    fillList(lstNestedGroups(), group.NestedGroups, group.KeptTexts("dsAttrTypeStandard:NestedGroups"), true, true,
             groups, users);
    fillList(lstMembers(), group.GroupMembers, group.KeptTexts("dsAttrTypeStandard:GroupMembers"), true, false, groups,
             users);
    SourceGroupRef = group;
    ShownForm = FormOfControls();
    // Undo starts from the group shown, never from a group shown before.
    ResetUndo();
    assigningValues = wasAssigning;
}

void ccGroupDetails::RaiseHasChanged()
{
    btnSaveUser()->setEnabled(true);
}

// ---- handlers

void ccGroupDetails::btnSaveUser_Action()
{
    if (!SourceGroupRef)
        return;
    const GroupQVR group = *SourceGroupRef;
    GroupSave::Form form = FormOfControls();
    GroupSave::keepPrinted(form, ShownForm, group);
    form.shownFingerprint = group.Fingerprint();
    const std::optional<ShareBatch::Result> result = GroupSave::run(group.RecordName(), form);
    if (!result)
        return;
    // The reload shows the group as the directory now holds it; a failure
    // is told over it.
    emit groupSaved(group.GenerateUID);
    if (result->code != 0)
        ShareBatch::showFailure(GroupSave::FailureHeader, *result);
}

GroupSave::Form ccGroupDetails::FormOfControls()
{
    return {.realName = txtRealName()->text(),
            .smbSID = txtSMBSID()->text(),
            .groupMembership = rowValues(lstGroupMembership()),
            .nestedGroups = rowValues(lstNestedGroups()),
            .groupMembers = rowValues(lstMembers()),
            .shownFingerprint = {},
            .printed = {}};
}

void ccGroupDetails::Text_Change()
{
    if (!assigningValues)
        RaiseHasChanged();
}

void ccGroupDetails::OpenPicker(qint32 mode)
{
    auto *picker = new wndAddUserOrGroup();
    picker->wParent = window();
    picker->TheMode = mode;
    picker->ConfigureControls();
    picker->ShowWithin(window());
}

void ccGroupDetails::btnAddGroup_Action()
{
    OpenPicker(0);
}

void ccGroupDetails::btnAddNestedGroup_Action()
{
    OpenPicker(1);
}

void ccGroupDetails::btnAddMember_Action()
{
    OpenPicker(2);
}

void ccGroupDetails::RemoveSelectedRows(SidebarListbox *list)
{
    if (list->SelCount() == 0)
        return;
    for (qint32 row = list->ListCount() - 1; row >= 0; --row) {
        if (list->Selected(row))
            list->RemoveRow(row);
        EventLoopYield::sliced();
    }
    RaiseHasChanged();
}

bool ccGroupDetails::RemoveOnDeleteKey(SidebarListbox *list, const QString &key)
{
    const char16_t code = key.isEmpty() ? 0 : key.at(0).unicode();
    if (code == 8 || code == 127)
        RemoveSelectedRows(list);
    // The key goes on to the list, whose search ignores both.
    return false;
}

void ccGroupDetails::btnRemoveGroup_Action()
{
    RemoveSelectedRows(lstGroupMembership());
}

void ccGroupDetails::btnRemoveNestedGroup_Action()
{
    RemoveSelectedRows(lstNestedGroups());
}

void ccGroupDetails::btnRemoveMember_Action()
{
    RemoveSelectedRows(lstMembers());
}

bool ccGroupDetails::lstGroupMembership_KeyDown(const QString &key)
{
    return RemoveOnDeleteKey(lstGroupMembership(), key);
}

bool ccGroupDetails::lstNestedGroups_KeyDown(const QString &key)
{
    return RemoveOnDeleteKey(lstNestedGroups(), key);
}

bool ccGroupDetails::lstMembers_KeyDown(const QString &key)
{
    return RemoveOnDeleteKey(lstMembers(), key);
}

void ccGroupDetails::lstGroupMembership_Change()
{
    btnRemoveGroup()->setEnabled(lstGroupMembership()->SelCount() > 0);
}

void ccGroupDetails::lstNestedGroups_Change()
{
    btnRemoveNestedGroup()->setEnabled(lstNestedGroups()->SelCount() > 0);
}

void ccGroupDetails::lstMembers_Change()
{
    btnRemoveMember()->setEnabled(lstMembers()->SelCount() > 0);
}

PictureQVR ccGroupDetails::btnAdd_ProvideIcons()
{
    return BundlePictures::pair(QStringLiteral("picGlyphAdd"));
}

PictureQVR ccGroupDetails::btnRemove_ProvideIcons()
{
    return BundlePictures::pair(QStringLiteral("picGlyphRemove"));
}

void ccGroupDetails::btnUserOpenInAccounts_Action()
{
    SystemPreferencePanes::Open(QStringLiteral("Accounts"));
}

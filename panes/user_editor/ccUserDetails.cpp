#include "panes/user_editor/ccUserDetails.h"

#include "common/SystemPreferencePanes.h"
#include "common/engine/CoreEngineNameLookup.h"
#include "common/files/FolderItemOpenDialog.h"
#include "common/pictures/BundlePictures.h"
#include "common/prefs/CorePreferences.h"
#include "common/prefs/PreferenceKeys.h"
#include "panes/PrintedRows.h"
#include "panes/group_editor/MemberPickerSource.h"
#include "panes/group_editor/wndAddUserOrGroup.h"
#include "panes/user_editor/UserSave.h"
#include "records/EventLoopYield.h"
#include "shell/MainWindowAccess.h"

#include <utility>

namespace {

// The records of the users pane's last load, empty outside a main window.
struct LoadedRecords
{
    QList<const DirectoryRecordNames *> groups;
    QList<const DirectoryRecordNames *> users;
};

LoadedRecords loadedRecords(const QWidget *editor)
{
    MainWindowAccess *main = MainWindowAccess::Of(editor);
    const auto *source = main ? dynamic_cast<const MemberPickerSource *>(main->ccUserSettings1()) : nullptr;
    if (!source)
        return {};
    return {DirectoryRecordPointers(source->PickerGroups()), DirectoryRecordPointers(source->PickerUsers())};
}

// One row per membership entry, tagged with the entry as stored and
// carrying it as printed: shown as the group or user it names, else as the
// entry itself.
void fillMemberships(SidebarListbox *list, const QStringList &entries, const QStringList &printed,
                     const LoadedRecords &records)
{
    list->DeleteAllRows();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString &entry = entries.at(i);
        const DirectoryRecordNames *record = CoreEngine::FindUserOrGroupQVR(entry, records.groups, records.users);
        if (const auto *group = dynamic_cast<const GroupQVR *>(record))
            list->AddRowSmartQVR(group->GetNiceName(), false, entry, group->GetIcon(16), 0);
        else if (const auto *user = dynamic_cast<const UserQVR *>(record))
            list->AddRowSmartQVR(user->GetNiceName(), false, entry, user->GetIcon(16), 0);
        else
            list->AddRowSmartQVR(entry, false, entry, BundlePictures::pair(QStringLiteral("picIconUser")), 0);
        if (i < printed.size())
            PrintedRows::carry(list, PrintedRows::Holds::Tag, printed.at(i));
        EventLoopYield::sliced();
    }
}

// One editable row per value, carrying it as printed.
void fillAuthorities(SidebarListbox *list, const QStringList &values, const QStringList &printed)
{
    list->DeleteAllRows();
    for (qsizetype i = 0; i < values.size(); ++i) {
        list->AddRow({values.at(i)});
        list->SetCellType(list->LastIndex(), 0, Listbox::TypeEditable);
        if (i < printed.size())
            PrintedRows::carry(list, PrintedRows::Holds::Text, printed.at(i));
        EventLoopYield::sliced();
    }
}

// Removes, from the last, every row whose text is blank once trimmed, but
// for a row that still carries the value it was filled from (a value of
// only a line end shows blank).
void dropBlankRows(SidebarListbox *list, PrintedRows::Holds holds)
{
    for (qint32 row = list->ListCount() - 1; row >= 0; --row) {
        if (list->Cell(row, 0).trimmed().isEmpty() && !PrintedRows::carries(list, row, holds))
            list->RemoveRow(row);
        EventLoopYield::sliced();
    }
}

// The value as the SMB RID box and the path areas show it: like the text
// fields, without a trailing line end (the loader gives every line end as
// LF).
QString withoutTrailingLineEnd(const QString &value)
{
    return value.endsWith(QLatin1Char('\n')) ? value.chopped(1) : value;
}

} // namespace

ccUserDetails::ccUserDetails(QWidget *parent) : ContainerQVR(parent)
{
    resize(DesignSize);
    CreateControls();
    // The empty page leaves no field history behind.
    connect(panMain(), &QStackedWidget::currentChanged, this, [this](int page) {
        if (page == 0)
            ResetFieldHistories();
    });
}

void ccUserDetails::ConfigureForUser(const UserQVR &user)
{
    const bool wasAssigning = std::exchange(assigningValues, true);
    btnSaveUser()->setEnabled(false);
    cvsUserIcon()->setBackdropQVR(user.GetIcon(48));
    txtFirstRecordName()->setText(user.RealName);
    chkGuestAccount()->setChecked(user.guest);
    txtUserShell()->setText(user.UserShell);
    txtDefaultPicPath()->setPlainText(withoutTrailingLineEnd(user.PicturePath));
    txtHomeDir()->setPlainText(withoutTrailingLineEnd(user.NFSHomeDirectory));

    PopupMenuQVR *primary = popPrimaryGroup();
    primary->SetPopupSelectionQVR(QString::number(user.PrimaryGroupID), true, -1, false);
    if (primary->currentIndex() < 0) {
        primary->AddRowWithTagQVR(QString::number(user.PrimaryGroupID), QString::number(user.PrimaryGroupID));
        primary->setCurrentIndex(primary->count() - 1);
    }

    fillMemberships(lstGroupMembership(), user.GroupMembership, user.KeptTexts("dsAttrTypeStandard:GroupMembership"),
                    loadedRecords(this));
    fillAuthorities(lstAuthenticationAuthority(), user.AuthenticationAuthority,
                    user.KeptTexts("dsAttrTypeStandard:AuthenticationAuthority"));
    txtAuthenticationHint()->setText(user.AuthenticationHint);
    // A password is never shown, whatever the directory holds.
    lblPassword()->setText(user.Password.isEmpty() ? QString() : QStringLiteral("********"));
    lblAppleMetaNodeLocation()->setText(user.AppleMetaNodeLocation);
    // The user's own RID joins the rows only when no row has that text, so
    // rows do not pile up as users are shown.
    ComboBoxUndo *rid = cmbSMBRID();
    const QString ridText = withoutTrailingLineEnd(user.SMBRID);
    if (!ridText.isEmpty() && rid->findText(ridText) < 0)
        rid->AddRowWithTagQVR(ridText, ridText);
    rid->setCurrentIndex(-1);
    rid->setEditText(ridText);
    txtSMBSID()->setText(user.SMBSID);
    txtDefaultLanguage()->setText(user.defaultLanguage);
    lblLegacyUID()->setText(QString::number(user.UniqueID));
    lblModernUID()->setText(user.GeneratedUID);
    lblShortUsernames()->setText(user.RecordNames.join(QStringLiteral(", ")));
    SourceUserRef = user;
    ResetFieldHistories();
    ShownForm = FormOfControls();
    assigningValues = wasAssigning;
}

void ccUserDetails::ResetFieldHistories()
{
    // The SMB RID box commits its text, which is no edit of the user, and
    // then starts its history from it.
    const bool wasAssigning = std::exchange(assigningValues, true);
    cmbSMBRID()->ForceCheckTextChanged();
    ResetUndo();
    assigningValues = wasAssigning;
}

void ccUserDetails::RaiseHasChanged()
{
    btnSaveUser()->setEnabled(true);
}

void ccUserDetails::btnSaveUser_Action()
{
    if (!SourceUserRef)
        return;
    const UserQVR user = *SourceUserRef;
    if (!UserSave::check(user, SavedForm()))
        return;
    dropBlankRows(lstAuthenticationAuthority(), PrintedRows::Holds::Text);
    dropBlankRows(lstGroupMembership(), PrintedRows::Holds::Tag);
    UserSave::Form form = SavedForm();
    form.shownFingerprint = user.Fingerprint();
    const std::optional<ShareBatch::Result> result = UserSave::run(user.RecordName(), form);
    if (!result)
        return;
    // The reload shows the user as the directory now holds it; a failure
    // is told over it.
    emit userSaved(user.GeneratedUID);
    if (result->code != 0)
        ShareBatch::showFailure(UserSave::FailureHeader, *result);
}

UserSave::Form ccUserDetails::FormOfControls()
{
    return {.realName = txtFirstRecordName()->text(),
            .guest = chkGuestAccount()->isChecked(),
            .userShell = txtUserShell()->text(),
            .picturePath = txtDefaultPicPath()->toPlainText(),
            .homeDirectory = txtHomeDir()->toPlainText(),
            .groupMembership = PrintedRows::written(lstGroupMembership(), PrintedRows::Holds::Tag),
            .primaryGroupID = popPrimaryGroup()->currentData().toString(),
            .authenticationAuthority = PrintedRows::written(lstAuthenticationAuthority(), PrintedRows::Holds::Text),
            .authenticationHint = txtAuthenticationHint()->text(),
            .smbRID = cmbSMBRID()->currentText(),
            .smbSID = txtSMBSID()->text(),
            .defaultLanguage = txtDefaultLanguage()->text(),
            .shownFingerprint = {},
            .printed = {}};
}

UserSave::Form ccUserDetails::SavedForm()
{
    UserSave::Form form = FormOfControls();
    UserSave::keepPrinted(form, ShownForm, *SourceUserRef);
    return form;
}

void ccUserDetails::cmbSMBRID_Change(int index)
{
    if (index >= 0)
        cmbSMBRID()->setEditText(cmbSMBRID()->itemData(index).toString());
}

void ccUserDetails::btnUserOpenInAccounts_Action()
{
    SystemPreferencePanes::Open(QStringLiteral("Accounts"));
}

bool ccUserDetails::PathArea_KeyDown(const QString &key)
{
    // Enter (3) and Return (13) would break the path's one line.
    return key == QStringLiteral("\x03") || key == QStringLiteral("\r");
}

void ccUserDetails::txtHomeDir_TextChange()
{
    PathArea_TextChange(txtHomeDir());
}

void ccUserDetails::txtDefaultPicPath_TextChange()
{
    PathArea_TextChange(txtDefaultPicPath());
}

void ccUserDetails::PathArea_TextChange(TextAreaUndo *area)
{
    if (assigningValues)
        return;
    QString text = area->toPlainText();
    if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'))) {
        // The joined text raises this handler again, which enables Save.
        text.remove(QLatin1Char('\r'));
        text.remove(QLatin1Char('\n'));
        area->SetText(text);
        return;
    }
    RaiseHasChanged();
}

void ccUserDetails::btnChooseHomeDir_Action()
{
    ChoosePath(txtHomeDir(), true, QStringLiteral("Select a Home Folder"));
}

void ccUserDetails::btnChooseDefaultPicPath_Action()
{
    ChoosePath(txtDefaultPicPath(), false, QStringLiteral("Select a Picture File"));
}

void ccUserDetails::ChoosePath(TextAreaUndo *area, bool folders, const QString &title)
{
    FolderDialogOptionsQVR options;
    options.AllowFolderSelection = folders;
    options.AllowFileSelection = !folders;
    options.AllowMultipleSelection = false;
    options.AllowOpeningPackages = true;
    options.ShowInvisibleFiles = CorePreferences::GetPrefsBoolValue(PreferenceKeys::ShowInvisibleFiles);
    options.Title = title;
    options.Prompt = QStringLiteral("Choose");
    const QList<FolderItem> chosen = FolderItemExtension::GetOpenDialogQVR(options);
    // The new text enables Save through the area's own change handler.
    if (!chosen.isEmpty() && chosen.constFirst().exists())
        area->SetText(chosen.constFirst().path());
}

void ccUserDetails::Field_Change()
{
    if (!assigningValues)
        RaiseHasChanged();
}

static bool isDeleteKey(const QString &key)
{
    const char16_t code = key.isEmpty() ? 0 : key.at(0).unicode();
    return code == 8 || code == 127;
}

void ccUserDetails::btnAddGroup_Action()
{
    auto *picker = new wndAddUserOrGroup();
    picker->wParent = window();
    picker->TheMode = 0;
    picker->IsUsersPane = true;
    picker->ConfigureControls();
    picker->ShowWithin(window());
}

void ccUserDetails::RemoveSelectedRows(SidebarListbox *list)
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

void ccUserDetails::btnRemoveGroup_Action()
{
    RemoveSelectedRows(lstGroupMembership());
}

bool ccUserDetails::lstGroupMembership_KeyDown(const QString &key)
{
    if (isDeleteKey(key))
        RemoveSelectedRows(lstGroupMembership());
    return false;
}

void ccUserDetails::lstGroupMembership_Change()
{
    btnRemoveGroup()->setEnabled(lstGroupMembership()->SelCount() > 0);
}

void ccUserDetails::btnAddAuth_Action()
{
    SidebarListbox *list = lstAuthenticationAuthority();
    list->AddRow({QString()});
    list->SetCellType(list->LastIndex(), 0, Listbox::TypeEditable);
    list->EditCell(list->LastIndex(), 0);
    RaiseHasChanged();
}

void ccUserDetails::btnRemoveAuth_Action()
{
    RemoveSelectedRows(lstAuthenticationAuthority());
}

bool ccUserDetails::lstAuthenticationAuthority_KeyDown(const QString &key)
{
    if (isDeleteKey(key)) {
        RemoveSelectedRows(lstAuthenticationAuthority());
        // A delete key in the authority list marks the form changed even
        // with nothing selected.
        RaiseHasChanged();
    }
    return false;
}

void ccUserDetails::lstAuthenticationAuthority_Change()
{
    btnRemoveAuth()->setEnabled(lstAuthenticationAuthority()->SelCount() > 0);
}

PictureQVR ccUserDetails::btnAdd_ProvideIcons()
{
    return BundlePictures::pair(QStringLiteral("picGlyphAdd"));
}

PictureQVR ccUserDetails::btnRemove_ProvideIcons()
{
    return BundlePictures::pair(QStringLiteral("picGlyphRemove"));
}

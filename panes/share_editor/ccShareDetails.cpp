/*
 * Runs the share point editor, which shows one share point in text fields, check boxes and three
 * permission grids: the shared folder's POSIX mode and the SMB create and directory masks. While
 * code fills the controls, assigningValues is true so the change handlers leave Save disabled;
 * each filling method saves the flag and restores it, so nested fills such as ConfigureForShare
 * calling ConfigureFileSettings keep it set. FillAccountPopups supplies the owner and group
 * popups, and SelectAccount adds a name they lack. Editing the path or choosing a folder reads the
 * folder's owner, group and mode again from disk.
 */
#include "panes/share_editor/ccShareDetails.h"

#include "common/SystemPreferencePanes.h"
#include "common/files/FolderItemIcons.h"
#include "common/files/FolderItemOpenDialog.h"
#include "common/pictures/BundlePictures.h"
#include "common/prefs/CorePreferences.h"
#include "common/prefs/PreferenceKeys.h"
#include "kit/canvas/CanvasQVR.h"
#include "kit/canvas/TexturedButtonQVR.h"
#include "kit/listbox/CaselessKey.h"
#include "kit/popup/PopupMenuQVR.h"
#include "kit/text/TextAreaUndo.h"
#include "kit/text/TextFieldUndo.h"
#include "panes/share_editor/PermissionGrid.h"
#include "platform/core/FolderItem.h"
#include "records/GroupQVR.h"
#include "records/SharePointQVR.h"
#include "records/UserQVR.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>

#include <algorithm>
#include <unordered_set>

namespace {

// The pictures of the drawn icons, set when each canvas opens.
constexpr std::pair<const char *, const char *> CanvasPictures[] = {
    {"cvsPermsOwnerPOSIX", "picFileBrowserOnwer"},
    {"cvsPermsOwnerWCM", "picFileBrowserOnwer"},
    {"cvsPermsOwnerWDM", "picFileBrowserOnwer"},
    {"cvsPermsGroupPOSIX", "picFileBrowserGroup"},
    {"cvsPermsGroupWCM", "picFileBrowserGroup"},
    {"cvsPermsGroupWDM", "picFileBrowserGroup"},
    {"cvsPermsEveryonePOSIX", "picFileBrowserEveryone"},
    {"cvsPermsEveryoneWCM", "picFileBrowserEveryone"},
    {"cvsPermsEveryoneWDM", "picFileBrowserEveryone"},
    {"cvsIconMac", "picIconMacShare"},
    {"cvsIconWin", "picIconWinShare"},
    {"cvsIconFTP", "picIconFTPShare"},
};

// The rows of one popup: (text, short name) sorted by text ignoring case,
// one per short name (letter case ignored), the first record's. A record
// without a short name has no row: its empty tag could never be saved.
template <class Record> QList<std::pair<QString, QString>> accountRows(const QList<Record> &records)
{
    // Example: records "admin" (real name "Admin") and "ADMIN" give one row, ("Admin", "admin"),
    // because the second name folds to the same key.
    QList<std::pair<QString, QString>> rows;
    std::unordered_set<CaselessKey::Key> names;
    for (const Record &record : records) {
        const QString name = record.RecordName();
        // insert reports false for a folded name already seen, so the later record is skipped.
        if (name.isEmpty() || !names.insert(CaselessKey::of(name)).second)
            continue;
        rows.append({record.RealName.isEmpty() ? name : record.RealName, name});
    }
    // A stable sort keeps first-seen order among texts equal without regard to case.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto &a, const auto &b) { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; });
    return rows;
}

template <class Record> void fillPopup(PopupMenuQVR *popup, const QList<Record> &records)
{
    // Every row is tagged with the short name, which is what SelectAccount looks up.
    popup->clear();
    for (const auto &[text, name] : accountRows(records))
        popup->AddRowWithTagQVR(text, name);
}

} // namespace

ccShareDetails::ccShareDetails(QWidget *parent) : ContainerQVR(parent)
{
    resize(DesignSize);
    CreateControls();
    // All three grids share one change handler.
    const auto changed = [this] { PermissionBox_Action(); };
    m_posix = new PermissionGrid(this, QStringLiteral("POSIX"), QStringLiteral("lblPOSIX"), changed);
    m_wcm = new PermissionGrid(this, QStringLiteral("WCM"), QStringLiteral("lblWCM"), changed);
    m_wdm = new PermissionGrid(this, QStringLiteral("WDM"), QStringLiteral("lblWDM"), changed);
    // The empty page leaves no field history behind.
    connect(panMain(), &QStackedWidget::currentChanged, this, [this](int page) {
        // Leaving for the empty page clears the undo history.
        if (page == 0)
            ResetUndo();
    });
}

// ---- showing a share point

void ccShareDetails::ConfigureForShare(const SharePointQVR &share)
{
    const bool wasAssigning = assigningValues;
    assigningValues = true;
    // Save starts disabled; the fields set below do not enable it, because assigningValues is
    // true.
    btnSaveSharePoint()->setEnabled(false);
    txtFirstRecordName()->setText(share.RecordName);
    txtShareNameMacintosh()->setText(share.AFPName);
    txtShareNameWindows()->setText(share.SMBName);
    txtShareNameFTP()->setText(share.FTPName);
    // txtSharePath_TextChange returns at once while assigningValues is set, so the folder is read
    // only once, by the next line.
    txtSharePath()->SetText(share.DirectoryPath);
    chkShareMacintoshGuests()->setChecked(share.AFPGuestAccess);
    chkShareWindowsGuests()->setChecked(share.SMBGuestAccess);
    chkShareMacintosh()->setChecked(share.AFPShared);
    chkShareWindows()->setChecked(share.SMBShared);
    // The POSIX grid and the owner and group popups show the folder as it is on disk now, not
    // values from the record.
    ConfigureFileSettings(FolderAt(share.DirectoryPath));
    // A stored mask that is no octal number leaves its grid clear.
    m_wcm->SetMode(PermissionGrid::ModeOfValue(share.SMBCreateMask).value_or(0));
    m_wdm->SetMode(PermissionGrid::ModeOfValue(share.SMBDirectoryMask).value_or(0));
    lblAppleMetaNodeLocation()->setText(share.AppleMetaNodeLocation);
    lblSharePointAccountUUID()->setText(share.SharePointAccountUUID);
    lblSharePointGroupUUID()->setText(share.SharePointGroupUUID);
    // The directory path of the record is built from its record name.
    m_sharePointPath = QStringLiteral("/Local/Default/SharePoints/") + share.RecordName;
    m_shown = share;
    // Undo starts from the share point shown, never from one shown before.
    ResetUndo();
    assigningValues = wasAssigning;
}

void ccShareDetails::ConfigureFileSettings(const FolderItem &folder)
{
    const bool wasAssigning = assigningValues;
    assigningValues = true;
    // The old state is cleared first, so a missing folder never shows the previous share's owner
    // or mode.
    m_posix->Clear();
    popShareGroupPOSIX()->setCurrentIndex(-1);
    popShareOwnerPOSIX()->setCurrentIndex(-1);
    const bool present = !folder.isNull() && folder.exists();
    // With the folder missing, the POSIX controls are disabled and stay empty.
    m_posix->SetEnabled(present);
    popShareGroupPOSIX()->setEnabled(present);
    popShareOwnerPOSIX()->setEnabled(present);
    if (!present) {
        cvsShareIcon()->setBackdropQVR(BundlePictures::pair(QStringLiteral("picGenericShareIcon")));
    } else {
        cvsShareIcon()->setBackdropQVR(PictureQVR(FolderItemExtension::IconQVR(folder, 48, false, -1),
                                                  FolderItemExtension::IconQVR(folder, 96, false, -1)));
        // An item that cannot be read has no owner name: nothing selected.
        const QString owner = folder.ownerName();
        if (!owner.isEmpty()) {
            // An owner or group with no row in the popup is added to it by SelectAccount.
            SelectAccount(popShareOwnerPOSIX(), owner);
            SelectAccount(popShareGroupPOSIX(), folder.groupName());
            // Mode bits above 07777 are ignored by SetMode.
            m_posix->SetMode(folder.mode());
        }
    }
    assigningValues = wasAssigning;
}

FolderItem ccShareDetails::FolderAt(const QString &path)
{
    // A relative path gives no folder; canonicalFilePath resolves links and is empty for a path
    // that does not exist.
    const QString canonical = QDir::isAbsolutePath(path) ? QFileInfo(path).canonicalFilePath() : QString();
    return canonical.isEmpty() ? FolderItem() : FolderItem(canonical);
}

void ccShareDetails::SelectAccount(PopupMenuQVR *popup, const QString &name)
{
    // ConfigureFileSettings clears the selection before this call, so an index still below 0 means
    // no row matched.
    popup->SetPopupSelectionQVR(name, true, -1, false);
    if (popup->currentIndex() >= 0)
        return;
    // The added row uses the name as both its text and its tag, and stays until the popup is
    // filled again.
    popup->AddRowWithTagQVR(name, name);
    popup->setCurrentIndex(popup->count() - 1);
}

void ccShareDetails::FillAccountPopups(const QList<UserQVR> &users, const QList<GroupQVR> &groups)
{
    const bool wasAssigning = assigningValues;
    assigningValues = true;
    // The flag keeps the popups' refilling from enabling Save.
    fillPopup(popShareGroupPOSIX(), groups);
    fillPopup(popShareOwnerPOSIX(), users);
    assigningValues = wasAssigning;
}

void ccShareDetails::RaiseHasChanged()
{
    // Enables Save; nothing else is recorded.
    btnSaveSharePoint()->setEnabled(true);
}

// ---- handlers

void ccShareDetails::Control_Change()
{
    if (!assigningValues)
        RaiseHasChanged();
}

void ccShareDetails::PermissionBox_Action()
{
    if (!assigningValues)
        RaiseHasChanged();
}

void ccShareDetails::Canvas_Open()
{
    // One handler serves every canvas and tells them apart by object name.
    auto *canvas = qobject_cast<CanvasQVR *>(sender());
    if (!canvas)
        return;
    for (const auto &[name, picture] : CanvasPictures) {
        if (canvas->objectName() == QLatin1String(name))
            canvas->setBackdropQVR(BundlePictures::pair(QLatin1String(picture)));
    }
}

void ccShareDetails::txtSharePath_TextChange()
{
    if (assigningValues)
        return;
    QString text = txtSharePath()->toPlainText();
    // Pasted line breaks are taken out, since the path must stay on one line.
    if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'))) {
        // The joined text raises this handler again, which reads it.
        text.remove(QLatin1Char('\r'));
        text.remove(QLatin1Char('\n'));
        txtSharePath()->SetText(text);
        return;
    }
    // Each edit reads the folder at the typed path again.
    ConfigureFileSettings(FolderAt(text));
    // Save is enabled on every real edit of the path, whether or not the folder exists.
    RaiseHasChanged();
}

// Returning true keeps the key out of the field.
bool ccShareDetails::txtSharePath_KeyDown(const QString &key)
{
    // Enter (3) and Return (13) would break the path's one line.
    return key == QStringLiteral("\x03") || key == QStringLiteral("\r");
}

QList<FolderItem> ccShareDetails::ChooseFolderToShare()
{
    FolderDialogOptionsQVR options;
    // Only a single folder can be picked; packages can be opened.
    options.AllowFolderSelection = true;
    options.AllowFileSelection = false;
    options.AllowMultipleSelection = false;
    options.AllowOpeningPackages = true;
    // Invisible files are shown according to the user's preference.
    options.ShowInvisibleFiles = CorePreferences::GetPrefsBoolValue(PreferenceKeys::ShowInvisibleFiles);
    options.Title = QStringLiteral("Select a Folder to Share");
    options.Prompt = QStringLiteral("Choose");
    return FolderItemExtension::GetOpenDialogQVR(options);
}

void ccShareDetails::btnChooseSharePath_Action()
{
    const QList<FolderItem> chosen = ChooseFolderToShare();
    // A cancelled dialog gives an empty list; a chosen item that no longer exists is ignored.
    if (chosen.isEmpty() || !chosen.constFirst().exists())
        return;
    txtSharePath()->SetText(chosen.constFirst().path());
    // The chosen item is used directly rather than being resolved through FolderAt.
    ConfigureFileSettings(chosen.constFirst());
}

void ccShareDetails::btnUserOpenInAccounts_Action()
{
    // Opens the system's sharing preference pane.
    SystemPreferencePanes::Open(QStringLiteral("SharingPref"));
}

PictureQVR ccShareDetails::btnAddUser_ProvideIcons()
{
    return BundlePictures::pair(QStringLiteral("picGlyphAdd"));
}

PictureQVR ccShareDetails::btnDeleteUser_ProvideIcons()
{
    return BundlePictures::pair(QStringLiteral("picGlyphRemove"));
}

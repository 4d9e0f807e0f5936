// The Save button of the share point editor: the form's tests, the
// replacement of the record shown and its guards.

#include "panes/lists/ccSharePoints.h"
#include "panes/share_editor/PermissionGrid.h"
#include "panes/share_editor/ccShareDetails.h"
#include "platform/core/FolderItem.h"
#include "records/ShareSave.h"
#include "shell/CoreApplicationMsgBox.h"
#include "shell/MainWindowAccess.h"

namespace {

// The creation's own header for a value it would refuse.
const QString CreationHeader = QStringLiteral("Failed to save this share.");

void tell(const QString &text)
{
    CoreApplication::MsgBoxQVR(text, false, true, false, nullptr);
}

} // namespace

std::optional<SharePointQVR> ccShareDetails::ShareFromForm() const
{
    // A path through a symbolic link saves the folder it leads to.
    const FolderItem folder = FolderAt(txtSharePath()->toPlainText());
    if (folder.isNull() || !folder.exists()) {
        tell(QStringLiteral("Failed to save this share as the share path was invalid.\n\n"
                            "Please relocate the path for this share and try again."));
        return std::nullopt;
    }
    // The save gives the folder its owner, group and mode: a file would get them.
    if (!folder.isDirectory()) {
        tell(QStringLiteral("Failed to save this share as the share path was invalid.\n\n"
                            "The path names a file, not a folder. Please relocate the path for this share and "
                            "try again."));
        return std::nullopt;
    }
    if (popShareGroupPOSIX()->currentIndex() < 0) {
        tell(QStringLiteral("Failed to save this share as no POSIX ownership group was specified.\n\n"
                            "Please select a group and try again."));
        return std::nullopt;
    }
    if (popShareOwnerPOSIX()->currentIndex() < 0) {
        tell(QStringLiteral("Failed to save this share as no POSIX ownership user was specified.\n\n"
                            "Please select an owner and try again."));
        return std::nullopt;
    }

    SharePointQVR share(folder);
    share.AFPGuestAccess = chkShareMacintoshGuests()->isChecked();
    share.AFPName = txtShareNameMacintosh()->text();
    share.AFPShared = chkShareMacintosh()->isChecked();
    share.DirectoryPath = folder.path();
    share.FTPName = txtShareNameFTP()->text();
    share.RecordName = txtFirstRecordName()->text();
    share.Save_POSIXGroup = popShareGroupPOSIX()->currentData().toString();
    share.Save_POSIXOwner = popShareOwnerPOSIX()->currentData().toString();
    share.Save_POSIXPermissions = QStringLiteral("%1").arg(m_posix->Value(), 3, 10, QLatin1Char('0'));
    share.SharePointAccountUUID = lblSharePointAccountUUID()->text();
    // No share group identifier: the creation links the group it makes,
    // the one shown goes with the removal.
    share.SharePointGroupUUID.clear();
    share.SMBCreateMask = m_wcm->Value();
    share.SMBDirectoryMask = m_wdm->Value();
    share.SMBGuestAccess = chkShareWindowsGuests()->isChecked();
    share.SMBName = txtShareNameWindows()->text();
    share.SMBShared = chkShareWindows()->isChecked();

    const std::pair<const QString *, const char *> names[] = {
        {&share.AFPName, "Failed to save this share as no Macintosh share name was specified."},
        {&share.SMBName, "Failed to save this share as no Windows share name was specified.\n\n"
                         "Please enter a Windows share name and try again."},
        {&share.FTPName, "Failed to save this share as no FTP share name was specified.\n\n"
                         "Please enter an FTP share name and try again."},
    };
    for (const auto &[name, message] : names) {
        if (name->isEmpty()) {
            tell(QString::fromUtf8(message));
            return std::nullopt;
        }
    }

    // Nothing is removed for a share point the creation would refuse.
    if (share.RecordName.isEmpty()) {
        tell(QStringLiteral("Failed to save this share as no name was specified.\n\n"
                            "Please enter a name and try again."));
        return std::nullopt;
    }
    if (const QString problem = ShareSave::problemWith(share, share.RecordName); !problem.isEmpty()) {
        tell(CreationHeader + QStringLiteral("\n\n") + problem);
        return std::nullopt;
    }
    return share;
}

void ccShareDetails::btnSaveSharePoint_Action()
{
    const std::optional<SharePointQVR> share = ShareFromForm();
    if (!share)
        return;
    // One batch puts the edited share point in place of the one shown; the
    // helper takes all of it back when a command fails. A batch that never
    // ran (cancelled, refused, the record changed meanwhile) leaves the form
    // as it is.
    const ShareSave::Replaced saved = ShareSave::replace(m_shown, *share);
    if (!saved.recordName.isEmpty())
        ReloadShareList(saved.recordName);
    else if (saved.ran)
        ReloadShareList(m_shown.RecordName);
}

void ccShareDetails::ReloadShareList(const QString &selectName)
{
    MainWindowAccess *main = MainWindowAccess::Of(this);
    if (auto *shares = main ? qobject_cast<ccSharePoints *>(main->ccSharePoints1()) : nullptr)
        shares->LoadShareList(selectName);
}

#pragma once

#include "common/pictures/PictureQVR.h"
#include "kit/canvas/CanvasQVR.h"
#include "kit/canvas/TexturedButtonQVR.h"
#include "kit/canvas/UtilityButtonBar.h"
#include "kit/layout/ControlTable.h"
#include "kit/popup/PopupMenuQVR.h"
#include "kit/sidebar/SidebarListbox.h"
#include "kit/text/TextAreaUndo.h"
#include "kit/text/TextFieldUndo.h"
#include "kit/window/ContainerQVR.h"
#include "records/SharePointQVR.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QList>
#include <QSize>
#include <QStackedWidget>
#include <QString>
#include <QTabWidget>

#include <optional>

class FolderItem;
class GroupQVR;
class PermissionGrid;
class UserQVR;

// The details pane of one share point: a page that says "No share
// selected." and a page of four tabs ("Basic", "Macintosh", "Windows",
// "Advanced") with the share's names and sharing flags, its folder's path,
// icon, owner, group and mode, the SMB create and directory masks and the
// record's identifiers, a Save button and a button for the system's Sharing
// preferences. The share list shows it beside its list: it fills the owner
// and group popups (FillAccountPopups), hands the selected share point to
// ConfigureForShare and switches panMain to page 1 (0 with no selection).
//
// Every control the pane's table makes has an accessor of its name; the
// captions and rules that share a name are reached by name and index.
// Every edit enables Save; filling the form leaves it disabled.
class ccShareDetails : public ContainerQVR
{
    Q_OBJECT
public:
    static constexpr QSize DesignSize{454, 496};

    explicit ccShareDetails(QWidget *parent = nullptr);

    // Shows the share point: its record's values and its folder as the
    // folder is now on disk. Save is disabled afterwards.
    void ConfigureForShare(const SharePointQVR &share);

    // Empties both popups and gives them one row per short name of the
    // loaded users and groups (the first record of each name), the row text
    // the record's full name or else its short name, the tag its short name,
    // sorted by text. Nothing is selected; Save is left alone.
    void FillAccountPopups(const QList<UserQVR> &users, const QList<GroupQVR> &groups);

    // The chooser of a folder to share ("Select a Folder to Share"): folders
    // only, one item, invisible items by the preference. Nothing when cancelled.
    static QList<FolderItem> ChooseFolderToShare();

    // The directory path of the record shown last.
    QString SharePointPath() const { return m_sharePointPath; }

#define FL_CONTROL(Class, name)                                                                                        \
    Class *name() const                                                                                                \
    {                                                                                                                  \
        return ControlTable::control<Class>(this, #name);                                                              \
    }
#define FL_CONTROL_SET(Class, name)                                                                                    \
    Class *name(int index) const                                                                                       \
    {                                                                                                                  \
        return ControlTable::control<Class>(this, #name, index);                                                       \
    }
    FL_CONTROL(QStackedWidget, panMain)
    FL_CONTROL(QTabWidget, grpShareDetails)
    FL_CONTROL(CanvasQVR, cvsShareIcon)
    FL_CONTROL_SET(QLabel, lblSmallInfo)
    FL_CONTROL(TextFieldUndo, txtFirstRecordName)
    FL_CONTROL_SET(QFrame, sepMain)
    FL_CONTROL(TextAreaUndo, txtSharePath)
    FL_CONTROL(TexturedButtonQVR, btnChooseSharePath)
    FL_CONTROL(QCheckBox, chkShareMacintosh)
    FL_CONTROL(TextFieldUndo, txtShareNameMacintosh)
    FL_CONTROL(QCheckBox, chkShareWindows)
    FL_CONTROL(TextFieldUndo, txtShareNameWindows)
    FL_CONTROL_SET(QLabel, lblBigInfo)
    FL_CONTROL(TextFieldUndo, txtShareNameFTP)
    FL_CONTROL(CanvasQVR, cvsPermsOwnerPOSIX)
    FL_CONTROL(CanvasQVR, cvsPermsGroupPOSIX)
    FL_CONTROL(CanvasQVR, cvsPermsEveryonePOSIX)
    FL_CONTROL(QCheckBox, chkFileSetStickyPOSIX)
    FL_CONTROL(QCheckBox, chkFileSetUserIDExecPOSIX)
    FL_CONTROL(QCheckBox, chkFileSetGroupIDExecPOSIX)
    FL_CONTROL(QCheckBox, chkFileOwnerReadPOSIX)
    FL_CONTROL(QCheckBox, chkFileOwnerWritePOSIX)
    FL_CONTROL(QCheckBox, chkFileOwnerExecutePOSIX)
    FL_CONTROL(QCheckBox, chkFileGroupReadPOSIX)
    FL_CONTROL(QCheckBox, chkFileGroupWritePOSIX)
    FL_CONTROL(QCheckBox, chkFileGroupExecutePOSIX)
    FL_CONTROL(QCheckBox, chkFileEveryoneReadPOSIX)
    FL_CONTROL(QCheckBox, chkFileEveryoneWritePOSIX)
    FL_CONTROL(QCheckBox, chkFileEveryoneExecutePOSIX)
    FL_CONTROL(UtilityButtonBar, btnAddUser)
    FL_CONTROL(UtilityButtonBar, btnDeleteUser)
    FL_CONTROL(UtilityButtonBar, cvsACL)
    FL_CONTROL(SidebarListbox, lstAccessControlList)
    FL_CONTROL(CanvasQVR, cvsPermsOwnerWCM)
    FL_CONTROL(CanvasQVR, cvsPermsGroupWCM)
    FL_CONTROL(CanvasQVR, cvsPermsEveryoneWCM)
    FL_CONTROL(QCheckBox, chkFileSetStickyWCM)
    FL_CONTROL(QCheckBox, chkFileSetUserIDExecWCM)
    FL_CONTROL(QCheckBox, chkFileSetGroupIDExecWCM)
    FL_CONTROL(QCheckBox, chkFileOwnerReadWCM)
    FL_CONTROL(QCheckBox, chkFileOwnerWriteWCM)
    FL_CONTROL(QCheckBox, chkFileOwnerExecuteWCM)
    FL_CONTROL(QCheckBox, chkFileGroupReadWCM)
    FL_CONTROL(QCheckBox, chkFileGroupWriteWCM)
    FL_CONTROL(QCheckBox, chkFileGroupExecuteWCM)
    FL_CONTROL(QCheckBox, chkFileEveryoneReadWCM)
    FL_CONTROL(QCheckBox, chkFileEveryoneWriteWCM)
    FL_CONTROL(QCheckBox, chkFileEveryoneExecuteWCM)
    FL_CONTROL(CanvasQVR, cvsPermsOwnerWDM)
    FL_CONTROL(CanvasQVR, cvsPermsGroupWDM)
    FL_CONTROL(CanvasQVR, cvsPermsEveryoneWDM)
    FL_CONTROL(QCheckBox, chkFileSetStickyWDM)
    FL_CONTROL(QCheckBox, chkFileSetUserIDExecWDM)
    FL_CONTROL(QCheckBox, chkFileSetGroupIDExecWDM)
    FL_CONTROL(QCheckBox, chkFileOwnerReadWDM)
    FL_CONTROL(QCheckBox, chkFileOwnerWriteWDM)
    FL_CONTROL(QCheckBox, chkFileOwnerExecuteWDM)
    FL_CONTROL(QCheckBox, chkFileGroupReadWDM)
    FL_CONTROL(QCheckBox, chkFileGroupWriteWDM)
    FL_CONTROL(QCheckBox, chkFileGroupExecuteWDM)
    FL_CONTROL(QCheckBox, chkFileEveryoneReadWDM)
    FL_CONTROL(QCheckBox, chkFileEveryoneWriteWDM)
    FL_CONTROL(QCheckBox, chkFileEveryoneExecuteWDM)
    FL_CONTROL(QLabel, lblAppleMetaNodeLocation)
    FL_CONTROL(QLabel, lblSharePointAccountUUID)
    FL_CONTROL(QLabel, lblSharePointGroupUUID)
    FL_CONTROL(PopupMenuQVR, popShareOwnerPOSIX)
    FL_CONTROL(PopupMenuQVR, popShareGroupPOSIX)
    FL_CONTROL(QCheckBox, chkShareMacintoshGuests)
    FL_CONTROL(QCheckBox, chkShareWindowsGuests)
    FL_CONTROL(QLabel, lblPOSIX)
    FL_CONTROL(QLabel, lblWCM)
    FL_CONTROL(QLabel, lblWDM)
    FL_CONTROL(CanvasQVR, cvsIconMac)
    FL_CONTROL(CanvasQVR, cvsIconWin)
    FL_CONTROL(CanvasQVR, cvsIconFTP)
    FL_CONTROL(QLabel, lblError)
    FL_CONTROL(TexturedButtonQVR, btnSaveSharePoint)
    FL_CONTROL(TexturedButtonQVR, btnUserOpenInAccounts)
#undef FL_CONTROL
#undef FL_CONTROL_SET

private:
    void CreateControls();

    // Handlers bound by the table. The plain change handlers of the names,
    // the sharing and guest boxes and the popups are one; each permission
    // grid is the one handler of its boxes and calls PermissionBox_Action.
    void Control_Change();
    void PermissionBox_Action();
    void Canvas_Open();
    void txtSharePath_TextChange();
    bool txtSharePath_KeyDown(const QString &key);
    void btnChooseSharePath_Action();
    // Tests the form, then replaces the record shown with one made from the
    // form (remove, then create) and has the share list reload and select
    // it. The share point is never lost: a removal that did not take place
    // stops the save, and a creation that failed after the removal writes
    // the record shown back, with its folder's owner, group and mode.
    void btnSaveSharePoint_Action();
    void btnUserOpenInAccounts_Action();
    PictureQVR btnAddUser_ProvideIcons();
    PictureQVR btnDeleteUser_ProvideIcons();

    // Reads the folder (a null item for none) into the folder part of the
    // form: icon, owner, group and the POSIX grid. Save is left alone.
    void ConfigureFileSettings(const FolderItem &folder);
    // The item a path names, symbolic links resolved to what they lead to, so
    // that the form shows and saves the folder itself; a null item for an
    // empty or relative path and for one that leads nowhere.
    static FolderItem FolderAt(const QString &path);
    // Selects the row tagged name, appending one of that name when none is.
    void SelectAccount(PopupMenuQVR *popup, const QString &name);
    void RaiseHasChanged();

    // The share point the form describes, or none after the message of the
    // first failed test (nothing written).
    std::optional<SharePointQVR> ShareFromForm() const;
    void ReloadShareList(const QString &selectName);

    bool assigningValues = false;
    QString m_sharePointPath;
    SharePointQVR m_shown;
    PermissionGrid *m_posix = nullptr;
    PermissionGrid *m_wcm = nullptr;
    PermissionGrid *m_wdm = nullptr;
};

#pragma once

#include "kit/canvas/CanvasQVR.h"
#include "kit/canvas/TexturedButtonQVR.h"
#include "kit/canvas/UtilityButtonBar.h"
#include "kit/layout/ControlTable.h"
#include "kit/popup/ComboBoxUndo.h"
#include "kit/popup/PopupMenuQVR.h"
#include "kit/sidebar/SidebarListbox.h"
#include "kit/text/TextAreaUndo.h"
#include "kit/text/TextFieldUndo.h"
#include "kit/window/ContainerQVR.h"
#include "panes/user_editor/UserSave.h"
#include "records/UserQVR.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QSize>
#include <QStackedWidget>
#include <QTabWidget>

#include <optional>

// The details pane of one local user: a page that says "No user selected."
// and a page of four tabs ("Basic", "Groups", "Authentication", "Advanced")
// with the user's names, paths, memberships, primary group, authentication
// data and Samba identifiers, a Save button and a button for the system's
// Accounts preferences. The users pane shows it beside its list: it fills
// the primary-group popup and the SMB RID combo box on every load, hands
// the selected user to ConfigureForUser and switches panMain to page 1 (0
// with no selection).
//
// Filling the form leaves Save disabled; every edit enables it. Save writes
// the whole user in one privileged dscl batch. A password
// is never shown: any stored value reads "********".
class ccUserDetails : public ContainerQVR
{
    Q_OBJECT
public:
    static constexpr QSize DesignSize{454, 450};

    explicit ccUserDetails(QWidget *parent = nullptr);

    // Shows the user and selects its primary group; a primary group ID that
    // no row has gets a row of its own, and the user's own SMB RID a row
    // when no row has that text. Save is disabled afterwards, and the
    // fields' undo starts from what is shown (so it does on the empty page).
    void ConfigureForUser(const UserQVR &user);
    // Enables Save.
    void RaiseHasChanged();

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
    FL_CONTROL(QLabel, lblError)
    FL_CONTROL(TexturedButtonQVR, btnSaveUser)
    FL_CONTROL(TexturedButtonQVR, btnUserOpenInAccounts)
    FL_CONTROL(QTabWidget, grpShareDetails)
    FL_CONTROL(CanvasQVR, cvsUserIcon)
    FL_CONTROL_SET(QLabel, lblSmallInfo)
    FL_CONTROL(TextFieldUndo, txtFirstRecordName)
    FL_CONTROL(TextAreaUndo, txtHomeDir)
    FL_CONTROL(TexturedButtonQVR, btnChooseHomeDir)
    FL_CONTROL_SET(QLabel, lblBigInfo)
    FL_CONTROL_SET(QFrame, sepMain)
    FL_CONTROL(UtilityButtonBar, btnAddGroup)
    FL_CONTROL(UtilityButtonBar, btnRemoveGroup)
    FL_CONTROL(UtilityButtonBar, cvsBarGroups)
    FL_CONTROL(SidebarListbox, lstGroupMembership)
    FL_CONTROL(QLabel, lblAppleMetaNodeLocation)
    FL_CONTROL(TextFieldUndo, txtUserShell)
    FL_CONTROL(TexturedButtonQVR, btnChooseDefaultPicPath)
    FL_CONTROL(TextAreaUndo, txtDefaultPicPath)
    FL_CONTROL(SidebarListbox, lstAuthenticationAuthority)
    FL_CONTROL(QLabel, lblPassword)
    FL_CONTROL(PopupMenuQVR, popPrimaryGroup)
    FL_CONTROL(TextFieldUndo, txtAuthenticationHint)
    FL_CONTROL(QCheckBox, chkGuestAccount)
    FL_CONTROL(TextFieldUndo, txtDefaultLanguage)
    FL_CONTROL(TextFieldUndo, txtSMBSID)
    FL_CONTROL(ComboBoxUndo, cmbSMBRID)
    FL_CONTROL(QLabel, lblModernUID)
    FL_CONTROL(QLabel, lblLegacyUID)
    FL_CONTROL(QLabel, lblShortUsernames)
    FL_CONTROL(UtilityButtonBar, btnAddAuth)
    FL_CONTROL(UtilityButtonBar, btnRemoveAuth)
    FL_CONTROL(UtilityButtonBar, cvsBarAuth)
#undef FL_CONTROL
#undef FL_CONTROL_SET

signals:
    // Raised after a save batch has run, well or not, with the saved user's
    // GUID: the users pane reloads and shows the user again.
    void userSaved(const QString &generatedUID);

private:
    void CreateControls();

    // Checks the form, drops the blank list rows that carry no printed value
    // and writes the user, each value left as filled as the record printed
    // it; after the run the pane reloads, then a failure is told.
    void btnSaveUser_Action();
    // A chosen row of the SMB RID menu puts its tag (a group's ID) into the
    // text in place of the row's name.
    void cmbSMBRID_Change(int index);
    void btnUserOpenInAccounts_Action();
    // The path areas hold one line: Return and Enter are refused, and line
    // ends that come in (a paste) are taken out before Save is enabled.
    bool PathArea_KeyDown(const QString &key);
    void txtHomeDir_TextChange();
    void txtDefaultPicPath_TextChange();
    void PathArea_TextChange(TextAreaUndo *area);
    // The open dialog, folders only or files only, into the path area.
    void btnChooseHomeDir_Action();
    void btnChooseDefaultPicPath_Action();
    void ChoosePath(TextAreaUndo *area, bool folders, const QString &title);

    // Every edit of a field: Save, unless the form is being filled.
    void Field_Change();
    void btnAddGroup_Action();
    void btnRemoveGroup_Action();
    bool lstGroupMembership_KeyDown(const QString &key);
    void lstGroupMembership_Change();
    void btnAddAuth_Action();
    void btnRemoveAuth_Action();
    bool lstAuthenticationAuthority_KeyDown(const QString &key);
    void lstAuthenticationAuthority_Change();
    // Removes the selected rows of the list, from the last; Save when any.
    void RemoveSelectedRows(SidebarListbox *list);
    // Clears every field's undo history, the SMB RID box's text committed as
    // it stands: Undo never brings back another user's text, and leaving the
    // box unchanged is no edit.
    void ResetFieldHistories();
    PictureQVR btnAdd_ProvideIcons();
    PictureQVR btnRemove_ProvideIcons();
    // The form as the controls hold it, every list row included (a row
    // left as filled with its value as printed).
    UserSave::Form FormOfControls();
    // The form a save writes: FormOfControls, with the printed values of
    // every field that still holds what it was filled with.
    UserSave::Form SavedForm();

    bool assigningValues = false;
    // The user shown last, as the users pane loaded it.
    std::optional<UserQVR> SourceUserRef;
    // The form as the controls held it once they showed that user: a field
    // that still holds the same text carries the values the record printed
    // for it.
    UserSave::Form ShownForm;
};

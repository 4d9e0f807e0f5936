#pragma once

#include "common/pictures/PictureQVR.h"
#include "kit/canvas/CanvasQVR.h"
#include "kit/canvas/TexturedButtonQVR.h"
#include "kit/canvas/UtilityButtonBar.h"
#include "kit/layout/ControlTable.h"
#include "kit/sidebar/SidebarListbox.h"
#include "kit/text/TextFieldUndo.h"
#include "kit/window/ContainerQVR.h"
#include "panes/group_editor/GroupSave.h"
#include "records/GroupQVR.h"

#include <QFrame>
#include <QLabel>
#include <QSize>
#include <QStackedWidget>
#include <QTabWidget>

#include <optional>

// The details pane of one local group: a page that says "No group
// selected." and a page of four tabs ("Basic", "Group Membership", "Nested
// Groups", "Members") with the group's full name, Samba SID, read-only
// record data and its three lists, a Save button and a button for the
// system's Accounts preferences. The groups pane shows it beside its list:
// it hands the selected group to ConfigureForGroup and switches panMain to
// page 1 (0 with no selection).
//
// The list rows keep, as their tags, the values that Save writes: short
// names in "Group Membership", GUIDs in the other two (an entry naming a
// record without a GUID stays as stored); a row filled from the group also
// carries its entry as dscl printed it, which Save writes in place of the
// tag. The add buttons open
// the member picker on the main window; Backspace and Delete or the remove
// buttons take the selected rows out. Every edit enables Save; filling the
// form leaves it disabled. Save writes the whole group in one privileged
// dscl batch and has the groups pane reload and reselect it.
class ccGroupDetails : public ContainerQVR
{
    Q_OBJECT
public:
    static constexpr QSize DesignSize{454, 454};

    explicit ccGroupDetails(QWidget *parent = nullptr);

    // Shows the group, resolving each list entry against the groups pane's
    // loaded records. Save is disabled afterwards, and the fields' undo
    // starts from what is shown (so it does on the empty page).
    void ConfigureForGroup(const GroupQVR &group);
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
    FL_CONTROL(QTabWidget, grpShareDetails)
    FL_CONTROL(CanvasQVR, cvsUserIcon)
    FL_CONTROL_SET(QLabel, lblSmallInfo)
    FL_CONTROL(TextFieldUndo, txtRealName)
    FL_CONTROL_SET(QLabel, lblBigInfo)
    FL_CONTROL_SET(QFrame, sepMain)
    FL_CONTROL(UtilityButtonBar, btnAddGroup)
    FL_CONTROL(UtilityButtonBar, btnRemoveGroup)
    FL_CONTROL(UtilityButtonBar, cvsBarGroupMembership)
    FL_CONTROL(SidebarListbox, lstGroupMembership)
    FL_CONTROL(QLabel, lblPassword)
    FL_CONTROL(QLabel, lblAppleMetaNodeLocation)
    FL_CONTROL(QLabel, lblModernUID)
    FL_CONTROL(QLabel, lblLegacyUID)
    FL_CONTROL(QLabel, lblRecordNames)
    FL_CONTROL(TextFieldUndo, txtSMBSID)
    FL_CONTROL(UtilityButtonBar, btnAddMember)
    FL_CONTROL(UtilityButtonBar, btnRemoveMember)
    FL_CONTROL(SidebarListbox, lstMembers)
    FL_CONTROL(UtilityButtonBar, cvsBarMembers)
    FL_CONTROL(UtilityButtonBar, btnAddNestedGroup)
    FL_CONTROL(UtilityButtonBar, btnRemoveNestedGroup)
    FL_CONTROL(UtilityButtonBar, cvsBarNestedGroups)
    FL_CONTROL(SidebarListbox, lstNestedGroups)
    FL_CONTROL(TexturedButtonQVR, btnUserOpenInAccounts)
#undef FL_CONTROL
#undef FL_CONTROL_SET

signals:
    // Raised after a save batch has run, well or not, with the saved
    // group's GUID as loaded; the groups pane reloads on it.
    void groupSaved(const QString &generatedUID);

private:
    void CreateControls();

    void btnSaveUser_Action();
    void Text_Change();
    void btnAddGroup_Action();
    void btnAddNestedGroup_Action();
    void btnAddMember_Action();
    void btnRemoveGroup_Action();
    void btnRemoveNestedGroup_Action();
    void btnRemoveMember_Action();
    bool lstGroupMembership_KeyDown(const QString &key);
    bool lstNestedGroups_KeyDown(const QString &key);
    bool lstMembers_KeyDown(const QString &key);
    void lstGroupMembership_Change();
    void lstNestedGroups_Change();
    void lstMembers_Change();
    PictureQVR btnAdd_ProvideIcons();
    PictureQVR btnRemove_ProvideIcons();
    void btnUserOpenInAccounts_Action();

    // Opens the member picker for the list of that mode (0, 1, 2).
    void OpenPicker(qint32 mode);
    // Removes the selected rows of the list, from the last; Save when any.
    void RemoveSelectedRows(SidebarListbox *list);
    bool RemoveOnDeleteKey(SidebarListbox *list, const QString &key);
    // The form as the controls hold it (a list row left as filled with its
    // entry as printed).
    GroupSave::Form FormOfControls();

    bool assigningValues = false;
    // The group shown last, as the groups pane loaded it.
    std::optional<GroupQVR> SourceGroupRef;
    // The form as the controls held it once they showed that group: a field
    // that still holds the same text carries the values the record printed
    // for it.
    GroupSave::Form ShownForm;
};

#pragma once

#include "kit/sidebar/SidebarListbox.h"
#include "kit/window/WindowQVR.h"

#include "records/GroupQVR.h"
#include "records/UserQVR.h"

#include <QList>
#include <QPointer>
#include <QPushButton>

class MemberPickerSource;

// The member picker: a sheet on the main window, "New Group" in every mode,
// that lists the groups (and, in modes 0 and 2, the users) loaded by the
// pane it serves, sorted by their names. Add appends each selected record
// that the editor's target list does not hold yet (mode 0 by first short
// name, modes 1 and 2 by GUID; a record without that key is never added),
// marks the editor as changed and closes; Cancel and Escape close with
// nothing changed. The main window closes an open picker when it closes.
//
// Modes: 0 group memberships, 1 nested groups, 2 members. With IsUsersPane
// the records come from the users pane and mode 0 fills the user editor's
// list; otherwise everything comes from and goes to the groups pane.
class wndAddUserOrGroup : public WindowQVR
{
    Q_OBJECT
public:
    static constexpr QSize DesignSize{344, 350};

    explicit wndAddUserOrGroup(QWidget *parent = nullptr);

    // The main window whose panes the picker reads and fills.
    QPointer<QWidget> wParent;
    qint32 TheMode = 0;
    bool IsUsersPane = false;

    // Fills the list from the served pane; once, before the sheet is shown.
    void ConfigureControls();

    QPushButton *btnCancel() const;
    QPushButton *btnAdd() const;
    SidebarListbox *lstUserGroups() const;

protected:
    // Escape presses Cancel, Return and Enter press Add while it is enabled.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void btnCancel_Action();
    void btnAdd_Action();
    void lstUserGroups_Change();

    // The pane the picker serves, nullptr when the main window or the pane
    // is gone.
    MemberPickerSource *Source() const;

    // The records offered, as loaded when the sheet was filled; a row's tag
    // is a group's index, or -1 - a user's index.
    QList<GroupQVR> m_groups;
    QList<UserQVR> m_users;
};

#pragma once

#include "records/GroupQVR.h"
#include "records/UserQVR.h"

#include <QList>

class SidebarListbox;

// What the member picker needs of the list pane it serves (the groups pane,
// and the users pane for its editor's group memberships): the records of
// the pane's last load, the editor's list that a mode fills, and the
// editor's change mark.
class MemberPickerSource
{
public:
    virtual ~MemberPickerSource() = default;

    virtual const QList<GroupQVR> &PickerGroups() const = 0;
    virtual const QList<UserQVR> &PickerUsers() const = 0;
    // The editor's list for mode 0 (group memberships), 1 (nested groups)
    // or 2 (members); nullptr for a mode the editor lacks.
    virtual SidebarListbox *PickerTargetList(qint32 mode) const = 0;
    // Marks the editor as changed (enables its Save button).
    virtual void PickerRaiseHasChanged() = 0;
};

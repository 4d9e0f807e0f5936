#pragma once

#include "common/pictures/PictureQVR.h"
#include "panes/group_editor/MemberPickerSource.h"
#include "panes/lists/ListPaneFrame.h"
#include "records/GroupQVR.h"
#include "records/UserQVR.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class ccGroupDetails;

// The groups pane, on the main window's third page: the list frame with
// every group of the local directory listed by its nice name, a reload
// button under the list, and the group editor beside it showing the
// selected group.
//
// Every load reads groups and users afresh and gives each group a row key
// new in the run: the key is the row's tag and the way back to the record,
// so a click never shows another group when GUIDs are empty or repeated. A
// load selects the group of the GUID asked for; without one, the group
// selected before, by its GUID, or by its first short name when its GUID is
// empty. While a load runs, user input waits; a load asked for meanwhile
// runs once it has ended, with the latest GUID asked for.
class ccGroups : public ListPaneFrame, public MemberPickerSource
{
    Q_OBJECT
public:
    explicit ccGroups(QWidget *parent = nullptr);

    // The records of the last load, in directory order.
    QList<GroupQVR> xGroups;
    QList<UserQVR> xUsers;

    ccGroupDetails *myGroupDetails() const;
    SidebarListbox *lstGroups() const;

    // Reloads groups and users and selects the group of that GUID; "" the
    // group selected before.
    void LoadGroupList(const QString &selectUUID);
    // The index in xGroups of the group with that row key, -1 for none.
    qint32 ReturnGroupArrayPosFromUUID(qint32 key);

    const QList<GroupQVR> &PickerGroups() const override { return xGroups; }
    const QList<UserQVR> &PickerUsers() const override { return xUsers; }
    SidebarListbox *PickerTargetList(qint32 mode) const override;
    void PickerRaiseHasChanged() override;

signals:
    // Raised as a load begins, with the loader's argument.
    void loadStarted(const QString &selectUUID);

private:
    void RunLoad(const QString &selectUUID) override;
    void ShowSelection();

    void lstGroups_Change();
    void btnRefresh_Action();
    PictureQVR btnRefresh_ProvideIcons();

    // The row key of each group of xGroups, in step with it.
    QList<qint32> m_rowKeys;
    qint32 m_lastRowKey = 0;
};

#pragma once

#include "common/pictures/PictureQVR.h"
#include "panes/group_editor/MemberPickerSource.h"
#include "panes/lists/ListPaneFrame.h"
#include "records/GroupQVR.h"
#include "records/UserQVR.h"

#include <QList>
#include <QString>

#include <optional>

class ccUserDetails;

// The users pane, on the main window's second page: the list frame with
// every user of the local directory listed by its nice name, a reload
// button under the list, and the user editor beside it showing the
// selected user. Every load fills the editor's primary-group popup and
// SMB RID combo box with the groups, sorted by name, before any user is
// selected.
//
// Every load reads users and groups afresh and gives each user a row key
// new in the run: the key is the row's tag and the way back to the record,
// so a click never shows another user when GUIDs are empty or repeated. A
// load selects the user of the GUID asked for; without one, the user
// selected before, by its GUID, or by its first short name when its GUID is
// empty. While a load runs, user input waits; a load asked for meanwhile
// runs once it has ended, with the latest GUID asked for.
class ccUsers : public ListPaneFrame, public MemberPickerSource
{
    Q_OBJECT
public:
    explicit ccUsers(QWidget *parent = nullptr);

    // The records of the last load, in directory order.
    QList<UserQVR> xUsers;
    QList<GroupQVR> xGroups;

    ccUserDetails *myUserDetails() const;
    SidebarListbox *lstUsers() const;

    // Reloads users and groups and selects the user of that GUID; "" the
    // user selected before.
    void LoadUserList(const QString &selectUUID);
    // The index in xUsers of the user with that row key, -1 for none.
    qint32 ReturnUserArrayPosFromUUID(qint32 key);

    const QList<GroupQVR> &PickerGroups() const override { return xGroups; }
    const QList<UserQVR> &PickerUsers() const override { return xUsers; }
    SidebarListbox *PickerTargetList(qint32 mode) const override;
    void PickerRaiseHasChanged() override;

signals:
    // Raised as a load begins, with the loader's argument.
    void loadStarted(const QString &selectUUID);

private:
    void RunLoad(const QString &selectUUID) override;
    // Shows the selected user in the editor, or its empty page.
    void ShowSelection();
    // Fills the editor's primary-group popup and SMB RID combo box.
    void FillGroupControls();

    void lstUsers_Change();
    void btnRefresh_Action();
    PictureQVR btnRefresh_ProvideIcons();

    // The row key of each user of xUsers, in step with it.
    QList<qint32> m_rowKeys;
    qint32 m_lastRowKey = 0;
};

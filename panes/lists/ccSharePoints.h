#pragma once

#include "common/pictures/PictureQVR.h"
#include "panes/lists/ListPaneFrame.h"
#include "records/DirectoryReadAhead.h"
#include "records/GroupQVR.h"
#include "records/SharePointQVR.h"
#include "records/UserQVR.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ccShareDetails;

// The share points pane, on the main window's first page: the list frame
// with the share points of the local directory listed by record name, an
// add, a remove and a reload button under the list, and the share point
// editor beside it showing the selected one.
//
// Every load reads users, groups and share points afresh and gives each
// share point a row key (UniqueID) new in the run: the key is the row's
// tag and the way back to the record. A load without a name selects again
// the share point selected before it, by record name; a load that ends
// without a selection shows the editor's empty page and disables Remove.
// While a load or the editor's fill runs, user input waits; a load asked
// for meanwhile runs once it has ended, with the latest name asked for.
class ccSharePoints : public ListPaneFrame
{
    Q_OBJECT
public:
    explicit ccSharePoints(QWidget *parent = nullptr);

    // The records of the last load, in directory order.
    QList<SharePointQVR> xNewShares;
    QList<UserQVR> xUsers;
    QList<GroupQVR> xGroups;

    ccShareDetails *myShareDetails() const;
    SidebarListbox *lstShares() const;
    UtilityButtonBar *btnAddShare() const;
    UtilityButtonBar *btnRemoveShare() const;

    // Reloads users, groups and share points, fills the editor's owner and
    // group popups and the list, and selects the first share point whose
    // record name is selectName (ignoring case); "" selects the one selected
    // before, by its record name.
    virtual void LoadShareList(const QString &selectName);
    // The index in xNewShares of the share point with that row key, -1 for none.
    virtual qint32 ReturnShareArrayPosFromUUID(qint32 key);
    // Starts reading the three nodes a load reads, each aside: a load while
    // the result lives takes those reads.
    static std::unique_ptr<DirectoryReadAhead> ReadAheadShareList();

signals:
    // Raised as a load begins, with the name it selects.
    void loadStarted(const QString &selectName);

private:
    void RunLoad(const QString &selectName) override;
    // Shows the selected share point in the editor, or its empty page.
    void ShowSelection();
    qint32 GenerateNewShareUUID();

    void lstShares_Change();
    // Backspace or Delete with a selected row deletes it (true); any other
    // key, or none selected, is left to the list (false).
    bool lstShares_KeyDown(const QString &key);
    void btnAddShare_Action();
    void btnRemoveShare_Action();
    // Shares a folder the user chooses and selects it after the reload.
    void AskCreateShare();
    // Deletes the selected share point, asking first unless the
    // ShowConfirmDelete preference is off or Ctrl is held.
    void AskDeleteShare();
    // The confirmation sheet over the pane's window; true for "Delete".
    bool ConfirmDelete(const QString &recordName);
    void btnRefresh_Action();
    PictureQVR btnAddShare_ProvideIcons();
    PictureQVR btnRemoveShare_ProvideIcons();
    PictureQVR btnRefresh_ProvideIcons();

    qint32 iTotalShareUUID = 0;
};

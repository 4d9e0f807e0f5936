#pragma once

#include "app/windows/PagedWindow.h"
#include "panes/afp/ccAFPSettings.h"
#include "panes/lists/ccGroups.h"
#include "panes/lists/ccSharePoints.h"
#include "panes/lists/ccUsers.h"
#include "panes/smb/ccSMBSettings.h"
#include "shell/MainWindowAccess.h"

struct CrossToolbarItemQVR;

// The program's document window: a toolbar with one item per pane and a
// page panel whose pages 0 to 4 hold the share points, users, groups, AFP
// and SMB panes (page 5 is blank). Each pane gives the window its own
// content size and limits: the three list panes are resizable at the size
// stored for each, the two settings panes are fixed at their own size.
// Every switch to a pane makes it load its data again. A pane is made on
// its first use (its page shown or its accessor called). The window
// remembers the pane shown and its toolbar's modes in "WindowMain".
class wndMain : public PagedWindow, public MainWindowAccess
{
    Q_OBJECT
public:
    explicit wndMain(QWidget *parent = nullptr);

    // True from the window's creation by the application until the
    // positioning it asked for has completed.
    bool PositionWindow_Waiting4Resize = false;

    ccSharePoints *ccSharePoints1() const override;
    ccUsers *ccUserSettings1() const override;
    ccGroups *ccGroupSettings1() const override;
    ccAFPSettings *ccSharingSettings1() const override;
    ccSMBSettings *ccSMBSettings1() const override;
    CrossToolbarQVR *xToolbar() const { return m_toolbar; }
    // The pictures of the toolbar's items, to read ahead of the window.
    static QStringList ToolbarPictureNames();

    // Shows pane 0 to 4 with its title, limits, size and toolbar item;
    // unless keepSize, leaving a list pane stores its size first. Refused
    // while an animated switch runs.
    virtual void ChangeTitle(qint32 pane, bool animate, bool keepSize);
    // Builds the toolbar from the saved display and size modes; once, before
    // the window is positioned.
    virtual void ToolbarInitialize();
    virtual void ToolbarHandleClickQVR(const QString &identifier);

    // The menu commands of this window, found by the menu bar by name; each
    // answers True (handled). File > New Share only shows the share points
    // pane.
    Q_INVOKABLE bool FileNewShare_Action();
    Q_INVOKABLE bool ViewSharePoints_Action();
    Q_INVOKABLE bool ViewUsers_Action();
    Q_INVOKABLE bool ViewGroups_Action();
    Q_INVOKABLE bool ViewAppleFileSharingSetup_Action();
    Q_INVOKABLE bool ViewWindowsFileSharingSetup_Action();

protected:
    void EnableMenuItems() override;
    void PositioningCompleteEvent() override;
    bool CancelClose(bool appQuitting) override;
    void Close() override;

private:
    void panMain_Change();
    void xToolbar_Action(const CrossToolbarItemQVR &item);
    // An animated switch to the pane, as the toolbar and View menu ask.
    bool ShowPaneCommand(qint32 pane);
    // Stores the content size as the size of list pane 0, 1 or 2.
    void SaveTabRect(qint32 pane);
    ContainerQVR *PaneControl(qint32 pane) const;

    CrossToolbarQVR *m_toolbar;
    // The share list's first load, read while the window gets its place.
    std::unique_ptr<DirectoryReadAhead> m_firstLoadReads;
};

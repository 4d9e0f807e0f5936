/*
 * Runs the main window: five panes on the pages of a PagedWindow, switched through ChangeTitle by
 * toolbar items or View menu commands. PaneControl makes each pane lazily from the PaneControls
 * table. ChangeTitle reads a list pane's stored size and minimum from preferences, or takes a
 * settings pane's own size as fixed, then asks ShowPage to switch. The panel's Change signal makes
 * the newly shown pane reload its data. At start, PositioningCompleteEvent loads the share list,
 * drops the read-ahead begun in the constructor and restores the last pane; Close stores the shown
 * pane's size and index.
 */
#include "app/windows/wndMain.h"

#include "app/windows/CoreApplicationWindows.h"
#include "app/windows/ToolbarItemTable.h"
#include "common/core/UniversalExtension.h"
#include "common/prefs/CorePreferences.h"
#include "common/prefs/PreferenceKeys.h"
#include "common/prefs/WindowPrefs.h"
#include "kit/layout/ControlTable.h"
#include "kit/window/WindowOrder.h"
#include "panes/group_editor/wndAddUserOrGroup.h"
#include "shell/CoreApplicationMsgBox.h"
#include "shell/menuMain.h"

#include <QAction>
#include <QApplication>

#include <algorithm>
#include <iterator>

namespace {

// The size the pane rectangles are laid out for, and the constructor's first minimum content size.
constexpr QSize DesignSize(700, 485);
// Five panes plus the blank page that PagedWindow needs last.
constexpr qint32 PanelCount = 6;
// The largest content side used as the maximum for every resizable pane.
constexpr qint32 MaximumSide = 32000;

// The panes by page: window title, toolbar item, View menu item, accessor
// and, for a list pane, the stem of its size keys (TabUsersWidth,
// TabUsersMinWidth, ...). A pane without one is fixed at its own size.
struct Pane
{
    const char *title;
    const char *toolbarItem;
    const char *menuItem;
    const char *control;
    const char *sizeKey;
};

// Indexed by page: entry n here is page n in the panel, in the accessors and in panMain_Change.
constexpr Pane Panes[] = {
    {"Share Points", "btnSharePoints", "ViewSharePoints", "ccSharePoints1", "TabSharePoints"},
    {"Users", "btnUsers", "ViewUsers", "ccUserSettings1", "TabUsers"},
    {"Groups", "btnGroups", "ViewGroups", "ccGroupSettings1", "TabGroups"},
    {"Macintosh Sharing Setup", "btnAFSSetup", "ViewAppleFileSharingSetup", "ccSharingSettings1", nullptr},
    {"Windows Sharing Setup", "btnSMBSetup", "ViewWindowsFileSharingSetup", "ccSMBSettings1", nullptr},
};
constexpr qint32 PaneCount = qint32(std::size(Panes));

// The panes' rows, each on its page; a pane is made when it is first needed.
struct PaneRow
{
    ControlRow control;
    qint32 page;
};

// Not in page order, so PaneControl looks a row up by its page. The settings panes are 450 high at
// y 0, so ChangeTitle fixes their content at 700 x 450.
constexpr PaneRow PaneControls[] = {
    {{"ccSharingSettings1", ControlTable::make<ccAFPSettings>, {0, 0, 700, 450}}, 3},
    {{"ccUserSettings1", ControlTable::make<ccUsers>, {0, 0, 700, 485}, AnchorLayout::LockAll}, 1},
    {{"ccGroupSettings1", ControlTable::make<ccGroups>, {0, 0, 700, 485}, AnchorLayout::LockAll}, 2},
    {{"ccSMBSettings1", ControlTable::make<ccSMBSettings>, {0, 0, 700, 450}}, 4},
    {{"ccSharePoints1", ControlTable::make<ccSharePoints>, {0, 0, 700, 485}, AnchorLayout::LockAll}, 0},
};

// The empty row is a flexible space with no picture, so PictureNames leaves it out.
constexpr ToolbarItemRow ToolbarItems[] = {
    {"btnSharePoints", "Share Points", "picToolbarSharePoints", CrossToolbarItemQVR::ToggleButton},
    {"btnUsers", "Users", "picToolbarUserIcon", CrossToolbarItemQVR::ToggleButton},
    {"btnGroups", "Groups", "picToolbarGroups", CrossToolbarItemQVR::ToggleButton},
    {"btnAFSSetup", "Mac Sharing", "picToolbarAFS", CrossToolbarItemQVR::ToggleButton},
    {"btnSMBSetup", "PC Sharing", "picToolbarSMB", CrossToolbarItemQVR::ToggleButton},
    {"", "", nullptr, CrossToolbarItemQVR::FlexibleSpace},
    {"btnPreferences", "Preferences", "picToolbarGeneral", CrossToolbarItemQVR::PushButton},
};

const QString WindowMainKey = PreferenceKeys::WindowMain;
const QString FileNewShare = QStringLiteral("FileNewShare");
const QString PreferencesItem = QStringLiteral("btnPreferences");
// Shown, with the identifier appended, when a click matches no pane and is not Preferences.
const QString UnhandledItem =
    QStringLiteral("Event was not handled for this toolbar item. Please contact Vorlek Software.");

// Reads the preference named by stem plus part as a 32-bit integer; for example, TabUsers and
// MinWidth read TabUsersMinWidth.
qint32 storedNumber(const char *stem, const char *part)
{
    return UniversalExtension::ToInt32(
        CorePreferences::GetPrefsNumberValue(QString::fromUtf8(stem) + QString::fromUtf8(part)));
}

} // namespace

// The read-ahead starts here so the share list's first read overlaps the window's placement;
// m_firstLoadReads keeps it until PositioningCompleteEvent.
wndMain::wndMain(QWidget *parent) : PagedWindow(PanelCount, DesignSize, parent), m_toolbar(new CrossToolbarQVR(this))
{
    setWindowTitle(QString::fromUtf8(Panes[0].title));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    // Until a pane is shown, the content may grow to the maximum side and not shrink below the
    // design size.
    SetContentLimits({DesignSize, QSize(MaximumSide, MaximumSide), true});
    menuMain::Instance().BuildBar(this);
    connect(panMain(), &PagePanel::Change, this, &wndMain::panMain_Change);
    connect(m_toolbar, &CrossToolbarQVR::Action, this, &wndMain::xToolbar_Action);
    m_firstLoadReads = ccSharePoints::ReadAheadShareList();
}

QStringList wndMain::ToolbarPictureNames()
{
    return ToolbarItemTable::PictureNames(ToolbarItems);
}

ccSharePoints *wndMain::ccSharePoints1() const
{
    return qobject_cast<ccSharePoints *>(PaneControl(0));
}

ccUsers *wndMain::ccUserSettings1() const
{
    return qobject_cast<ccUsers *>(PaneControl(1));
}

ccGroups *wndMain::ccGroupSettings1() const
{
    return qobject_cast<ccGroups *>(PaneControl(2));
}

ccAFPSettings *wndMain::ccSharingSettings1() const
{
    return qobject_cast<ccAFPSettings *>(PaneControl(3));
}

ccSMBSettings *wndMain::ccSMBSettings1() const
{
    return qobject_cast<ccSMBSettings *>(PaneControl(4));
}

// The pane of that page, made on its first use: building all five at the
// window's creation, though one is shown, was most of the start-up's work.
ContainerQVR *wndMain::PaneControl(qint32 pane) const
{
    // A pane already built is found by name and returned as is.
    if (auto *control = ControlTable::control<ContainerQVR>(this, Panes[pane].control))
        return control;
    // Finds the table row whose page equals pane.
    const PaneRow &row = *std::ranges::find(PaneControls, pane, &PaneRow::page);
    QWidget *page = panMain()->widget(pane);
    // Builds just that one row onto its page, laid out for the design size.
    ControlTable::build(page, DesignSize, std::span(&row.control, 1));
    auto *control = ControlTable::control<ContainerQVR>(this, Panes[pane].control);
    // A page already on screen does not show what is added to it later.
    if (page->isVisible())
        control->show();
    return control;
}

// ---- panes

void wndMain::ChangeTitle(qint32 pane, bool animate, bool keepSize)
{
    // Ignores out-of-range panes, including the blank page 5, and any request during an animated
    // switch, so a second switch cannot start midway.
    if (pane < 0 || pane >= PaneCount || IsSwitching())
        return;
    const qint32 current = panMain()->Value();
    // Storing before the switch keeps the size the user left the old pane at. With keepSize
    // nothing is stored, and choosing the pane already shown stores nothing either.
    if (!keepSize && pane != current)
        SaveTabRect(current);
    const Pane &spec = Panes[pane];
    const ContainerQVR *control = PaneControl(pane);
    setWindowTitle(QString::fromUtf8(spec.title));
    QSize target;
    ContentLimits limits;
    if (spec.sizeKey) {
        target = QSize(storedNumber(spec.sizeKey, "Width"), storedNumber(spec.sizeKey, "Height"));
        limits = {QSize(storedNumber(spec.sizeKey, "MinWidth"), storedNumber(spec.sizeKey, "MinHeight")),
                  QSize(MaximumSide, MaximumSide), true};
    } else {
        // A settings pane's content reaches its bottom edge: with y 0 and height 450 the target is
        // 700 x 450, fixed and not resizable.
        target = QSize(control->width(), control->y() + control->height());
        limits = {target, target, false};
    }
    m_toolbar->SetButtonPushed(QString::fromUtf8(spec.toolbarItem), true);
    // A stored size outside the limits is brought into them; the minimum wins.
    target = target.boundedTo(limits.maximum).expandedTo(limits.minimum);
    ShowPage(pane, target, limits, animate);
}

void wndMain::SaveTabRect(qint32 pane)
{
    // Only the three list panes have size keys; for any other pane nothing is stored.
    if (pane < 0 || pane >= PaneCount || !Panes[pane].sizeKey)
        return;
    const QSize size = ContentSize();
    const QString stem = QString::fromUtf8(Panes[pane].sizeKey);
    // Stored as doubles, which storedNumber reads back through ToInt32.
    CorePreferences::SetPrefsValue(stem + QStringLiteral("Width"), double(size.width()), false);
    CorePreferences::SetPrefsValue(stem + QStringLiteral("Height"), double(size.height()), false);
}

void wndMain::panMain_Change()
{
    // Runs on every page change, so each switch reloads the pane's data; calling the accessor here
    // also makes the pane if it does not exist yet.
    switch (panMain()->Value()) {
    case 0:
        ccSharePoints1()->LoadShareList(QString());
        break;
    case 1:
        ccUserSettings1()->LoadUserList(QString());
        break;
    case 2:
        ccGroupSettings1()->LoadGroupList(QString());
        break;
    case 3:
        ccSharingSettings1()->LoadAFPConfig(false);
        break;
    case 4:
        ccSMBSettings1()->LoadSambaConfig(false);
        break;
    default: // the blank page
        break;
    }
}

void wndMain::PositioningCompleteEvent()
{
    // Acts only for the positioning the application asked for at creation; later calls return at
    // once.
    if (!PositionWindow_Waiting4Resize)
        return;
    const WindowPrefs state = CoreApplication::GetPrefsWindowValue(WindowMainKey);
    PositionWindow_Waiting4Resize = false;
    // The first share list load happens here; resetting m_firstLoadReads afterwards releases the
    // read-ahead begun in the constructor.
    ccSharePoints1()->LoadShareList(QString());
    m_firstLoadReads.reset();
    // The restore keeps every stored pane size: the size the window has
    // before it is not a size the user chose.
    ChangeTitle(std::clamp(state.LastPanel, 0, panMain()->PanelCount() - 2), false, true);
    Show(true);
}

// ---- toolbar

void wndMain::ToolbarInitialize()
{
    const WindowPrefs state = CoreApplication::GetPrefsWindowValue(WindowMainKey);
    // Built inside KeepContentSize so that adding the toolbar changes the window's size, not the
    // content's.
    KeepContentSize([&] {
        m_toolbar->CreateToolbar(QStringLiteral("wndMain.R1"), false, false, state.ToolbarViewMode,
                                 state.ToolbarViewSize, true, ToolbarItemTable::Items(ToolbarItems));
    });
}

void wndMain::xToolbar_Action(const CrossToolbarItemQVR &item)
{
    ToolbarHandleClickQVR(item.Identifier);
}

void wndMain::ToolbarHandleClickQVR(const QString &identifier)
{
    for (qint32 pane = 0; pane < PaneCount; ++pane) {
        // Compares without regard to case, first against the panes' items and then against
        // Preferences.
        if (identifier.compare(QLatin1String(Panes[pane].toolbarItem), Qt::CaseInsensitive) == 0) {
            ChangeTitle(pane, true, false);
            return;
        }
    }
    if (identifier.compare(PreferencesItem, Qt::CaseInsensitive) == 0) {
        CoreApplication::ShowPreferencesWindow(false);
        return;
    }
    CoreApplication::MsgBoxQVR(UnhandledItem + QStringLiteral("\n\n") + identifier, false, true, false, nullptr);
}

// ---- menus

bool wndMain::ShowPaneCommand(qint32 pane)
{
    ChangeTitle(pane, true, false);
    return true;
}

bool wndMain::FileNewShare_Action()
{
    return ShowPaneCommand(0);
}

bool wndMain::ViewSharePoints_Action()
{
    return ShowPaneCommand(0);
}

bool wndMain::ViewUsers_Action()
{
    return ShowPaneCommand(1);
}

bool wndMain::ViewGroups_Action()
{
    return ShowPaneCommand(2);
}

bool wndMain::ViewAppleFileSharingSetup_Action()
{
    return ShowPaneCommand(3);
}

bool wndMain::ViewWindowsFileSharingSetup_Action()
{
    return ShowPaneCommand(4);
}

void wndMain::EnableMenuItems()
{
    // FileNewShare is enabled whenever this window updates its menus.
    if (QAction *action = findChild<QAction *>(FileNewShare))
        action->setEnabled(true);
    // The toolbar items' captions and states: the base class's pass.
    for (qint32 pane = 0; pane < PaneCount; ++pane) {
        if (QAction *action = findChild<QAction *>(QString::fromUtf8(Panes[pane].menuItem))) {
            action->setEnabled(true);
            action->setCheckable(true);
            // Checks only the View item of the shown page; on the blank page none is checked.
            action->setChecked(panMain()->Value() == pane);
        }
    }
}

// ---- closing

bool wndMain::CancelClose(bool appQuitting)
{
    Q_UNUSED(appQuitting)
    const QList<QWidget *> windows = WindowOrder::Windows();
    // Walks the window list from back to front, closing each visible add-user-or-group picker and
    // processing events after each close. Returns false in every case, so the main window's close
    // goes ahead.
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        if (auto *picker = qobject_cast<wndAddUserOrGroup *>(*it); picker && picker->isVisible()) {
            picker->close();
            QApplication::processEvents();
        }
    }
    return false;
}

void wndMain::Close()
{
    // The shown pane's size is stored before its index, so the next start restores both.
    SaveTabRect(panMain()->Value());
    CoreApplication::SetPrefsValue(this, WindowMainKey, panMain()->Value());
}

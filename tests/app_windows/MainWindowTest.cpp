/*
 * Drives the main window through MainWindowFixture, covering start-up restore of the saved pane
 * and toolbar, each pane's content size and limits, switches with and without animation, toolbar
 * and menu commands, closing, and how late-made panes fill their pages. The Panes table maps each
 * page index to its title, toolbar item, View menu action and the record its load leaves, and
 * several tests loop over it. The fixture's signal hooks supply the load records, the window's
 * visibility at each load, and the pages the panel passes through. Page 5 is the blank page an
 * animated switch passes through while the window resizes.
 */
#include "app/windows/CoreApplicationWindows.h"
#include "app/windows/wndPreferences.h"
#include "common/prefs/WindowPrefs.h"
#include "kit/canvas/TexturedButtonQVR.h"
#include "kit/sidebar/SidebarListbox.h"
#include "kit/text/TextFieldUndo.h"
#include "panes/group_editor/wndAddUserOrGroup.h"
#include "shell/WindowArray.h"
#include "tests/app_windows/MainWindowFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace {

// One row per pane: the page index, window title, toolbar item name, View menu action name, and
// the record its load appends to loads.
struct PaneCase
{
    qint32 pane;
    const char *title;
    const char *toolbarItem;
    const char *menuItem;
    const char *load;
};

constexpr PaneCase Panes[] = {
    {0, "Share Points", "btnSharePoints", "ViewSharePoints", "share:"},
    {1, "Users", "btnUsers", "ViewUsers", "users:"},
    {2, "Groups", "btnGroups", "ViewGroups", "groups:"},
    {3, "Macintosh Sharing Setup", "btnAFSSetup", "ViewAppleFileSharingSetup", "afp:0"},
    {4, "Windows Sharing Setup", "btnSMBSetup", "ViewWindowsFileSharingSetup", "smb:0"},
};

// Stored sizes exist only for the three list panes, because the two settings panes have a fixed
// size.
const char *const SizeKeys[] = {"TabSharePointsWidth", "TabSharePointsHeight", "TabUsersWidth",
                                "TabUsersHeight",      "TabGroupsWidth",       "TabGroupsHeight"};

// Reads all six size preferences as strings so that a whole snapshot can be compared in one
// expectation.
QStringList storedSizes()
{
    QStringList sizes;
    for (const char *key : SizeKeys)
        sizes.append(QString::number(CorePreferences::GetPrefsNumberValue(QString::fromUtf8(key))));
    return sizes;
}

} // namespace

// ---- restore at start-up

TEST_F(MainWindowFixture, RestoreClampsTheSavedPaneAndLoadsTheShareListFirst)
{
    // The saved LastPanel value, the page expected after clamping it to 0..4, and the loads
    // expected: share points first, then the shown pane's own load.
    struct Case
    {
        qint32 saved;
        qint32 shown;
        QStringList loads;
    };
    // 7 clamps to 4 and -1 clamps to 0, where the share load alone covers the page; 2 is in range
    // and stays as it is.
    const Case cases[] = {
        {7, 4, {"share:", "smb:0"}},
        {-1, 0, {"share:"}},
        {2, 2, {"share:", "groups:"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.saved);
        StoreMainState({{QStringLiteral("LastPanel"), c.saved}});
        // The fixture's record lists keep entries from earlier windows, so each case clears them
        // first.
        loads.clear();
        visibleAtLoad.clear();
        OpenMain();
        EXPECT_EQ(window->panMain()->Value(), c.shown);
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8(Panes[c.shown].title));
        EXPECT_TRUE(window->xToolbar()->GetToolbarItemMac(QString::fromUtf8(Panes[c.shown].toolbarItem))->isChecked());
        EXPECT_EQ(loads, c.loads);
        // Every load must happen while the window is still hidden.
        EXPECT_EQ(visibleAtLoad, QList<bool>(c.loads.size(), false)) << "the window shows only after the loads";
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(window->PositionWindow_Waiting4Resize);

        // PositionWindow_Waiting4Resize has already been cleared, so a second PositioningComplete
        // must not load anything again.
        window->PositioningComplete();
        EXPECT_EQ(loads, c.loads) << "a second PositioningComplete does nothing";
        window->close();
    }
}

TEST_F(MainWindowFixture, RestoreKeepsTheStoredSizeOfThePaneItLeaves)
{
    SetNumber("TabSharePointsWidth", 900);
    SetNumber("TabSharePointsHeight", 700);
    SetNumber("TabGroupsWidth", 750);
    SetNumber("TabGroupsHeight", 600);
    StoreMainState({{QStringLiteral("LastPanel"), 2}});
    OpenMain();
    // Restoring onto page 2 gives the groups size, and the share-points size stored earlier is not
    // overwritten by the page the window leaves.
    EXPECT_EQ(window->ContentSize(), QSize(750, 600));
    EXPECT_EQ(Number("TabSharePointsWidth"), 900);
    EXPECT_EQ(Number("TabSharePointsHeight"), 700);
}

TEST_F(MainWindowFixture, RestoreAppliesTheToolbarModesAndAlwaysShowsTheToolbar)
{
    // ToolbarVisible is stored as false, yet the toolbar must come up visible. ViewMode 3 must
    // give text-only buttons.
    StoreMainState({{QStringLiteral("ToolbarViewMode"), 3},
                    {QStringLiteral("ToolbarViewSize"), 2},
                    {QStringLiteral("ToolbarVisible"), false}});
    OpenMain();
    EXPECT_EQ(window->xToolbar()->ViewMode(), 3);
    EXPECT_EQ(window->xToolbar()->ViewSize(), 2);
    EXPECT_EQ(window->xToolbar()->Toolbar()->toolButtonStyle(), Qt::ToolButtonTextOnly);
    EXPECT_TRUE(window->xToolbar()->Visible());
    EXPECT_EQ(window->xToolbar()->Toolbar()->objectName(), QStringLiteral("wndMain.R1"));
}

// ---- sizes and limits

TEST_F(MainWindowFixture, AStoredSizeBelowTheMinimumOpensAtTheMinimum)
{
    // 300 is below the users pane's minimum height, so the content opens at the 700 x 485 minimum.
    SetNumber("TabUsersHeight", 300);
    OpenMain();
    window->ChangeTitle(1, false, false);
    EXPECT_EQ(window->ContentSize(), QSize(700, 485));
    EXPECT_EQ(window->panMain()->minimumSize(), QSize(700, 485));
}

TEST_F(MainWindowFixture, SettingsPanesAreFixedAndTheListPanesGetTheirSizeBack)
{
    OpenMain();
    EXPECT_EQ(window->ContentSize(), QSize(700, 520));
    // The share page's 800 x 600 is stored when page 3 is entered and given back on the return to
    // page 0.
    window->ResizeContent(QSize(800, 600));

    window->ChangeTitle(3, false, false);
    EXPECT_EQ(Number("TabSharePointsWidth"), 800);
    EXPECT_EQ(Number("TabSharePointsHeight"), 600);
    // Settings panes open at 700 x 450, cannot be resized and have no maximize box, and the box
    // changes while the window stays shown.
    EXPECT_EQ(window->ContentSize(), QSize(700, 450));
    EXPECT_FALSE(window->ResizeableQVR());
    EXPECT_FALSE(window->HasMaximizeBoxQVR());
    EXPECT_TRUE(window->isVisible()) << "the zoom button changes with the window shown";
    EXPECT_EQ(window->minimumSize(), window->maximumSize());

    // Moving from page 3 to page 4 must leave all six stored sizes as they were.
    const QStringList before = storedSizes();
    window->ChangeTitle(4, false, false);
    EXPECT_EQ(storedSizes(), before) << "leaving a settings pane stores nothing";
    EXPECT_EQ(window->ContentSize(), QSize(700, 450));

    window->ChangeTitle(0, false, false);
    EXPECT_EQ(window->ContentSize(), QSize(800, 600));
    EXPECT_TRUE(window->ResizeableQVR());
    EXPECT_TRUE(window->HasMaximizeBoxQVR());
    EXPECT_TRUE(window->HasMinimizeBoxQVR());
    EXPECT_TRUE(window->HasCloseBoxQVR());
    EXPECT_TRUE(window->isVisible());
    // Back on a list pane, the minimum returns to that pane's 700 x 520 and the maximum to 32000 x
    // 32000.
    EXPECT_EQ(window->panMain()->minimumSize(), QSize(700, 520));
    EXPECT_EQ(window->panMain()->maximumSize(), QSize(32000, 32000));
}

TEST_F(MainWindowFixture, ShowingThePaneShownAgainNeitherReloadsNorResizes)
{
    OpenMain();
    window->ChangeTitle(1, true, false);
    window->ResizeContent(QSize(820, 640));
    loads.clear();
    // Asking for the page already shown, by call or by toolbar, must neither load it again nor
    // undo the 820 x 640 resize.
    window->ChangeTitle(1, true, false);
    window->xToolbar()->GetToolbarItemMac(QStringLiteral("btnUsers"))->trigger();
    EXPECT_TRUE(loads.isEmpty());
    EXPECT_EQ(window->ContentSize(), QSize(820, 640));
}

TEST_F(MainWindowFixture, AnAnimatedSwitchPassesTheBlankPageOnlyWhenTheSizeChanges)
{
    OpenMain();
    pages.clear();
    window->ChangeTitle(1, true, false); // 700 x 520 to 700 x 485
    // The height changes from 520 to 485, so the animated switch passes page 5 before page 1.
    // Groups has the same size, so page 2 is reached directly.
    EXPECT_EQ(pages, QList<qint32>({5, 1}));
    EXPECT_EQ(window->ContentSize(), QSize(700, 485));
    pages.clear();
    window->ChangeTitle(2, true, false); // the same size
    EXPECT_EQ(pages, QList<qint32>({2}));
    EXPECT_EQ(loads, QStringList({"share:", "users:", "groups:"}));
}

TEST_F(MainWindowFixture, NoSecondSwitchStartsDuringAnAnimatedOne)
{
    OpenMain();
    pages.clear();
    // A switch to page 3 requested from inside the switch to page 4 is dropped, so only pages 5
    // and 4 are recorded and the title is page 4's.
    duringTheSwitch([this] { window->ChangeTitle(3, true, false); });
    window->ChangeTitle(4, true, false);
    EXPECT_EQ(pages, QList<qint32>({5, 4}));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Windows Sharing Setup"));
    EXPECT_FALSE(window->IsSwitching());
}

TEST_F(MainWindowFixture, AWindowClosedDuringAnAnimatedSwitchGoesOnceTheSwitchHasEnded)
{
    OpenMain();
    // Closing inside the switch marks the window closed but defers its deletion, so page 3 is
    // still reached, and only flushing deferred deletes destroys the window.
    duringTheSwitch([this] { window->close(); });
    window->ChangeTitle(3, true, false);
    ASSERT_FALSE(window.isNull()) << "still there while the switch ends";
    EXPECT_TRUE(window->ClosedForSureQVR);
    EXPECT_EQ(window->panMain()->Value(), 3);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(MainWindowFixture, TheContentKeepsItsSizeWhenTheToolbarIsHiddenOrShown)
{
    OpenMain();
    // Hiding and then showing the toolbar leaves the content at 700 x 520, and while the toolbar
    // is hidden the menu item reads Show Toolbar.
    Choose("ViewHideShowToolbar");
    EXPECT_FALSE(window->xToolbar()->Visible());
    EXPECT_EQ(window->ContentSize(), QSize(700, 520));
    EnablingPass();
    EXPECT_EQ(Item("ViewHideShowToolbar")->text(), QStringLiteral("Show Toolbar"));
    Choose("ViewHideShowToolbar");
    EXPECT_EQ(window->ContentSize(), QSize(700, 520));
}

// ---- toolbar and menu commands

TEST_F(MainWindowFixture, ToolbarItemsAndViewItemsSwitchToTheirPane)
{
    OpenMain();
    for (const PaneCase &c : Panes) {
        SCOPED_TRACE(c.pane);
        for (bool fromMenu : {false, true}) {
            // Each case starts from another page so the switch really happens; page 0 is reached
            // from page 1.
            window->ChangeTitle(c.pane == 0 ? 1 : 0, false, false);
            loads.clear();
            // Both routes, the toolbar item and the View menu item after its enabling pass, must
            // switch the page, set the title and load exactly once.
            if (fromMenu)
                Choose(c.menuItem);
            else
                window->xToolbar()->GetToolbarItemMac(QString::fromUtf8(c.toolbarItem))->trigger();
            EXPECT_EQ(window->panMain()->Value(), c.pane);
            EXPECT_EQ(window->windowTitle(), QString::fromUtf8(c.title));
            EXPECT_EQ(loads, QStringList({c.load}));
        }
    }
}

TEST_F(MainWindowFixture, TheViewMenuChecksThePaneShownAndNoneOnTheBlankPage)
{
    OpenMain();
    for (const PaneCase &c : Panes) {
        window->ChangeTitle(c.pane, false, false);
        EnablingPass();
        for (const PaneCase &item : Panes) {
            EXPECT_TRUE(Item(item.menuItem)->isEnabled());
            EXPECT_EQ(Item(item.menuItem)->isChecked(), item.pane == c.pane) << c.pane << " " << item.menuItem;
        }
    }
    // Value(5) turns straight to the blank page. Then no View item is checked, New Share stays
    // enabled and Customize Toolbar is disabled.
    window->panMain()->Value(5);
    EnablingPass();
    for (const PaneCase &item : Panes)
        EXPECT_FALSE(Item(item.menuItem)->isChecked()) << item.menuItem;
    EXPECT_TRUE(Item("FileNewShare")->isEnabled());
    EXPECT_FALSE(Item("ViewCustomizeToolbar")->isEnabled()) << "the toolbar is not customisable";
}

TEST_F(MainWindowFixture, NewShareOnlyShowsTheSharePointsPane)
{
    OpenMain();
    window->ChangeTitle(2, false, false);
    loads.clear();
    // From the groups page, New Share only switches to share points, loading that pane once and
    // showing no message.
    Choose("FileNewShare");
    EXPECT_EQ(window->panMain()->Value(), 0);
    EXPECT_EQ(loads, QStringList({"share:"}));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(MainWindowFixture, AnUnknownToolbarItemShowsItsIdentifierAsTheDescription)
{
    OpenMain();
    // An unknown identifier produces one message with the identifier after a blank line, and the
    // page stays at 0.
    window->ToolbarHandleClickQVR(QStringLiteral("btnNoSuchItem"));
    EXPECT_EQ(messages, QStringList({"Event was not handled for this toolbar item. Please contact Vorlek Software.\n\n"
                                     "btnNoSuchItem"}));
    EXPECT_EQ(window->panMain()->Value(), 0);
}

TEST_F(MainWindowFixture, ThePreferencesItemOpensThePreferencesWindow)
{
    OpenMain();
    window->xToolbar()->GetToolbarItemMac(QStringLiteral("btnPreferences"))->trigger();
    EXPECT_NE(PreferencesWindowAccess::FirstOpen(), nullptr);
    EXPECT_EQ(window->panMain()->Value(), 0);
}

// ---- closing

TEST_F(MainWindowFixture, ClosingClosesAMemberPickerAndStoresTheListPaneSizeAndPane)
{
    OpenMain();
    window->ChangeTitle(1, false, false);
    window->ResizeContent(QSize(760, 640));
    // A member picker still open when the main window closes must end up closed or deleted, and
    // the QPointer covers the deleted case.
    QPointer<wndAddUserOrGroup> picker = new wndAddUserOrGroup;
    picker->show();

    EXPECT_TRUE(window->close());
    EXPECT_TRUE(!picker || picker->ClosedForSureQVR);
    // Closing stores the users pane's 760 x 640 and LastPanel 1.
    EXPECT_EQ(Number("TabUsersWidth"), 760);
    EXPECT_EQ(Number("TabUsersHeight"), 640);
    EXPECT_EQ(CoreApplication::GetPrefsWindowValue(PreferenceKeys::WindowMain).LastPanel, 1);
}

TEST_F(MainWindowFixture, PanesReachTheMainWindowThroughTheShellInterface)
{
    OpenMain();
    // MainWindowAccess::Of reaches the main window from one of its panes, and returns null for
    // null and for a widget outside any main window.
    MainWindowAccess *access = MainWindowAccess::Of(window->ccUserSettings1());
    ASSERT_EQ(access, static_cast<MainWindowAccess *>(window.data()));
    EXPECT_EQ(access->ccGroupSettings1(), window->ccGroupSettings1());
    EXPECT_EQ(MainWindowAccess::Of(nullptr), nullptr);
    wndAddUserOrGroup other;
    EXPECT_EQ(MainWindowAccess::Of(&other), nullptr);
}

TEST_F(MainWindowFixture, TheWindowMenuListsTheMainWindowButNotPreferencesOrAbout)
{
    OpenMain();
    CoreApplication::ShowPreferencesWindow(false);
    CoreApplication::ShowAboutWindow(false);
    EnablingPass();
    // Collects the windows behind the visible WindowArray entries after the enabling pass; only
    // the main window may be among them.
    QList<WindowQVR *> listed;
    for (const WindowArray *entry : window->findChildren<WindowArray *>()) {
        if (entry->isVisible())
            listed.append(entry->window());
    }
    EXPECT_EQ(listed, QList<WindowQVR *>({window.data()}));
}

// Panes are made on their first use: one asked for while its page is
// hidden, one first shown by a switch with the window on screen; either way
// it fills its page at the window's size, not at the size it was designed at.
TEST_F(MainWindowFixture, APaneMadeAfterTheWindowShowsFillsItsPage)
{
    // Users is stored at 820 x 560 before opening, so a pane made later must take that size rather
    // than its design size.
    CorePreferences::SetPrefsValue(QStringLiteral("TabUsersWidth"), 820.0, false);
    CorePreferences::SetPrefsValue(QStringLiteral("TabUsersHeight"), 560.0, false);
    OpenMain();
    ASSERT_TRUE(window->isVisible());
    // The groups pane is asked for here while its page is hidden, and the users pane is first made
    // by the switch that follows.
    QWidget *groups = window->ccGroupSettings1();
    window->ChangeTitle(1, false, false);
    EXPECT_EQ(window->ccUserSettings1()->size(), QSize(820, 560));
    window->ChangeTitle(2, false, false);
    for (const auto &[pane, control] : {std::pair<qint32, QWidget *>{1, window->ccUserSettings1()}, {2, groups}}) {
        SCOPED_TRACE(pane);
        // Each pane, shown again by ChangeTitle with its third argument true, must be visible and
        // exactly fill its page's rect.
        window->ChangeTitle(pane, false, true);
        EXPECT_TRUE(control->isVisible());
        EXPECT_EQ(control->geometry(), window->panMain()->widget(pane)->rect());
    }
}

TEST_F(MainWindowFixture, TheAFPPaneFillsPageThreeWithItsControls)
{
    OpenMain();
    window->ChangeTitle(3, false, false);
    ccAFPSettings *pane = window->ccSharingSettings1();
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->isVisible());
    // Page 3 is 700 x 450, so the pane's geometry must equal that rect exactly.
    EXPECT_EQ(pane->geometry(), QRect(0, 0, 700, 450));
    EXPECT_TRUE(pane->lstNavigation()->isVisible());
    EXPECT_TRUE(pane->chkSharingRegisterAppleTalk()->isVisible());
    EXPECT_NE(pane->lblBigInfo(33), nullptr);
    EXPECT_FALSE(pane->btnApply()->isEnabled());
}

TEST_F(MainWindowFixture, TheSMBPaneFillsPageFourWithItsControls)
{
    OpenMain();
    window->ChangeTitle(4, false, false);
    ccSMBSettings *pane = window->ccSMBSettings1();
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->isVisible());
    EXPECT_EQ(pane->geometry(), QRect(0, 0, 700, 450));
    // Counts descendants that have an object name, leaving out those starting with qt_, so the
    // pane must hold exactly 71 named controls.
    qsizetype controls = 0;
    for (const QWidget *each : pane->findChildren<QWidget *>()) {
        if (!each->objectName().isEmpty() && !each->objectName().startsWith(QLatin1String("qt_")))
            ++controls;
    }
    EXPECT_EQ(controls, 71);
    EXPECT_TRUE(pane->lstNavigation()->isVisible());
    EXPECT_TRUE(pane->txtWorkgroup()->isVisible());
    EXPECT_EQ(pane->txtWorkgroup()->mapTo(pane, QPoint(0, 0)), QPoint(369, 32));
    EXPECT_FALSE(pane->btnApply()->isEnabled());
    // Showing page 4 started the SMB load with defaults false, which is recorded as smb:0.
    EXPECT_TRUE(loads.contains(QStringLiteral("smb:0")));
}

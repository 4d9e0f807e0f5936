/*
 * Starts the application on a real X server and checks where windows sit and which one is active,
 * by asking Qt which top-level widget lies at a global point and which window is active. Each test
 * returns before any assertion when XServerRun::OnXServer() reports no X server, so its checks
 * only run there. The first test stacks preferences over the main window and then chooses the
 * main-window command from the preferences menu bar. The second fakes an old system version so
 * start-up shows the upgrade warning, and measures how centred it is. The third opens the member
 * picker from the group editor and measures it against the toolbar.
 */
#include "app/windows/CoreApplicationWindows.h"
#include "app/windows/wndPreferences.h"
#include "app/wndSuggestUpgrade.h"
#include "kit/sidebar/SidebarListbox.h"
#include "panes/group_editor/ccGroupDetails.h"
#include "panes/group_editor/wndAddUserOrGroup.h"
#include "panes/lists/ccGroups.h"
#include "shell/menuMain.h"
#include "tests/app/AppFixture.h"
#include "tests/support/WhenShown.h"
#include "tests/support/XServerRun.h"

#include <QAction>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QToolBar>

#include <cstdlib>

// Where windows stand and which one is active, on a real X server (no
// window manager: the program's own placing and raising are all there is).
namespace {

// Adds two static probes to AppFixture and holds no state: WindowAt reads the stacking at a global
// point, and IsActive compares a widget with Qt's active window.
class WindowsOnXServerTest : public AppFixture
{
protected:
    // The program's window at the point, as the X server stacks them.
    static QWidget *WindowAt(QPoint global) { return QApplication::topLevelAt(global); }

    static bool IsActive(QWidget *window) { return QApplication::activeWindow() == window; }
};

} // namespace

TEST_F(WindowsOnXServerTest, MainWindowCommandBringsTheMainWindowInFrontOfPreferencesAndActivatesIt)
{
    // With no X server the test ends here, before any assertion, so it passes without checking
    // anything.
    if (!XServerRun::OnXServer())
        return;
    RunStartup();
    wndMain *main = MainWindow();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    CoreApplication::ShowPreferencesWindow(false);
    wndPreferences *preferences = nullptr;
    // The ternary keeps the first wndPreferences found, so any later match in the top-level list
    // is ignored.
    for (QWidget *window : QApplication::topLevelWidgets())
        preferences = preferences ? preferences : qobject_cast<wndPreferences *>(window);
    ASSERT_NE(preferences, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preferences));
    // The frames must overlap, or the probe point would lie over one window only and could not
    // show which one is in front.
    const QRect overlap = main->frameGeometry() & preferences->frameGeometry();
    ASSERT_FALSE(overlap.isEmpty());
    // Activation is polled with qWaitFor for up to 30000 ms rather than read at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return IsActive(preferences); }, 30000));
    ASSERT_EQ(WindowAt(overlap.center()), preferences);

    // Window > Main Window, chosen in the front window's menu bar.
    QAction *item = menuMain::FindItem(preferences->menuBar(), QStringLiteral("WindowMainWindow"));
    ASSERT_NE(item, nullptr);
    // Runs the enabling pass, as before a menu opens, so the item is enabled before it is
    // triggered.
    menuMain::Instance().EnableMenuItems(preferences->menuBar());
    item->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return IsActive(main); }, 30000));
    EXPECT_EQ(WindowAt(overlap.center()), main);
    // Preferences stays shown, because the command only brings the main window forward.
    EXPECT_TRUE(preferences->isVisible());
}

TEST_F(WindowsOnXServerTest, TheUnsupportedSystemWarningOpensCentredOnTheScreen)
{
    if (!XServerRun::OnXServer())
        return;
    // An old system version together with the debug menu preference leads start-up to show
    // wndSuggestUpgrade, and the callback registered next runs when that window appears.
    SetSystemVersion(QStringLiteral("10.5.8"));
    SetPreference("ShowDebugMenu", true);
    QRect frame;
    QRect screen;
    WhenShown<wndSuggestUpgrade>([&](wndSuggestUpgrade *warning) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(warning));
        frame = warning->frameGeometry();
        screen = warning->screen()->geometry();
        // The button is clicked from inside the callback because the warning appears while
        // RunStartup is still running.
        warning->btnSubmitReport()->click();
    });
    RunStartup();
    ASSERT_FALSE(frame.isEmpty());
    // Up to 4 pixels of Manhattan distance is allowed between the centres. On a 1920 x 1080 screen
    // QRect gives the centre (959, 539), so a frame centred at (961, 540) is 2 + 1 = 3 away and
    // passes.
    EXPECT_LE((frame.center() - screen.center()).manhattanLength(), 4)
        << frame.center().x() << "," << frame.center().y() << " on a screen of " << screen.width() << " x "
        << screen.height();
}

TEST_F(WindowsOnXServerTest, TheMemberPickerSheetComesOutBelowTheMainWindowsToolbar)
{
    if (!XServerRun::OnXServer())
        return;
    RunStartup();
    wndMain *main = MainWindow();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    // Page 2 is the groups page, and selecting its first group gives the editor a group to add
    // members to.
    main->ChangeTitle(2, false, false);
    main->ccGroupSettings1()->lstGroups()->SetListIndex(0);
    ccGroupDetails *editor = main->ccGroupSettings1()->myGroupDetails();
    editor->grpShareDetails()->setCurrentIndex(3);
    QTest::mouseClick(editor->btnAddMember(), Qt::LeftButton);
    wndAddUserOrGroup *picker = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets())
        picker = picker ? picker : qobject_cast<wndAddUserOrGroup *>(window);
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker));

    auto *toolbar = main->findChild<QToolBar *>();
    ASSERT_NE(toolbar, nullptr);
    ASSERT_TRUE(toolbar->isVisible());
    // Both bottom edges are mapped to global coordinates so they compare directly with the
    // picker's frame, which is already global.
    const qint32 toolbarBottom = toolbar->mapToGlobal(QPoint(0, toolbar->height())).y();
    const qint32 menuBarBottom = main->menuBar()->mapToGlobal(QPoint(0, main->menuBar()->height())).y();
    const QRect sheet = picker->frameGeometry();
    EXPECT_GE(sheet.top(), toolbarBottom) << "the toolbar stays in sight";
    EXPECT_GE(sheet.top(), menuBarBottom) << "the menu bar stays in sight";
    // The sheet's top may sit at most 2 pixels below the toolbar's bottom, and its centre at most
    // 2 pixels off the main window's centre horizontally.
    EXPECT_LE(sheet.top(), toolbarBottom + 2) << "right below the toolbar";
    EXPECT_LE(std::abs(sheet.center().x() - main->frameGeometry().center().x()), 2);
}

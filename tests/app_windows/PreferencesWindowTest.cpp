/*
 * Tests the preferences window through the application's own request to show it, covering its
 * panes, toolbar, stored settings and menu bar. Each test finds the window by scanning top-level
 * widgets for one not marked closed, so every request must leave exactly one such window open. The
 * shown fixture closes every top-level window after each test. The saved LastPanel entry in the
 * window preferences dictionary chooses the pane a new window opens on. Each pane is pinned by its
 * content size, for example 481 by 78 for General and 481 by 215 for Software Update.
 */
#include "app/windows/CoreApplicationWindows.h"
#include "app/windows/wndPreferences.h"
#include "common/prefs/PreferenceKeys.h"
#include "common/prefs/WindowPrefs.h"
#include "shell/menuMain.h"
#include "tests/app_windows/MainWindowFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

namespace {

// ClosedForSureQVR drops windows that were closed but still appear among the top-level widgets.
QList<wndPreferences *> openPreferences()
{
    QList<wndPreferences *> open;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *preferences = qobject_cast<wndPreferences *>(window);
        if (preferences && !preferences->ClosedForSureQVR)
            open.append(preferences);
    }
    return open;
}

// Returns the window only when exactly one open preferences window exists. With none or with a
// duplicate it returns nullptr, which fails the caller's ASSERT_NE.
wndPreferences *showPreferences()
{
    CoreApplication::ShowPreferencesWindow(false);
    const QList<wndPreferences *> open = openPreferences();
    return open.size() == 1 ? open.first() : nullptr;
}

// Identifiers in the toolbar's item order; the tests compare whole lists, so the order matters.
QStringList toolbarItems(const wndPreferences *window)
{
    QStringList identifiers;
    for (const CrossToolbarItemQVR &item : window->xToolbar()->Items())
        identifiers.append(item.Identifier);
    return identifiers;
}

// True only when the key holds an explicitly stored value. This tells a write apart from a default
// that is merely read.
bool stored(const char *key)
{
    return CorePreferences::AppGetKeyQVR(CorePreferences::ApplicationId, QString::fromUtf8(key)).isValid();
}

// Object name of the first checked toolbar action, or an empty string when none is checked, as in
// the case without debugging below.
QString checkedItem(const wndPreferences *window)
{
    for (QAction *action : window->xToolbar()->Toolbar()->actions()) {
        if (action->isChecked())
            return action->objectName();
    }
    return QString();
}

} // namespace

using PreferencesWindowFixture = WindowsFixture;

// With nothing saved, a first opening lands on General at 481 by 78. The window has a fixed size,
// no minimize or maximize box, no Window menu entry, and both checkboxes on.
TEST_F(PreferencesWindowFixture, FirstOpeningShowsTheGeneralPane)
{
    wndPreferences *window = showPreferences();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("General"));
    EXPECT_EQ(checkedItem(window), QStringLiteral("btnGeneral"));
    EXPECT_EQ(window->ContentSize(), QSize(481, 78));
    EXPECT_EQ(toolbarItems(window), QStringList({"btnGeneral", "btnSoftwareUpdate"}));
    EXPECT_EQ(window->xToolbar()->Toolbar()->objectName(), QStringLiteral("wndPreferences.R1"));
    EXPECT_FALSE(window->ResizeableQVR());
    EXPECT_FALSE(window->HasMaximizeBoxQVR());
    EXPECT_FALSE(window->HasMinimizeBoxQVR());
    EXPECT_FALSE(window->IncludeInWindowMenu);
    EXPECT_TRUE(window->chkShowInvisible()->isChecked());
    EXPECT_TRUE(window->chkShowConfirm()->isChecked());
}

// A saved LastPanel of 2 opens the Debug pane even when its toolbar item is absent. In that case
// no action is checked, so checkedItem yields an empty string.
TEST_F(PreferencesWindowFixture, TheDebugItemOnlyInDebuggingModeAndASavedDebugPaneOpensAnyway)
{
    struct Case
    {
        bool debugging;
        QStringList items;
        QString checked;
    };
    const Case cases[] = {
        {false, {"btnGeneral", "btnSoftwareUpdate"}, ""},
        {true, {"btnGeneral", "btnSoftwareUpdate", "btnDebug"}, "btnDebug"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.debugging);
        SetDebugging(c.debugging);
        // LastPanel is rewritten before each opening, because closing the previous case's window
        // stores its pane.
        CorePreferences::SetPrefsDictionaryValue(PreferenceKeys::WindowPreferences,
                                                 QVariantMap{{QStringLiteral("LastPanel"), 2}});
        wndPreferences *window = showPreferences();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(toolbarItems(window), c.items);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Debug"));
        EXPECT_EQ(window->ContentSize(), QSize(481, 441));
        EXPECT_EQ(checkedItem(window), c.checked);
        // Closing makes the next request build a new window with this case's toolbar instead of
        // returning this one.
        window->close();
    }
}

TEST_F(PreferencesWindowFixture, ASecondRequestShowsTheSameWindowWithoutReloading)
{
    wndPreferences *window = showPreferences();
    ASSERT_NE(window, nullptr);
    qint32 loads = 0;
    QObject::connect(window->ccSoftwareUpdate1(), &ccSoftwareUpdate::settingsLoaded, [&] { ++loads; });
    QObject::connect(window->ccDebugSettings1(), &ccDebugSettings::settingsLoaded, [&] { ++loads; });
    // Both changes would be undone by a rebuilt window, which would show General and a checked box
    // again.
    window->ChangeTitle(1, false);
    window->chkShowConfirm()->setChecked(false);

    EXPECT_EQ(showPreferences(), window);
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Software Update"));
    EXPECT_FALSE(window->chkShowConfirm()->isChecked());
    // The reused window is also the first open one that PreferencesWindowAccess knows.
    EXPECT_EQ(PreferencesWindowAccess::FirstOpen(), static_cast<PreferencesWindowAccess *>(window));
}

// ShowInvisibleFiles is pre-stored as false. Opening must reflect it while writing neither
// ShowConfirmDelete nor WindowPreferences; each click then writes its key immediately.
TEST_F(PreferencesWindowFixture, BuildingWritesNothingAndAClickWritesAtOnce)
{
    CorePreferences::SetPrefsValue(PreferenceKeys::ShowInvisibleFiles, false, false);
    wndPreferences *window = showPreferences();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->chkShowInvisible()->isChecked());
    EXPECT_FALSE(stored("ShowConfirmDelete"));
    EXPECT_FALSE(stored("WindowPreferences"));

    // The box starts checked by default, so one click stores false.
    QTest::mouseClick(window->chkShowConfirm(), Qt::LeftButton);
    EXPECT_TRUE(stored("ShowConfirmDelete"));
    EXPECT_FALSE(CorePreferences::GetPrefsBoolValue(PreferenceKeys::ShowConfirmDelete));
    // The box started unchecked from the stored false, so one click stores true.
    QTest::mouseClick(window->chkShowInvisible(), Qt::LeftButton);
    EXPECT_TRUE(CorePreferences::GetPrefsBoolValue(PreferenceKeys::ShowInvisibleFiles));
}

TEST_F(PreferencesWindowFixture, ToolbarSwitchesAnimateThroughTheBlankPage)
{
    wndPreferences *window = showPreferences();
    ASSERT_NE(window, nullptr);
    QList<qint32> pages;
    QObject::connect(window->panMain(), &PagePanel::Change, [&] { pages.append(window->panMain()->Value()); });
    window->xToolbar()->GetToolbarItemMac(QStringLiteral("btnSoftwareUpdate"))->trigger();
    // The switch passes through the blank page 3 before settling on page 1, which is Software
    // Update, and resizes the content to 481 by 215.
    EXPECT_EQ(pages, QList<qint32>({3, 1}));
    EXPECT_EQ(window->ContentSize(), QSize(481, 215));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Software Update"));
    pages.clear();
    window->xToolbar()->GetToolbarItemMac(QStringLiteral("btnSoftwareUpdate"))->trigger();
    // Triggering the item that is already current emits no Change, just as PagePanel ignores a
    // repeat of the current page.
    EXPECT_TRUE(pages.isEmpty());
}

// Hiding the toolbar does not change the content size. Closing stores the pane, and reopening
// returns to Software Update with the toolbar visible again.
TEST_F(PreferencesWindowFixture, ReopensOnThePaneItClosedOnWithItsToolbarShown)
{
    wndPreferences *window = showPreferences();
    ASSERT_NE(window, nullptr);
    window->ChangeTitle(1, true);
    window->ViewHideShowToolbar_Action();
    EXPECT_FALSE(window->xToolbar()->Visible());
    EXPECT_EQ(window->ContentSize(), QSize(481, 215));
    window->close();
    EXPECT_TRUE(window->ClosedForSureQVR);

    window = showPreferences();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Software Update"));
    EXPECT_EQ(window->ContentSize(), QSize(481, 215));
    EXPECT_TRUE(window->xToolbar()->Visible());
}

// The progress bar starts hidden with a maximum of 100, and its top at 176 coincides with
// lblLastChecked's.
TEST_F(PreferencesWindowFixture, TheSoftwareUpdatePaneHoldsTheControlsTheUpdateCheckDrives)
{
    wndPreferences *window = showPreferences();
    ASSERT_NE(window, nullptr);
    const ccSoftwareUpdate *pane = window->ccSoftwareUpdate1();
    EXPECT_EQ(pane->btnUpdateCheck()->geometry(), QRect(185, 104, 110, 20));
    EXPECT_EQ(pane->btnUpdateCheck()->text(), QStringLiteral("Check Now"));
    EXPECT_EQ(pane->lblLastThisCheck()->geometry(), QRect(102, 154, 359, 17));
    EXPECT_EQ(pane->progUpdates()->geometry(), QRect(103, 176, 358, 20));
    EXPECT_TRUE(pane->progUpdates()->isHidden());
    EXPECT_EQ(pane->progUpdates()->maximum(), 100);
    EXPECT_EQ(pane->lblLastChecked()->geometry(), QRect(102, 176, 359, 14));
    EXPECT_EQ(pane->lblLastThisCheck()->textFormat(), Qt::PlainText);
}

TEST_F(PreferencesWindowFixture, ItsMenuBarEnablesCloseAndTheToolbarItemOnly)
{
    wndPreferences *window = showPreferences();
    ASSERT_NE(window, nullptr);
    auto *bar = qobject_cast<QMenuBar *>(window->menuWidget());
    ASSERT_NE(bar, nullptr);
    const auto item = [bar](const char *name) { return menuMain::FindItem(bar, QString::fromUtf8(name)); };
    // This runs again after the toggle so that the item's text and enabled state reflect the
    // hidden toolbar.
    menuMain::Instance().EnableMenuItems(bar);
    EXPECT_TRUE(item("FileClose")->isEnabled());
    EXPECT_FALSE(item("WindowMinimize")->isEnabled());
    EXPECT_FALSE(item("WindowZoom")->isEnabled());
    EXPECT_FALSE(item("ViewCustomizeToolbar")->isEnabled());
    EXPECT_FALSE(item("ViewUsers")->isEnabled()) << "the main window's items";
    EXPECT_TRUE(item("ViewHideShowToolbar")->isEnabled());
    EXPECT_EQ(item("ViewHideShowToolbar")->text(), QStringLiteral("Hide Toolbar"));

    item("ViewHideShowToolbar")->trigger();
    menuMain::Instance().EnableMenuItems(bar);
    EXPECT_FALSE(window->xToolbar()->Visible());
    EXPECT_EQ(item("ViewHideShowToolbar")->text(), QStringLiteral("Show Toolbar"));
    // Hiding the toolbar leaves General's content size at 481 by 78.
    EXPECT_EQ(window->ContentSize(), QSize(481, 78));

    item("FileClose")->trigger();
    EXPECT_TRUE(window->ClosedForSureQVR);
}

/*
 * Tests saving and restoring a window's frame, toolbar state and last panel under a preference
 * key. SetPrefsValue takes a window that implements WindowToolbarAccess. It stores the geometry as
 * strings and, when the window has a toolbar, the toolbar's size, mode and visibility.
 * GetPrefsWindowValue reads these back into a WindowPrefs, falling back field by field to defaults
 * for missing or unusable values. The fake toolbar reports values unlike the defaults so that
 * stored values can be told apart.
 */
#include "common/prefs/WindowPrefs.h"

#include "common/prefs/CorePreferences.h"
#include "common/prefs/PreferenceKeys.h"
#include "common/prefs/WindowToolbarAccess.h"
#include "tests/support/TempSystem.h"

#include <QMainWindow>

#include <gtest/gtest.h>

using namespace CoreApplication;

namespace {

class FakeToolbar : public CrossToolbarState
{
public:
    // The values 2, 3 and false differ from the defaults 1, 1 and true, so reading them back
    // proves they were stored.
    qint32 ViewSize() const override { return 2; }
    qint32 ViewMode() const override { return 3; }
    bool Visible() const override { return false; }
};

class ToolbarWindow : public QMainWindow, public WindowToolbarAccess
{
public:
    // Returning null models a window that has no toolbar.
    const CrossToolbarState *GetToolbarQVR() const override { return hasToolbar ? &toolbar : nullptr; }
    bool hasToolbar = true;
    FakeToolbar toolbar;
};

class WindowPrefsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Unloading first makes Load start from this test's temporary folder.
        CorePreferences::Unload();
        CorePreferences::Load();
    }
    void TearDown() override { CorePreferences::Unload(); }

    static void expectDefaults(const WindowPrefs &prefs)
    {
        // The defaults are empty frame strings, a visible toolbar, view mode and size 1, and panel
        // 0.
        EXPECT_EQ(prefs.Top, QString());
        EXPECT_EQ(prefs.Left, QString());
        EXPECT_EQ(prefs.Width, QString());
        EXPECT_EQ(prefs.Height, QString());
        EXPECT_TRUE(prefs.ToolbarVisible);
        EXPECT_EQ(prefs.ToolbarViewMode, 1);
        EXPECT_EQ(prefs.LastPanel, 0);
        EXPECT_EQ(prefs.ToolbarViewSize, 1);
    }

    TempSystem system;
};

TEST_F(WindowPrefsTest, AFirstRunGivesTheDefaults)
{
    expectDefaults(GetPrefsWindowValue(PreferenceKeys::WindowMain));
    // Even with the store unloaded, the getter returns the same defaults.
    CorePreferences::Unload();
    expectDefaults(GetPrefsWindowValue(PreferenceKeys::WindowMain));
}

TEST_F(WindowPrefsTest, FrameToolbarAndLastPanelRoundTrip)
{
    ToolbarWindow window;
    // The negative left edge must come back as the string "-1300".
    window.setGeometry(-1300, 22, 640, 480);
    SetPrefsValue(&window, PreferenceKeys::WindowMain, 2);

    const WindowPrefs prefs = GetPrefsWindowValue(PreferenceKeys::WindowMain);
    EXPECT_EQ(prefs.Top, QStringLiteral("22"));
    EXPECT_EQ(prefs.Left, QStringLiteral("-1300"));
    EXPECT_EQ(prefs.Width, QStringLiteral("640"));
    EXPECT_EQ(prefs.Height, QStringLiteral("480"));
    EXPECT_EQ(prefs.ToolbarViewSize, 2);
    EXPECT_EQ(prefs.ToolbarViewMode, 3);
    EXPECT_FALSE(prefs.ToolbarVisible);
    EXPECT_EQ(prefs.LastPanel, 2);
    // The other window's state is its own.
    expectDefaults(GetPrefsWindowValue(PreferenceKeys::WindowPreferences));
}

TEST_F(WindowPrefsTest, OnlyWhatTheWindowHasIsStored)
{
    ToolbarWindow window;
    window.hasToolbar = false;
    window.setGeometry(10, 20, 300, 200);
    SetPrefsValue(&window, PreferenceKeys::WindowPreferences, 0);
    // Without a toolbar only the four frame keys are written, and they come back in sorted order.
    EXPECT_EQ(CorePreferences::GetPrefsDictionaryValue(PreferenceKeys::WindowPreferences)->keys(),
              (QStringList{QStringLiteral("Height"), QStringLiteral("Left"), QStringLiteral("Top"),
                           QStringLiteral("Width")}));

    window.hasToolbar = true;
    // A minimised window's frame is left out: Top and Width read empty although the earlier save
    // stored them, while the toolbar mode and the panel are written.
    window.showMinimized();
    ASSERT_TRUE(window.isMinimized());
    SetPrefsValue(&window, PreferenceKeys::WindowPreferences, 1);
    const WindowPrefs prefs = GetPrefsWindowValue(PreferenceKeys::WindowPreferences);
    EXPECT_EQ(prefs.Top, QString());
    EXPECT_EQ(prefs.Width, QString());
    EXPECT_EQ(prefs.ToolbarViewMode, 3);
    EXPECT_EQ(prefs.LastPanel, 1);

    // A null window writes nothing, so the last panel stays 1 rather than becoming 4.
    SetPrefsValue(nullptr, PreferenceKeys::WindowPreferences, 4);
    EXPECT_EQ(GetPrefsWindowValue(PreferenceKeys::WindowPreferences).LastPanel, 1);
}

TEST_F(WindowPrefsTest, GarbageFallsBackToTheDefaults)
{
    // Every field holds a value of the wrong kind, and each must fall back to its default.
    const QVariantMap garbage{{QStringLiteral("Top"), QVariantMap{{QStringLiteral("x"), 1}}},
                              {QStringLiteral("Left"), QVariantList{1, 2}},
                              {QStringLiteral("Width"), true},
                              {QStringLiteral("Height"), QByteArray("\x01")},
                              {QStringLiteral("ToolbarViewSize"), QStringLiteral("abc")},
                              {QStringLiteral("ToolbarViewMode"), QVariantList()},
                              {QStringLiteral("ToolbarVisible"), QVariantMap()},
                              {QStringLiteral("LastPanel"), QByteArray("3")}};
    CorePreferences::SetPrefsDictionaryValue(PreferenceKeys::WindowMain, garbage);
    expectDefaults(GetPrefsWindowValue(PreferenceKeys::WindowMain));

    CorePreferences::SetPrefsValue(PreferenceKeys::WindowMain, QStringLiteral("not a dictionary"));
    expectDefaults(GetPrefsWindowValue(PreferenceKeys::WindowMain));

    // Convertible values are accepted: the integer 22 becomes the string "22", the text "2"
    // becomes the number 2, and the real 3.0 becomes panel 3.
    const QVariantMap numbers{{QStringLiteral("Top"), qint32(22)},
                              {QStringLiteral("ToolbarViewSize"), QStringLiteral("2")},
                              {QStringLiteral("LastPanel"), 3.0}};
    CorePreferences::SetPrefsDictionaryValue(PreferenceKeys::WindowMain, numbers);
    const WindowPrefs prefs = GetPrefsWindowValue(PreferenceKeys::WindowMain);
    EXPECT_EQ(prefs.Top, QStringLiteral("22"));
    EXPECT_EQ(prefs.ToolbarViewSize, 2);
    EXPECT_EQ(prefs.LastPanel, 3);
}

} // namespace

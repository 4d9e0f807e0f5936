/*
 * Registers this program's own defaults in the preferences store: two switches on, then a width,
 * height, minimum width and minimum height for each of three panes. The minimums take the same
 * numbers as the starting size, so by default a pane's minimum equals its first size. The load and
 * save hooks are empty.
 */
#include "common/prefs/LocalPreferences.h"

#include "common/prefs/CorePreferences.h"
#include "common/prefs/PreferenceKeys.h"

namespace {

struct PaneSize
{
    QLatin1String width, height, minWidth, minHeight;
    qint32 defaultWidth, defaultHeight;
};

} // namespace

namespace LocalPreferences {

void SetupLocalDefaults()
{
    using namespace PreferenceKeys;
    CorePreferences::SetPrefsDefaultValue(ShowInvisibleFiles, true);
    CorePreferences::SetPrefsDefaultValue(ShowConfirmDelete, true);
    // For example, the share points pane defaults to 700 by 520, and its minimum is also 700 by
    // 520.
    const PaneSize panes[] = {
        {TabSharePointsWidth, TabSharePointsHeight, TabSharePointsMinWidth, TabSharePointsMinHeight, 700, 520},
        {TabUsersWidth, TabUsersHeight, TabUsersMinWidth, TabUsersMinHeight, 700, 485},
        {TabGroupsWidth, TabGroupsHeight, TabGroupsMinWidth, TabGroupsMinHeight, 700, 485},
    };
    for (const PaneSize &pane : panes) {
        CorePreferences::SetPrefsDefaultValue(pane.width, pane.defaultWidth);
        CorePreferences::SetPrefsDefaultValue(pane.height, pane.defaultHeight);
        CorePreferences::SetPrefsDefaultValue(pane.minWidth, pane.defaultWidth);
        CorePreferences::SetPrefsDefaultValue(pane.minHeight, pane.defaultHeight);
    }
}

void LoadLocalPreferences() {}

void SaveLocalPreferences() {}

} // namespace LocalPreferences

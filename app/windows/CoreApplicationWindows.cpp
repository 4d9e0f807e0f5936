/*
 * Opens the Preferences and About windows. An open window of the same class is reused when one is
 * listed and not marked closed for sure. Otherwise a new one is made, set up, centred on the front
 * screen and shown.
 */
#include "app/windows/CoreApplicationWindows.h"

#include "app/windows/wndAbout.h"
#include "app/windows/wndPreferences.h"
#include "common/prefs/PreferenceKeys.h"
#include "common/prefs/WindowPrefs.h"
#include "kit/ShellServices.h"
#include "kit/window/WindowOrder.h"

#include <algorithm>

namespace {

// The open window of that class nearest the front, nullptr when there is
// none.
template <class T> T *openWindow()
{
    // A window marked ClosedForSureQVR but still listed is passed over, so a new window is made
    // instead.
    for (QWidget *window : WindowOrder::Windows()) {
        auto *open = qobject_cast<T *>(window);
        if (open && !open->ClosedForSureQVR)
            return open;
    }
    return nullptr;
}

void bringForward(WindowQVR *window, bool bringAll)
{
    window->Show(true);
    if (bringAll)
        ShellServices::BringAllWindowsToFront();
}

} // namespace

namespace CoreApplication {

void ShowPreferencesWindow(bool bringAll)
{
    if (wndPreferences *open = openWindow<wndPreferences>()) {
        bringForward(open, bringAll);
        return;
    }
    auto *window = new wndPreferences;
    const WindowPrefs state = GetPrefsWindowValue(PreferenceKeys::WindowPreferences);
    window->AnimationStyle(1);
    window->ToolbarInitialize();
    window->ccSoftwareUpdate1()->LoadSettings();
    window->ccDebugSettings1()->LoadSettings();
    window->ConfigureControls();
    // The saved panel is clamped to 0 … PanelCount - 2, keeping it off the last page, which
    // PagedWindow shows during an animated switch; with 5 pages a saved 9 shows page 3.
    window->ChangeTitle(std::clamp(state.LastPanel, 0, window->panMain()->PanelCount() - 2), false);
    window->CenterOnFrontScreen();
    bringForward(window, bringAll);
}

void ShowAboutWindow(bool bringAll)
{
    if (wndAbout *open = openWindow<wndAbout>()) {
        bringForward(open, bringAll);
        return;
    }
    auto *window = new wndAbout;
    window->AnimationStyle(1);
    window->CenterOnFrontScreen();
    bringForward(window, bringAll);
}

} // namespace CoreApplication

#pragma once

// Opening the program's Preferences and About windows: at most one of each
// is open; a second request brings the open one to the front.
namespace CoreApplication {

// With bringAll, all the program's windows come to the front too.
void ShowPreferencesWindow(bool bringAll);
void ShowAboutWindow(bool bringAll);

} // namespace CoreApplication

#pragma once

// The menu of the maker's applications, appended to the menu bar at the end
// of start-up.
namespace Startup {

// Finds the maker's applications among the application ids that have
// preferences here (ids beginning "com.vorleksw", letter case ignored, each
// once), resolves each through Launch Services and, when any is found,
// appends the menu "Vorlek" after the Help menu: one item per application,
// its file name without extension as caption, ordered by display name, the
// running program's item checked. With none found the bar is left alone.
void StandardInitialize_CreateVorlekMenu();

} // namespace Startup

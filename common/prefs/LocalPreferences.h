#pragma once

// What is particular to this program in the preferences store's start-up and
// quit: its own defaults, and two hooks that have nothing to do yet.
namespace LocalPreferences {

void SetupLocalDefaults();
void LoadLocalPreferences();
void SaveLocalPreferences();

} // namespace LocalPreferences

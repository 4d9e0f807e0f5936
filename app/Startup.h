#pragma once

#include "app/StartupOptionsQVR.h"
#include "app/StartupProbes.h"

// The body of start-up, in three stages that the application object runs in
// order: LoadEssentials, StandardInitialize, (its system test), Finalize.
// A failing step shows its own message (an unfinished first-run assistant
// excepted) and answers false; so does a quit that ran while a start-up
// window was shown, silently.
namespace Startup {

// The options of this run.
extern StartupOptionsQVR xStartupOptions;

// The free space below which the program does not start.
inline constexpr qint64 MinimumFreeBytes = 10000000;

// The probes start-up asks; tests replace them before the stages run.
StartupProbes &Probes();

bool LoadEssentials(const StartupOptionsQVR &options);
bool StandardInitialize();
void Finalize();

// The steps that the stages run, for tests.
void StandardInitialize_LoadColors();
bool TestResourceInventory();

} // namespace Startup

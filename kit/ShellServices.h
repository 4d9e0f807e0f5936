#pragma once

#include <functional>

// What the windows ask of the application shell. The shell installs its
// own services at start-up; until then the defaults serve.
namespace ShellServices {

// Makes the application the front one, all its windows in front of other
// programs' windows. Default: raises every visible window of the program.
void BringAllWindowsToFront();

// An empty function restores the default.
void SetBringAllWindowsToFront(std::function<void()> service);

} // namespace ShellServices

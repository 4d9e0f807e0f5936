#pragma once

// Puts the shell's services in place of the lower layers' defaults: the
// message presenter of UserMessages (message windows instead of standard
// error) and Bring All to Front for the kit's windows. Start-up calls it
// once, on the main thread, with the application object made.
namespace CoreApplication {

void InstallShellServices();

} // namespace CoreApplication

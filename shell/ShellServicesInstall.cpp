/*
 * Installs the shell's message presenter and its window-raising function into the lower layers.
 */
#include "shell/ShellServicesInstall.h"

#include "common/core/UserMessages.h"
#include "kit/ShellServices.h"
#include "shell/CoreApplicationWindowMenu.h"
#include "shell/MessagePresenter.h"

namespace CoreApplication {

void InstallShellServices()
{
    // Static, so the presenter outlives every call made through the pointer that UserMessages
    // keeps.
    static MessagePresenter presenter;
    UserMessages::setPresenter(&presenter);
    ShellServices::SetBringAllWindowsToFront(BringAllWindowsToFront);
}

} // namespace CoreApplication

#include "setup/InitialSetup.h"

#include "common/CorePreferences.h"
#include "common/PreferenceKeys.h"
#include "setup/wndInitialSetup.h"

namespace InitialSetup {

bool Run(bool firstTimeSetupAllowed)
{
    if (CorePreferences::GetPrefsBoolValue(PreferenceKeys::CompletedInitialSetup) || !firstTimeSetupAllowed)
        return true;
    auto *assistant = new wndInitialSetup;
    assistant->ConfigureControls();
    // The window deletes itself once closed; nothing of it is used after.
    assistant->ShowModal();
    return CorePreferences::GetPrefsBoolValue(PreferenceKeys::CompletedInitialSetup);
}

} // namespace InitialSetup

#include "setup/InitialSetup.h"

#include "setup/wndInitialSetup.h"

namespace InitialSetup {

void RunAssistant()
{
    auto *assistant = new wndInitialSetup;
    assistant->ConfigureControls();
    // The window deletes itself once closed; nothing of it is used after.
    assistant->ShowModal();
}

} // namespace InitialSetup

#pragma once

#include <functional>

// What start-up needs of the first-run assistant, which comes later: it
// installs its entry point here from the program's main. Until it does,
// start-up writes a debug line and goes on.
struct StartupServices
{
    // Shows the first-run assistant modally and returns when it has closed;
    // the assistant sets CompletedInitialSetup when the user finished it.
    inline static std::function<void()> RunSetupAssistant;
};

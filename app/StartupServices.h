#pragma once

#include <QString>

#include <functional>

// What start-up and the application object need of subsystems that come
// later: the first-run assistant and the crash reporter install their entry
// points here from the program's main. Until one is installed, start-up
// writes a debug line and goes on, and a crash goes to the debug log.
struct StartupServices
{
    // Shows the first-run assistant modally and returns when it has closed;
    // the assistant sets CompletedInitialSetup when the user finished it.
    inline static std::function<void()> RunSetupAssistant;
    // Offers the previous run's crash report; returns when done.
    inline static std::function<void()> CrashLogCheck;
    // Reports an exception that no handler caught; returns when the user has
    // closed the crash window.
    inline static std::function<void(const QString &typeName, const QString &message)> HandleCrash;
};

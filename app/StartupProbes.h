#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// The facts about the machine and the program that start-up tests; tests
// replace them.
struct StartupProbes
{
    struct Volume
    {
        qint64 freeBytes = 0;
        QString displayName;
    };

    // The volume that holds the system root (the Mac's startup volume).
    std::function<Volume()> startupVolume;
    // The program's executable file was found.
    std::function<bool()> executableFound;
    // When the program was built; invalid when unknown.
    std::function<QDateTime()> buildDate;
    // Whether QuickTime is installed (never, here).
    std::function<bool()> quickTimeInstalled;

    // The machine's own answers.
    static StartupProbes Real();
};

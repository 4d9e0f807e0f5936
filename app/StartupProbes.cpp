/*
 * Fills each probe with a lambda that asks the machine when start-up calls it, not when Real runs.
 */
#include "app/StartupProbes.h"

#include "app/BuildInfo.h"
#include "platform/core/SystemRoot.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStorageInfo>

StartupProbes StartupProbes::Real()
{
    StartupProbes probes;
    probes.startupVolume = [] {
        // Free space and name are those of whichever volume holds the system root path.
        const QStorageInfo storage(SystemRoot::root());
        return Volume{storage.bytesAvailable(), storage.displayName()};
    };
    probes.executableFound = [] {
        const QString path = QCoreApplication::applicationFilePath();
        // An empty path counts as not found, without asking the file system.
        return !path.isEmpty() && QFileInfo(path).isFile();
    };
    probes.buildDate = [] { return BuildInfo::BuildDate(); };
    probes.quickTimeInstalled = [] { return false; };
    return probes;
}

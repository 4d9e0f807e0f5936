#pragma once

#include <QString>

#include <functional>
#include <memory>

// The program's face of an outside updater framework that the bundle may
// carry in its Frameworks folder. None exists on this platform: the default
// loader loads nothing and the built-in check serves. A loader for a real
// framework (or a test double) is installed with SetLoader.
class SparkleQVR
{
public:
    virtual ~SparkleQVR() = default;

    virtual void setAutomaticallyChecksForUpdates(bool on) = 0;
    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setUpdateCheckInterval(qint32 seconds) = 0;
    virtual void setFeedURL(const QString &url) = 0;
    virtual bool updateInProgress() const = 0;
    // The check the user asked for (with the framework's own dialogs), and
    // the one in the background.
    virtual void checkForUpdates() = 0;
    virtual void checkForUpdatesInBackground() = 0;

    // Loads the framework from its folder; nullptr when it did not load.
    using Loader = std::function<std::unique_ptr<SparkleQVR>(const QString &frameworkFolder)>;
    static std::unique_ptr<SparkleQVR> LoadFramework(const QString &frameworkFolder);
    // An empty loader restores the default, which loads nothing.
    static void SetLoader(Loader loader);
};

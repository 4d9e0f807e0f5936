#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// The program's face of an outside updater framework that the bundle may
// carry in its Frameworks folder. None exists on this platform: the default
// loader loads nothing and the built-in check serves. A loader for a real
// framework (or a test double) is installed with SetLoader.
//
// A loaded framework drives the operations below and raises its four
// events through the public event functions; each outcome ends in
// UpdateGUI, which stores it (SoftwareUpdateLastMsg, SoftwareUpdateLastCheck)
// and shows it in every open Software Update pane.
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

    // The framework's events, on the main thread.
    void updaterDidNotFindUpdate();
    // A newer version, by its display version.
    void didFindValidUpdate(const QString &displayVersionString);
    // The feed has loaded; items are its entries' display versions, none
    // when the feed held no item list at all.
    void didFinishLoadingAppcast(const std::optional<QStringList> &items);
    // The framework is about to restart the program.
    void updaterWillRelaunchApplication();

    // Stores the outcome with the present moment and shows both in every
    // open Software Update pane; the panes' bar and button stay as they are.
    static void UpdateGUI(const QString &message);

    static QString kLocal_MissingSoftwareUpdateInfo();
    static QString kLocal_UpdateAvailable();
    static QString kLocal_NoUpdates();

    // Loads the framework from its folder; nullptr when it did not load.
    using Loader = std::function<std::unique_ptr<SparkleQVR>(const QString &frameworkFolder)>;
    static std::unique_ptr<SparkleQVR> LoadFramework(const QString &frameworkFolder);
    // An empty loader restores the default, which loads nothing.
    static void SetLoader(Loader loader);

    // What runs before the framework restarts the program: the application
    // object's close-and-save steps, installed by start-up.
    static void SetPerformAlmostQuit(std::function<void()> almostQuit);
};

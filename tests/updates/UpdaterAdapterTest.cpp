/*
 * Drives the updater adapter's event methods through a scripted subclass. Each outcome must store
 * its message and moment in preferences and update an open Software Update pane without touching
 * its bar or button. Debug-log lines may be written only in debugging mode. A second test raises
 * events with no pane open and checks the relaunch hook.
 */
#include "common/ExtensionDate.h"
#include "tests/updates/UpdatesFixture.h"
#include "updates/SparkleQVR.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

// A scripted updater: it records the calls and never fetches, downloads or
// installs anything; the test raises its events.
class ScriptedUpdater : public SparkleQVR
{
public:
    // Only the automatic flag keeps state; the interval and feed setters do nothing, and no update
    // is ever in progress.
    void setAutomaticallyChecksForUpdates(bool on) override { automatic = on; }
    bool automaticallyChecksForUpdates() const override { return automatic; }
    void setUpdateCheckInterval(qint32) override {}
    void setFeedURL(const QString &) override {}
    bool updateInProgress() const override { return false; }
    void checkForUpdates() override { calls.append(QStringLiteral("check")); }
    void checkForUpdatesInBackground() override { calls.append(QStringLiteral("background")); }

    bool automatic = false;
    QStringList calls;
};

using UpdaterAdapter = UpdatesFixture;

} // namespace

TEST_F(UpdaterAdapter, EachOutcomeIsStoredAndShownWithItsMomentLeavingBarAndButton)
{
    wndPreferences *preferences = OpenPreferences();
    ASSERT_NE(preferences, nullptr);
    ccSoftwareUpdate *pane = preferences->ccSoftwareUpdate1();
    // Whatever the bar and button show stays.
    pane->progUpdates()->setValue(37);
    pane->progUpdates()->show();
    pane->btnUpdateCheck()->setEnabled(false);

    ScriptedUpdater updater;
    struct Case
    {
        const char *name;
        std::function<void()> event;
        QString message;
    };
    // Three outcomes come from the adapter's event methods, and the fourth calls the static
    // UpdateGUI directly; e.g. finding "2.3 (230)" stores "Update to version 2.3 (230)
    // available!".
    const Case cases[] = {
        {"no update", [&] { updater.updaterDidNotFindUpdate(); }, QStringLiteral("No updates are available.")},
        {"update found", [&] { updater.didFindValidUpdate(QStringLiteral("2.3 (230)")); },
         QStringLiteral("Update to version 2.3 (230) available!")},
        {"feed without items", [&] { updater.didFinishLoadingAppcast(std::nullopt); },
         QStringLiteral("Software update information not found!")},
        {"exception of a check call", [] { SparkleQVR::UpdateGUI(QStringLiteral("Updater busy")); },
         QStringLiteral("Updater busy")},
    };
    // Every case runs with ShowDebugMenu off and then on, so the stored message and the pane's
    // text must not depend on debugging mode.
    for (const bool debugging : {false, true}) {
        CorePreferences::SetPrefsValue(QStringLiteral("ShowDebugMenu"), debugging, false);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (debugging ? ", debugging" : ""));
            // Setting the last check back to 0 before each event means the later comparison proves
            // that a new moment was stored; it allows one second of difference.
            CorePreferences::SetPrefsValue(PreferenceKeys::SoftwareUpdateLastCheck, 0.0, true);
            log.clear();
            const double before = CorePreferences::TotalSeconds(QDateTime::currentDateTime());
            c.event();
            EXPECT_EQ(LastMessage(), c.message);
            EXPECT_GE(LastCheck(), before - 1);
            EXPECT_EQ(pane->lblLastThisCheck()->text(), c.message);
            EXPECT_EQ(pane->lblLastChecked()->text(),
                      ExtensionDate::NiceDateQVR(CorePreferences::DateFromTotalSeconds(LastCheck()), true, true));
            EXPECT_EQ(pane->progUpdates()->value(), 37);
            EXPECT_FALSE(pane->progUpdates()->isHidden());
            EXPECT_FALSE(pane->btnUpdateCheck()->isEnabled());
        }
    }
    // Only the two outcome events write a line, and only in debugging mode.
    log.clear();
    CorePreferences::SetPrefsValue(QStringLiteral("ShowDebugMenu"), false, false);
    updater.updaterDidNotFindUpdate();
    updater.didFindValidUpdate(QStringLiteral("2.3"));
    EXPECT_TRUE(log.isEmpty());
    CorePreferences::SetPrefsValue(QStringLiteral("ShowDebugMenu"), true, false);
    updater.updaterDidNotFindUpdate();
    updater.didFindValidUpdate(QStringLiteral("2.3"));
    updater.didFinishLoadingAppcast(QStringList{QStringLiteral("2.3")});
    // In debugging mode the no-update and found events each log their own name, and the
    // feed-with-items event logs nothing, so exactly two lines remain.
    EXPECT_EQ(log, QStringList({"updaterDidNotFindUpdate", "didFindValidUpdate"}));
    // A feed with items changes nothing itself.
    EXPECT_EQ(LastMessage(), QStringLiteral("Update to version 2.3 available!"));
    EXPECT_TRUE(UpdateWindows().isEmpty());
}

TEST_F(UpdaterAdapter, WithoutAPaneOnlyThePreferencesChangeAndRelaunchSavesFirst)
{
    ScriptedUpdater updater;
    // No preferences window is open, so only the stored values can be checked.
    updater.updaterDidNotFindUpdate();
    EXPECT_EQ(LastMessage(), QStringLiteral("No updates are available."));
    EXPECT_TRUE(Stored(QLatin1String("SoftwareUpdateLastCheck")));

    int almostQuits = 0;
    // The hook only counts calls, and it is cleared right away so the lambda, which refers to a
    // local, does not outlive the test.
    SparkleQVR::SetPerformAlmostQuit([&] { ++almostQuits; });
    updater.updaterWillRelaunchApplication();
    SparkleQVR::SetPerformAlmostQuit(nullptr);
    EXPECT_EQ(almostQuits, 1);
}

#pragma once

#include "updates/SparkleQVR.h"
#include "updates/TimerWebNoticeCheck.h"
#include "updates/VorlekUpdates.h"
#include "updates/VorlekWebNotices.h"

#include <QString>

#include <functional>
#include <memory>

// The requests to the maker's web server: the version check and the web
// notice poll, and the set-up of the update machinery at start. Each request
// is a GET on ServerAddress::BaseURL() with its keys in a fixed order, each
// value percent-encoded. The replies are the sockets' business.
namespace CoreApplication {

// Made once during start-up, kept until the process ends.
extern std::unique_ptr<VorlekUpdates> xUpdateChecker;
extern std::unique_ptr<SparkleQVR> xSparkleChecker;
extern std::unique_ptr<VorlekWebNotices> xWebNoticeChecker;
extern std::unique_ptr<TimerWebNoticeCheck> tmrWebNoticeCheck;
// Whether the updater framework loaded.
extern bool SparkleLoaded;

// The three request addresses.
QString VersionCheckURL();
QString SparkleFeedURL();
QString WebNoticesURL();

// Sets up the update machinery: without updateCheckingAllowed, removes
// Help > Check for Updates and makes nothing; otherwise makes the built-in
// checker and, when the bundle carries the updater framework and it loads,
// the updater (automatic checks off until start-up ends).
void ConfigureUpdater(bool updateCheckingAllowed);
// Makes the web-notice socket and starts its 6-hour timer.
void CreateWebNoticeChecker();

// Starts an update check; interactive when the user asked for it, which
// decides which problems are reported in a message.
void ShowCheckForUpdates(bool interactive);
// Sends one web-notice poll unless notices are off or one is under way.
void CheckForWebNotices();

// Whether the computer has a network connection: the system's reachability
// when it reports one, else an interface that is up, running and not the
// loopback.
bool HasNetworkConnection();
// Replaces the network test (tests); an empty function restores it.
void SetNetworkTest(std::function<bool()> test);

// Tests: drops every object made above.
void ResetUpdateObjects();

} // namespace CoreApplication

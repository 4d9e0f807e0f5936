/*
 * Builds the server addresses for the version check, the updater feed and the web-notice poll,
 * sets up the update objects at start-up, and starts update checks and notice polls. The shared
 * unique_ptr objects and SparkleLoaded are filled by ConfigureUpdater and CreateWebNoticeChecker,
 * so those must run before a check does anything useful. ShowCheckForUpdates prefers the loaded
 * updater framework and otherwise falls back to the built-in checker. HasNetworkConnection tries a
 * replaceable test first, then the system's reachability, then a scan of the network interfaces.
 */
#include "updates/CoreApplicationUpdates.h"

#include "common/core/DebugLog.h"
#include "common/files/FolderItemSupport.h"
#include "common/net/ServerAddress.h"
#include "common/prefs/CorePreferences.h"
#include "platform/core/SystemInformation.h"
#include "shell/CoreApplicationMsgBox.h"
#include "shell/LocalizedTexts.h"
#include "shell/menuMain.h"
#include "updates/ccSoftwareUpdate.h"

#include <QCoreApplication>
#include <QLabel>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>

#include <utility>

namespace CoreApplication {

std::unique_ptr<VorlekUpdates> xUpdateChecker;
std::unique_ptr<SparkleQVR> xSparkleChecker;
std::unique_ptr<VorlekWebNotices> xWebNoticeChecker;
std::unique_ptr<TimerWebNoticeCheck> tmrWebNoticeCheck;
bool SparkleLoaded = false;

namespace {

using Query = std::initializer_list<std::pair<const char *, QString>>;

// Keys are appended as they stand and only values are percent-encoded. The first pair gets '?' and
// every later pair gets '&', so path "/x" with {{"a","b c"},{"d","e"}} gives BaseURL +
// "/x?a=b%20c&d=e", and an empty query leaves just base plus path.
QString address(const char *path, Query query)
{
    QString url = ServerAddress::BaseURL() + QLatin1String(path);
    QChar separator = QLatin1Char('?');
    for (const auto &[key, value] : query) {
        url += separator + QLatin1String(key) + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value));
        separator = QLatin1Char('&');
    }
    return url;
}

void show(const QString &text)
{
    MsgBoxQVR(text, false, true, false, nullptr);
}

std::function<bool()> &networkTest()
{
    // The function-local static starts empty, which means no test is installed and
    // HasNetworkConnection uses the system checks.
    static std::function<bool()> test;
    return test;
}

bool systemReportsConnection(bool &reachable)
{
    // The reachability backend is loaded only when no instance exists yet. If it fails to load,
    // false tells the caller to fall back to the interface scan.
    if (!QNetworkInformation::instance() &&
        !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return false;
    const QNetworkInformation *information = QNetworkInformation::instance();
    // An Unknown reachability is treated like no backend, so the interface scan decides instead.
    if (!information || information->reachability() == QNetworkInformation::Reachability::Unknown)
        return false;
    // Local, Site and Online all count as connected; only Disconnected gives false.
    reachable = information->reachability() != QNetworkInformation::Reachability::Disconnected;
    return true;
}

bool hasActiveInterface()
{
    const auto wanted = QNetworkInterface::IsUp | QNetworkInterface::IsRunning;
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        // Both flags must be set, so an interface that is up but not running is skipped, and so is
        // any loopback interface.
        if ((interface.flags() & wanted) == wanted && !(interface.flags() & QNetworkInterface::IsLoopBack))
            return true;
    }
    return false;
}

// Every open Preferences window's Software Update pane shows a check under
// way.
void showCheckingInPreferences()
{
    // The progress bar is reset to 0 of 100 and the check button is disabled. The panes stay in
    // this state until SparkleQVR::UpdateGUI writes the result.
    for (ccSoftwareUpdate *pane : ccSoftwareUpdate::OpenPanes()) {
        pane->lblLastChecked()->hide();
        pane->progUpdates()->setRange(0, 100);
        pane->progUpdates()->setValue(0);
        pane->progUpdates()->show();
        pane->btnUpdateCheck()->setEnabled(false);
        pane->lblLastThisCheck()->setText(QStringLiteral("Checking..."));
    }
}

void checkWithSparkle(bool interactive)
{
    // A check already under way is never restarted. Only an interactive request tells the user why
    // nothing happened.
    if (xSparkleChecker->updateInProgress()) {
        if (interactive)
            show(LocalizedTexts::Text(QStringLiteral("CoreApplication.kLocal_CannotCheckUpdatesWhileInProgress")));
        return;
    }
    if (interactive)
        xSparkleChecker->checkForUpdates();
    else
        xSparkleChecker->checkForUpdatesInBackground();
}

void checkBuiltIn(bool interactive)
{
    // The checker is null when ConfigureUpdater was not allowed to make it, or after
    // ResetUpdateObjects.
    if (!xUpdateChecker) {
        show(QStringLiteral("Cannot check for updates as this copy of %1 is damaged.\n\n"
                            "Please redownload this product from our web site.")
                 .arg(CorePreferences::ProductNameWithMajorVersion));
        return;
    }
    // IsConnected is treated as a request still in flight, so a second Get is not sent on top of
    // it.
    if (xUpdateChecker->IsConnected()) {
        if (interactive)
            show(QStringLiteral("Cannot check for updates while another update checking process is still active."));
        return;
    }
    showCheckingInPreferences();
    // The flag is set before Get so that the reply handling sees whether the user asked for this
    // check.
    xUpdateChecker->showAllNotices = interactive;
    xUpdateChecker->Get(VersionCheckURL());
}

} // namespace

QString VersionCheckURL()
{
    return address("/versions.php", {{"fullappname", CorePreferences::ProductNameWithMajorVersion},
                                     {"appversion", QCoreApplication::applicationVersion()},
                                     {"sysplatform", SystemInformation::OSName()},
                                     {"sysversion", SystemInformation::OSVersionString()}});
}

QString SparkleFeedURL()
{
    // The name is encoded, then lower-cased, as the feed expects it.
    const QString name = QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("ferrolin"))).toLower();
    // The address helper adds '?' before its first key, so indexOf always finds one here.
    // Inserting after it makes "appname" the first key, ahead of the encoded keys.
    QString url = address("/versions-sparkle.php", {{"appversion", QCoreApplication::applicationVersion()},
                                                    {"sysplatform", SystemInformation::OSName()},
                                                    {"sysversion", SystemInformation::OSVersionString()}});
    // Inserting at query + 1 puts the pair right after the '?', and its trailing '&' joins it to
    // the old first key.
    const qsizetype query = url.indexOf(QLatin1Char('?'));
    url.insert(query + 1, QStringLiteral("appname=") + name + QLatin1Char('&'));
    return url;
}

QString WebNoticesURL()
{
    return address("/webnotices.php", {{"productsku", CorePreferences::ProductNameWithMajorVersion},
                                       {"shortversion", QCoreApplication::applicationVersion()},
                                       {"osname", SystemInformation::OSName()},
                                       {"osversion", SystemInformation::OSVersionString()}});
}

void ConfigureUpdater(bool updateCheckingAllowed)
{
    if (!updateCheckingAllowed) {
        menuMain::Instance().Remove(QStringLiteral("HelpCheckforUpdates"));
        return;
    }
    // The built-in checker is made before the framework lookup, so it stays available as the
    // fallback when the framework is missing or fails to load.
    xUpdateChecker = std::make_unique<VorlekUpdates>();
    const QString feed = SparkleFeedURL();
    const FolderItem framework = FolderItemExtension::GetFramework(QStringLiteral("Sparkle.framework"));
    // A missing framework is only logged. xSparkleChecker stays null and SparkleLoaded keeps its
    // value.
    if (framework.isNull() || !framework.exists()) {
        DebugLog::write(QStringLiteral("Failed to load Sparkle updater framework as it could not be found!"));
        return;
    }
    xSparkleChecker = SparkleQVR::LoadFramework(framework.path());
    // A loader that returns null leaves the updater unconfigured, and ShowCheckForUpdates then
    // takes the built-in path.
    SparkleLoaded = xSparkleChecker != nullptr;
    if (!SparkleLoaded)
        return;
    xSparkleChecker->setAutomaticallyChecksForUpdates(false);
    xSparkleChecker->setUpdateCheckInterval(3600);
    xSparkleChecker->setFeedURL(feed);
}

void CreateWebNoticeChecker()
{
    xWebNoticeChecker = std::make_unique<VorlekWebNotices>();
    tmrWebNoticeCheck = std::make_unique<TimerWebNoticeCheck>();
    tmrWebNoticeCheck->start();
}

void ShowCheckForUpdates(bool interactive)
{
    // Only interactive checks test the network, and they stop with a message. Background checks go
    // ahead and let the request fail on its own.
    if (interactive && !HasNetworkConnection()) {
        show(QStringLiteral("Cannot check for updates without an internet connection.\n\n"
                            "Please connect to the internet and try again."));
        return;
    }
    // Both conditions are checked, so the framework path is taken only when the object exists and
    // loading succeeded.
    if (xSparkleChecker && SparkleLoaded)
        checkWithSparkle(interactive);
    else
        checkBuiltIn(interactive);
}

void CheckForWebNotices()
{
    // A poll is skipped when the preference is off, when CreateWebNoticeChecker has not run, or
    // when a previous request is still open.
    if (!CorePreferences::GetPrefsBoolValue(QStringLiteral("WebNoticesCheckEnabled")))
        return;
    if (!xWebNoticeChecker || xWebNoticeChecker->IsConnected())
        return;
    xWebNoticeChecker->Get(WebNoticesURL());
}

bool HasNetworkConnection()
{
    // An installed test overrides both system checks completely.
    if (networkTest())
        return networkTest()();
    bool reachable = false;
    if (systemReportsConnection(reachable))
        return reachable;
    return hasActiveInterface();
}

void SetNetworkTest(std::function<bool()> test)
{
    networkTest() = std::move(test);
}

void ResetUpdateObjects()
{
    // SparkleLoaded is cleared as well, so a later ShowCheckForUpdates takes the built-in path.
    // With the checker gone, that path shows the damaged-copy message.
    xUpdateChecker.reset();
    xSparkleChecker.reset();
    xWebNoticeChecker.reset();
    tmrWebNoticeCheck.reset();
    SparkleLoaded = false;
}

} // namespace CoreApplication

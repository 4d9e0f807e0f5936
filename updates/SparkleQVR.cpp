/*
 * Handles the updater framework's callbacks. Each result is stored in preferences with the current
 * time and then shown in every open Software Update pane. The framework loader and the steps run
 * before a relaunch are function-local statics that can be replaced. LoadFramework returns null
 * until a loader is installed.
 */
#include "updates/SparkleQVR.h"

#include "common/ExtensionDate.h"
#include "common/core/DebugLog.h"
#include "common/prefs/CorePreferences.h"
#include "common/prefs/GlobalMethodsDebugging.h"
#include "common/prefs/PreferenceKeys.h"
#include "shell/GlobalLocalization.h"
#include "updates/ccSoftwareUpdate.h"

#include <QDateTime>
#include <QLabel>

namespace {

SparkleQVR::Loader &installedLoader()
{
    static SparkleQVR::Loader loader;
    return loader;
}

std::function<void()> &almostQuit()
{
    static std::function<void()> steps;
    return steps;
}

QString text(const char *name, const char *english)
{
    // Each key is prefixed with "SparkleQVR.", and the English text is passed as the fallback.
    return GlobalLocalization::Lookup(QStringLiteral("SparkleQVR.") + QLatin1String(name), QString::fromUtf8(english));
}

void debugLine(const char *line)
{
    if (GlobalMethods::DebuggingEnabledQVR())
        DebugLog::write(QString::fromLatin1(line));
}

} // namespace

QString SparkleQVR::kLocal_MissingSoftwareUpdateInfo()
{
    return text("kLocal_MissingSoftwareUpdateInfo", "Software update information not found!");
}

QString SparkleQVR::kLocal_UpdateAvailable()
{
    return text("kLocal_UpdateAvailable", "Update to version ^0 available!");
}

QString SparkleQVR::kLocal_NoUpdates()
{
    return text("kLocal_NoUpdates", "No updates are available.");
}

void SparkleQVR::updaterDidNotFindUpdate()
{
    debugLine("updaterDidNotFindUpdate");
    UpdateGUI(kLocal_NoUpdates());
}

void SparkleQVR::didFindValidUpdate(const QString &displayVersionString)
{
    debugLine("didFindValidUpdate");
    UpdateGUI(GlobalLocalization::LocalizeQVR(kLocal_UpdateAvailable(), displayVersionString));
}

void SparkleQVR::didFinishLoadingAppcast(const std::optional<QStringList> &items)
{
    // Only a missing list reports a problem; a present but empty list leaves the panes unchanged.
    if (!items)
        UpdateGUI(kLocal_MissingSoftwareUpdateInfo());
}

void SparkleQVR::updaterWillRelaunchApplication()
{
    // With no steps installed, the relaunch goes ahead without any preparation.
    if (almostQuit())
        almostQuit()();
}

void SparkleQVR::UpdateGUI(const QString &message)
{
    // A single moment feeds both the stored seconds and the displayed date, so the two always
    // agree.
    const QDateTime moment = QDateTime::currentDateTime();
    CorePreferences::SetPrefsValue(PreferenceKeys::SoftwareUpdateLastMsg, message);
    CorePreferences::SetPrefsValue(PreferenceKeys::SoftwareUpdateLastCheck, CorePreferences::TotalSeconds(moment),
                                   false);
    // The panes show the message as read back from preferences rather than the argument.
    const QString stored = CorePreferences::GetPrefsStrValue(PreferenceKeys::SoftwareUpdateLastMsg);
    const QString date = ExtensionDate::NiceDateQVR(moment, true, true);
    for (ccSoftwareUpdate *pane : ccSoftwareUpdate::OpenPanes()) {
        pane->lblLastThisCheck()->setText(stored);
        pane->lblLastChecked()->setText(date);
    }
}

std::unique_ptr<SparkleQVR> SparkleQVR::LoadFramework(const QString &frameworkFolder)
{
    if (!installedLoader())
        return nullptr;
    return installedLoader()(frameworkFolder);
}

void SparkleQVR::SetLoader(Loader loader)
{
    installedLoader() = std::move(loader);
}

void SparkleQVR::SetPerformAlmostQuit(std::function<void()> steps)
{
    almostQuit() = std::move(steps);
}

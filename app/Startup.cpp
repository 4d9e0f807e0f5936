/*
 * Runs start-up in the order App::Event_Open calls it. LoadEssentials stores the options, loads
 * the highlight colors, seeds the random source, starts the bug reporter and checks the resource
 * inventory. StandardInitialize loads preferences and passes the disk, QuickTime, executable,
 * build-date, setup and system checks before configuring the updater and the menu. Finalize starts
 * the update and notice checks and opens the main window. Each failing check logs and shows its
 * own message and returns false, and the caller ends start-up.
 */
#include "app/Startup.h"

#include "app/App.h"
#include "app/StartupServices.h"
#include "app/wndSuggestUpgrade.h"
#include "bugreport/BugReporter.h"
#include "common/core/DebugLog.h"
#include "common/core/GlobalMethods.h"
#include "common/files/EncodedText.h"
#include "common/files/FolderItemSupport.h"
#include "common/files/FolderItemTextFiles.h"
#include "common/prefs/CorePreferences.h"
#include "common/prefs/GlobalMethodsDebugging.h"
#include "kit/sidebar/HighlightColors.h"
#include "shell/CoreApplicationMsgBox.h"
#include "shell/StartupVorlekMenu.h"
#include "shell/menuMain.h"
#include "updates/CoreApplicationUpdates.h"

#include <QApplication>
#include <QFileInfo>
#include <QPalette>

namespace Startup {

// Filled by LoadEssentials and read by the checks below and by Finalize, so LoadEssentials must
// run before them.
StartupOptionsQVR xStartupOptions;

namespace {

const QString Product = CorePreferences::ProductNameWithMajorVersion;

void show(const QString &text)
{
    CoreApplication::MsgBoxQVR(text, false, true, false, nullptr);
}

// Writes the first sentence to the debug log, shows it with the advice below
// it, and fails.
bool failWith(const QString &logLine, const QString &shownHeader, const QString &advice)
{
    DebugLog::write(logLine);
    show(shownHeader + QStringLiteral("\n\n") + advice);
    // Returning false lets each check return failWith's result directly.
    return false;
}

QString damagedCopy()
{
    return QStringLiteral("This copy of ") + Product +
           QStringLiteral(" is likely damaged. Please download and install a fresh copy from the Vorlek Software "
                          "web site.");
}

bool readableItem(const FolderItem &item)
{
    return !item.isNull() && item.exists() && QFileInfo(item.path()).isReadable();
}

bool freeSpaceSuffices()
{
    const StartupProbes::Volume volume = Probes().startupVolume();
    // At or above MinimumFreeBytes passes; anything less shows a message that names the startup
    // volume.
    if (volume.freeBytes >= MinimumFreeBytes)
        return true;
    return failWith(QStringLiteral("Failed to launch: Insufficient boot volume free disk space!"),
                    QStringLiteral("A minium of 100 MB of free hard drive space is required on the startup disk \"") +
                        volume.displayName + QStringLiteral("\" to use ") + Product + QStringLiteral("."),
                    QStringLiteral("Please free up disk space and try again."));
}

bool quickTimeAvailable()
{
    // Passes without probing when the options do not require QuickTime, as Event_Open sets them.
    if (!xStartupOptions.QuickTimeRequired || Probes().quickTimeInstalled())
        return true;
    return failWith(QStringLiteral("Failed to launch: QuickTime not installed!"),
                    QStringLiteral("QuickTime is required to use ") + Product +
                        QStringLiteral(" and cannot launch without it."),
                    QStringLiteral("Please download and install QuickTime from the operating system vendor's web "
                                   "site and try again."));
}

bool executableFound()
{
    if (Probes().executableFound())
        return true;
    const QString sentence =
        QStringLiteral("This application was unable to find the executable file from where it was launched.");
    return failWith(sentence, sentence,
                    QStringLiteral("Please report this error to Vorlek Software along with details about the "
                                   "installation of this application."));
}

bool buildDateKnown()
{
    if (Probes().buildDate().isValid())
        return true;
    const QString sentence = QStringLiteral("Unable to determine build date for this application.");
    return failWith(sentence, sentence, QStringLiteral("Please redownload this program."));
}

// False when the user left the assistant before finishing it.
bool initialSetupDone()
{
    const QString completed = QStringLiteral("CompletedInitialSetup");
    // Passes without the assistant when setup was already completed or the options do not allow
    // it.
    if (CorePreferences::GetPrefsBoolValue(completed) || !xStartupOptions.FirstTimeSetupAllowed)
        return true;
    // With no assistant registered, the check passes instead of blocking start-up.
    if (!StartupServices::RunSetupAssistant) {
        DebugLog::write(QStringLiteral("The setup assistant is not available; start-up goes on."));
        return true;
    }
    StartupServices::RunSetupAssistant();
    // The assistant reports completion only through the stored preference, so leaving it early
    // keeps the value false and start-up stops.
    return CorePreferences::GetPrefsBoolValue(completed);
}

// Whether a quit ran while a start-up window waited for an answer (the
// system's request to end, a quit from the menu): start-up ends there.
bool quitMeanwhile()
{
    // Reads App's m_quitting, which RunQuit sets before it closes any window.
    return App::Instance()->IsQuitting();
}

void warnOnUnsupportedSystem()
{
    if (!CorePreferences::GetPrefsBoolValue(QStringLiteral("ShowUnsupportedWarning")) ||
        GlobalMethods::IsSupportedOnOS())
        return;
    auto *warning = new wndSuggestUpgrade;
    // While the modal warning waits, a quit can run; StandardInitialize checks quitMeanwhile right
    // after this.
    warning->ShowModal();
}

} // namespace

StartupProbes &Probes()
{
    // Built once, on first use, and kept for the whole process.
    static StartupProbes probes = StartupProbes::Real();
    return probes;
}

bool LoadEssentials(const StartupOptionsQVR &options)
{
    xStartupOptions = options;
    StandardInitialize_LoadColors();
    GlobalMethods::NewMasterRandom();
    BugReporter::Initialize();
    if (xStartupOptions.CheckInventory)
        return TestResourceInventory();
    return true;
}

void StandardInitialize_LoadColors()
{
    // The highlight colors come from the application palette as it is at start-up.
    const QPalette palette = QApplication::palette();
    CoreApplication::SetInactiveHighlightColor(palette.color(QPalette::Inactive, QPalette::Highlight));
    CoreApplication::SetDarkHighlightColor(palette.color(QPalette::Active, QPalette::Highlight));
}

bool TestResourceInventory()
{
    const FolderItem inventory =
        FolderItemExtension::GetLocalSupportFileQVR(false, {QStringLiteral("ResourceInventory.txt")});
    EncodedText text;
    if (!readableItem(inventory) ||
        !FolderItemExtension::ReadContentsSmartQVR(inventory, text, std::nullopt, false, true, true)) {
        show(Product +
             QStringLiteral(" could not be launched as the internal resource inventory file could not be found or "
                            "read.\n\n") +
             damagedCopy());
        return false;
    }
    // The support folder that each listed name is resolved against through child().
    const FolderItem resources = FolderItemExtension::GetLocalSupportFileQVR(false, {});
    // Each non-empty line names one resource. The first missing or unreadable one stops start-up,
    // and a file with no names passes.
    for (const QString &line : text.toString().split(QLatin1Char('\n'))) {
        if (line.isEmpty())
            continue;
        if (!readableItem(resources.child(line))) {
            show(Product + QStringLiteral(" could not be launched as the internal resource \"") + line +
                 QStringLiteral("\" was missing or could not be read.\n\n") + damagedCopy());
            return false;
        }
    }
    return true;
}

bool StandardInitialize()
{
    // Preferences load first, because the checks, the setup assistant and the warning below read
    // them.
    CorePreferences::Load();
    if (GlobalMethods::DebuggingEnabledQVR())
        DebugLog::write(QStringLiteral("Debugging Enabled: ") + GlobalMethods::GetBundleName());
    if (!freeSpaceSuffices())
        return false;
    if (xStartupOptions.WebNoticeCheckingAllowed)
        CoreApplication::CreateWebNoticeChecker();
    if (!xStartupOptions.HasOnlineHelp) {
        for (const char *name : {"HelpHelp", "OfficialHelpDivider"})
            menuMain::Instance().SetVisible(QLatin1String(name), false);
    }
    // These checks short-circuit, so only the first one that fails shows its message.
    if (!quickTimeAvailable() || !executableFound() || !buildDateKnown())
        return false;
    if (!initialSetupDone())
        return false;
    warnOnUnsupportedSystem();
    if (quitMeanwhile())
        return false;
    // The updater's quit goes through PerformAlmostQuit, which closes the windows and saves the
    // preferences.
    SparkleQVR::SetPerformAlmostQuit([] { App::Instance()->PerformAlmostQuit(); });
    CoreApplication::ConfigureUpdater(xStartupOptions.UpdateCheckingAllowed);
    BugReporter::CrashLogCheck();
    if (quitMeanwhile())
        return false;
    StandardInitialize_CreateVorlekMenu();
    return true;
}

void Finalize()
{
    const auto checkAtStart = [] {
        return CorePreferences::GetPrefsBoolValue(QStringLiteral("CheckUpdatesAtStartup")) &&
               xStartupOptions.UpdateCheckingAllowed;
    };
    // The check at start and the updater's automatic checking follow the same preference and
    // option.
    if (checkAtStart())
        CoreApplication::ShowCheckForUpdates(false);
    if (CoreApplication::xSparkleChecker)
        CoreApplication::xSparkleChecker->setAutomaticallyChecksForUpdates(checkAtStart());
    if (xStartupOptions.WebNoticeCheckingAllowed)
        CoreApplication::CheckForWebNotices();
    // Last step: App opens the main window.
    App::Instance()->EventLoadedPrefs();
}

} // namespace Startup

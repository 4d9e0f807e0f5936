/*
 * Runs the program's start-up and checks where it stops and what it says: a healthy start, each
 * failing start-up probe, the resource inventory, the supported system range, the first-run
 * assistant hook, the unsupported-system warning, and a quit the system asks for while a start-up
 * window waits. The message constants are matched exactly against the recorded messages.
 * ShownWindows records the class of every window shown through an application-wide event filter,
 * InventoryBundle makes a temporary bundle with chosen resources, and QuitDuringStartup is
 * parameterized by the window that is waiting when the quit comes.
 */
#include "app/wndSuggestUpgrade.h"
#include "bugreport/SystemCrashReporter.h"
#include "bugreport/wndBugReporter.h"
#include "tests/app/AppFixture.h"
#include "tests/support/WhenShown.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QTimer>

namespace {

// The closing sentences of every resource-inventory failure message.
const QString Damaged = QStringLiteral("This copy of Ferrolin 2 is likely damaged. Please download and install a "
                                       "fresh copy from the Vorlek Software web site.");

const QString LowSpace = QStringLiteral("A minium of 100 MB of free hard drive space is required on the startup disk "
                                        "\"Macintosh HD\" to use Ferrolin 2.\n\nPlease free up disk space and try "
                                        "again.");
const QString NoExecutable =
    QStringLiteral("This application was unable to find the executable file from where it was launched.\n\nPlease "
                   "report this error to Vorlek Software along with details about the installation of this "
                   "application.");
const QString NoBuildDate =
    QStringLiteral("Unable to determine build date for this application.\n\nPlease redownload this program.");

// The text the program shows and logs when the system version is outside its range.
const QString OSMessage =
    QStringLiteral("Ferrolin 2.0.0 requires Mac OS X 10.6 through Mac OS X 10.9 and it appears you are using a "
                   "different operating system.\n\nPlease check our web site for a version of Ferrolin that is "
                   "available for your operating system.\n\nhttp://127.0.0.1:9/");

// Records the class of every window shown.
class ShownWindows : public QObject
{
public:
    // An event filter on the application sees events for every object; it is removed on
    // destruction so that the filter never outlives this object.
    ShownWindows() { qApp->installEventFilter(this); }
    ~ShownWindows() override { qApp->removeEventFilter(this); }
    QStringList classes;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only Show events of top-level windows count, so child widgets shown along with a window
        // are not recorded.
        if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow())
            classes.append(QString::fromLatin1(watched->metaObject()->className()));
        // Returning false lets every event go on to its target unchanged.
        return false;
    }
};

// A bundle of our own whose Resources hold the inventory text (none when
// nullopt) and the listed files that exist.
class InventoryBundle
{
public:
    InventoryBundle(const std::optional<QByteArray> &inventory, const QStringList &present)
    {
        // Resources is made even when nothing goes into it, so a missing inventory tests the file
        // and not the folder.
        QDir().mkpath(m_dir.filePath(QStringLiteral("Resources")));
        if (inventory) {
            QFile file(m_dir.filePath(QStringLiteral("Resources/ResourceInventory.txt")));
            file.open(QIODevice::WriteOnly);
            // When given, the inventory text is written byte for byte, blank lines and CRLF
            // endings included.
            file.write(*inventory);
        }
        for (const QString &name : present) {
            QFile file(m_dir.filePath(QStringLiteral("Resources/") + name));
            file.open(QIODevice::WriteOnly);
            // Each listed file gets one byte, so it exists and can be read.
            file.write("x");
        }
        // The program's bundle root points here only as long as this object lives; the temporary
        // folder is deleted with it.
        Bundle::setRoot(m_dir.path());
    }

private:
    QTemporaryDir m_dir;
};

class StartupTest : public AppFixture
{
};

// The windows start-up shows and waits on.
enum class StartupWindow { UnsupportedSystemWarning, CrashLogOffer, SystemMessageInDebuggingMode };

// A quit the system asks for (a logout, a signal) while one of them waits
// for an answer. In debugging mode, so that start-up would otherwise go on
// to the main window.
class QuitDuringStartup : public AppFixture, public ::testing::WithParamInterface<StartupWindow>
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // Debugging mode lets start-up go past the system message, so only the quit can end it.
        SetPreference("ShowDebugMenu", true);
        switch (GetParam()) {
        case StartupWindow::UnsupportedSystemWarning:
            SetSystemVersion(QStringLiteral("10.5.8"));
            // Each case quits unattended the moment its window is shown, before anyone answers it.
            WhenShown<wndSuggestUpgrade>([this](wndSuggestUpgrade *) { QuitUnattended(); });
            break;
        case StartupWindow::CrashLogOffer:
            // The system message would come next.
            SetSystemVersion(QStringLiteral("11.0"));
            WriteCrashReport();
            WhenShown<wndBugReporter>([this](wndBugReporter *) { QuitUnattended(); });
            break;
        case StartupWindow::SystemMessageInDebuggingMode:
            SetSystemVersion(QStringLiteral("11.0"));
            // The sink stands for the message box: it records the header and quits in place of
            // waiting for an answer.
            CoreApplication::SetMessageSink([this](const QString &header, const QString &) {
                messages.append(header);
                QuitUnattended();
            });
            break;
        }
    }

    void QuitUnattended()
    {
        // A snapshot of what was said before the quit, so the test can show that nothing was said
        // after it.
        saidBeforeTheQuit = messages;
        App::Instance()->QuitUnattended(0);
    }

    // A report of the previous run's crash, as the program writes it.
    static void WriteCrashReport()
    {
        const QString folder = SystemCrashReporter::ReportsFolder();
        ASSERT_TRUE(QDir().mkpath(folder));
        // The report goes to the folder the crash reporter scans, with the running version on its
        // Version line.
        QFile report(folder + QStringLiteral("/Ferrolin_2026-12-15-101500_mac-mini.local.crash"));
        ASSERT_TRUE(report.open(QIODevice::WriteOnly));
        report.write("Process: Ferrolin\nVersion: " + QCoreApplication::applicationVersion().toUtf8() +
                     " (1)\nSignal: SIGSEGV\n");
    }

    // Empty until the quit comes; nullopt means no quit happened, which an empty list could not
    // show.
    std::optional<QStringList> saidBeforeTheQuit;
};

} // namespace

TEST_F(StartupTest, AHealthyStartOpensTheMainWindowWithoutAMessage)
{
    RunStartup();
    ASSERT_NE(MainWindow(), nullptr);
    EXPECT_TRUE(MainWindow()->isVisible());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(exits.isEmpty());
    EXPECT_NE(CoreApplication::xUpdateChecker, nullptr);
    EXPECT_NE(CoreApplication::xWebNoticeChecker, nullptr);
    EXPECT_TRUE(CoreApplication::tmrWebNoticeCheck->isActive());
    // The notice timer repeats every 21600000 ms, which is 6 × 3600 × 1000, six hours.
    EXPECT_EQ(CoreApplication::tmrWebNoticeCheck->interval(), 21600000);
}

TEST_F(StartupTest, EachFailingCheckStopsStartUpWithItsOwnMessageInItsPlace)
{
    // All three checks fail; mending them one after the other shows each
    // message in its turn, once, and nothing of the later ones.
    struct Step
    {
        QString message;
        QString logLine;
        std::function<void(StartupProbes &)> mend;
    };
    // Listed in the order start-up checks them: with all three broken only the free-space message
    // appears, and each mend uncovers the next failure.
    const QList<Step> steps = {
        {LowSpace, QStringLiteral("Failed to launch: Insufficient boot volume free disk space!"),
         [](StartupProbes &p) { p.startupVolume = HealthyMachine().startupVolume; }},
        {NoExecutable,
         QStringLiteral("This application was unable to find the executable file from where it was "
                        "launched."),
         [](StartupProbes &p) { p.executableFound = [] { return true; }; }},
        {NoBuildDate, QStringLiteral("Unable to determine build date for this application."),
         [](StartupProbes &p) { p.buildDate = [] { return QDateTime(); }; }},
    };
    StartupProbes probes = HealthyMachine();
    // 9999999 is one below 10000000, the free space a later test shows to be enough, so this check
    // fails.
    probes.startupVolume = [] { return StartupProbes::Volume{9999999, QStringLiteral("Macintosh HD")}; };
    probes.executableFound = [] { return false; };
    probes.buildDate = [] { return QDateTime(); };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.logLine.toStdString());
        messages.clear();
        log.clear();
        exits.clear();
        // Each round starts from the probes as mended so far; the local copy carries the mends
        // from round to round.
        Startup::Probes() = probes;
        // The exit recorder is installed again before each start-up, as the other tests here do
        // before a second start-up.
        App::Instance()->SetExit([this](int status) { exits.append(status); });
        RunStartup();
        EXPECT_EQ(messages, QStringList{step.message});
        EXPECT_TRUE(log.contains(step.logLine));
        EXPECT_EQ(exits, QList<int>{1});
        EXPECT_EQ(MainWindow(), nullptr);
        step.mend(probes);
        // The last step ends the loop once its message has been seen.
        if (step.message == NoBuildDate)
            break;
    }
}

TEST_F(StartupTest, FreeSpaceAtTheThresholdIsEnough)
{
    // Exactly 10000000 passes: the threshold itself is enough.
    Startup::Probes().startupVolume = [] { return StartupProbes::Volume{10000000, QStringLiteral("Data")}; };
    RunStartup();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_NE(MainWindow(), nullptr);
}

TEST_F(StartupTest, TheResourceInventoryIsCheckedLineByLine)
{
    struct Case
    {
        const char *name;
        std::optional<QByteArray> inventory;
        QStringList present;
        QString message; // empty: start-up goes on
    };
    const QString missingFile =
        QStringLiteral("Ferrolin 2 could not be launched as the internal resource inventory file could not be found "
                       "or read.\n\n") +
        Damaged;
    // Blank lines, CRLF ones too, are skipped; a name with a space is looked up whole and quoted
    // whole in the message.
    const Case cases[] = {
        {"only empty lines", QByteArray("\n\n\r\n\n"), {}, QString()},
        {"every item present", QByteArray("a.png\n\nb.png\n"), {"a.png", "b.png"}, QString()},
        {"no inventory", std::nullopt, {}, missingFile},
        {"an item missing",
         QByteArray("a.png\nb 2.png\n"),
         {"a.png"},
         QStringLiteral("Ferrolin 2 could not be launched as the internal resource \"b 2.png\" was missing or could "
                        "not be read.\n\n") +
             Damaged},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        InventoryBundle bundle(c.inventory, c.present);
        // TestResourceInventory returns true exactly when no message is expected, and shows at
        // most one message.
        EXPECT_EQ(Startup::TestResourceInventory(), c.message.isEmpty());
        EXPECT_EQ(messages, c.message.isEmpty() ? QStringList() : QStringList{c.message});
    }
}

TEST_F(StartupTest, ASystemOutsideTheRangeStopsWithTheSystemMessage)
{
    SetSystemVersion(QStringLiteral("11.0"));
    RunStartup();
    EXPECT_EQ(messages, QStringList{OSMessage});
    // The system message is logged as well as shown, and start-up ends with status 1.
    EXPECT_TRUE(log.contains(OSMessage));
    EXPECT_EQ(exits, QList<int>{1});
    EXPECT_EQ(MainWindow(), nullptr);
}

TEST_F(StartupTest, InDebuggingModeTheSystemMessageIsShownAndTheMainWindowOpens)
{
    SetSystemVersion(QStringLiteral("11.0"));
    SetPreference("ShowDebugMenu", true);
    RunStartup();
    // In debugging mode the same message is shown, but start-up goes on to the main window.
    EXPECT_EQ(messages, QStringList{OSMessage});
    EXPECT_TRUE(log.contains(QStringLiteral("Debugging Enabled: Ferrolin")));
    EXPECT_TRUE(exits.isEmpty());
    EXPECT_NE(MainWindow(), nullptr);
}

TEST_F(StartupTest, AFailureWithoutTextShowsAndLogsNothingAndStillQuits)
{
    // An empty reason is neither shown nor logged, yet the status is still 1.
    App::Instance()->AppInitFailed(QString());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(exits, QList<int>{1});
}

TEST_F(StartupTest, AnUnfinishedSetupAssistantQuitsSilently)
{
    int runs = 0;
    // The hook stands for the assistant; leaving CompletedInitialSetup false makes start-up quit
    // with 1 and no message.
    StartupServices::RunSetupAssistant = [&runs] {
        ++runs;
        SetPreference("CompletedInitialSetup", false);
    };
    RunStartup();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(exits, QList<int>{1});
    EXPECT_EQ(MainWindow(), nullptr);
}

TEST_F(StartupTest, AFinishedOrEarlierSetupDoesNotStopStartUp)
{
    int runs = 0;
    StartupServices::RunSetupAssistant = [&runs] {
        ++runs;
        // Set to true, start-up goes on; after a quit and an unload the preference is read back
        // from disk and the assistant is not run again.
        SetPreference("CompletedInitialSetup", true);
    };
    RunStartup();
    EXPECT_EQ(runs, 1);
    EXPECT_NE(MainWindow(), nullptr);
    // Completed now: the next start skips the assistant.
    App::Instance()->Quit(0);
    // Unloading makes the second start-up read the stored preferences afresh.
    CorePreferences::Unload();
    App::Instance()->SetExit([this](int status) { exits.append(status); });
    RunStartup();
    EXPECT_EQ(runs, 1);
}

TEST_F(StartupTest, WithoutTheSetupAssistantStartUpWritesALineAndGoesOn)
{
    // With no assistant hook set, start-up logs a line, stores no CompletedInitialSetup and still
    // opens the main window.
    RunStartup();
    EXPECT_TRUE(log.contains(QStringLiteral("The setup assistant is not available; start-up goes on.")));
    EXPECT_FALSE(StoredPreference("CompletedInitialSetup").has_value());
    EXPECT_NE(MainWindow(), nullptr);
}

// ---- the unsupported-system warning

TEST_F(StartupTest, OnAnOldSystemContinueStoresTheBoxAndStartUpGoesOnToTheSystemTest)
{
    // 10.5.8 is below the supported range, so the unsupported-system warning is shown.
    SetSystemVersion(QStringLiteral("10.5.8"));
    SetPreference("ShowDebugMenu", true);
    ShownWindows shown;
    // The zero timer fires at the first turn of the event loop, which the test expects to come
    // while the warning waits; it then presses continue with the box unticked.
    QTimer::singleShot(0, [] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *warning = qobject_cast<wndSuggestUpgrade *>(window)) {
                EXPECT_FALSE(warning->chkTigerWarning()->isChecked());
                warning->btnSubmitReport()->click();
            }
        }
    });
    RunStartup();
    EXPECT_TRUE(shown.classes.contains(QStringLiteral("wndSuggestUpgrade")));
    ASSERT_TRUE(StoredPreference("ShowUnsupportedWarning").has_value());
    // Continue with the box unticked stores ShowUnsupportedWarning as false.
    EXPECT_FALSE(StoredPreference("ShowUnsupportedWarning")->boolean());
    // Older than 10.6 is outside the range too: in debugging mode the
    // message comes and the main window opens.
    EXPECT_EQ(messages, QStringList{OSMessage});
    EXPECT_NE(MainWindow(), nullptr);
}

// The quit closes the window and runs as the menu's does; start-up ends
// there: nothing more is said, no main window is made, status 0.
TEST_P(QuitDuringStartup, EndsStartUpWhereItCame)
{
    RunStartup();
    ASSERT_TRUE(saidBeforeTheQuit.has_value()) << "no quit";
    // Messages match the snapshot: nothing was said after the quit, no main window was made and
    // the exit status is 0.
    EXPECT_EQ(messages, *saidBeforeTheQuit);
    EXPECT_EQ(exits, QList<int>{0});
    EXPECT_EQ(MainWindow(), nullptr);
    // A stored preference shows that the quit still wrote the preferences.
    EXPECT_TRUE(StoredPreference("ShowDebugMenu").has_value());
}

// One test for each window that can be waiting.
INSTANTIATE_TEST_SUITE_P(Windows, QuitDuringStartup,
                         ::testing::Values(StartupWindow::UnsupportedSystemWarning, StartupWindow::CrashLogOffer,
                                           StartupWindow::SystemMessageInDebuggingMode));

TEST_F(StartupTest, WithTheWarningSwitchedOffNoWarningIsShown)
{
    SetSystemVersion(QStringLiteral("10.4.11"));
    // With the warning switched off it is skipped, and outside debugging mode the system message
    // ends start-up with status 1.
    SetPreference("ShowUnsupportedWarning", false);
    ShownWindows shown;
    RunStartup();
    EXPECT_FALSE(shown.classes.contains(QStringLiteral("wndSuggestUpgrade")));
    EXPECT_EQ(messages, QStringList{OSMessage});
    EXPECT_EQ(exits, QList<int>{1});
}

TEST_F(StartupTest, WarningQuitEndsWithZeroAndChangesNoPreference)
{
    QList<int> warningExits;
    // The warning's quit goes through its own exit hook, recorded here and cleared after the
    // click.
    wndSuggestUpgrade::SetExit([&warningExits](int code) { warningExits.append(code); });
    auto *warning = new wndSuggestUpgrade;
    warning->Show(true);
    warning->chkTigerWarning()->setChecked(true);
    warning->btnQuit()->click();
    wndSuggestUpgrade::SetExit(nullptr);
    // Quit exits with 0 whatever the box says, stores no preference and leaves the window not
    // closed for sure.
    EXPECT_EQ(warningExits, QList<int>{0});
    EXPECT_FALSE(StoredPreference("ShowUnsupportedWarning").has_value());
    EXPECT_FALSE(warning->ClosedForSureQVR);
}

TEST_F(StartupTest, WarningContinueWithTheBoxTickedKeepsTheWarning)
{
    auto *warning = new wndSuggestUpgrade;
    // The warning opens at a fixed size and with this title.
    EXPECT_EQ(warning->size(), QSize(458, 188));
    EXPECT_EQ(warning->windowTitle(), QStringLiteral("Unsupported Operating System"));
    warning->Show(true);
    warning->chkTigerWarning()->setChecked(true);
    // Return and Escape press neither button.
    QTest::keyClick(warning, Qt::Key_Return);
    QTest::keyClick(warning, Qt::Key_Escape);
    EXPECT_FALSE(warning->ClosedForSureQVR);
    warning->btnSubmitReport()->click();
    ASSERT_TRUE(StoredPreference("ShowUnsupportedWarning").has_value());
    // Continue with the box ticked stores true, so the warning keeps coming at later starts.
    EXPECT_TRUE(StoredPreference("ShowUnsupportedWarning")->boolean());
}

/*
 * Tests the preferences store end to end against a temporary preferences folder. Load fills in
 * defaults and writes one key, getters read the loaded store, and setters write through to the
 * domain file. Save, Synchronize and Unload decide when memory and disk meet. Beyond round trips,
 * the tests check fallbacks for stored values of the wrong type, the handling of damaged or
 * unreadable files, and the logging and retry of failed synchronises. They also check that
 * concurrent readers and killed writer processes never see or leave a partial file.
 */
#include "common/prefs/CorePreferences.h"

#include "common/prefs/CFPreferences.h"
#include "common/prefs/PreferenceKeys.h"
#include "platform/core/Bundle.h"
#include "tests/common/TestFiles.h"
#include "tests/support/HostilePlists.h"
#include "tests/support/Recorders.h"
#include "tests/support/TempSystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>

#include <atomic>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace CorePreferences;
namespace Keys = PreferenceKeys;

namespace {

// A fresh preferences folder and a store that has not been loaded.
class PreferencesTest : public ::testing::Test
{
protected:
    // Unloading both before and after keeps every test starting from an unloaded store, since the
    // store is reached through free functions rather than through the fixture.
    void SetUp() override { Unload(); }
    void TearDown() override { Unload(); }

    // The path of the domain file for ApplicationId inside the current preferences folder.
    QString domainFile() const { return CFPreferences::domainFile(ApplicationId); }
    // Reads the file directly and bypasses the store, so tests see what was written rather than
    // what is held in memory.
    PlistValue onDisk() const { return PlistValue::readFile(domainFile()); }
    QStringList keptDamagedFiles() const
    {
        // Damaged files are kept under a name containing ".damaged-", so this pattern finds them
        // whatever suffix follows.
        return QDir(system.preferences()).entryList({QStringLiteral("*.damaged-*")}, QDir::AllEntries);
    }

    TempSystem system;
    Recorders recorders;
};

TEST_F(PreferencesTest, AFreshFolderReadsEveryDefault)
{
    // Loading into an empty folder must serve every default below without any of these keys on
    // disk.
    Load();
    const QLatin1String trueKeys[] = {Keys::CheckUpdatesAtStartup,  Keys::WebNoticesCheckEnabled,
                                      Keys::ShowUnsupportedWarning, Keys::EnableLiveSearch,
                                      Keys::ShowInvisibleFiles,     Keys::ShowConfirmDelete};
    const QLatin1String falseKeys[] = {Keys::CompletedInitialSetup, Keys::ShowDebugMenu,
                                       Keys::ResolveFileLocationsExtensively, Keys::ProxyEnabled, Keys::UltraDebugMode};
    for (const QLatin1String key : trueKeys)
        EXPECT_TRUE(GetPrefsBoolValue(key)) << key.data();
    for (const QLatin1String key : falseKeys)
        EXPECT_FALSE(GetPrefsBoolValue(key)) << key.data();

    const std::pair<QLatin1String, double> numbers[] = {
        {Keys::ProxyPort, 80},
        {Keys::TabSharePointsWidth, 700},
        {Keys::TabSharePointsHeight, 520},
        {Keys::TabSharePointsMinWidth, 700},
        {Keys::TabSharePointsMinHeight, 520},
        {Keys::TabUsersWidth, 700},
        {Keys::TabUsersHeight, 485},
        {Keys::TabUsersMinWidth, 700},
        {Keys::TabUsersMinHeight, 485},
        {Keys::TabGroupsWidth, 700},
        {Keys::TabGroupsHeight, 485},
        {Keys::TabGroupsMinWidth, 700},
        {Keys::TabGroupsMinHeight, 485},
        {Keys::SoftwareUpdateLastCheck, 0},
    };
    for (const auto &[key, value] : numbers)
        EXPECT_EQ(GetPrefsNumberValue(key), value) << key.data();

    EXPECT_EQ(GetPrefsStrValue(Keys::SoftwareUpdateLastMsg), QStringLiteral("Not checked."));
    EXPECT_EQ(GetPrefsStrValue(Keys::ProxyAddress), QString());
    // A window key has no default, so the dictionary getter gives nullopt rather than an empty
    // map.
    EXPECT_EQ(GetPrefsDictionaryValue(Keys::WindowMain), std::nullopt);
    // An unknown key gives empty bytes, and the date getter returns whatever fallback it is
    // passed.
    EXPECT_EQ(GetPrefsBinaryValue(QStringLiteral("NoSuchKey")), QByteArray());
    const QDateTime fallback = QDateTime::fromSecsSinceEpoch(1234);
    EXPECT_EQ(GetPrefsDateValue(QStringLiteral("NoSuchKey"), fallback), fallback);
    // Load writes this one at every start.
    EXPECT_TRUE(onDisk().value(Keys::NSApplicationShowExceptions).boolean());
}

TEST_F(PreferencesTest, BeforeLoadGettersGiveFixedResultsAndSettersStillWrite)
{
    // Before Load, each getter here returns a fixed neutral value (false, 0 or an empty string),
    // ignoring both defaults and disk.
    EXPECT_FALSE(GetPrefsBoolValue(Keys::ShowInvisibleFiles));
    EXPECT_EQ(GetPrefsNumberValue(Keys::ProxyPort), 0);
    EXPECT_EQ(GetPrefsStrValue(Keys::SoftwareUpdateLastMsg), QString());
    // The setter writes to disk even before Load, while the getter still returns the empty value
    // until Load reads the file.
    SetPrefsValue(Keys::ProxyAddress, QStringLiteral("proxy.example"));
    EXPECT_EQ(GetPrefsStrValue(Keys::ProxyAddress), QString());
    EXPECT_EQ(onDisk().value(Keys::ProxyAddress).string(), QStringLiteral("proxy.example"));
    // Load reads back the value written before it, so early writes are not lost.
    Load();
    EXPECT_EQ(GetPrefsStrValue(Keys::ProxyAddress), QStringLiteral("proxy.example"));
}

TEST_F(PreferencesTest, ASecondLoadChangesNothing)
{
    Load();
    // A false third argument writes the value; true would remove the key, as the removal test
    // below shows.
    SetPrefsValue(Keys::NSApplicationShowExceptions, false, false);
    // A second Load while already loaded keeps the in-memory false rather than resetting the key
    // that Load writes.
    Load();
    EXPECT_FALSE(GetPrefsBoolValue(Keys::NSApplicationShowExceptions));
    // After Unload, a new Load writes NSApplicationShowExceptions as true again, replacing the
    // false that was set.
    Unload();
    Load();
    EXPECT_TRUE(GetPrefsBoolValue(Keys::NSApplicationShowExceptions));
}

TEST_F(PreferencesTest, TheProxyPortIsReadAsANumber)
{
    Load();
    // The port is set as text and read as a number. An empty string removes the key so the default
    // 80 returns, and non-numeric text such as "abc" also reads as 80.
    const std::pair<QString, double> cases[] = {
        {QString(), 80}, {QStringLiteral("8080"), 8080}, {QStringLiteral("abc"), 80}, {QStringLiteral("3128"), 3128}};
    for (const auto &[text, port] : cases) {
        SetPrefsValue(Keys::ProxyPort, text);
        EXPECT_EQ(GetPrefsNumberValue(Keys::ProxyPort), port) << text.toStdString();
        // Only the empty string removes the key; non-numeric text is still written to the file.
        EXPECT_EQ(onDisk().contains(Keys::ProxyPort), !text.isEmpty());
    }
}

TEST_F(PreferencesTest, RemovingAKeyBringsBackItsDefault)
{
    Load();
    // With the third argument false, the value false is written; with it true, the key is removed
    // and the default true comes back.
    SetPrefsValue(Keys::CheckUpdatesAtStartup, false, false);
    EXPECT_FALSE(GetPrefsBoolValue(Keys::CheckUpdatesAtStartup));
    EXPECT_EQ(onDisk().value(Keys::CheckUpdatesAtStartup), PlistValue::fromBoolean(false));
    SetPrefsValue(Keys::CheckUpdatesAtStartup, false, true);
    EXPECT_TRUE(GetPrefsBoolValue(Keys::CheckUpdatesAtStartup));
    EXPECT_FALSE(onDisk().contains(Keys::CheckUpdatesAtStartup));
}

TEST_F(PreferencesTest, ValuesSurviveANewStoreInAValidPropertyList)
{
    // The date is stored as a real number of seconds, as checked below, so the 250 milliseconds
    // must come back exactly.
    const QDateTime checked = QDateTime::fromMSecsSinceEpoch(1700000000250);
    // The bytes include a zero and 0xFF, so the data must survive without being treated as text.
    const QByteArray bytes("\x00\x01raw\xFF", 6);
    const QVariantMap window{{QStringLiteral("Top"), QStringLiteral("22")},
                             {QStringLiteral("ToolbarViewSize"), qint32(2)},
                             {QStringLiteral("ToolbarVisible"), false}};
    Load();
    SetPrefsValue(Keys::ShowDebugMenu, true, false);
    SetPrefsValue(Keys::TabUsersHeight, 612.0, false);
    SetPrefsValue(Keys::ProxyAddress, QStringLiteral("proxy.example"));
    SetPrefsValue(Keys::SoftwareUpdateLastCheck, checked);
    SetPrefsBinaryValue(QStringLiteral("Blob"), bytes);
    SetPrefsDictionaryValue(Keys::WindowMain, window);
    // Save also records this version and a fixed product name, which the reads after reloading
    // check under LastVersion and LastSKU.
    QCoreApplication::setApplicationVersion(QStringLiteral("2.0.1"));
    Save();

    // Unload followed by Load reads everything from disk alone, which proves that Save wrote it.
    Unload();
    Load();
    EXPECT_TRUE(GetPrefsBoolValue(Keys::ShowDebugMenu));
    EXPECT_EQ(GetPrefsNumberValue(Keys::TabUsersHeight), 612.0);
    EXPECT_EQ(GetPrefsStrValue(Keys::ProxyAddress), QStringLiteral("proxy.example"));
    EXPECT_EQ(GetPrefsDateValue(Keys::SoftwareUpdateLastCheck, QDateTime()), checked);
    EXPECT_EQ(GetPrefsBinaryValue(QStringLiteral("Blob")), bytes);
    EXPECT_EQ(GetPrefsDictionaryValue(Keys::WindowMain), window);
    EXPECT_EQ(GetPrefsStrValue(Keys::LastVersion), QStringLiteral("2.0.1"));
    EXPECT_EQ(GetPrefsStrValue(Keys::LastSKU), QStringLiteral("Ferrolin 2"));

    const QByteArray xml = TestFiles::read(domainFile());
    // The file must be in XML form rather than binary, and its root must be a dictionary.
    EXPECT_TRUE(xml.startsWith("<?xml")) << xml.left(40).toStdString();
    QString error;
    const PlistValue root = PlistValue::parse(xml, &error);
    ASSERT_EQ(root.kind(), PlistValue::Kind::Dictionary) << error.toStdString();
    // Each value keeps its kind on disk: 612 as a real, the date as a real, the blob as data and
    // the window's qint32 as an integer.
    EXPECT_EQ(root.value(Keys::ShowDebugMenu).kind(), PlistValue::Kind::Boolean);
    EXPECT_EQ(root.value(Keys::TabUsersHeight).kind(), PlistValue::Kind::Real);
    EXPECT_EQ(root.value(Keys::SoftwareUpdateLastCheck).kind(), PlistValue::Kind::Real);
    EXPECT_EQ(root.value(QStringLiteral("Blob")).kind(), PlistValue::Kind::Data);
    EXPECT_EQ(root.value(Keys::WindowMain).value(QStringLiteral("ToolbarViewSize")).kind(), PlistValue::Kind::Integer);
    // Only this application's domain is listed, so saving created no other domain file.
    EXPECT_EQ(CFPreferences::copyApplicationList(), QStringList{ApplicationId});
    // A successful save and reload write no log lines.
    EXPECT_TRUE(recorders.log.isEmpty()) << recorders.log.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PreferencesTest, TheDefaultsToolReadsTheStoredDomain)
{
    // The value is written without Load, and the platform's defaults tool, run as a separate
    // process, must read it from the file.
    SetPrefsValue(Keys::ProxyAddress, QStringLiteral("proxy.example"));
    QProcess tool;
    tool.start(Bundle::path(QStringLiteral("Platform/bin/defaults")),
               {QStringLiteral("read"), ApplicationId, QString(Keys::ProxyAddress)});
    // The ten-second wait makes the test fail rather than hang if the tool does not finish.
    ASSERT_TRUE(tool.waitForFinished(10000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    EXPECT_EQ(tool.readAllStandardOutput().trimmed(), QByteArray("proxy.example"));
}

TEST_F(PreferencesTest, EmptyValuesRemoveTheirKeys)
{
    Load();
    // Each setter given an empty value (empty string, invalid date, empty bytes or nullopt)
    // removes its key, leaving only the key that Load writes.
    SetPrefsValue(Keys::ProxyAddress, QStringLiteral("x"));
    SetPrefsValue(Keys::SoftwareUpdateLastCheck, QDateTime::currentDateTime());
    SetPrefsBinaryValue(QStringLiteral("Blob"), "x");
    SetPrefsDictionaryValue(Keys::WindowMain, QVariantMap());
    SetPrefsValue(Keys::ProxyAddress, QString());
    SetPrefsValue(Keys::SoftwareUpdateLastCheck, QDateTime());
    SetPrefsBinaryValue(QStringLiteral("Blob"), QByteArray());
    SetPrefsDictionaryValue(Keys::WindowMain, std::nullopt);
    EXPECT_EQ(onDisk().keys(), QStringList{Keys::NSApplicationShowExceptions});
}

TEST_F(PreferencesTest, StoredValuesOfAnotherTypeFallBack)
{
    Load();
    // A string under a window key is not a dictionary, so the getter gives nullopt rather than
    // converting it.
    SetPrefsValue(Keys::WindowMain, QStringLiteral("not a dictionary"));
    EXPECT_EQ(GetPrefsDictionaryValue(Keys::WindowMain), std::nullopt);
    // A boolean under a number key reads as the default 700, not as 1.
    SetPrefsValue(Keys::TabGroupsWidth, true, false);
    EXPECT_EQ(GetPrefsNumberValue(Keys::TabGroupsWidth), 700);
    // The text "no", the number 0 and a dictionary under a boolean key all read false, not the
    // default true.
    SetPrefsValue(Keys::EnableLiveSearch, QStringLiteral("no"));
    EXPECT_FALSE(GetPrefsBoolValue(Keys::EnableLiveSearch));
    SetPrefsValue(Keys::EnableLiveSearch, 0.0, false);
    EXPECT_FALSE(GetPrefsBoolValue(Keys::EnableLiveSearch));
    SetPrefsDictionaryValue(Keys::EnableLiveSearch, QVariantMap{{QStringLiteral("a"), 1}});
    EXPECT_FALSE(GetPrefsBoolValue(Keys::EnableLiveSearch));
}

// Each damaged file: reported, read as holding nothing (defaults serve), left
// byte for byte as it was by reads, and kept under a new name by the first
// write instead of being overwritten.
TEST_F(PreferencesTest, ADamagedFileIsReportedAndNeverOverwrittenSilently)
{
    // Each case is a file shape that the store must treat as damaged.
    struct Case
    {
        const char *name;
        QByteArray content; // empty with directory: a folder in the file's place
        bool directory = false;
    };
    QList<Case> cases = {
        {"corrupt", QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>ShowDebugMenu</key>")},
        {"binary garbage", QByteArray("bplist00\x01\x02\x03garbage", 18)},
        {"empty", QByteArray()},
        {"wrong root", PlistValue::array({PlistValue::fromString(QStringLiteral("x"))}).toXml()},
        {"unreadable", QByteArray(), true},
    };
    // The hostile shapes from the test support code are added to the hand-written cases.
    for (const HostilePlists::Shape &shape : HostilePlists::shapes())
        cases.append({shape.name, shape.bytes});
    for (const Case &c : std::as_const(cases)) {
        SCOPED_TRACE(c.name);
        // Each case starts from an emptied folder, an unloaded store and a cleared log, so its
        // counts stand alone.
        Unload();
        recorders.log.clear();
        QDir(system.preferences()).removeRecursively();
        QDir().mkpath(system.preferences());
        // A directory at the file's path makes the domain unreadable rather than malformed.
        if (c.directory)
            QDir().mkpath(domainFile());
        else
            TestFiles::write(domainFile(), c.content);

        // Reading: the defaults, one report, the file untouched.
        EXPECT_FALSE(AppGetKeyQVR(ApplicationId, Keys::ShowDebugMenu).isValid());
        // Both keys read as absent through this direct read, although ShowInvisibleFiles has a
        // default of true once loaded.
        EXPECT_FALSE(AppGetKeyQVR(ApplicationId, Keys::ShowInvisibleFiles).isValid());
        // Two reads give a single report, so damage is reported once rather than once per read.
        ASSERT_EQ(recorders.log.size(), 1);
        EXPECT_TRUE(recorders.log.first().contains(domainFile()));
        if (!c.directory) {
            EXPECT_EQ(TestFiles::read(domainFile()), c.content);
        }

        // Loading writes a key: the damaged file is kept first, and said so.
        Load();
        EXPECT_TRUE(GetPrefsBoolValue(Keys::ShowInvisibleFiles));
        const QStringList kept = keptDamagedFiles();
        // There is exactly one kept copy per case, with its bytes unchanged.
        ASSERT_EQ(kept.size(), 1);
        if (!c.directory) {
            EXPECT_EQ(TestFiles::read(system.preferences() + QLatin1Char('/') + kept.first()), c.content);
        }
        EXPECT_TRUE(recorders.logged(QStringLiteral("was kept as")));
        // The new file holds only the key Load wrote; nothing is carried over from the damaged
        // file.
        EXPECT_EQ(onDisk().keys(), QStringList{Keys::NSApplicationShowExceptions});
        EXPECT_EQ(CFPreferences::copyApplicationList(), QStringList{ApplicationId});
    }
}

TEST_F(PreferencesTest, AFailedSynchroniseIsLoggedAndRetriedLater)
{
    Load();
    // A regular file is made the parent of the preferences folder, so creating the folder under it
    // fails.
    const QString blocker = system.root() + QStringLiteral("/blocker");
    TestFiles::write(blocker, "a file where the preferences folder should be");
    // Pointing the preferences folder variable below that file makes every write fail from here
    // on.
    qputenv("FERROLIN_PREFERENCES_DIR", (blocker + QStringLiteral("/Preferences")).toUtf8());
    recorders.log.clear();

    // The failed write logs one line, and the value stays in memory where the getter can read it.
    SetPrefsValue(Keys::ProxyAddress, QStringLiteral("kept in memory"));
    EXPECT_EQ(recorders.log,
              QStringList{QStringLiteral("CFPreferencesMBS: Failed to synchronize preferences between RAM and disk.")});
    EXPECT_EQ(GetPrefsStrValue(Keys::ProxyAddress), QStringLiteral("kept in memory"));

    recorders.log.clear();
    // Synchronize goes through two layers, and each logs its own failure in this order.
    Synchronize();
    EXPECT_EQ(
        recorders.log,
        (QStringList{QStringLiteral("CFPreferencesMBS: Failed to synchronize preferences between RAM and disk."),
                     QStringLiteral("NSUserDefaultsMBS: Failed to synchronize preferences between RAM and disk.")}));

    // With the folder variable restored, the next Synchronize writes the value held in memory
    // since the failed attempt.
    qputenv("FERROLIN_PREFERENCES_DIR", system.preferences().toUtf8());
    Synchronize();
    EXPECT_EQ(onDisk().value(Keys::ProxyAddress).string(), QStringLiteral("kept in memory"));
}

TEST_F(PreferencesTest, AConcurrentReaderAlwaysSeesAWholeDictionary)
{
    Load();
    std::atomic<bool> done = false;
    std::atomic<int> torn = 0;
    // The reader loops until the writer finishes and counts every read that is not a whole
    // dictionary.
    std::thread reader([&] {
        while (!done) {
            if (PlistValue::readFile(domainFile()).kind() != PlistValue::Kind::Dictionary)
                ++torn;
        }
    });
    for (int round = 0; round < 100; ++round)
        SetPrefsValue(Keys::WebNoticesAcknowledged, QString(20000 + round * 100, QLatin1Char('1')));
    done = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
}

// Writers killed at any moment: the domain always parses, no write that
// was acknowledged is lost, and the next write leaves no temporary file.
TEST_F(PreferencesTest, KilledWritersLoseNoAcknowledgedWriteAndLeaveNothingBehind)
{
    QStringList acknowledged;
    // The fixed seed 13 makes the choice of writers to kill, and the timing, the same on every
    // run.
    QRandomGenerator random(13);
    QElapsedTimer clock;
    clock.start();
    // At most 12 rounds of eight forked writers each, stopping early once four seconds have
    // passed.
    for (int round = 0; round < 12 && clock.elapsed() < 4000; ++round) {
        QList<QPair<pid_t, QString>> writers;
        for (int i = 0; i < 8; ++i) {
            const QString key = QStringLiteral("Key%1_%2").arg(round).arg(i);
            const pid_t pid = ::fork();
            // In the child: set one key named after the round and index, synchronise, and exit
            // with 0 only on success; _exit skips the parent's exit handlers.
            if (pid == 0) {
                CFPreferences::setAppValue(key, PlistValue::fromString(key), ApplicationId);
                ::_exit(CFPreferences::synchronize(ApplicationId, false, false) ? 0 : 1);
            }
            ASSERT_GT(pid, 0);
            writers.append({pid, key});
        }
        for (const auto &[pid, key] : writers) {
            // About half the writers are killed with SIGKILL after up to 3000 microseconds,
            // possibly in the middle of a write.
            if (random.bounded(2) == 0) {
                ::usleep(random.bounded(3000));
                ::kill(pid, SIGKILL);
            }
        }
        for (const auto &[pid, key] : writers) {
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            // Only a writer that exited with status 0 acknowledged its write; a killed writer may
            // or may not have written.
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
                acknowledged.append(key);
        }
        // After every round the file must still parse as a dictionary.
        ASSERT_EQ(onDisk().kind(), PlistValue::Kind::Dictionary) << "round " << round;
    }
    // A final write from the parent must succeed, and afterwards no partial file from a killed
    // writer may remain.
    CFPreferences::setAppValue(QStringLiteral("Last"), PlistValue::fromString(QStringLiteral("x")), ApplicationId);
    ASSERT_TRUE(CFPreferences::synchronize(ApplicationId, false, false));
    const PlistValue stored = onDisk();
    // Every acknowledged key must hold its own name as its value.
    for (const QString &key : std::as_const(acknowledged))
        EXPECT_EQ(stored.value(key).string(), key);
    EXPECT_FALSE(acknowledged.isEmpty());
    // Temporary files are hidden and end in ".fl-partial", hence the hidden-file filter.
    EXPECT_EQ(QDir(system.preferences()).entryList({QStringLiteral(".*.fl-partial")}, QDir::Files | QDir::Hidden),
              QStringList());
}

} // namespace

/*
 * Tests the start-up check that offers the previous crash report in the bug reporter window, and
 * the system crash reporter that writes those reports. The fixture pins the clock and the
 * application version and creates the reports folder inside a temporary system; runCheck records
 * which log the crash window received. The table test shows that the name pattern, the entry kind,
 * the age, emptiness and the first Version line decide what is offered. In every case, each
 * regular file with a report name is deleted, while other entries remain. The death tests crash a
 * child process that installs the reporter, then inspect the single report it left in the parent's
 * root.
 */
#include "bugreport/BugReporter.h"
#include "bugreport/SystemCrashReporter.h"
#include "bugreport/ccBugReporter.h"
#include "common/core/RuntimeException.h"
#include "kit/text/TextFieldUndo.h"
#include "tests/bugreport/CrashWindow.h"
#include "tests/support/Recorders.h"
#include "tests/support/TempSystem.h"
#include "tests/support/TestPrinters.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <optional>

namespace {

// The moment the check's clock returns; entry ages are set relative to it, so age limits hold to
// the second.
const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1797100000);
// Seconds in a day. The default entry age of one day lies well inside the 14-day limit that the
// table probes.
constexpr qint64 kDay = 86400;

// One entry of the reports folder as a test lays it out.
struct Entry
{
    enum Kind { File, Folder, Link };
    Entry(const QString &name, Kind kind = File, const QByteArray &content = {}, qint64 ageSeconds = kDay)
        : name(name), kind(kind), content(content), ageSeconds(ageSeconds)
    {
    }
    QString name;
    Kind kind;
    QByteArray content; // a link's target
    // How many seconds before kNow the entry's access and modification times are set to.
    qint64 ageSeconds;
};

// AT_SYMLINK_NOFOLLOW dates the link itself, so laying a link never changes its target's times.
void setAge(const QString &path, qint64 ageSeconds)
{
    const timespec moment{time_t(kNow.toSecsSinceEpoch() - ageSeconds), 0};
    const timespec times[2] = {moment, moment};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// Creates the entry and then dates it. The ASSERT macros here return only from lay, so a failure
// is recorded while the calling test goes on.
void lay(const QString &folder, const Entry &entry)
{
    const QString path = folder + QLatin1Char('/') + entry.name;
    switch (entry.kind) {
    case Entry::Folder:
        ASSERT_TRUE(QDir().mkpath(path));
        break;
    case Entry::Link:
        // QFile::link takes the target first; the relative name makes the link point at
        // target.crash in the same folder.
        ASSERT_TRUE(QFile::link(QString::fromUtf8(entry.content), path));
        break;
    case Entry::File: {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(entry.content);
        break;
    }
    }
    setAge(path, entry.ageSeconds);
}

QStringList namesIn(const QString &folder)
{
    // System also lists entries such as broken links. Sorting by name gives the alphabetical order
    // the expected lists use.
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Runs the start-up step; the crash log it offered, if any.
std::optional<QString> runCheck()
{
    std::optional<QString> offered;
    // Called for each crash window shown; if none appears, offered stays empty.
    const CrashWindowWatcher watcher([&](wndBugReporter *window) { offered = window->myBugReporter()->TheCrashLog; });
    BugReporter::CrashLogCheck();
    QApplication::processEvents();
    return offered;
}

QString reportName(int day)
{
    // Zero-pads the day to two digits, so day 1 gives
    // Ferrolin_2026-12-01-101500_mac-mini.local.crash.
    return QStringLiteral("Ferrolin_2026-12-%1-101500_mac-mini.local.crash").arg(day, 2, 10, QLatin1Char('0'));
}

class CrashLogCheck : public ::testing::Test
{
protected:
    // Saves the current version for the destructor, then sets 2.0.3 to match the reports' Version
    // lines, pins the clock and creates the reports folder.
    CrashLogCheck() : m_version(QCoreApplication::applicationVersion())
    {
        QCoreApplication::setApplicationVersion(QStringLiteral("2.0.3"));
        BugReporter::SetCrashLogClock([] { return kNow; });
        QDir().mkpath(folder);
    }
    ~CrashLogCheck() override
    {
        // Clearing the clock hook returns later tests to the real clock.
        BugReporter::SetCrashLogClock(nullptr);
        QCoreApplication::setApplicationVersion(m_version);
    }

    // Declared before folder, so the temporary system already exists when ReportsFolder is
    // evaluated.
    TempSystem system;
    Recorders recorders;
    const QString folder = SystemCrashReporter::ReportsFolder();

private:
    // The version in force before the fixture, restored by the destructor.
    QString m_version;
};

} // namespace

// A name qualifies only with the program name in any case, an underscore, a date with a six-digit
// time, a non-empty host without spaces or slashes, and a final .crash. A longer program prefix
// such as FerrolinHelper is rejected.
TEST(SystemCrashReporter, OnlyTheProgramsOwnReportNamesAreReports)
{
    EXPECT_TRUE(SystemCrashReporter::ReportsFolder().endsWith(QStringLiteral("/Library/Logs/DiagnosticReports")));
    const std::pair<const char *, bool> cases[] = {
        {"Ferrolin_2026-12-13-171500_mac-mini.local.crash", true},
        {"FERROLIN_2026-12-13-171500_HOST.CRASH", true},
        {"Ferrolin_2026-12-13-171500_.crash", false},
        {"Ferrolin_2026-12-13-1715_host.crash", false},
        {"Ferrolin_2026-12-13-171500_host.crash.txt", false},
        {"Ferrolin_2026-12-13-171500_ho st.crash", false},
        {"Ferrolin_2026-12-13-171500_../x.crash", false},
        {"FerrolinHelper_2026-12-13-171500_host.crash", false},
        {"Ferrolin.log", false},
        {"Finder_2026-12-13-171500_host.crash", false},
    };
    for (const auto &[name, report] : cases)
        EXPECT_EQ(SystemCrashReporter::IsReportName(QString::fromLatin1(name)), report) << name;
}

TEST_F(CrashLogCheck, FolderContentsDecideWhatIsOfferedAndWhatRemains)
{
    struct Case
    {
        const char *name;
        QList<Entry> entries;
        std::optional<QString> offered;
        QStringList remaining;
    };
    // A report whose first Version line matches 2.0.3, used both as report content and as a link's
    // target.
    const QByteArray ours = "Process: Ferrolin\nVersion:         2.0.3 (2.0.3)\nstack";
    // Points worth noting: folders and links named like reports stay, and so does the link's
    // target. A report exactly 14 days old is offered, but one a second older is only deleted.
    // Among several reports the newest is offered. An empty file, or one whose first Version line
    // names another version, is deleted without an offer. CRLF line ends come back as LF.
    const Case cases[] = {
        {"no entry", {}, std::nullopt, {}},
        {"other programs' reports and look-alike names",
         {{"Finder_2026-12-10-101500_host.crash", Entry::File, "Version: 2.0.3"},
          {"Ferrolin_notes.txt", Entry::File, "Version: 2.0.3"},
          {"FerrolinHelper_2026-12-10-101500_host.crash", Entry::File, "Version: 2.0.3"}},
         std::nullopt,
         {"FerrolinHelper_2026-12-10-101500_host.crash", "Ferrolin_notes.txt", "Finder_2026-12-10-101500_host.crash"}},
        {"a folder named like a report", {{reportName(10), Entry::Folder}}, std::nullopt, {reportName(10)}},
        {"a link named like a report",
         {{"target.crash", Entry::File, ours}, {reportName(10), Entry::Link, "target.crash"}},
         std::nullopt,
         {reportName(10), "target.crash"}},
        {"the name in capitals", {{"FERROLIN_2026-12-10-101500_HOST.CRASH", Entry::File, ours}}, QString(ours), {}},
        {"three reports: the newest offered, all gone",
         {{reportName(10), Entry::File, "Version: 2.0.3 first", 3 * kDay},
          {reportName(12), Entry::File, "Version: 2.0.3 newest", kDay},
          {reportName(11), Entry::File, "Version: 2.0.3 second", 2 * kDay}},
         QStringLiteral("Version: 2.0.3 newest"),
         {}},
        {"exactly 14 days old", {{reportName(1), Entry::File, ours, 14 * kDay}}, QString(ours), {}},
        {"a second older", {{reportName(1), Entry::File, ours, 14 * kDay + 1}}, std::nullopt, {}},
        {"empty", {{reportName(10), Entry::File, ""}}, std::nullopt, {}},
        {"no version line",
         {{reportName(10), Entry::File, "Exception Type: RuntimeException"}},
         QStringLiteral("Exception Type: RuntimeException"),
         {}},
        {"the first version line counts",
         {{reportName(10), Entry::File, "Version:    2.0.3 (2.0.3)\r\nBuild\r\nVersion: x"}},
         QStringLiteral("Version:    2.0.3 (2.0.3)\nBuild\nVersion: x"),
         {}},
        {"another version", {{reportName(10), Entry::File, "Version: 1.9.0 (1.9.0)"}}, std::nullopt, {}},
    };
    // The folder is recreated for each case, since earlier cases leave entries that the check does
    // not delete.
    for (const Case &c : cases) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        for (const Entry &entry : c.entries)
            lay(folder, entry);
        EXPECT_EQ(runCheck(), c.offered) << c.name;
        EXPECT_EQ(namesIn(folder), c.remaining) << c.name;
        // No case shows a message through the message-box service.
        EXPECT_TRUE(recorders.shown.isEmpty()) << c.name;
        // Wherever target.crash exists, its bytes must still equal ours, showing that the check
        // left the link's target unchanged.
        if (QFile target(folder + QStringLiteral("/target.crash")); target.open(QIODevice::ReadOnly)) {
            EXPECT_EQ(target.readAll(), ours) << c.name << ": a link's target is untouched";
        }
    }
}

// A report that cannot be read is deleted without any window or message.
TEST_F(CrashLogCheck, AnUnreadableReportIsDeletedAndNothingShown)
{
    const QString path = folder + QLatin1Char('/') + reportName(10);
    lay(folder, {reportName(10), Entry::File, "Version: 2.0.3"});
    ::chmod(QFile::encodeName(path).constData(), 0);
    // If the process can still read a file with mode 0, the setup cannot produce an unreadable
    // report, so the test is skipped.
    if (QFile file(path); file.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "with administrator rights every file is readable";
    EXPECT_EQ(runCheck(), std::nullopt);
    EXPECT_EQ(namesIn(folder), QStringList());
    EXPECT_TRUE(recorders.shown.isEmpty());
}

// The watcher runs while CrashLogCheck is still inside its call, which is why returned is false
// there: the offer is modal and start-up waits for it.
TEST_F(CrashLogCheck, TheOfferIsTheCrashWindowInItsOwnTextsAndStartUpWaitsForIt)
{
    lay(folder, {reportName(12), Entry::File, "Version: 2.0.3 (2.0.3)\nException Type: SIGSEGV"});
    bool returned = false;
    bool looked = false;
    const CrashWindowWatcher watcher([&](wndBugReporter *window) {
        looked = true;
        EXPECT_FALSE(returned);
        ccBugReporter *form = window->myBugReporter();
        EXPECT_EQ(form->lblBigBoldInfo()->text(), QStringLiteral("Ferrolin 2 crashed last time it was used!"));
        EXPECT_EQ(form->lblShortHelp()->text(), QStringLiteral("Please report this error so we can fix it in the "
                                                               "future. Fill out the form below as completely as "
                                                               "possible."));
        EXPECT_FALSE(form->txtFeatureID()->isVisible());
        EXPECT_FALSE(form->lblID()->isVisible());
        EXPECT_EQ(form->txtNameOfFeature()->width(), form->txtEMail()->width());
        EXPECT_EQ(form->btnCloseDone()->text(), QStringLiteral("Ignore"));
        EXPECT_EQ(form->btnCloseQuitLeft()->text(), QStringLiteral("Close"));
        EXPECT_FALSE(form->btnSaveReport()->isVisible());
        // An offered log from a previous run leaves FromCrash false.
        EXPECT_FALSE(form->FromCrash);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Report a Bug"));
        EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
    });
    BugReporter::CrashLogCheck();
    returned = true;
    EXPECT_TRUE(looked);
    // The offered report was deleted, so a second check offers nothing.
    EXPECT_EQ(runCheck(), std::nullopt) << "offered once";
}

namespace {

// The system root that a death test's child writes into: the parent's, handed
// over through the environment (the child's test main picks its own root).
QString rootForChild(const TempSystem &system)
{
    // The parent, calling first, publishes its root. The threadsafe death-test child reruns the
    // test with its own TempSystem, but it finds the variable already set and keeps the parent's
    // root.
    if (qEnvironmentVariableIsEmpty("FERROLIN_TEST_CRASH_ROOT"))
        qputenv("FERROLIN_TEST_CRASH_ROOT", system.root().toUtf8());
    return qEnvironmentVariable("FERROLIN_TEST_CRASH_ROOT");
}

// In the child: the parent's root, a version, and the crash reporter.
void prepareChild()
{
    // Points the child's system root at the parent's, so the report lands in the folder the parent
    // inspects afterwards.
    qputenv("FERROLIN_SYSTEM_ROOT", qgetenv("FERROLIN_TEST_CRASH_ROOT"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.0.3"));
    // The reporter is installed only after the root and version are set, since the report checks
    // expect both.
    BugReporter::Initialize();
}

// The single report the child left, whole.
QString onlyReport(const QString &folder)
{
    // With zero or several files the names are printed and an empty string is returned, so the
    // content checks that follow fail.
    const QStringList names = QDir(folder).entryList(QDir::Files);
    EXPECT_EQ(names.size(), 1) << names.join(QLatin1Char(' ')).toStdString();
    if (names.size() != 1)
        return {};
    EXPECT_TRUE(SystemCrashReporter::IsReportName(names[0])) << names[0].toStdString();
    EXPECT_TRUE(names[0].startsWith(QStringLiteral("Ferrolin_")));
    // The name's date is now, in UTC.
    QDateTime named = QDateTime::fromString(names[0].mid(9, 17), QStringLiteral("yyyy-MM-dd-HHmmss"));
    // fromString reads local time; relabelling the result as UTC without shifting it treats the
    // name's digits as UTC.
    named.setTimeSpec(Qt::UTC);
    // Allows up to two minutes between the report being written and this check.
    EXPECT_LE(std::abs(named.secsTo(QDateTime::currentDateTimeUtc())), 120) << names[0].toStdString();
    const QString path = folder + QLatin1Char('/') + names[0];
    // The report must be readable and writable by its owner and by nobody else.
    EXPECT_EQ(QFile::permissions(path),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll());
}

} // namespace

// One death test per test body: the child runs the body again up to it.
void expectSignalReport(int signal, const QString &name)
{
    // Threadsafe style re-executes the test binary up to this death test, which is why the root is
    // handed over through the environment.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempSystem system;
    rootForChild(system);
    // The child either writes through a null volatile pointer or aborts. The matcher requires
    // death by that very signal, so writing the report must not swallow it.
    EXPECT_EXIT(
        {
            prepareChild();
            if (signal == SIGSEGV)
                *static_cast<volatile int *>(nullptr) = 1;
            std::abort();
        },
        testing::KilledBySignal(signal), "");
    const QString report = onlyReport(SystemCrashReporter::ReportsFolder());
    // This is the same padded Version line that the start-up check offered in the table test.
    EXPECT_TRUE(report.contains(QStringLiteral("\nVersion:         2.0.3 (2.0.3)\n")));
    EXPECT_TRUE(report.contains(QStringLiteral("Exception Type:  %1 (signal %2)").arg(name).arg(signal)));
    // Frames are whatever follows the crashed-thread header; an empty remainder means no backtrace
    // was written.
    const QString frames = report.section(QStringLiteral("Thread 0 Crashed:\n"), 1);
    EXPECT_FALSE(frames.trimmed().isEmpty());
    // The child's environment contains FERROLIN_SYSTEM_ROOT, so its absence shows that the
    // environment was not copied into the report.
    EXPECT_FALSE(report.contains(QStringLiteral("FERROLIN_SYSTEM_ROOT"))) << "no environment";
    // Unset so that the next death test publishes its own root.
    qunsetenv("FERROLIN_TEST_CRASH_ROOT");
}

TEST(SystemCrashReporterDeathTest, ASegmentationFaultLeavesOneReportAndTheProcessDiesByIt)
{
    expectSignalReport(SIGSEGV, QStringLiteral("SIGSEGV"));
}

TEST(SystemCrashReporterDeathTest, AnAbortLeavesOneReportAndTheProcessDiesByIt)
{
    expectSignalReport(SIGABRT, QStringLiteral("SIGABRT"));
}

TEST(SystemCrashReporterDeathTest, AnUncaughtExceptionLeavesItsReportAndEndsWithStatusOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempSystem system;
    rootForChild(system);
    // An uncaught RuntimeException numbered 4 is reported as type, message and number lines, and
    // the child exits with status 1.
    EXPECT_EXIT(
        {
            prepareChild();
            const CrashWindowWatcher watcher([](wndBugReporter *) {});
            BugReporter::HandleUncaughtException(std::make_exception_ptr(RuntimeException(QStringLiteral("lost"), 4)));
        },
        testing::ExitedWithCode(1), "");
    const QString report = onlyReport(SystemCrashReporter::ReportsFolder());
    EXPECT_TRUE(
        report.contains(QStringLiteral("\nException Type: RuntimeException\nMessage: lost\nError Number: 4\n")));
    EXPECT_TRUE(report.contains(QStringLiteral("Version:         2.0.3 (2.0.3)")));
    qunsetenv("FERROLIN_TEST_CRASH_ROOT");
}

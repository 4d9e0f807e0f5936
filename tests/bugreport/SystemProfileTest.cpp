/*
 * Checks BugReporter::GetSystemProfile with a TempSystem in scope. It covers the short report's
 * section headers, the order of its labels and the network-interface block that ends it, and the
 * memory and processor figures. It also covers failure on an unreadable system root, the empty
 * executable section, and the detailed section built from the log tail and the profiler tool.
 * State shared by the whole process is saved and put back around each call: the application
 * version, FERROLIN_SYSTEM_ROOT, the profiler time limit and the ToolProcess clock. Later tests
 * therefore see the defaults.
 */
#include "bugreport/SystemProfile.h"
#include "common/core/RuntimeException.h"
#include "platform/core/ToolProcess.h"
#include "tests/support/Recorders.h"
#include "tests/support/ScriptedBundle.h"
#include "tests/support/TempSystem.h"
#include "tests/support/TestPrinters.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Splits the report on '\n' so tests can search it line by line; the context defaults to an empty
// ProfileContext.
QStringList profileLines(bool detailed, const BugReporter::ProfileContext &context = {})
{
    return BugReporter::GetSystemProfile(detailed, context).split(QLatin1Char('\n'));
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // ASSERT_TRUE in a void helper returns only from this helper, not from the calling test, so a
    // failed open lets the test go on without the file.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// The detailed section: what follows "==> Detailed Information <==".
QString detailsOf(const QString &report)
{
    const QString header = QStringLiteral("==> Detailed Information <==");
    const qsizetype at = report.indexOf(header);
    return at < 0 ? QStringLiteral("<none>") : report.mid(at + header.size());
}

} // namespace

TEST(SystemProfile, TheShortReportHasItsSectionsInOrderAndEndsWithTheInterfaces)
{
    TempSystem system;
    // The application version belongs to the whole process, so it is saved here and restored right
    // after the one call that needs "2.0.3".
    const QString version = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("2.0.3"));
    const QString report = BugReporter::GetSystemProfile(false);
    QCoreApplication::setApplicationVersion(version);
    // With no trailing newline, the last element of the split is the last interface line, which
    // lets the exact line count below hold.
    EXPECT_FALSE(report.endsWith(QLatin1Char('\n')));
    const QStringList lines = report.split(QLatin1Char('\n'));
    // filter keeps only the header lines, so this fixes both which sections appear and their
    // order; the detailed section's header must not be among them.
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^==> "))),
              QStringList({"==> Basic Information <==", "==> Version Information <==", "==> Host Information <==",
                           "==> Executable Information <==", "==> Hardware Information <==",
                           "==> Memory Information <==", "==> Network Information <=="}));
    EXPECT_EQ(lines.first(), QStringLiteral("==> Basic Information <=="));
    // Every header but the first follows an empty line.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].startsWith(QLatin1String("==> "))) {
            // Names the offending header in the failure message.
            EXPECT_TRUE(lines[i - 1].isEmpty()) << lines[i].toStdString();
        }
    }

    // Prefixes that must each start a line, in this order; labels that carry a value, such as
    // "Retail Build: Yes" or "OS Version: 10.9.5", also fix that value.
    const QStringList labels{"Version: ",
                             "Retail Build: Yes",
                             "Available HDD: ",
                             "Available RAM: ",
                             "Runtime.MemoryUsed: ",
                             "Runtime.ObjectCount: ",
                             "Current date: ",
                             "Long Version: ",
                             "Short Version: ",
                             "Package Info: ",
                             "Build Date: ",
                             "Cocoa Build: Yes",
                             "Computer name: ",
                             "Short Username: ",
                             "User Name: ",
                             "Command Line: ",
                             "OS Name: Mac OS X",
                             "OS Version: 10.9.5",
                             "Mac Model: ",
                             "Mac UUID: ",
                             "Executable Name: test_bugreport",
                             "Executable Path: ",
                             "Executable Size: ",
                             "Executable Modification Date: ",
                             "Executable Creation Date: ",
                             "CPU Brand: ",
                             "MAC Address: ",
                             "Machine ID: ",
                             "Processor Count: ",
                             "Physical RAM: ",
                             "Logical RAM: ",
                             "Application Resident Size: ",
                             "Application Virtual Size: ",
                             "Application Integral Max Resident Size: ",
                             "Application Page Ins: ",
                             "Computer Free Memory: ",
                             "Computer Inactive Memory: ",
                             "Computer Active Memory: ",
                             "Computer Wired Memory: ",
                             "Computer Total Free Memory: ",
                             "Computer Total Used Memory: "};
    qsizetype at = 0;
    for (const QString &label : labels) {
        // Each search starts at the line where the previous label matched, so the labels must
        // appear in the listed order.
        const auto found =
            std::find_if(lines.begin() + at, lines.end(), [&](const QString &line) { return line.startsWith(label); });
        // ASSERT ends the test at the first missing label, since later positions would mean
        // nothing after it.
        ASSERT_NE(found, lines.end()) << "in order: " << label.toStdString();
        at = found - lines.begin();
    }
    // The version set to 2.0.3 appears padded to four parts on the Version line and as given on
    // the Short Version line.
    EXPECT_TRUE(lines.contains(QStringLiteral("Version: 2.0.3.0")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Short Version: 2.0.3")));

    // The interfaces, three numbered lines each, closing the report.
    const qsizetype count = QNetworkInterface::allInterfaces().size();
    // The count line is found by its exact text, using this machine's live QNetworkInterface count
    // rather than a fixed number.
    const qsizetype countLine = lines.indexOf(QStringLiteral("Network Interface count: %1").arg(count));
    ASSERT_GE(countLine, 0);
    // Example: with 2 interfaces the count line is followed by exactly 6 lines, three for 0> and
    // three for 1>, and nothing after them.
    EXPECT_EQ(lines.size(), countLine + 1 + 3 * count);
    for (qsizetype i = 0; i < count; ++i) {
        // Interface i's lines sit at countLine + 1, + 2 and + 3, plus 3*i; for i = 1 that is
        // countLine + 4 to countLine + 6.
        EXPECT_TRUE(lines[countLine + 1 + 3 * i].startsWith(QStringLiteral("%1> IPAddress: ").arg(i)));
        EXPECT_TRUE(lines[countLine + 2 + 3 * i].startsWith(QStringLiteral("%1> MACAddress: ").arg(i)));
        EXPECT_TRUE(lines[countLine + 3 + 3 * i].startsWith(QStringLiteral("%1> SubnetMask: ").arg(i)));
    }
}

// The memory and processor facts come from files of /proc, which report no
// size: each of them holds a real figure.
TEST(SystemProfile, TheMemoryAndProcessorLinesHoldRealFigures)
{
    TempSystem system;
    const QStringList lines = profileLines(false);
    const auto valueOf = [&lines](const QString &label) {
        // Anchoring at line start and requiring ": " keeps "Computer Free Memory" from matching
        // "Computer Total Free Memory". The value is what follows the label and its two-character
        // separator, or "<missing>", which fails every pattern.
        const QStringList found = lines.filter(QRegularExpression(QLatin1Char('^') + label + QStringLiteral(": ")));
        return found.isEmpty() ? QStringLiteral("<missing>") : found.first().mid(label.size() + 2);
    };
    // A nonzero first digit, optional commas, at most one decimal, then a unit: "1,024 bytes" and
    // "3.5 GB" pass, while "0 bytes", an empty value or "<missing>" fail.
    const QRegularExpression aboveZero(QStringLiteral("^[1-9][0-9,]*(\\.[0-9])? (bytes|KB|MB|GB|TB)$"));
    for (const char *label : {"Available RAM", "Logical RAM", "Computer Free Memory", "Computer Inactive Memory",
                              "Computer Active Memory", "Computer Total Free Memory", "Computer Total Used Memory"}) {
        EXPECT_TRUE(aboveZero.match(valueOf(QLatin1String(label))).hasMatch())
            << label << ": " << valueOf(QLatin1String(label)).toStdString();
    }
    // Memory that cannot be paged out may be none at all.
    EXPECT_TRUE(valueOf(QStringLiteral("Computer Wired Memory"))
                    .contains(QRegularExpression(QStringLiteral(" (bytes?|KB|MB|GB|TB)$"))));
    // trimmed() makes a brand of only whitespace count as empty.
    EXPECT_FALSE(valueOf(QStringLiteral("CPU Brand")).trimmed().isEmpty());
}

TEST(SystemProfile, AVolumeThatCannotBeReadRaisesAndGivesNoReport)
{
    // The previous value is kept so it can be put back after the call.
    const QByteArray root = qgetenv("FERROLIN_SYSTEM_ROOT");
    QTemporaryDir dir;
    // A root inside the temporary directory that was never created, so reading the volume fails.
    qputenv("FERROLIN_SYSTEM_ROOT", (dir.path() + QStringLiteral("/missing")).toUtf8());
    // A failure must raise RuntimeException rather than return a partial report.
    EXPECT_THROW(BugReporter::GetSystemProfile(false), RuntimeException);
    qputenv("FERROLIN_SYSTEM_ROOT", root);
}

TEST(SystemProfile, WithoutAnExecutableItsSectionHoldsOnlyTheHeader)
{
    TempSystem system;
    // The context {7, empty string}: the 7 comes back as Runtime.ObjectCount, and the empty second
    // member leaves the executable section without lines.
    const QStringList lines = profileLines(false, {7, QString()});
    const qsizetype header = lines.indexOf(QStringLiteral("==> Executable Information <=="));
    ASSERT_GE(header, 0);
    // The two lines after the header must be the blank separator and the next header, so no
    // executable line lies between them.
    EXPECT_EQ(lines.mid(header + 1, 2), QStringList({"", "==> Hardware Information <=="}));
    EXPECT_TRUE(lines.contains(QStringLiteral("Runtime.ObjectCount: 7")));
}

TEST(SystemProfile, TheDetailedSectionTakesTheLogTailAndTheProfilerOutput)
{
    // std::nullopt means no log file or no tool at all, while an empty QByteArray still writes an
    // empty log file.
    struct Case
    {
        const char *name;
        std::optional<QByteArray> log;      // none: no log file
        std::optional<QByteArray> profiler; // none: no such tool
        // The expected text after the detailed header, as detailsOf returns it.
        QString details;
    };
    // 40,000 'a', 9,999 'b' and CR LF. With CR LF turned into '\n' that is 50,000 characters, and
    // the last 10,000 are the 9,999 b's plus the newline. So line ends are converted before the
    // tail is cut, and the a's drop out.
    const QByteArray longLog = QByteArray(40000, 'a') + QByteArray(9999, 'b') + "\r\n";
    // The log section is its header, "...", then the tail ending in '\n'. The profiler section is
    // its header, then the tool's output, or its error output when it fails, or the runner's
    // message when it is missing. An empty or absent log, or empty tool output, leaves its section
    // out entirely.
    const Case cases[] = {
        {"short log, profiler output", QByteArray("one\r\ntwo"), QByteArray("echo 'Hardware:'; echo '  Model: Test'"),
         "\n===> system.log <===\n...one\ntwo\n===> Apple System Profiler <===\nHardware:\n  Model: Test\n"},
        {"50,000 characters keep their last 10,000", longLog, QByteArray("exit 0"),
         "\n===> system.log <===\n..." + QString(9999, 'b') + "\n"},
        {"no log, empty profiler output", std::nullopt, QByteArray("exit 0"), ""},
        {"empty log", QByteArray(), QByteArray("exit 0"), ""},
        {"failing profiler: its error output", std::nullopt, QByteArray("echo 'no data types' >&2; exit 3"),
         "\n===> Apple System Profiler <===\nno data types\n"},
        {"missing profiler: the runner's text", std::nullopt, std::nullopt,
         "\n===> Apple System Profiler <===\nFailed to execute the command was the tool was not found: "
         "/usr/sbin/system_profiler"},
    };
    // Each case builds its own system, recorders and bundle, so one case's log file or tool cannot
    // carry into the next.
    for (const Case &c : cases) {
        TempSystem system;
        Recorders recorders;
        ScriptedBundle bundle;
        // For this iteration the scripted bundle's root serves as the bundle, and addTool below
        // supplies the system_profiler the report runs.
        BundleOverride useBundle(bundle.root());
        const QString logPath = system.path(QStringLiteral("/private/var/log/system.log"));
        // Removing the log first makes the no-log cases independent of whatever the TempSystem
        // holds at that path.
        QFile::remove(logPath);
        if (c.log)
            writeFile(logPath, *c.log);
        if (c.profiler)
            bundle.addTool(QStringLiteral("system_profiler"), *c.profiler);
        const QString report = BugReporter::GetSystemProfile(true);
        EXPECT_EQ(detailsOf(report), c.details) << c.name;
        // Nothing may be recorded as shown in any case, not even when the profiler fails or is
        // missing.
        EXPECT_TRUE(recorders.shown.isEmpty()) << c.name;
    }
}

TEST(SystemProfile, AHangingProfilerIsStoppedAtTheLimitAndWhatItWroteCounts)
{
    TempSystem system;
    ScriptedBundle bundle;
    BundleOverride useBundle(bundle.root());
    // Without a log the details hold only the profiler section.
    QFile::remove(system.path(QStringLiteral("/private/var/log/system.log")));
    // The profiler leaves a mark once it has written, then hangs.
    const QString written = bundle.root() + QStringLiteral("/written");
    // exec replaces the shell with sleep, so stopping the tool stops the sleeping process itself.
    bundle.addTool(QStringLiteral("system_profiler"),
                   "echo 'Hardware Overview'\n: > '" + written.toUtf8() + "'\nexec sleep 30");
    const qint32 limit = BugReporter::ProfilerTimeLimitMs();
    // The default limit is checked before it is lowered to 500 ms and restored after the run.
    EXPECT_EQ(limit, 60000);
    BugReporter::SetProfilerTimeLimitMs(500);
    // The limits' clock reads 0 when the run starts (its first reading) and
    // until the mark is there, then a moment before the limit once and the
    // limit from then on, whichever came first, the start or the mark.
    int reads = 0;
    int readsAfterMark = 0;
    // Trace: the first read returns 0, and reads before the mark exists return 0. The first read
    // after the mark returns 499, below the 500 limit, so the run continues. The next read returns
    // 500 and the run is stopped, leaving readsAfterMark at 2.
    ToolProcess::SetClock([&] {
        if (reads++ == 0 || !QFile::exists(written))
            return qint64(0);
        return ++readsAfterMark == 1 ? qint64(499) : qint64(500);
    });
    const QString report = BugReporter::GetSystemProfile(true);
    // Clock and limit belong to the whole process, so both are reset before the assertions.
    ToolProcess::SetClock({});
    BugReporter::SetProfilerTimeLimitMs(limit);
    // Exactly 2 shows that 499 did not stop the run and 500 did; the scripted clock, not 30 real
    // seconds, ends it.
    EXPECT_EQ(readsAfterMark, 2) << "not stopped before the limit, stopped at it";
    // Output written before the stop is kept in the details.
    EXPECT_EQ(detailsOf(report), QStringLiteral("\n===> Apple System Profiler <===\nHardware Overview\n"));
}

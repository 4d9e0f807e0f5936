// The crash reports of one run offered at the next, across real processes.
#include "bugreport/SystemCrashReporter.h"
#include "tests/support/TempSystem.h"
#include "tests/support/TestPrinters.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// What one finished run left behind, as runProgram collects it.
struct ProgramRun
{
    QProcess::ExitStatus exitStatus;
    int code; // the exit code, or the signal that ended the run
    QString output;
};

// One run of the program on the current system root.
ProgramRun runProgram(const QString &how)
{
    QProcess process;
    process.setProgram(QStringLiteral(REPORTING_PROGRAM));
    process.setArguments({how});
    process.start();
    // A run that does not end within 30 seconds only fails this expectation; its status and output
    // are still read and returned.
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitStatus(), process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
}

QStringList reports()
{
    return QDir(SystemCrashReporter::ReportsFolder()).entryList(QDir::Files);
}

} // namespace

TEST(EndToEnd, ACrashIsOfferedOnceAtTheNextStartAndOtherFilesStay)
{
    struct Case
    {
        const char *how;
        int signal; // 0: ends with status 1
    };
    // The first two cases end the first run by a signal; the third ends it with status 1 instead.
    const Case cases[] = {{"segv", SIGSEGV}, {"abort", SIGABRT}, {"exception", 0}};
    for (const Case &c : cases) {
        TempSystem system;
        // A report of another program is planted beside the one the run writes, so the later
        // checks can show that only the program's own report is taken away.
        QDir().mkpath(SystemCrashReporter::ReportsFolder());
        const QString other =
            SystemCrashReporter::ReportsFolder() + QStringLiteral("/Finder_2026-12-01-101500_x.crash");
        QFile file(other);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();

        const ProgramRun crash = runProgram(QString::fromLatin1(c.how));
        if (c.signal) {
            EXPECT_EQ(crash.exitStatus, QProcess::CrashExit) << c.how;
        } else {
            EXPECT_EQ(crash.exitStatus, QProcess::NormalExit) << c.how;
            EXPECT_EQ(crash.code, 1) << c.how;
        }
        EXPECT_FALSE(crash.output.contains(QStringLiteral("offered: Process:")))
            << c.how << ": nothing offered at the first start";
        const QStringList left = reports();
        // After the crash the folder holds exactly two files: the planted one and one new report
        // whose name IsReportName accepts.
        ASSERT_EQ(left.size(), 2) << c.how;
        EXPECT_TRUE(SystemCrashReporter::IsReportName(left.filter(QStringLiteral("Ferrolin_")).value(0))) << c.how;

        // The second start must offer the report once, beginning with its Process line, and remove
        // it while the planted file stays; a third start then offers nothing.
        const QString offered = runProgram(QStringLiteral("quit")).output;
        EXPECT_EQ(offered.count(QStringLiteral("offered: ")), 1) << c.how;
        EXPECT_TRUE(offered.startsWith(QStringLiteral("offered: Process:         Ferrolin ["))) << c.how;
        EXPECT_EQ(reports(), QStringList({"Finder_2026-12-01-101500_x.crash"})) << c.how;
        EXPECT_EQ(runProgram(QStringLiteral("quit")).output, QString()) << c.how << ": a third start offers nothing";
    }
}

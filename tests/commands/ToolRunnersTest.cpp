// The two runners of the application, on real processes of a scripted bundle.
#include "commands/NSTaskQVR.h"
#include "commands/TaskExecQVR.h"
#include "common/core/DebugLog.h"
#include "common/prefs/CorePreferences.h"
#include "tests/support/ScriptedBundle.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Both runners return this message, with the tool path appended, in place of output when the
// resolved tool file is missing.
constexpr char kNotFound[] = "Failed to execute the command was the tool was not found: ";

// Each test gets a fresh scripted bundle, which BundleOverride makes the tools' home for the
// fixture's lifetime. Members are built in declaration order, so bundle exists before useIt reads
// its root.
class ToolRunners : public ::testing::Test
{
protected:
    ScriptedBundle bundle;
    BundleOverride useIt{bundle.root()};
};

TEST_F(ToolRunners, StatusAndOutputFollowTheToolsEnd)
{
    struct Row
    {
        const char *name;
        QByteArray body;
        bool convert;
        qint32 status;
        QString output;
    };
    // Standard error is kept only when the tool fails and wrote nothing to standard output. With
    // conversion, the bytes are read as UTF-8 and CR LF or a lone CR becomes LF. Without it, every
    // byte is kept as Latin-1. A tool killed by signal 9 reports status 9.
    const QList<Row> rows = {
        {"error output of a success is dropped", "echo e >&2; exit 0", true, 0, QString()},
        {"error output when nothing else", "printf x >&2; exit 1", true, 1, QStringLiteral("x")},
        {"standard output wins", "printf a; printf b >&2; exit 1", true, 1, QStringLiteral("a")},
        {"nothing at all", "exit 7", true, 7, QString()},
        {"line ends normalised", "printf 'a\\r\\nb\\rc\\n'", true, 0, QStringLiteral("a\nb\nc\n")},
        {"declared UTF-8", "printf 'Gr\\303\\274\\303\\237e'", true, 0, QStringLiteral("Grüße")},
        {"without conversion every byte is kept", "printf 'a\\r\\n\\377'", false, 0, QString::fromLatin1("a\r\n\xff")},
        {"a signal is a failure", "kill -9 $$", true, 9, QString()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        bundle.addTool(QStringLiteral("dscl"), row.body);
        // The stale starting value checks that the output is replaced, not appended to.
        QString output = QStringLiteral("stale");
        EXPECT_EQ(GlobalMethods::TaskExecQVR(QStringLiteral("/usr/bin/dscl"), {}, output, row.convert), row.status);
        EXPECT_EQ(output, row.output);
        QByteArray bytes = "stale";
        EXPECT_EQ(GlobalMethods::TaskExecQVR(QStringLiteral("/usr/bin/dscl"), {}, bytes, row.convert), row.status);
        // The QByteArray overload gives the same text as UTF-8 after conversion, or the raw bytes
        // otherwise.
        EXPECT_EQ(bytes, row.convert ? row.output.toUtf8() : row.output.toLatin1());

        // The object form reports a tool that ran to its end as no error, with the status in
        // ErrorCode and the output in Result.
        NSTaskQVR task;
        task.Run(QStringLiteral("/usr/bin/dscl"), {}, row.convert);
        EXPECT_FALSE(task.HadError);
        EXPECT_EQ(task.ErrorCode, row.status);
        EXPECT_EQ(task.Result, row.output);
    }
}

TEST_F(ToolRunners, ArgumentsReachTheToolUnchanged)
{
    // The script prints the argument count and then each argument, each one followed by a bar, so
    // any splitting, joining or expansion would change the output.
    bundle.addTool(QStringLiteral("dscl"), "printf '%s|' \"$#\" \"$@\"");
    // Spaces, an empty string, $HOME, a wildcard and quote characters must all arrive literally.
    const QList<QStringList> lists = {
        {},
        {QStringLiteral("-plist"), QStringLiteral("localhost"), QStringLiteral("-readall"),
         QStringLiteral("/Local/Default/Users")},
        {QStringLiteral("a b"), QString(), QStringLiteral("$HOME"), QStringLiteral("*"), QStringLiteral("'\";|")},
    };
    for (const QStringList &arguments : lists) {
        QString output;
        EXPECT_EQ(GlobalMethods::TaskExecQVR(QStringLiteral("/usr/bin/dscl"), arguments, output, true), 0);
        EXPECT_EQ(output, QString::number(arguments.size()) + QLatin1Char('|') +
                              (arguments.isEmpty() ? QString() : arguments.join(QLatin1Char('|')) + QLatin1Char('|')));
    }
}

TEST_F(ToolRunners, MissingToolsAreNotStarted)
{
    // Only chmod exists. dscl is a table tool whose file is missing, and the other two paths are
    // outside the table. All three give -1 and the message.
    bundle.addTool(QStringLiteral("chmod"), "exit 0");
    for (const QString &path :
         {QStringLiteral("/usr/bin/dscl"), QStringLiteral("/bin/sh"), QStringLiteral("/nowhere")}) {
        SCOPED_TRACE(path.toStdString());
        QString output = QStringLiteral("stale");
        EXPECT_EQ(GlobalMethods::TaskExecQVR(path, {}, output, true), -1);
        EXPECT_EQ(output, QLatin1String(kNotFound) + path);
        QByteArray bytes = "stale";
        EXPECT_EQ(GlobalMethods::TaskExecQVR(path, {}, bytes, true), -1);
        EXPECT_EQ(bytes, QByteArray(kNotFound) + path.toUtf8());

        QString result;
        EXPECT_EQ(NSTaskQVR::Run(path, {}, result, true), -1);
        EXPECT_EQ(result, QLatin1String(kNotFound) + path);
    }
}

TEST_F(ToolRunners, AMissingToolIsLoggedOnlyInDebuggingMode)
{
    // Preferences are loaded so ShowDebugMenu can be switched on each pass. At the end it is set
    // back to false before unloading.
    CorePreferences::Load();
    QStringList lines;
    DebugLog::setObserver([&lines](const QString &line) { lines.append(line); });
    for (const bool debugging : {false, true}) {
        SCOPED_TRACE(debugging);
        CorePreferences::SetPrefsValue(QStringLiteral("ShowDebugMenu"), debugging, false);
        lines.clear();
        QString output;
        QByteArray bytes;
        GlobalMethods::TaskExecQVR(QStringLiteral("/nowhere"), {}, output, true);
        GlobalMethods::TaskExecQVR(QStringLiteral("/nowhere"), {}, bytes, true);
        NSTaskQVR::Run(QStringLiteral("/nowhere"), {}, output, true);
        const QString line = QLatin1String(kNotFound) + QStringLiteral("/nowhere");
        // With debugging on, three failed runs must give exactly two log lines. With it off, they
        // must give none.
        EXPECT_EQ(lines, debugging ? QStringList({line, line}) : QStringList());
    }
    DebugLog::setObserver({});
    CorePreferences::SetPrefsValue(QStringLiteral("ShowDebugMenu"), false, true);
    CorePreferences::Unload();
}

TEST_F(ToolRunners, AToolThatCannotStartGivesTheReasonAndName)
{
    // The file sits at the tool's location, but its interpreter line names an absent path, so the
    // launch itself fails instead of the tool being missing.
    bundle.addScript(QStringLiteral("Platform/bin/dscl"), "#!/nonexistent/interpreter\n");
    QString output;
    EXPECT_EQ(GlobalMethods::TaskExecQVR(QStringLiteral("/usr/bin/dscl"), {}, output, true), -1);
    // The output is the failure reason, a blank line, then the exception name.
    const QStringList parts = output.split(QStringLiteral("\n\n"));
    ASSERT_EQ(parts.size(), 2) << output.toStdString();
    EXPECT_FALSE(parts[0].isEmpty());
    EXPECT_EQ(parts[1], QStringLiteral("ToolLaunchException"));

    NSTaskQVR task;
    task.Run(QStringLiteral("/usr/bin/dscl"), {}, true);
    EXPECT_TRUE(task.HadError);
    EXPECT_EQ(task.ErrorCode, -1);
    EXPECT_EQ(task.Result, output);
}

TEST_F(ToolRunners, AChattyToolNeverBlocksEitherPipe)
{
    // 1 MB on error output while standard output stays open, then more.
    bundle.addTool(QStringLiteral("system_profiler"),
                   "head -c 1048576 /dev/zero | tr '\\0' e >&2; head -c 300000 /dev/zero | tr '\\0' o; exit 3");
    // Draining only one pipe would stall the tool on the megabyte of error output before it writes
    // to standard output. The status 3 and all 300000 bytes show that both pipes were read, and
    // the error output is dropped because standard output is not empty.
    QString output;
    EXPECT_EQ(GlobalMethods::TaskExecQVR(QStringLiteral("/usr/sbin/system_profiler"), {}, output, true), 3);
    EXPECT_EQ(output, QString(300000, QLatin1Char('o')));
}

TEST_F(ToolRunners, PipeReadingRunnerServesAWorkerThread)
{
    bundle.addTool(QStringLiteral("system_profiler"), "echo \"Hardware Overview $*\"; echo warn >&2; exit 2");
    QString result;
    qint32 status = 0;
    QThread *worker = QThread::create([&] {
        status = NSTaskQVR::Run(QStringLiteral("/usr/sbin/system_profiler"),
                                {QStringLiteral("-detailLevel"), QStringLiteral("mini")}, result, true);
    });
    // wait returns false if the run has not ended within 30 seconds. The thread object is deleted
    // only after that wait.
    worker->start();
    ASSERT_TRUE(worker->wait(30000));
    delete worker;
    EXPECT_EQ(status, 2) << "the caller learns that the tool failed";
    // The arguments reach the tool, and the warning on standard error is dropped because standard
    // output is not empty.
    EXPECT_EQ(result, QStringLiteral("Hardware Overview -detailLevel mini\n"));
}

TEST_F(ToolRunners, ALimitStopsOnlyTheToolAndKeepsWhatItWrote)
{
    // The tool leaves a mark once it has written; the limits are reached
    // only then, the time limit on a clock that reads 0 when the run starts
    // (its first reading) and until the mark is there, so how fast the tool
    // starts does not matter.
    const QString mark = bundle.root() + QStringLiteral("/written");
    bundle.addTool(QStringLiteral("system_profiler"), "echo partial\n: > '" + mark.toUtf8() + "'\nexec sleep 30");
    const auto marked = [mark] { return QFileInfo::exists(mark); };
    int reads = 0;
    ToolProcess::SetClock([&] { return reads++ == 0 || !marked() ? qint64(0) : qint64(300); });
    struct Row
    {
        const char *name;
        ToolProcess::Limits limits;
    };
    const QList<Row> rows = {
        {"time limit", {300, nullptr}},
        {"asked to stop", {0, marked}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(mark);
        // Resetting the count makes the first clock reading of each run 0 again.
        reads = 0;
        QString output;
        // The shell's exec makes sleep the process that receives the kill. The line written before
        // the kill is still returned.
        EXPECT_EQ(NSTaskQVR::Run(QStringLiteral("/usr/sbin/system_profiler"), {}, output, true, row.limits), 9)
            << "killed, not ended";
        EXPECT_EQ(output, QStringLiteral("partial\n"));
    }
    // Puts the default clock back so later tests do not see the scripted one.
    ToolProcess::SetClock({});
}

} // namespace

#include "platform/core/Bundle.h"
#include "platform/core/PlistValue.h"
#include "tests/support/TempSystem.h"
#include "tests/support/TestPrinters.h"
#include "tests/support/XvfbRun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

namespace {

// The signals a process catches, from its status in /proc ("SigCgt", a mask
// of bit signal - 1); empty once it has ended.
QList<int> CaughtSignals(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return {};
    const QByteArray key = "SigCgt:";
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (!line.startsWith(key))
            continue;
        const qulonglong mask = line.mid(key.size()).trimmed().toULongLong(nullptr, 16);
        QList<int> caught;
        for (int signal = 1; signal <= 64; ++signal) {
            if (mask & (1ULL << (signal - 1)))
                caught.append(signal);
        }
        return caught;
    }
    return {};
}

// The staged program as a process: under Xvfb on a display of its own when
// xvfb-run exists, else offscreen; on a fresh system root and preferences
// folder, its requests sent to a port where nothing listens.
class ProgramRunTest : public ::testing::Test
{
protected:
    struct Run
    {
        int exitCode = -1;
        QString errors;
    };

    Run RunProgram(const QStringList &arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("FERROLIN_SERVER_URL"), QStringLiteral("http://127.0.0.1:9"));
        QString program = Bundle::path(QStringLiteral("Ferrolin"));
        QStringList all = arguments;
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
        QTemporaryDir authority;
        if (!xvfb.isEmpty()) {
            environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
            all = XvfbRunArguments(authority, program, arguments);
            program = xvfb;
        } else {
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        }
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, all);
        Run run;
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
            return run;
        }
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.errors = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    // The program offscreen, as its own process (no xvfb-run between).
    void StartOffscreen(QProcess &process, const QStringList &arguments) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("FERROLIN_SERVER_URL"), QStringLiteral("http://127.0.0.1:9"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        process.start(Bundle::path(QStringLiteral("Ferrolin")), arguments);
    }

    // Starts the program offscreen and waits until it says word on its
    // standard output (the wait only bounds a hang); false when it ended
    // before.
    bool StartUntilSaid(QProcess &process, const QStringList &arguments, const QByteArray &word) const
    {
        StartOffscreen(process, arguments);
        QByteArray said;
        // The wait's own answer is read from what was said.
        (void)QTest::qWaitFor(
            [&] {
                said += process.readAllStandardOutput();
                return said.contains(word) || process.state() == QProcess::NotRunning;
            },
            120000);
        return said.contains(word);
    }

    // The main window's first paint, as the program says it.
    bool StartUntilTheMainWindowShows(QProcess &process) const
    {
        return StartUntilSaid(process, {QStringLiteral("--say-first-paint")}, "first-paint");
    }

    // The preferences a quit from the menu keeps, once the main window shows.
    PlistValue MenuQuitKeeps()
    {
        MarkSetupCompleted();
        QProcess menuQuit;
        StartOffscreen(menuQuit, {QStringLiteral("--quit-at-first-paint")});
        EXPECT_TRUE(menuQuit.waitForFinished(120000));
        EXPECT_EQ(menuQuit.exitCode(), 0) << menuQuit.readAllStandardError().toStdString();
        const PlistValue kept = Preferences();
        EXPECT_TRUE(kept.contains(QStringLiteral("WindowMain")));
        return kept;
    }

    // Ended by itself with status 0 (the wait only bounds a hang), keeping
    // the keys and the main window's state that kept holds.
    void ExpectEndedKeeping(QProcess &program, const PlistValue &kept) const
    {
        ASSERT_TRUE(program.waitForFinished(120000)) << "still running";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        const PlistValue after = Preferences();
        QStringList keys = after.keys();
        keys.sort();
        QStringList keptKeys = kept.keys();
        keptKeys.sort();
        EXPECT_EQ(keys, keptKeys);
        EXPECT_EQ(after.value(QStringLiteral("WindowMain")), kept.value(QStringLiteral("WindowMain")));
    }

    Run Screenshot(const QString &target, const QString &file)
    {
        return RunProgram({QStringLiteral("--screenshot"), target, file});
    }

    // Preferences in which the first-run assistant was finished before.
    void MarkSetupCompleted() const
    {
        PlistValue domain = PlistValue::dictionary();
        domain.insert(QStringLiteral("CompletedInitialSetup"), PlistValue::fromBoolean(true));
        QFile out(system.preferences() + QStringLiteral("/com.vorleksw.Ferrolin.plist"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(domain.toXml());
    }

    PlistValue Preferences() const
    {
        return PlistValue::readFile(system.preferences() + QStringLiteral("/com.vorleksw.Ferrolin.plist"));
    }

    TempSystem system;
    QTemporaryDir pictures;
};

} // namespace

TEST_F(ProgramRunTest, TheMainAndPreferencesWindowsShowAndQuittingSavesTheState)
{
    MarkSetupCompleted();
    struct Case
    {
        const char *target;
        int width;     // the window's design width
        int minHeight; // its pane's height at least
    };
    for (const Case c : {Case{"main", 700, 520}, Case{"preferences", 481, 100}}) {
        SCOPED_TRACE(c.target);
        const QString file = pictures.filePath(QLatin1String(c.target) + QStringLiteral(".png"));
        const Run run = Screenshot(QLatin1String(c.target), file);
        EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
        EXPECT_FALSE(run.errors.contains(QStringLiteral("Window did not get to desired position")))
            << run.errors.toStdString();
        const QImage picture(file);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.width(), c.width);
        EXPECT_GT(picture.height(), c.minHeight);
        const PlistValue preferences = Preferences();
        EXPECT_EQ(preferences.value(QStringLiteral("LastVersion")).string(), QStringLiteral("2.0.0"));
        EXPECT_EQ(preferences.value(QStringLiteral("LastSKU")).string(), QStringLiteral("Ferrolin 2"));
        EXPECT_TRUE(preferences.contains(QStringLiteral("WindowMain")));
    }
}

TEST_F(ProgramRunTest, APaneIsShownByItsToolbarName)
{
    MarkSetupCompleted();
    const QString file = pictures.filePath(QStringLiteral("users.png"));
    const Run run = Screenshot(QStringLiteral("main/users"), file);
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_FALSE(QImage(file).isNull());
    EXPECT_EQ(Preferences().value(QStringLiteral("WindowMain")).value(QStringLiteral("LastPanel")).integer(), 1);
    const Run unknown = Screenshot(QStringLiteral("main/nothing"), pictures.filePath(QStringLiteral("none.png")));
    EXPECT_NE(unknown.exitCode, 0);
    EXPECT_FALSE(QFile::exists(pictures.filePath(QStringLiteral("none.png"))));
}

TEST_F(ProgramRunTest, OnAnUnsupportedSystemStartUpEndsWithOneAndTheMessage)
{
    MarkSetupCompleted();
    const QString file = system.path(QStringLiteral("/System/Library/CoreServices/SystemVersion.plist"));
    PlistValue info = PlistValue::readFile(file);
    info.insert(QStringLiteral("ProductVersion"), PlistValue::fromString(QStringLiteral("11.0")));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(info.toXml());
    out.close();
    const QString picture = pictures.filePath(QStringLiteral("main.png"));
    const Run run = Screenshot(QStringLiteral("main"), picture);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("Ferrolin 2.0.0 requires Mac OS X 10.6 through Mac OS X 10.9")))
        << run.errors.toStdString();
    EXPECT_FALSE(QFile::exists(picture));
}

TEST_F(ProgramRunTest, OnFreshPreferencesTheProgramStopsInTheSetupAssistant)
{
    const QString file = pictures.filePath(QStringLiteral("setup.png"));
    const Run run = Screenshot(QStringLiteral("setup/2"), file);
    // The picture is taken in the assistant; left unfinished, start-up ends
    // without a message.
    EXPECT_EQ(run.exitCode, 1) << run.errors.toStdString();
    const QImage picture(file);
    ASSERT_FALSE(picture.isNull()) << run.errors.toStdString();
    EXPECT_EQ(picture.size(), QSize(621, 418));
    EXPECT_FALSE(Preferences().contains(QStringLiteral("WindowMain")));

    MarkSetupCompleted();
    const Run completed = Screenshot(QStringLiteral("setup"), pictures.filePath(QStringLiteral("none.png")));
    EXPECT_EQ(completed.exitCode, 2);
    EXPECT_TRUE(completed.errors.contains(QStringLiteral("setup was completed before")))
        << completed.errors.toStdString();
}

// A window or page that does not exist ends the run at once, before any
// window, also where no display can be opened.
TEST_F(ProgramRunTest, AScreenshotOfNothingEndsAtOnce)
{
    QProcessEnvironment noDisplay = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        noDisplay.remove(QLatin1String(name));
    for (const QString &target : {QStringLiteral("setup/4"), QStringLiteral("setup/-1"), QStringLiteral("setup/two"),
                                  QStringLiteral("nowhere")}) {
        SCOPED_TRACE(target.toStdString());
        const QString file = pictures.filePath(QStringLiteral("none.png"));
        QProcess process;
        process.setProcessEnvironment(noDisplay);
        process.start(Bundle::path(QStringLiteral("Ferrolin")), {QStringLiteral("--screenshot"), target, file});
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 2);
        const QString line = QString::fromUtf8(process.readAllStandardError());
        EXPECT_TRUE(line.startsWith(QStringLiteral("Ferrolin: ")) && line.count(QLatin1Char('\n')) == 1)
            << line.toStdString();

        const Run withDisplay = Screenshot(target, file);
        EXPECT_EQ(withDisplay.exitCode, 2) << withDisplay.errors.toStdString();
        EXPECT_TRUE(withDisplay.errors.contains(line)) << withDisplay.errors.toStdString();
        EXPECT_FALSE(QFile::exists(file));
    }
}

// A run that ends at its arguments quits while start-up still reads fonts
// and pictures aside: the application waits for them before it goes.
TEST_F(ProgramRunTest, ARunEndedByItsArgumentsQuitsCleanly)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const struct
    {
        const char *argument;
        int status;
    } cases[] = {{"--help", 0}, {"--no-such-option", 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.argument);
        // A crash at the end came in a few runs out of a hundred.
        for (int run = 0; run < 25; ++run) {
            QProcess process;
            process.setProcessEnvironment(environment);
            process.start(Bundle::path(QStringLiteral("Ferrolin")), {QLatin1String(c.argument)});
            ASSERT_TRUE(process.waitForFinished(60000));
            ASSERT_EQ(process.exitStatus(), QProcess::NormalExit) << "run " << run;
            ASSERT_EQ(process.exitCode(), c.status) << "run " << run;
        }
    }
}

// The system ends the program with a signal (SIGTERM at a logout or a
// shutdown, SIGHUP, SIGINT) once its main window shows: it quits through its
// quit path, as File > Quit does, and keeps the same preferences, the main
// window's state among them.
TEST_F(ProgramRunTest, ASignalToEndQuitsAsTheMenuDoesAndKeepsWhatItKeeps)
{
    const PlistValue kept = MenuQuitKeeps();
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        MarkSetupCompleted();
        QProcess program;
        ASSERT_TRUE(StartUntilTheMainWindowShows(program)) << program.readAllStandardError().toStdString();
        ASSERT_EQ(::kill(pid_t(program.processId()), signal), 0);
        ExpectEndedKeeping(program, kept);
    }
}

// At a logout or a shutdown the session sends SIGHUP a few milliseconds
// after SIGTERM: the quit that SIGTERM started ends all the same.
TEST_F(ProgramRunTest, ALogoutsHangUpJustAfterItsTerminateLeavesTheQuitToEnd)
{
    const PlistValue kept = MenuQuitKeeps();
    for (const int apart : {1, 5}) {
        SCOPED_TRACE(apart);
        MarkSetupCompleted();
        QProcess program;
        ASSERT_TRUE(StartUntilTheMainWindowShows(program)) << program.readAllStandardError().toStdString();
        const auto pid = pid_t(program.processId());
        ASSERT_EQ(::kill(pid, SIGTERM), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(apart));
        // Its quit may have ended already.
        ::kill(pid, SIGHUP);
        ExpectEndedKeeping(program, kept);
    }
}

// Nobody is there to answer the first-run assistant's question at a quit the
// system asks for: the assistant ends as its Quit does and so does the
// program, with status 0.
TEST_F(ProgramRunTest, ASignalWhileTheSetupAssistantIsShownEndsTheProgramAsItsQuitDoes)
{
    const QString stored = system.preferences() + QStringLiteral("/com.vorleksw.Ferrolin.plist");
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        QFile::remove(stored);
        QProcess program;
        ASSERT_TRUE(StartUntilSaid(program, {QStringLiteral("--say-first-paint")}, "setup-paint"))
            << program.readAllStandardError().toStdString();
        ASSERT_EQ(::kill(pid_t(program.processId()), signal), 0);
        ASSERT_TRUE(program.waitForFinished(120000)) << "still running";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        const PlistValue after = Preferences();
        ASSERT_TRUE(after.contains(QStringLiteral("CompletedInitialSetup")));
        EXPECT_FALSE(after.value(QStringLiteral("CompletedInitialSetup")).boolean());
        EXPECT_EQ(after.value(QStringLiteral("LastVersion")).string(), QStringLiteral("2.0.0"));
        EXPECT_FALSE(after.contains(QStringLiteral("WindowMain")));
    }
}

// Ctrl+C twice: a second SIGINT while the quit of the first runs ends the
// program at once. Its handler has run once SIGINT is no longer caught; a
// quit that ended before the second signal came is tried again.
TEST_F(ProgramRunTest, ASecondInterruptDuringTheQuitEndsTheProgramAtOnce)
{
    bool caughtInTheQuit = false;
    for (int attempt = 0; attempt < 10 && !caughtInTheQuit; ++attempt) {
        MarkSetupCompleted();
        QProcess program;
        ASSERT_TRUE(StartUntilTheMainWindowShows(program)) << program.readAllStandardError().toStdString();
        const auto pid = pid_t(program.processId());
        ASSERT_TRUE(CaughtSignals(pid).contains(SIGINT));
        ASSERT_EQ(::kill(pid, SIGINT), 0);
        QElapsedTimer waited;
        waited.start();
        while (CaughtSignals(pid).contains(SIGINT) && !waited.hasExpired(120000))
            std::this_thread::yield();
        ::kill(pid, SIGINT);
        ASSERT_TRUE(program.waitForFinished(120000)) << "still running";
        caughtInTheQuit = program.exitStatus() == QProcess::CrashExit;
        if (caughtInTheQuit)
            EXPECT_EQ(program.exitCode(), SIGINT);
        else
            EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    }
    EXPECT_TRUE(caughtInTheQuit);
}

#include "platform/core/Bundle.h"
#include "platform/core/PlistValue.h"
#include "tests/support/TempSystem.h"
#include "tests/support/TestPrinters.h"
#include "tests/support/XvfbRun.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace {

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
    MarkSetupCompleted();
    QProcess menuQuit;
    StartOffscreen(menuQuit, {QStringLiteral("--quit-at-first-paint")});
    ASSERT_TRUE(menuQuit.waitForFinished(120000));
    ASSERT_EQ(menuQuit.exitCode(), 0) << menuQuit.readAllStandardError().toStdString();
    const PlistValue kept = Preferences();
    ASSERT_TRUE(kept.contains(QStringLiteral("WindowMain")));
    QStringList keptKeys = kept.keys();
    keptKeys.sort();

    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        MarkSetupCompleted();
        QProcess program;
        StartOffscreen(program, {QStringLiteral("--say-first-paint")});
        QByteArray said;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                said += program.readAllStandardOutput();
                return said.contains("first-paint") || program.state() == QProcess::NotRunning;
            },
            120000));
        ASSERT_TRUE(said.contains("first-paint")) << program.readAllStandardError().toStdString();
        ASSERT_EQ(::kill(pid_t(program.processId()), signal), 0);
        ASSERT_TRUE(program.waitForFinished(120000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        const PlistValue after = Preferences();
        QStringList keys = after.keys();
        keys.sort();
        EXPECT_EQ(keys, keptKeys);
        EXPECT_EQ(after.value(QStringLiteral("WindowMain")), kept.value(QStringLiteral("WindowMain")));
    }
}

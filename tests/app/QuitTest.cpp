/*
 * Drives the application's quit path after start-up and checks what follows from it: the exit
 * statuses in exits, which windows end with ClosedForSureQVR set, and which preferences were
 * stored. A quit is asked for from the File menu, App::Quit, GlobalMethods::ForceQuit, closing the
 * main window, a timer that fires during work that turns the event loop, and an exception thrown
 * from a handler. RefusingWindow stands for a window with unsaved changes and reports through a
 * callback whether the preferences were already on disk when it closed. The Window and Help menu
 * items are checked here too.
 */
#include "records/EventLoopYield.h"
#include "shell/menuMain.h"
#include "tests/app/AppFixture.h"
#include "tests/bugreport/CrashWindow.h"

#include <QAction>
#include <QDesktopServices>
#include <QMenuBar>
#include <QSemaphore>
#include <QTimer>

#include <cstdio>
#include <stdexcept>

namespace {

// A window that refuses to close while its contents are changed, and
// records each close request and whether the preferences were on disk when
// it closed.
class RefusingWindow : public WindowQVR
{
public:
    explicit RefusingWindow(std::function<bool()> savedYet) : m_savedYet(std::move(savedYet)) {}
    int requests = 0;
    bool savedBeforeClose = false;

protected:
    // Refuses the close while the window is marked modified; the test below expects two requests,
    // with appQuitting true, and the window closed in the end.
    bool CancelClose(bool appQuitting) override
    {
        ++requests;
        quittingSeen = appQuitting;
        return isWindowModified();
    }
    // Samples the callback at the moment of closing; the test expects false, so the preferences
    // must be written only after this window has closed.
    void Close() override { savedBeforeClose = m_savedYet(); }

public:
    bool quittingSeen = false;

private:
    std::function<bool()> m_savedYet;
};

class QuitTest : public AppFixture
{
protected:
    // A stored LastVersion preference serves as the sign that the preferences have been written.
    bool Saved() const { return StoredPreference("LastVersion").has_value(); }
};

} // namespace

TEST_F(QuitTest, ARefusingWindowIsClosedAgainAndThePreferencesAreSavedAfterTheLastWindow)
{
    RunStartup();
    ASSERT_NE(MainWindow(), nullptr);
    // QPointer turns null if the window is deleted, so the checks after the quit can tell a
    // deleted window from one that is only closed.
    QPointer<RefusingWindow> refusing = new RefusingWindow([this] { return Saved(); });
    // Marked modified, the window refuses the first close request it gets.
    refusing->setWindowModified(true);
    refusing->Show(true);
    QPointer<wndMain> main = MainWindow();
    App::Instance()->Quit(0);
    ASSERT_TRUE(refusing);
    EXPECT_EQ(refusing->requests, 2);
    EXPECT_TRUE(refusing->ClosedForSureQVR);
    EXPECT_TRUE(refusing->quittingSeen);
    EXPECT_FALSE(refusing->savedBeforeClose);
    // The quit may already have deleted the main window, so either a null pointer or a closed
    // window passes.
    EXPECT_TRUE(!main || main->ClosedForSureQVR);
    EXPECT_EQ(StoredPreference("LastVersion")->string(), QStringLiteral("2.0.0"));
    EXPECT_EQ(StoredPreference("LastSKU")->string(), QStringLiteral("Ferrolin 2"));
    EXPECT_TRUE(StoredPreference("WindowMain").has_value());
    // Exactly one exit, with status 0, however many windows were asked to close.
    EXPECT_EQ(exits, QList<int>{0});
}

TEST_F(QuitTest, TheQuitPathRunsOnceWhateverAsksForIt)
{
    RunStartup();
    QMenuBar *bar = MainWindow()->menuBar();
    QAction *quit = menuMain::FindItem(bar, QStringLiteral("FileQuit"));
    ASSERT_NE(quit, nullptr);
    // Three requests in a row (the menu item, App::Quit and ForceQuit); a single exit in total
    // shows that the later two do nothing once the quit has run.
    menuMain::Instance().Dispatch(quit);
    App::Instance()->Quit(0);
    GlobalMethods::ForceQuit();
    EXPECT_EQ(exits, QList<int>{0});
    EXPECT_EQ(MainWindow(), nullptr);
}

TEST_F(QuitTest, ClosingTheMainWindowQuits)
{
    RunStartup();
    MainWindow()->close();
    EXPECT_EQ(exits, QList<int>{0});
    EXPECT_TRUE(StoredPreference("LastVersion").has_value());
}

TEST_F(QuitTest, AQuitAskedForWhileWorkTurnsTheEventLoopWaitsUntilTheWorkHasEnded)
{
    RunStartup();
    QPointer<wndMain> main = MainWindow();
    ASSERT_NE(main, nullptr);
    // The work ends once a timer that its turns of the event loop run has
    // asked for the quit (30 s at most, which only bounds a hang).
    QSemaphore asked;
    // The single-shot timer fires only when the event loop turns, which here happens inside the
    // work.
    QTimer::singleShot(0, [&asked] {
        App::Instance()->Quit(0);
        asked.release();
    });
    EventLoopYield::whileRunning([&asked] { EXPECT_TRUE(asked.tryAcquire(1, 30000)); });
    // The quit was asked for during the work, yet no exit has been recorded and the main window is
    // still open.
    EXPECT_TRUE(exits.isEmpty()) << "the quit waited for the work";
    ASSERT_FALSE(main.isNull());
    EXPECT_FALSE(main->ClosedForSureQVR);
    // Once the work has ended, the deferred quit runs from the event loop within this wait.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !exits.isEmpty(); }, 30000));
    EXPECT_EQ(exits, QList<int>{0});
    EXPECT_TRUE(main.isNull() || main->ClosedForSureQVR);
}

TEST_F(QuitTest, WindowMainWindowDuringPositioningDoesNothingAndLaterBringsItForward)
{
    // Without RunStartup the main window is shown directly and still waits for its resize before
    // it is positioned.
    App::Instance()->ShowMainWindow();
    wndMain *main = MainWindow();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(main->PositionWindow_Waiting4Resize);
    QAction *item = menuMain::FindItem(main->menuBar(), QStringLiteral("WindowMainWindow"));
    ASSERT_NE(item, nullptr);
    menuMain::Instance().Dispatch(item);
    // Dispatching the Main Window item during positioning neither shows the window early nor makes
    // a second one.
    EXPECT_FALSE(main->isVisible());
    int mains = 0;
    for (QWidget *window : QApplication::topLevelWidgets())
        mains += qobject_cast<wndMain *>(window) != nullptr;
    EXPECT_EQ(mains, 1);
    ASSERT_TRUE(QTest::qWaitFor([main] { return !main->PositionWindow_Waiting4Resize; }, 30000));
    EXPECT_TRUE(main->isVisible());
    // After positioning, the same item restores a minimized main window.
    main->showMinimized();
    menuMain::Instance().Dispatch(item);
    EXPECT_FALSE(main->isMinimized());
}

TEST_F(QuitTest, TheMainWindowItemIsCheckedWhileAMainWindowIsOpen)
{
    RunStartup();
    QMenuBar *bar = MainWindow()->menuBar();
    // EnableMenuItems sets the items' checked and enabled states, which are read right after.
    menuMain::Instance().EnableMenuItems(bar);
    QAction *item = menuMain::FindItem(bar, QStringLiteral("WindowMainWindow"));
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(item->isEnabled());
    EXPECT_TRUE(menuMain::FindItem(bar, QStringLiteral("FileQuit"))->isEnabled());
    EXPECT_TRUE(menuMain::FindItem(bar, QStringLiteral("EditPreferences"))->isEnabled());
}

TEST_F(QuitTest, HelpOpensTheProductPageOnTheServer)
{
    RunStartup();
    QAction *help = menuMain::FindItem(MainWindow()->menuBar(), QStringLiteral("HelpHelp"));
    ASSERT_NE(help, nullptr);
    AppUrlRecorder urls;
    // The recorder takes http URLs in place of the desktop's handler, so nothing opens; the
    // handler is removed again before the checks.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &urls, "open");
    menuMain::Instance().Dispatch(help);
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    EXPECT_EQ(urls.opened, QStringList{QStringLiteral("http://127.0.0.1:9/index.php/Ferrolin")});
}

using QuitDeathTest = QuitTest;

TEST_F(QuitDeathTest, AnExceptionLeavingAHandlerReachesTheCrashReporterThenEndsWithOne)
{
    // The threadsafe style runs the test body in a freshly started copy of the test binary, so the
    // crash ends only that child process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const CrashWindowWatcher watcher([](wndBugReporter *window) {
                // The marker is written to stderr only if the crash log holds the thrown message;
                // EXPECT_EXIT needs both that text on stderr and exit code 1.
                if (window->myBugReporter()->TheCrashLog.contains(QStringLiteral("Message: the handler failed")))
                    std::fputs("crash window shows the handler's exception\n", stderr);
            });
            QTimer::singleShot(0, [] { throw std::runtime_error("the handler failed"); });
            // The event loop runs until the crash ends the process; the
            // limit only bounds a hang.
            (void)QTest::qWaitFor([] { return false; }, 120000);
        },
        ::testing::ExitedWithCode(1), "crash window shows the handler's exception");
}

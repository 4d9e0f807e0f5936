// The system's requests to end the program (SIGTERM at a logout or shutdown,
// SIGHUP, SIGINT) ask for its quit once, from the event loop; a second one
// ends the process as it would without the program's handling.
#include "app/QuitSignals.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

namespace {

// Installs the handling, with a quit that counts its calls, and raises the
// signal; ends with 3 unless the quit came once from the event loop.
void raiseAndWaitForTheQuit(int signal)
{
    int quits = 0;
    QuitSignals::Install(qApp, [&quits] { ++quits; });
    std::raise(signal);
    if (quits != 0) // never inside the handler
        std::_Exit(2);
    if (!QTest::qWaitFor([&quits] { return quits > 0; }, 30000) || quits != 1)
        std::_Exit(3);
}

} // namespace

TEST(QuitSignalsDeathTest, TheFirstSignalQuitsOnceThroughTheLoopAndASecondEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        const auto twice = [signal] {
            raiseAndWaitForTheQuit(signal);
            std::raise(signal);
            std::_Exit(4);
        };
        EXPECT_EXIT(twice(), testing::KilledBySignal(signal), "");
        // Another of the three, after the first, ends the process too.
        const auto another = [signal] {
            raiseAndWaitForTheQuit(signal);
            std::raise(signal == SIGTERM ? SIGINT : SIGTERM);
            std::_Exit(4);
        };
        EXPECT_EXIT(another(), testing::KilledBySignal(signal == SIGTERM ? SIGINT : SIGTERM), "");
    }
}

TEST(QuitSignalsDeathTest, ASignalIgnoredAtTheStartStaysIgnored)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto ignoredHangUp = [] {
        std::signal(SIGHUP, SIG_IGN);
        // Handled, the first would have given SIGHUP back to the system and
        // the second would end the process.
        raiseAndWaitForTheQuit(SIGTERM);
        std::raise(SIGHUP);
        std::raise(SIGHUP);
        std::_Exit(0);
    };
    EXPECT_EXIT(ignoredHangUp(), testing::ExitedWithCode(0), "");
}

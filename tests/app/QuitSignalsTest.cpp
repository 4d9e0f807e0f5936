// The system's requests to end the program (SIGTERM at a logout or shutdown,
// SIGHUP, SIGINT) ask for its quit once, from the event loop; after it a
// SIGTERM or SIGINT ends the process as it would without the program's
// handling, and SIGHUP (a logout's second signal) is ignored.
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

TEST(QuitSignalsDeathTest, AfterTheFirstSignalSIGTERMOrSIGINTEndsTheProcessAndSIGHUPIsIgnored)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int first : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(first);
        for (const int then : {SIGTERM, SIGINT}) {
            SCOPED_TRACE(then);
            const auto twice = [first, then] {
                raiseAndWaitForTheQuit(first);
                std::raise(then);
                std::_Exit(4);
            };
            EXPECT_EXIT(twice(), testing::KilledBySignal(then), "");
        }
        const auto hangUp = [first] {
            raiseAndWaitForTheQuit(first);
            std::raise(SIGHUP);
            std::raise(SIGHUP);
            std::_Exit(0);
        };
        EXPECT_EXIT(hangUp(), testing::ExitedWithCode(0), "");
    }
}

TEST(QuitSignalsDeathTest, ASignalIgnoredAtTheStartStaysIgnored)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // nohup ignores SIGHUP; a shell ignores SIGINT in a job it starts in the
    // background.
    for (const int ignored : {SIGHUP, SIGINT}) {
        SCOPED_TRACE(ignored);
        const auto ignoredAtStart = [ignored] {
            std::signal(ignored, SIG_IGN);
            raiseAndWaitForTheQuit(SIGTERM);
            std::raise(ignored);
            std::raise(ignored);
            std::_Exit(0);
        };
        EXPECT_EXIT(ignoredAtStart(), testing::ExitedWithCode(0), "");
    }
}

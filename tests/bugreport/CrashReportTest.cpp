/*
 * Tests the bug reporter's crash report text and its crash handling. CrashReport writes a language
 * section between Fwk markers, built from the exception's type, message, number and stack,
 * followed by a native stack between Mac markers. The log recorder receives the language lines
 * without frames. HandleCrash shows the first report in a modal window and ignores any later
 * crash. The death tests show HandleUncaughtException exiting with status 1 once its window is
 * done.
 */
#include "bugreport/BugReporter.h"
#include "bugreport/ccBugReporter.h"
#include "bugreport/wndBugReporter.h"
#include "common/core/RuntimeException.h"
#include "tests/bugreport/CrashWindow.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestPrinters.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

// Captures whatever raise throws as an exception_ptr, or returns nullptr when nothing is thrown.
std::exception_ptr thrown(const std::function<void()> &raise)
{
    try {
        raise();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// A RuntimeException with a preset Stack, which the report prints after a blank line following the
// number.
RuntimeException withStack(const QString &message, qint32 number, const QStringList &stack)
{
    RuntimeException exception(message, number);
    exception.Stack = stack;
    return exception;
}

} // namespace

TEST(CrashReport, SectionsFollowTheExceptionGiven)
{
    struct Case
    {
        const char *name;
        std::exception_ptr exception;
        QStringList languageSection; // between the Fwk markers
        QStringList logged;
    };
    const Case cases[] = {
        {"program exception with a negative number and two frames",
         thrown([] {
             throw withStack(QStringLiteral("Disk full"), -36, {"frame one", "frame two"});
         }),
         {"Exception Type: RuntimeException", "Message: Disk full", "Error Number: -36", "", "frame one", "frame two"},
         {"Exception Type: RuntimeException", "Message: Disk full", "Error Number: -36", "", ""}},
        {"empty message and stack",
         thrown([] { throw withStack(QString(), 0, {}); }),
         {"Exception Type: RuntimeException", "Message: ", "Error Number: 0", ""},
         {"Exception Type: RuntimeException", "Message: ", "Error Number: 0", "", ""}},
        {"another C++ exception",
         thrown([] { throw std::out_of_range("index 7"); }),
         {"Exception Type: std::out_of_range", "Message: index 7", "Error Number: 0", ""},
         {"Exception Type: std::out_of_range", "Message: index 7", "Error Number: 0", "", ""}},
    };
    for (const Case &c : cases) {
        Recorders recorders;
        // The type text passed here is replaced by the real exception's type, as the
        // std::out_of_range case shows.
        const QStringList lines = BugReporter::CrashReport(QStringLiteral("RuntimeException"), c.exception).split('\n');
        const qsizetype fwkEnd = lines.indexOf(QStringLiteral("------> Fwk Stack: End <------"));
        ASSERT_GT(fwkEnd, 0) << c.name;
        EXPECT_EQ(lines.first(), QStringLiteral("------> Fwk Stack: Begin <------")) << c.name;
        // The lines strictly between the Begin marker at index 0 and the End marker.
        EXPECT_EQ(lines.mid(1, fwkEnd - 1), c.languageSection) << c.name;
        // A blank line separates the language section from the native one.
        EXPECT_EQ(lines.mid(fwkEnd + 1, 2), QStringList({"", "------> Mac Stack: Begin <------"})) << c.name;
        EXPECT_GT(lines.size(), fwkEnd + 4) << c.name << ": the native stack has frames";
        EXPECT_EQ(lines.last(), QStringLiteral("------> Mac Stack: End <------")) << c.name;
        // The log receives the type, message and number lines and two blank lines, never the
        // frames.
        EXPECT_EQ(recorders.log, c.logged) << c.name;
    }
}

// Without an exception, the given type text and a blank line open the section and the caller's own
// stack follows. Message and Error Number lines are absent.
TEST(CrashReport, WithoutAnExceptionTheTypeTextAndTheHandlersOwnStackStand)
{
    Recorders recorders;
    const QStringList lines = BugReporter::CrashReport(QStringLiteral("RuntimeException"), nullptr).split('\n');
    EXPECT_EQ(lines.mid(1, 2), QStringList({"Exception Type: RuntimeException", ""}));
    EXPECT_FALSE(lines[3].startsWith(QLatin1String("------>"))) << "the stack of the call follows";
    EXPECT_TRUE(lines.filter(QStringLiteral("Message: ")).isEmpty());
    EXPECT_TRUE(lines.filter(QStringLiteral("Error Number: ")).isEmpty());
    EXPECT_EQ(recorders.log, QStringList({"Exception Type: RuntimeException", "", ""}));
}

// Names come from the thrown type, int included. A null exception_ptr throws RuntimeException, an
// invalid date prints n/a, and what() returns the message's UTF-8 bytes.
TEST(CrashReport, ExceptionNamesAndDates)
{
    EXPECT_EQ(BugReporter::GetExceptionName(thrown([] { throw RuntimeException(); })),
              QStringLiteral("RuntimeException"));
    EXPECT_EQ(BugReporter::GetExceptionName(thrown([] { throw 42; })), QStringLiteral("int"));
    EXPECT_THROW(BugReporter::GetExceptionName(nullptr), RuntimeException);
    EXPECT_EQ(BugReporter::DateString(QDateTime()), QStringLiteral("n/a"));
    EXPECT_FALSE(BugReporter::DateString(QDateTime::currentDateTime()).isEmpty());
    EXPECT_EQ(RuntimeException(QStringLiteral("é"), 3).what(), QByteArray("é"));
}

// The first crash of the process: everything about HandleCrash that needs
// it to be the first.
TEST(CrashReport, TheFirstCrashShowsItsReportModallyAndLaterOnesDoNothing)
{
    Recorders recorders;
    BugReporter::Initialize();
    // A repeated Initialize still leaves the reserve held.
    BugReporter::Initialize();
    ASSERT_TRUE(BugReporter::HoldsReserve());
    bool reserveHeldWhileShown = true;
    QString shownLog;
    QString title;
    bool modal = false;
    const CrashWindowWatcher watcher([&](wndBugReporter *window) {
        // This ends up false, showing that the reserve is released before the window shows.
        reserveHeldWhileShown = BugReporter::HoldsReserve();
        shownLog = window->myBugReporter()->TheCrashLog;
        title = window->windowTitle();
        modal = window->windowModality() == Qt::ApplicationModal;
        // A crash while the window is up returns at once, shows and logs nothing.
        const qsizetype logged = recorders.log.size();
        BugReporter::HandleCrash(QStringLiteral("RuntimeException"),
                                 thrown([] { throw RuntimeException(QStringLiteral("second")); }));
        EXPECT_EQ(recorders.log.size(), logged);
    });
    BugReporter::HandleCrash(QStringLiteral("RuntimeException"),
                             thrown([] { throw RuntimeException(QStringLiteral("first"), 5); }));
    EXPECT_TRUE(BugReporter::AppCrashed);
    EXPECT_FALSE(reserveHeldWhileShown);
    EXPECT_TRUE(modal);
    EXPECT_EQ(title, QStringLiteral("Ferrolin 2 has crashed!"));
    EXPECT_TRUE(shownLog.contains(QStringLiteral("\nMessage: first\nError Number: 5\n")));
    EXPECT_TRUE(shownLog.endsWith(QStringLiteral("------> Mac Stack: End <------")));
    // Nothing goes through the message-box service; the crash window is the only display.
    EXPECT_TRUE(recorders.shown.isEmpty());
    QApplication::processEvents();
    // Once events have run, the crash window no longer exists.
    EXPECT_EQ(crashWindow(), nullptr);

    const qsizetype logged = recorders.log.size();
    // After the first crash, even a call with nullptr logs nothing and shows no window.
    BugReporter::HandleCrash(QStringLiteral("RuntimeException"), nullptr);
    EXPECT_EQ(recorders.log.size(), logged);
    EXPECT_EQ(crashWindow(), nullptr);
}

TEST(CrashReportDeathTest, AnUncaughtExceptionEndsWithStatusOneOnceTheWindowHasClosed)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child prints from the watcher, so the expected stderr text proves the window was shown
    // before the status-1 exit.
    EXPECT_EXIT(
        {
            const CrashWindowWatcher watcher([](wndBugReporter *) { std::fputs("window shown\n", stderr); });
            BugReporter::HandleUncaughtException(thrown([] { throw std::runtime_error("boom"); }));
        },
        testing::ExitedWithCode(1), "window shown");
}

TEST(CrashReportDeathTest, ASecondExceptionWhileTheWindowIsOpenEndsAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A self-rearming timer, held through a shared_ptr that the lambda captures, polls every 10
    // ms. Once the first crash window is up, a second uncaught exception must end the child at
    // once with status 1.
    EXPECT_EXIT(
        {
            auto poll = std::make_shared<std::function<void()>>();
            *poll = [poll] {
                // The poll raises the second exception only after the first crash window is up.
                if (crashWindow()) {
                    std::fputs("second exception\n", stderr);
                    BugReporter::HandleUncaughtException(thrown([] { throw RuntimeException(); }));
                }
                QTimer::singleShot(10, *poll);
            };
            QTimer::singleShot(0, *poll);
            BugReporter::HandleUncaughtException(thrown([] { throw RuntimeException(QStringLiteral("first")); }));
        },
        testing::ExitedWithCode(1), "second exception");
}

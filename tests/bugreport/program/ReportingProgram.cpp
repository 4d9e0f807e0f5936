// A program that starts as Ferrolin does as far as crash reports go: it
// installs the crash reporter, offers an earlier run's report, then dies
// the way its argument asks ("segv", "abort", "exception") or ends ("quit").
// The offered report's first line goes to standard output; the crash window
// is closed at once.
#include "bugreport/BugReporter.h"
#include "bugreport/ccBugReporter.h"
#include "bugreport/wndBugReporter.h"
#include "common/core/RuntimeException.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

// Reports and closes each crash window that shows.
void answerCrashWindows()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *window = qobject_cast<wndBugReporter *>(widget);
        if (!window || !window->isVisible())
            continue;
        const QString log = window->myBugReporter()->TheCrashLog;
        std::printf("offered: %s\n", qPrintable(log.section(QLatin1Char('\n'), 0, 0)));
        std::fflush(stdout);
        window->myBugReporter()->btnCloseQuitLeft()->click();
    }
    QTimer::singleShot(10, answerCrashWindows);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ferrolin"));
    QApplication::setApplicationVersion(QStringLiteral("2.0.3"));
    const QString how = application.arguments().value(1);
    BugReporter::Initialize();
    QTimer::singleShot(0, answerCrashWindows);
    BugReporter::CrashLogCheck();
    if (how == QLatin1String("segv"))
        *static_cast<volatile int *>(nullptr) = 1;
    if (how == QLatin1String("abort"))
        std::abort();
    if (how == QLatin1String("exception"))
        BugReporter::HandleUncaughtException(std::make_exception_ptr(RuntimeException(QStringLiteral("lost"), 4)));
    return 0;
}

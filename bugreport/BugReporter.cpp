/*
 * Turns an exception into crash report text and shows it to the user. Initialize installs the
 * signal-time reporter and sets aside a memory reserve. HandleCrash builds the text through
 * factsOf, keeps it in shownCrashReport, frees the reserve and shows the modal crash window.
 * HandleUncaughtException then writes the kept text as a report file and ends the process.
 * AppCrashed lets only the first HandleCrash do anything.
 */
#include "bugreport/BugReporter.h"

#include "bugreport/SystemCrashReporter.h"
#include "bugreport/ccBugReporter.h"
#include "bugreport/wndBugReporter.h"
#include "bugreport/wndBugReporterInteractive.h"
#include "common/ExtensionDate.h"
#include "common/core/Backtrace.h"
#include "common/core/DebugLog.h"
#include "common/core/RuntimeException.h"

#include "kit/text/TextFieldUndo.h"

#include <QLabel>

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <typeinfo>

namespace {

constexpr std::size_t kReserveBytes = 1048576;

// One block for the process, null before Initialize and after HandleCrash; the function-local
// static is built on first use.
std::unique_ptr<char[]> &reserve()
{
    static std::unique_ptr<char[]> block;
    return block;
}

// The report of the crash window, once it is built.
QString &shownCrashReport()
{
    // Set by the first HandleCrash and never cleared, so a later HandleUncaughtException still
    // finds that first crash's text.
    static QString report;
    return report;
}

// __cxa_demangle returns a malloc'd buffer, which is freed through std::free; when status is not 0
// the raw ABI name is kept.
QString demangled(const std::type_info &type)
{
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                           &std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : type.name());
}

// What a report shows of an exception.
struct ExceptionFacts
{
    QString name;
    QString message;
    qint32 number = 0;
    QStringList stack;
};

// Rethrowing is the only way to reach the object behind an exception_ptr, which must not be null
// here. RuntimeException is caught first so its number and stack survive; anything else gives only
// its ABI type name, or "unknown".
ExceptionFacts factsOf(const std::exception_ptr &exception)
{
    try {
        std::rethrow_exception(exception);
    } catch (const RuntimeException &caught) {
        return {demangled(typeid(caught)), caught.Message, caught.ErrorNumber, caught.Stack};
    } catch (const std::exception &caught) {
        return {demangled(typeid(caught)), QString::fromUtf8(caught.what()), 0, {}};
    } catch (...) {
        const std::type_info *type = abi::__cxa_current_exception_type();
        return {type ? demangled(*type) : QStringLiteral("unknown"), QString(), 0, {}};
    }
}

} // namespace

namespace BugReporter {

// Set before the report is built, so an exception thrown while building it or inside the crash
// window opens no second window.
bool AppCrashed = false;

void Initialize()
{
    SystemCrashReporter::Install();
    if (reserve())
        return;
    reserve() = std::make_unique<char[]>(kReserveBytes);
    // Touched once, so the pages are really the program's.
    std::memset(reserve().get(), 0xA5, kReserveBytes);
}

bool HoldsReserve()
{
    return bool(reserve());
}

QString CrashReport(const QString &typeText, const std::exception_ptr &exception)
{
    QStringList lines{QStringLiteral("------> Fwk Stack: Begin <------")};
    if (exception) {
        const ExceptionFacts facts = factsOf(exception);
        lines << Log(QStringLiteral("Exception Type: ") + facts.name)
              << Log(QStringLiteral("Message: ") + facts.message)
              << Log(QStringLiteral("Error Number: ") + QString::number(facts.number)) << Log(QString()) << facts.stack;
    } else {
        // The stack of this very call stands in for the exception's.
        const RuntimeException here;
        lines << Log(QStringLiteral("Exception Type: ") + typeText) << Log(QString()) << here.Stack;
    }
    lines << QStringLiteral("------> Fwk Stack: End <------") << Log(QString())
          << QStringLiteral("------> Mac Stack: Begin <------") << Backtrace::Frames(0, 1)
          << QStringLiteral("------> Mac Stack: End <------");
    return lines.join(QLatin1Char('\n'));
}

void HandleCrash(const QString &typeText, const std::exception_ptr &exception)
{
    if (AppCrashed)
        return;
    AppCrashed = true;
    const QString report = CrashReport(typeText, exception);
    shownCrashReport() = report;
    reserve().reset();
    auto *window = new wndBugReporter;
    ccBugReporter *form = window->myBugReporter();
    form->TheCrashLog = report;
    form->FromCrash = true;
    form->HideFeatureID();
    form->ConfigureControls();
    window->ShowModal();
}

void HandleUncaughtException(const std::exception_ptr &exception)
{
    HandleCrash(QStringLiteral("RuntimeException"), exception);
    // The report the user saw, also when a second exception ends its window.
    if (!shownCrashReport().isEmpty())
        SystemCrashReporter::WriteExceptionReport(shownCrashReport());
    // std::_Exit runs no destructors or atexit handlers and flushes no stdio buffers, so pending
    // output is written here.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(1);
}

void ShowInteractiveBugReporter(bool hide, qint32 featureID, const QString &featureName)
{
    auto *window = new wndBugReporterInteractive;
    ccBugReporter *form = window->myBugReporter();
    form->TheCrashLog.clear();
    form->FromCrash = false;
    if (hide) {
        form->HideFeatureID();
    } else {
        form->txtFeatureID()->setText(QString::number(featureID));
        form->txtNameOfFeature()->setText(featureName);
    }
    form->ConfigureControls();
    window->Show(true);
}

QString DateString(const QDateTime &date)
{
    return date.isValid() ? ExtensionDate::NiceDateQVR(date, false, true) : QStringLiteral("n/a");
}

QString GetExceptionName(const std::exception_ptr &exception)
{
    // factsOf cannot rethrow a null pointer, so null becomes an error numbered -1.
    if (!exception)
        throw RuntimeException(QStringLiteral("No exception was given."), -1);
    return factsOf(exception).name;
}

// Returning the text lets CrashReport log a line and append it in one expression.
QString Log(const QString &text)
{
    DebugLog::write(text);
    return text;
}

} // namespace BugReporter

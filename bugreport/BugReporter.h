#pragma once

#include <QDateTime>
#include <QString>

#include <exception>
#include <functional>

// The entry points of the bug and crash reporter.
//
// The application object calls HandleUncaughtException for an exception
// that left an event handler; start-up calls Initialize while it loads its
// essentials; Help > Report a Bug... calls ShowInteractiveBugReporter.
namespace BugReporter {

// Set by the first HandleCrash, before it builds its report; never cleared.
extern bool AppCrashed;

// Sets aside the memory reserve (1 MiB, every page touched) unless it is
// already held; the crash path gives it back before it opens its window.
// Installs the crash reporter that writes a report when the program dies
// by a fatal signal.
void Initialize();
bool HoldsReserve();

// The crash handler. The first call builds the crash report of the exception
// (a null exception_ptr: a report of the stack inside this call under the
// type text), logs its header lines, frees the reserve and shows the report
// form in the application-modal crash window; it returns when that window
// has closed. Every later call returns at once, doing nothing.
void HandleCrash(const QString &typeText, const std::exception_ptr &exception);

// What the application does with an exception that nothing caught:
// HandleCrash with "RuntimeException", then a crash report holding its text
// is left for the next start, and the process ends with status 1 at once.
[[noreturn]] void HandleUncaughtException(const std::exception_ptr &exception);

// Opens a new interactive report window and returns. hide hides the feature
// ID field and its label; otherwise they show the feature's number and name.
void ShowInteractiveBugReporter(bool hide, qint32 featureID, const QString &featureName);

// At start-up: offers the newest crash report of an earlier run in the
// crash window, when it is at most 14 days old and of this version, and
// deletes every report of the program in the DiagnosticReports folder;
// returns when the window has closed. Other files stay untouched.
void CrashLogCheck();
// The clock of the age test; an empty function restores the real one.
void SetCrashLogClock(std::function<QDateTime()> clock);

// The crash report text of HandleCrash: the language stack section (type,
// message, number, the exception's recorded stack), an empty line and the
// native stack section, lines joined by "\n", none after the last. The type,
// message, number and the two empty lines go to the debug log as they are
// added.
QString CrashReport(const QString &typeText, const std::exception_ptr &exception);

// "n/a" for a null date; else its abbreviated date and long time.
QString DateString(const QDateTime &date);

// The full class name of the exception: RuntimeException and its
// subclasses, or the demangled type of any other exception.
QString GetExceptionName(const std::exception_ptr &exception);

// Writes the text to the debug log, whatever the debugging mode, and gives
// it back.
QString Log(const QString &text);

} // namespace BugReporter

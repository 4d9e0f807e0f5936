#pragma once

#include <QString>

// The stand-in for the system's crash reporter: when the program dies by a
// fatal signal (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT), and after an
// exception that nothing caught has been reported, it leaves a crash report
// Ferrolin_<yyyy-MM-dd-hhmmss>_<host>.crash (UTC) in the user's
// DiagnosticReports folder under the system root: process, path, a
// "Version: <short version> (<build>)" line, date and time, the signal or
// the exception's report, and the stack. A report holds no environment, no
// argument and no secret; it is created exclusively, mode 0600, never
// through a symbolic link and never outside that folder.
namespace SystemCrashReporter {

// <home>/Library/Logs/DiagnosticReports under the system root.
QString ReportsFolder();

// Makes the folder, prepares everything the signal handlers write (they
// may only make async-signal-safe calls) and installs them. Again: prepares
// anew for the current system root and version.
void Install();

// Writes the report of an exception whose crash report the user has seen;
// false when none could be written.
bool WriteExceptionReport(const QString &crashReport);

// True for a whole file name of the program's own reports, in any letter
// case: "Ferrolin_" + yyyy-MM-dd-hhmmss + "_" + host + ".crash", the host
// of letters, digits, "." and "-".
bool IsReportName(const QString &name);

} // namespace SystemCrashReporter

/*
 * Writes crash report files into the user's DiagnosticReports folder, both from a fatal-signal
 * handler and on request from the exception path. Install must run first: it builds the name
 * prefix, host suffix and header into static arrays, sets the ready flag, and hooks the signals
 * onto an alternate stack. After that, openReport and onFatalSignal use only those arrays,
 * fixed-size Buffer writes, integer date arithmetic and plain system calls, with no Qt code.
 * IsReportName accepts the names openReport builds.
 */
#include "bugreport/SystemCrashReporter.h"

#include "platform/core/SystemInformation.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <ctime>

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int kMostFrames = 128;
constexpr std::size_t kPathSize = 4096;
constexpr std::size_t kHeaderSize = 8192;

// Everything the handlers need, made before any crash. Plain arrays: the
// handlers only read them.
struct Prepared
{
    // False until Install has filled every array; openReport writes nothing while it is false.
    bool ready = false;
    char folderPrefix[kPathSize] = {}; // "<folder>/Ferrolin_"
    char hostSuffix[256] = {};         // "_<host>.crash"
    char header[kHeaderSize] = {};     // process, path, version lines
};
Prepared prepared;
char alternateStack[64 * 1024];

// Appends text to a fixed buffer, cutting what does not fit.
struct Buffer
{
    char *data;
    std::size_t size;
    std::size_t length = 0;

    // Stops one byte short of size so the terminator always fits; size must be at least 1.
    void add(const char *text)
    {
        while (*text && length + 1 < size)
            data[length++] = *text++;
        data[length] = '\0';
    }
    // Digits are produced backwards, then reversed. digits is a minimum width with leading zeros,
    // never a cut: 7 with 2 gives "07", and 123 with 2 gives "123".
    void addNumber(unsigned long value, int digits)
    {
        char reversed[24];
        int count = 0;
        do {
            reversed[count++] = char('0' + value % 10);
            value /= 10;
        } while (value > 0 || count < digits);
        char text[24];
        for (int i = 0; i < count; ++i)
            text[i] = reversed[count - 1 - i];
        text[count] = '\0';
        add(text);
    }
};

// The UTC calendar date and time of a moment, by arithmetic only.
struct CivilTime
{
    long year;
    unsigned month, day, hour, minute, second;
};

CivilTime civilTime(std::time_t moment)
{
    // Floor division, so moments before 1970 fall on the day before: moment -1 gives days -1 and
    // secondsOfDay 86399, which is 23:59:59.
    const long days = moment >= 0 ? long(moment / 86400) : long((moment - 86399) / 86400);
    const long secondsOfDay = long(moment - std::time_t(days) * 86400);
    // Days since 1970-01-01 to year, month and day (proleptic Gregorian).
    const long shifted = days + 719468;
    const long era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const unsigned dayOfEra = unsigned(shifted - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months are counted from March, so January and February belong to the next year. Example:
    // moment 0 gives shifted 719468, era 4, dayOfEra 135080, yearOfEra 369, dayOfYear 306 and
    // monthIndex 10, hence day 1, month 1, year 1970.
    const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
    CivilTime civil;
    civil.day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    civil.month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    civil.year = long(yearOfEra) + era * 400 + (civil.month <= 2 ? 1 : 0);
    civil.hour = unsigned(secondsOfDay / 3600);
    civil.minute = unsigned(secondsOfDay / 60 % 60);
    civil.second = unsigned(secondsOfDay % 60);
    return civil;
}

// "2026-12-13" then separator then "17:20:05" (or "172005" without colons).
void addDateTime(Buffer &out, const CivilTime &t, const char *separator, bool colons)
{
    out.addNumber(unsigned(t.year), 4);
    out.add("-");
    out.addNumber(t.month, 2);
    out.add("-");
    out.addNumber(t.day, 2);
    out.add(separator);
    out.addNumber(t.hour, 2);
    out.add(colons ? ":" : "");
    out.addNumber(t.minute, 2);
    out.add(colons ? ":" : "");
    out.addNumber(t.second, 2);
}

const char *signalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

// Creates the report file of this moment and writes the header and the
// date into it; -1 when it cannot be created. Async-signal-safe.
int openReport(std::time_t now)
{
    if (!prepared.ready)
        return -1;
    const CivilTime t = civilTime(now);
    char path[kPathSize + 300];
    Buffer name{path, sizeof path};
    name.add(prepared.folderPrefix);
    addDateTime(name, t, "-", false);
    name.add(prepared.hostSuffix);
    // O_EXCL makes the call fail when the name exists, for example a second report within the same
    // second, and O_NOFOLLOW makes it fail when the name is a link; the file is readable by its
    // owner only.
    const int file = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0)
        return -1;
    char text[128];
    Buffer date{text, sizeof text};
    date.add("Date/Time:       ");
    addDateTime(date, t, " ", true);
    date.add(" +0000\n");
    ssize_t written = ::write(file, prepared.header, std::strlen(prepared.header));
    written = ::write(file, text, date.length);
    (void)written;
    return file;
}

void writeText(int file, const char *text)
{
    ssize_t written = ::write(file, text, std::strlen(text));
    (void)written;
}

void onFatalSignal(int signal)
{
    const int file = openReport(std::time(nullptr));
    if (file >= 0) {
        char text[128];
        Buffer line{text, sizeof text};
        line.add("Exception Type:  ");
        line.add(signalName(signal));
        line.add(" (signal ");
        line.addNumber(unsigned(signal), 1);
        line.add(")\n\nThread 0 Crashed:\n");
        writeText(file, text);
        void *frames[kMostFrames];
        ::backtrace_symbols_fd(frames, ::backtrace(frames, kMostFrames), file);
        ::close(file);
    }
    // The default action, so the process still dies by the signal.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// The host name with only letters, digits, "." and "-".
QString safeHostName()
{
    QString host = SystemInformation::ComputerName();
    // Example: "My Host's Mac" becomes "MyHostsMac"; a name with no kept character becomes
    // "localhost".
    host.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9.-]")));
    return host.isEmpty() ? QStringLiteral("localhost") : host;
}

void copyInto(char *target, std::size_t size, const QByteArray &text)
{
    Buffer buffer{target, size};
    buffer.add(text.constData());
}

// True when the path is a real folder, no symbolic link in its last part.
bool isPlainFolder(const QString &path)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

namespace SystemCrashReporter {

QString ReportsFolder()
{
    return SystemInformation::HomeFolder() + QStringLiteral("/Library/Logs/DiagnosticReports");
}

void Install()
{
    const QString folder = ReportsFolder();
    QDir().mkpath(folder);
    // Cleared first, so a later Install that fails leaves the handlers writing nothing.
    prepared.ready = false;
    // When mkpath failed or the path is a link, reports stay off.
    if (!isPlainFolder(folder))
        return;
    const QString version = QCoreApplication::applicationVersion();
    const QString process = QCoreApplication::applicationName().isEmpty() ? QStringLiteral("Ferrolin")
                                                                          : QCoreApplication::applicationName();
    // .arg(a, b) fills %3 and %4, and both %4 markers take the version, giving "Version:
    // <v> (<v>)".
    const QString header = QStringLiteral("Process:         %1 [%2]\nPath:            %3\nVersion:         %4 (%4)\n")
                               .arg(process)
                               .arg(::getpid())
                               .arg(QCoreApplication::applicationFilePath(), version);
    // With the date part from openReport, names look like
    // "<prefix>1970-01-01-000000_MyHost.crash", the form IsReportName expects.
    copyInto(prepared.folderPrefix, sizeof prepared.folderPrefix, QFile::encodeName(folder + "/Ferrolin_"));
    copyInto(prepared.hostSuffix, sizeof prepared.hostSuffix,
             (QLatin1Char('_') + safeHostName() + QStringLiteral(".crash")).toUtf8());
    copyInto(prepared.header, sizeof prepared.header, header.toUtf8());
    prepared.ready = true;

    // The first backtrace loads what it needs; in a handler it must not.
    void *frames[1];
    ::backtrace(frames, 1);
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    ::sigaltstack(&stack, nullptr);
    struct sigaction action
    {
    };
    action.sa_handler = onFatalSignal;
    // SA_RESETHAND restores the default action on entry, so a second such signal gets the default
    // action instead of this handler.
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : kFatalSignals)
        ::sigaction(signal, &action, nullptr);
}

bool WriteExceptionReport(const QString &crashReport)
{
    const int file = openReport(std::time(nullptr));
    if (file < 0)
        return false;
    // The file holds the header, the date line, an empty line, the report and a closing newline.
    // The result is false when Install has not succeeded or the file cannot be created.
    writeText(file, ("\n" + crashReport + "\n").toUtf8().constData());
    ::close(file);
    return true;
}

bool IsReportName(const QString &name)
{
    // Case-insensitive; the six digits are the time without colons, and the host part allows the
    // characters safeHostName keeps.
    static const QRegularExpression pattern(
        QStringLiteral("^Ferrolin_[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{6}_[A-Za-z0-9.-]+\\.crash$"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(name).hasMatch();
}

} // namespace SystemCrashReporter

/*
 * Builds a plain-text system report out of labelled lines, grouped under "==> … <==" headings and
 * joined with "\n" at the end. GetSystemProfile calls the section builders in a fixed order: basic
 * and version, host and executable, hardware and memory, network, and in the detailed form the log
 * tail and the system profiler output. Each builder appends to one shared QStringList. Every
 * section but the network one ends with an empty line. The only state shared between calls is the
 * atomic profiler time limit. If the system root's free space cannot be read, an exception aborts
 * the whole report.
 */
#include "bugreport/SystemProfile.h"

#include "bugreport/BugReporter.h"
#include "commands/NSTaskQVR.h"
#include "common/BundleInfo.h"
#include "common/ExtensionDate.h"
#include "common/core/RuntimeException.h"
#include "common/core/UniversalExtension.h"
#include "common/files/FolderItemIcons.h"
#include "common/files/FolderItemTextFiles.h"
#include "platform/core/SystemInformation.h"
#include "platform/core/SystemRoot.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QNetworkInterface>
#include <QThread>
#include <QWidget>

#include <atomic>

namespace {

// At most this many characters are taken from the end of the system log, after a leading "...".
constexpr qint32 kLogTailCharacters = 10000;
// It is atomic because a worker thread building the report reads it while another thread may set
// it. Each profiler run reads it once, when its limits are filled in.
std::atomic<qint32> profilerTimeLimitMs{60000};

// Every size in the report passes through here. Only the executable's size uses mode 1; all other
// sizes keep the default 0.
QString size(double bytes, qint32 mode = 0)
{
    return FolderItemExtension::FormatFileSize(bytes, mode, true);
}

// The application's version numbers: major, minor, bug-fix and non-release.
QList<qint32> versionNumbers()
{
    // Missing or non-numeric fields become 0, because value() gives an empty string past the end
    // and toInt() of that is 0. For example, "2.5" gives 2, 5, 0, 0. Fields after the fourth are
    // ignored.
    const QStringList fields = QCoreApplication::applicationVersion().split(QLatin1Char('.'));
    QList<qint32> numbers;
    for (int i = 0; i < 4; ++i)
        numbers.append(fields.value(i).toInt());
    return numbers;
}

// The time the program was built, a constant of the build.
QDateTime buildDate()
{
    // __DATE__ pads a one-digit day with a second space. simplified() collapses it to one so that
    // the "MMM d yyyy" format still matches.
    const QString stamp = QStringLiteral(__DATE__ " " __TIME__).simplified();
    // The C locale makes the English month abbreviation parse whatever the user's locale is. If
    // the text does not match, the result is an invalid QDateTime.
    return QLocale::c().toDateTime(stamp, QStringLiteral("MMM d yyyy hh:mm:ss"));
}

// The bundle's package type and signature ("APPL" and the creator code).
QString packageInfo()
{
    // The two values are joined with no separator.
    const BundleInfo bundle = BundleInfo::mainBundle();
    return bundle.valueForInfoDictionaryKey(QStringLiteral("CFBundlePackageType")).string() +
           bundle.valueForInfoDictionaryKey(QStringLiteral("CFBundleSignature")).string();
}

void addBasicAndVersion(QStringList &lines, qint32 objectCount)
{
    const QList<qint32> version = versionNumbers();
    const qint64 freeBytes = SystemInformation::VolumeFreeSize(SystemRoot::root());
    // A negative size means the volume could not be read. The report is then abandoned instead of
    // printing a wrong figure.
    if (freeBytes < 0)
        throw RuntimeException(QStringLiteral("The volume of the system root cannot be read."));
    // The "Version:" line always shows four numbers, because versionNumbers pads them with zeros.
    // "Short Version:" shows the application's version text unchanged.
    lines << QStringLiteral("==> Basic Information <==")
          << QStringLiteral("Version: %1.%2.%3.%4").arg(version[0]).arg(version[1]).arg(version[2]).arg(version[3])
          << QStringLiteral("Retail Build: ") + UniversalExtension::ToEnglishQVR(true)
          << QStringLiteral("Available HDD: ") + size(double(freeBytes))
          << QStringLiteral("Available RAM: ") + size(SystemInformation::AvailableRAM())
          << QStringLiteral("Runtime.MemoryUsed: ") + size(double(SystemInformation::MemoryUsed()))
          << QStringLiteral("Runtime.ObjectCount: ") + QString::number(objectCount) << QString()
          << QStringLiteral("==> Version Information <==")
          << QStringLiteral("Current date: ") + BugReporter::DateString(QDateTime::currentDateTime())
          << QStringLiteral("Long Version: ") + QCoreApplication::applicationName() + QLatin1Char(' ') +
                 QCoreApplication::applicationVersion()
          << QStringLiteral("Short Version: ") + QCoreApplication::applicationVersion()
          << QStringLiteral("Package Info: ") + packageInfo()
          << QStringLiteral("Build Date: ") + ExtensionDate::NiceDateQVR(buildDate(), true, true)
          << QStringLiteral("Cocoa Build: ") + UniversalExtension::ToEnglishQVR(true) << QString();
}

void addHostAndExecutable(QStringList &lines, const QString &executable)
{
    lines << QStringLiteral("==> Host Information <==")
          << QStringLiteral("Computer name: ") + SystemInformation::ComputerName()
          << QStringLiteral("Short Username: ") + SystemInformation::ShortUsername()
          << QStringLiteral("User Name: ") + SystemInformation::UserName()
          << QStringLiteral("Command Line: ") + SystemInformation::CommandLine()
          << QStringLiteral("OS Name: ") + SystemInformation::OSName()
          << QStringLiteral("OS Version: ") + SystemInformation::OSVersionString()
          << QStringLiteral("Mac Model: ") + SystemInformation::MacModel()
          << QStringLiteral("Mac UUID: ") + SystemInformation::MacUUID() << QString()
          << QStringLiteral("==> Executable Information <==");
    // An empty path leaves out the five file lines. The heading and the closing empty line stay.
    if (!executable.isEmpty()) {
        const QFileInfo file(executable);
        lines << QStringLiteral("Executable Name: ") + file.fileName()
              << QStringLiteral("Executable Path: ") + file.absoluteFilePath()
              << QStringLiteral("Executable Size: ") + size(double(quint64(file.size())), 1)
              << QStringLiteral("Executable Modification Date: ") + BugReporter::DateString(file.lastModified())
              << QStringLiteral("Executable Creation Date: ") + BugReporter::DateString(file.birthTime());
    }
    lines << QString();
}

void addHardwareAndMemory(QStringList &lines)
{
    const quint32 integralMaxResident = SystemInformation::IntegralMaxResidentSetSize();
    const SystemInformation::VMStatistics vm = SystemInformation::GetVMStatistics();
    const SystemInformation::TaskInfo task = SystemInformation::GetTaskInfo();
    // Because the page size is a double, every page count is multiplied in floating point. Each
    // total is also added as doubles first, so summing two counts cannot overflow their integer
    // type.
    const double page = double(vm.Pagesize);
    lines << QStringLiteral("==> Hardware Information <==")
          << QStringLiteral("CPU Brand: ") + SystemInformation::CPUBrandString()
          << QStringLiteral("MAC Address: ") + SystemInformation::MACAddressString()
          << QStringLiteral("Machine ID: ") + SystemInformation::MachineID()
          << QStringLiteral("Processor Count: ") + QString::number(SystemInformation::ProcessorCount()) << QString()
          << QStringLiteral("==> Memory Information <==")
          << QStringLiteral("Physical RAM: ") + size(SystemInformation::PhysicalRAM())
          << QStringLiteral("Logical RAM: ") + size(SystemInformation::LogicalRAM())
          << QStringLiteral("Application Resident Size: ") + size(task.ResidentSize)
          << QStringLiteral("Application Virtual Size: ") + size(task.VirtualSize)
          << QStringLiteral("Application Integral Max Resident Size: ") + size(double(integralMaxResident))
          << QStringLiteral("Application Page Ins: ") + QString::number(task.PageIns, 'f', 0)
          << QStringLiteral("Computer Free Memory: ") + size(page * vm.FreePages)
          << QStringLiteral("Computer Inactive Memory: ") + size(page * vm.InactivePages)
          << QStringLiteral("Computer Active Memory: ") + size(page * vm.ActivePages)
          << QStringLiteral("Computer Wired Memory: ") + size(page * vm.WiredPages)
          << QStringLiteral("Computer Total Free Memory: ") + size(page * (double(vm.InactivePages) + vm.FreePages))
          << QStringLiteral("Computer Total Used Memory: ") + size(page * (double(vm.ActivePages) + vm.WiredPages))
          << QString();
}

void addNetwork(QStringList &lines)
{
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    lines << QStringLiteral("==> Network Information <==")
          << QStringLiteral("Network Interface count: ") + QString::number(interfaces.size());
    // Lines are prefixed with the interface's index, for example "0> IPAddress: …". Only the first
    // address entry of each interface is reported.
    for (qsizetype index = 0; index < interfaces.size(); ++index) {
        const QNetworkInterface &interface = interfaces[index];
        const QList<QNetworkAddressEntry> entries = interface.addressEntries();
        // An interface with no addresses gets a default entry, so its IP and mask lines show an
        // empty address.
        const QNetworkAddressEntry entry = entries.value(0);
        const QString number = QString::number(index);
        lines << number + QStringLiteral("> IPAddress: ") + entry.ip().toString()
              << number + QStringLiteral("> MACAddress: ") + interface.hardwareAddress()
              << number + QStringLiteral("> SubnetMask: ") + entry.netmask().toString();
        // Other threads get a turn between interfaces.
        QThread::yieldCurrentThread();
    }
}

// "..." and the last characters of the system log under the root; nothing
// when there is no log or it is empty.
QString systemLogTail()
{
    // The fixed log path is resolved under the system root, not the live system.
    const FolderItem log(SystemRoot::path(QStringLiteral("/private/var/log/system.log")));
    if (!log.exists())
        return {};
    EncodedText text;
    // If the read fails, the tail is empty, and addDetails then leaves the system.log section out.
    if (!FolderItemExtension::ReadContentsSmartQVR(log, text, std::nullopt, true, true, true))
        return {};
    const QString content = text.toString();
    // right() returns the whole text when it is shorter than the limit.
    return content.isEmpty() ? QString() : QStringLiteral("...") + content.right(kLogTailCharacters);
}

QString systemProfiler()
{
    ToolProcess::Limits limits;
    limits.timeoutMs = profilerTimeLimitMs;
    // The cancel check is only installed off the main thread. It captures that thread, so the
    // profiler stops once the thread's interruption is requested. On the main thread only the time
    // limit applies.
    if (QThread *thread = QThread::currentThread(); thread != QCoreApplication::instance()->thread())
        limits.cancelled = [thread] { return thread->isInterruptionRequested(); };
    QString result;
    NSTaskQVR::Run(QStringLiteral("/usr/sbin/system_profiler"),
                   {QStringLiteral("-detailLevel"), QStringLiteral("mini")}, result, true, limits);
    return result;
}

void addDetails(QStringList &lines)
{
    // The leading empty string is needed because the network section does not end with one.
    lines << QString() << QStringLiteral("==> Detailed Information <==");
    const QString tail = systemLogTail();
    // Each sub-heading is added only together with non-empty content. A detailed report may
    // therefore end with just the "Detailed Information" heading.
    if (!tail.isEmpty())
        lines << QStringLiteral("===> system.log <===") << tail;
    const QString profile = systemProfiler();
    if (!profile.isEmpty())
        lines << QStringLiteral("===> Apple System Profiler <===") << profile;
}

} // namespace

namespace BugReporter {

QString GetSystemProfile(bool detailed, const ProfileContext &context)
{
    // Any negative count means counting the widgets now, which the ProfileContext rule allows only
    // on the main thread.
    const qint32 objectCount =
        context.objectCount >= 0 ? context.objectCount : qint32(QApplication::allWidgets().size());
    QStringList lines;
    addBasicAndVersion(lines, objectCount);
    // With no executable given, the running executable's path is used. An empty path passes
    // through, so addHostAndExecutable omits the file lines.
    addHostAndExecutable(lines, context.executable.value_or(QCoreApplication::applicationFilePath()));
    addHardwareAndMemory(lines);
    addNetwork(lines);
    if (detailed)
        addDetails(lines);
    // Joining leaves no newline after the last line, whether that is a subnet mask or the
    // profiler's output.
    return lines.join(QLatin1Char('\n'));
}

qint32 ProfilerTimeLimitMs()
{
    return profilerTimeLimitMs;
}

void SetProfilerTimeLimitMs(qint32 milliseconds)
{
    // The value is not checked; it becomes the next profiler run's timeout as it is.
    profilerTimeLimitMs = milliseconds;
}

} // namespace BugReporter

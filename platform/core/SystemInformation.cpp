/*
 * Answers questions about the account and the computer from the password and group databases,
 * sysconf, files under /proc, /sys and /etc, and SystemVersion.plist under the system root. The
 * account functions build on one another: UserName and PrimaryGroupName fall back on LoginName,
 * and HomeFolder puts LoginName under the root's /Users. The computer functions share small
 * readers: firstLine for one-line files, procField for "name : value" files, and meminfo and
 * pages, which turn a /proc/meminfo entry into bytes or pages. A file that cannot be opened gives
 * an empty string, which the numeric readers turn into 0.
 */
#include "platform/core/SystemInformation.h"

#include "platform/core/PlistValue.h"
#include "platform/core/SystemRoot.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <limits>

#include <grp.h>
#include <malloc.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace SystemInformation {

QString LoginName()
{
    if (const passwd *account = ::getpwuid(::getuid()))
        return QString::fromUtf8(account->pw_name);
    const QString fromEnvironment = qEnvironmentVariable("USER");
    return fromEnvironment.isEmpty() ? QString::number(::getuid()) : fromEnvironment;
}

QString FullName()
{
    const passwd *account = ::getpwuid(::getuid());
    // GECOS holds comma-separated fields and only the first is taken, trimmed: "Guest User,Room
    // 4,," gives "Guest User".
    return account ? QString::fromUtf8(account->pw_gecos).section(QLatin1Char(','), 0, 0).trimmed() : QString();
}

QString UserName()
{
    const QString fullName = FullName();
    return fullName.isEmpty() ? LoginName() : fullName;
}

QString PrimaryGroupName()
{
    const group *primary = ::getgrgid(::getgid());
    // A group id without a group entry falls back to the login name, not to the number.
    return primary ? QString::fromUtf8(primary->gr_name) : LoginName();
}

QString HomeFolder()
{
    return SystemRoot::path(QStringLiteral("/Users/") + LoginName());
}

} // namespace SystemInformation

// ---- the computer

namespace {

QString firstLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readLine()).trimmed();
}

// The value of a "name : value" line of a /proc file, first match. A /proc
// file has no size, so it is read by lines until none comes (atEnd() would
// answer true before the first).
QString procField(const QString &path, const QString &name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (QByteArray bytes = file.readLine(); !bytes.isEmpty(); bytes = file.readLine()) {
        const QString line = QString::fromUtf8(bytes);
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0 && line.left(colon).trimmed() == name)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

// A /proc/meminfo entry in bytes.
double meminfo(const QString &name)
{
    // A meminfo line reads like "MemTotal:  16318480 kB"; the first word of the value is in
    // kibibytes, so this gives 16318480 × 1024 bytes, and a missing entry gives 0.
    return procField(QStringLiteral("/proc/meminfo"), name).section(QLatin1Char(' '), 0, 0).toDouble() * 1024;
}

QString systemVersionValue(const QString &key)
{
    // The plist is read again on each call, so OSName and OSVersionString each parse the file.
    return PlistValue::readFile(SystemRoot::path(QStringLiteral("/System/Library/CoreServices/SystemVersion.plist")))
        .value(key)
        .string();
}

qint32 pageSize()
{
    return qint32(::sysconf(_SC_PAGESIZE));
}

qint32 pages(const QString &name)
{
    // Bytes divided by the page size: with 4096-byte pages, 8192 kB of MemFree is 8388608 / 4096 =
    // 2048 pages.
    return qint32(meminfo(name) / pageSize());
}

} // namespace

namespace SystemInformation {

QString ShortUsername()
{
    return LoginName();
}

QString OSName()
{
    return systemVersionValue(QStringLiteral("ProductName"));
}

QString OSVersionString()
{
    return systemVersionValue(QStringLiteral("ProductVersion"));
}

QString ComputerName()
{
    char name[256] = {};
    // The buffer is zeroed and one byte held back, so a name cut at the buffer's end still ends in
    // a null.
    return ::gethostname(name, sizeof name - 1) == 0 ? QString::fromLocal8Bit(name) : QString();
}

QString MacModel()
{
    return firstLine(QStringLiteral("/sys/class/dmi/id/product_name"));
}

QString MacUUID()
{
    return firstLine(QStringLiteral("/sys/class/dmi/id/product_uuid")).toUpper();
}

QString CPUBrandString()
{
    return procField(QStringLiteral("/proc/cpuinfo"), QStringLiteral("model name"));
}

QString MACAddressString()
{
    const QDir interfaces(QStringLiteral("/sys/class/net"));
    // Interfaces are tried in name order; loopback reports all zeros and is passed over, as is an
    // interface whose address file cannot be read.
    for (const QString &name : interfaces.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString address = firstLine(interfaces.filePath(name + QStringLiteral("/address")));
        if (!address.isEmpty() && address != QLatin1String("00:00:00:00:00:00"))
            return address;
    }
    return {};
}

QString MachineID()
{
    return firstLine(QStringLiteral("/etc/machine-id"));
}

qint32 ProcessorCount()
{
    // sysconf gives -1 when it cannot tell, and the max keeps the count at 1 or more.
    return qint32(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
}

double PhysicalRAM()
{
    // Taken from sysconf's physical page count, not from /proc/meminfo as the two below are.
    return double(::sysconf(_SC_PHYS_PAGES)) * double(pageSize());
}

double LogicalRAM()
{
    return meminfo(QStringLiteral("MemTotal"));
}

double AvailableRAM()
{
    return meminfo(QStringLiteral("MemAvailable"));
}

VMStatistics GetVMStatistics()
{
    VMStatistics statistics;
    statistics.Pagesize = pageSize();
    statistics.FreePages = pages(QStringLiteral("MemFree"));
    statistics.InactivePages = pages(QStringLiteral("Inactive"));
    statistics.ActivePages = pages(QStringLiteral("Active"));
    // The kernel's unevictable memory stands in for the Mac's wired pages.
    statistics.WiredPages = pages(QStringLiteral("Unevictable"));
    return statistics;
}

TaskInfo GetTaskInfo()
{
    TaskInfo info;
    // statm begins with the total size and the resident size, both in pages.
    const QStringList statm = firstLine(QStringLiteral("/proc/self/statm")).split(QLatin1Char(' '));
    info.VirtualSize = statm.value(0).toDouble() * pageSize();
    info.ResidentSize = statm.value(1).toDouble() * pageSize();
    // The fields after the command name, which may hold blanks: majflt is
    // the tenth of them.
    const QString stat = firstLine(QStringLiteral("/proc/self/stat"));
    // The text is cut after the last ")" and the blank that follows it, so a command name holding
    // blanks or parentheses cannot shift the fields; the first field left is the state, which
    // makes majflt index 9.
    const QStringList fields = stat.mid(stat.lastIndexOf(QLatin1Char(')')) + 2).split(QLatin1Char(' '));
    info.PageIns = fields.value(9).toDouble();
    return info;
}

quint32 IntegralMaxResidentSetSize()
{
    rusage usage{};
    if (::getrusage(RUSAGE_SELF, &usage) != 0)
        return 0;
    // ru_maxrss is in kilobytes on Linux; the product is capped at the largest quint32, so a peak
    // past about 4 GiB reads as 4294967295.
    return quint32(std::min<quint64>(quint64(usage.ru_maxrss) * 1024, std::numeric_limits<quint32>::max()));
}

quint64 MemoryUsed()
{
    const struct mallinfo2 heap = ::mallinfo2();
    // The bytes malloc handed out from its arenas plus those in separately mapped blocks.
    return quint64(heap.uordblks + heap.hblkhd);
}

qint64 VolumeFreeSize(const QString &path)
{
    struct statvfs volume
    {
    };
    if (::statvfs(QFile::encodeName(path).constData(), &volume) != 0)
        return -1;
    // Blocks available to a caller without privileges, times the fragment size.
    return qint64(volume.f_bavail) * qint64(volume.f_frsize);
}

QString CommandLine()
{
    QFile file(QStringLiteral("/proc/self/cmdline"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray arguments = file.readAll();
    // Each argument ends in a null, the last one included; dropping that final null keeps a
    // trailing blank off the joined text.
    if (arguments.endsWith('\0'))
        arguments.chop(1);
    return QString::fromLocal8Bit(arguments.replace('\0', ' '));
}

} // namespace SystemInformation

#pragma once

#include <QString>
#include <QStringList>

// Facts about the running account and the computer, as the Mac's system
// information gives them. The one place that looks the account up. Every
// function reads its source afresh and is safe on any thread; a source that
// cannot be read gives "" or 0.
namespace SystemInformation {

// The account's short (login) name: its password entry's name, else $USER,
// else its numeric user id.
QString LoginName();

// The first field of the account's comment (GECOS) entry; may be empty.
QString FullName();

// The account's full name, or the login name when that is empty.
QString UserName();

// The name of the account's primary group, or the login name when the group
// has no entry.
QString PrimaryGroupName();

// The account's Mac home folder under the system root: <root>/Users/<login>.
QString HomeFolder();

// The same as LoginName, under the Mac's name for it.
QString ShortUsername();

// The simulated Mac's system: ProductName and ProductVersion of
// SystemVersion.plist under the system root ("Mac OS X", "10.9.5").
QString OSName();
QString OSVersionString();

// The computer: its host name; the hardware model and UUID where the
// firmware tables are readable (DMI); the processor's brand (/proc/cpuinfo);
// the hardware address of the first interface that has one, loopback aside;
// /etc/machine-id; the processors online.
QString ComputerName();
QString MacModel();
QString MacUUID();
QString CPUBrandString();
QString MACAddressString();
QString MachineID();
qint32 ProcessorCount();

// Memory in bytes (/proc/meminfo): installed, usable by programs, and
// available for new work without swapping.
double PhysicalRAM();
double LogicalRAM();
double AvailableRAM();

// The computer's memory pages (/proc/meminfo in pages of PageSize bytes):
// free, inactive (reclaimable), active, and wired (cannot be paged out).
struct VMStatistics
{
    qint32 Pagesize = 0;
    qint32 FreePages = 0;
    qint32 InactivePages = 0;
    qint32 ActivePages = 0;
    qint32 WiredPages = 0;
};
VMStatistics GetVMStatistics();

// The running process: resident and virtual size in bytes and the pages it
// read in (/proc/self/statm and stat), its peak resident size in bytes
// (getrusage), and the heap bytes in use (mallinfo2).
struct TaskInfo
{
    double ResidentSize = 0;
    double VirtualSize = 0;
    double PageIns = 0;
};
TaskInfo GetTaskInfo();
quint32 IntegralMaxResidentSetSize();
quint64 MemoryUsed();

// Free bytes of the volume that holds the path; -1 when it cannot be read.
qint64 VolumeFreeSize(const QString &path);

// The process's command line, its arguments joined by blanks.
QString CommandLine();

} // namespace SystemInformation

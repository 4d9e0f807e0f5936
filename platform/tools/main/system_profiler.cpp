// A system report in the Mac's "Hardware / Software / Network" shape, from
// the Linux host's own sources. At the "mini" detail level nothing that
// identifies the computer or its user is printed: no serial number,
// hardware UUID, computer or user name, addresses.
#include "platform/core/SystemInformation.h"
#include "platform/tools/ToolSupport.h"

#include <QFile>
#include <QMap>
#include <QSet>

#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

// Passed to ToolSupport for the tool's error messages and its main.
constexpr char Tool[] = "system_profiler";

// One labelled line of a report. report never prints an item whose value is empty, so a source
// that cannot be read simply drops its line.
struct Item
{
    QString label;
    QString value;
    // Checked in report only when the detail level is "mini"; "basic" and "full" print the same
    // lines.
    bool identifying = false; // left out at "mini"
};

// A titled block of items, printed four spaces in under its data type's heading, with its items
// six spaces in.
struct Group
{
    QString title;
    QList<Item> items;
};

// Returns an empty string for a missing or unreadable file, which callers treat as "no value".
QString fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

// "key : value" lines of /proc files, first value of each key.
QMap<QString, QString> fields(const QString &path, QChar separator)
{
    QMap<QString, QString> result;
    // The key is the text before the first separator and the value is everything after it, so the
    // value may hold more separators: NAME="a=b" gives the key NAME and the value "a=b" with its
    // quotes.
    for (const QString &line : fileText(path).split(QLatin1Char('\n'))) {
        const QString key = line.section(separator, 0, 0).trimmed();
        // /proc/cpuinfo repeats its keys once per logical processor, so only the first processor's
        // values are kept. Blank lines give an empty key and are skipped.
        if (!key.isEmpty() && !result.contains(key))
            result.insert(key, line.section(separator, 1).trimmed());
    }
    return result;
}

QList<Group> hardware()
{
    const QMap<QString, QString> cpu = fields(QStringLiteral("/proc/cpuinfo"), QLatin1Char(':'));
    // The whole text is read again because fields keeps only the first "physical id", and the
    // distinct ids are what count the processor packages.
    const QString text = fileText(QStringLiteral("/proc/cpuinfo"));
    // Holds the distinct physical ids. For example, ids 0 and 1 on eight lines make 2. qMax below
    // reports 1 when the file has no such lines.
    QSet<QString> packages;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("physical id")))
            packages.insert(line.section(QLatin1Char(':'), 1).trimmed());
    }
    struct utsname names;
    ::uname(&names);
    // An empty product name becomes "Linux computer".
    const QString model = fileText(QStringLiteral("/sys/class/dmi/id/product_name"));
    // A missing key reads as 0, which prints "0.00 GHz". 2400.000 prints as "2.40 GHz".
    const double megahertz = cpu.value(QStringLiteral("cpu MHz")).toDouble();
    struct sysinfo info;
    ::sysinfo(&info);
    // totalram counts units of mem_unit bytes. For example, 8,000,000,000 bytes / 2^30 = 7.45,
    // which qRound prints as "7 GB".
    const double gigabytes = double(info.totalram) * info.mem_unit / (1024.0 * 1024 * 1024);
    // Only the serial number and the machine-id line are flagged identifying here.
    QList<Item> items{
        {QStringLiteral("Model Name"), model.isEmpty() ? QStringLiteral("Linux computer") : model},
        {QStringLiteral("Model Identifier"), QString::fromUtf8(names.machine)},
        {QStringLiteral("Processor Name"), cpu.value(QStringLiteral("model name"), QStringLiteral("Unknown"))},
        {QStringLiteral("Processor Speed"), QStringLiteral("%1 GHz").arg(megahertz / 1000.0, 0, 'f', 2)},
        {QStringLiteral("Number of Processors"), QString::number(qMax(1, int(packages.size())))},
        {QStringLiteral("Total Number of Cores"), QString::number(::sysconf(_SC_NPROCESSORS_ONLN))},
        {QStringLiteral("Memory"), QStringLiteral("%1 GB").arg(qRound(gigabytes))},
        {QStringLiteral("Serial Number (system)"), fileText(QStringLiteral("/sys/class/dmi/id/product_serial")), true},
        {QStringLiteral("Hardware UUID"), fileText(QStringLiteral("/etc/machine-id")).toUpper(), true},
    };
    return {{QStringLiteral("Hardware Overview"), items}};
}

QList<Group> software()
{
    struct utsname names;
    ::uname(&names);
    const QMap<QString, QString> release = fields(QStringLiteral("/etc/os-release"), QLatin1Char('='));
    // Quotes are stripped because os-release values may be quoted: PRETTY_NAME="X 1" prints X 1.
    QString system = release.value(QStringLiteral("PRETTY_NAME"), QStringLiteral("Linux"));
    system.remove(QLatin1Char('"'));
    const QString login = SystemInformation::LoginName();
    const QString fullName = SystemInformation::FullName();
    struct sysinfo info;
    ::sysinfo(&info);
    // Example: 93784 s is 1563 min, which gives 1563/1440 = 1 day, 1563/60 % 24 = 2 hours and 1563
    // % 60 = 3 minutes, printed as "1 days 2:03".
    const long minutes = info.uptime / 60;
    const QString uptime = QStringLiteral("%1 days %2:%3")
                               .arg(minutes / 1440)
                               .arg(minutes / 60 % 24)
                               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
    QList<Item> items{
        {QStringLiteral("System Version"), system},
        {QStringLiteral("Kernel Version"),
         QStringLiteral("%1 %2").arg(QString::fromUtf8(names.sysname), QString::fromUtf8(names.release))},
        {QStringLiteral("Computer Name"), QString::fromUtf8(names.nodename), true},
        {QStringLiteral("User Name"), fullName.isEmpty() ? login : QStringLiteral("%1 (%2)").arg(fullName, login),
         true},
        {QStringLiteral("Time since boot"), uptime},
    };
    return {{QStringLiteral("System Software Overview"), items}};
}

QList<Group> network()
{
    // Keyed by interface name, because getifaddrs gives one entry per address of an interface; the
    // entries merge into one group, and values() returns the groups in name order.
    QMap<QString, Group> interfaces;
    ifaddrs *list = nullptr;
    // On failure no groups come back, and report still prints the "Network:" heading with nothing
    // under it.
    if (::getifaddrs(&list) != 0)
        return {};
    for (const ifaddrs *entry = list; entry; entry = entry->ifa_next) {
        // Entries without an address and loopback interfaces make no group.
        if (!entry->ifa_addr || (entry->ifa_flags & IFF_LOOPBACK))
            continue;
        const QString name = QString::fromUtf8(entry->ifa_name);
        Group &group = interfaces[name];
        // operator[] has just created an empty group, so an empty title marks the interface's
        // first entry; its Type and MAC lines are added once.
        if (group.title.isEmpty()) {
            const bool wireless = QFile::exists(QStringLiteral("/sys/class/net/%1/wireless").arg(name));
            group.title = name;
            group.items.append(
                {QStringLiteral("Type"), wireless ? QStringLiteral("Wi-Fi") : QStringLiteral("Ethernet")});
            group.items.append(
                {QStringLiteral("MAC Address"), fileText(QStringLiteral("/sys/class/net/%1/address").arg(name)), true});
        }
        const int family = entry->ifa_addr->sa_family;
        // Entries of other families still made the group above; they just add no address line.
        if (family != AF_INET && family != AF_INET6)
            continue;
        char host[NI_MAXHOST];
        // getnameinfo needs the length of the socket address structure that matches the family.
        const socklen_t size = family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
        // NI_NUMERICHOST gives the address as text without a name lookup; an address that fails to
        // convert is skipped.
        if (::getnameinfo(entry->ifa_addr, size, host, sizeof host, nullptr, 0, NI_NUMERICHOST) == 0)
            group.items.append({family == AF_INET ? QStringLiteral("IPv4 Address") : QStringLiteral("IPv6 Address"),
                                QString::fromUtf8(host), true});
    }
    ::freeifaddrs(list);
    return interfaces.values();
}

struct DataType
{
    const char *name;
    const char *heading;
    QList<Group> (*collect)();
};

// The output follows this table's order, not the order of the names on the command line.
constexpr DataType DataTypes[] = {
    {"SPHardwareDataType", "Hardware", hardware},
    {"SPSoftwareDataType", "Software", software},
    {"SPNetworkDataType", "Network", network},
};

QString report(const DataType &type, bool mini)
{
    QString text = QLatin1String(type.heading) + QStringLiteral(":\n\n");
    for (const Group &group : type.collect()) {
        text += QStringLiteral("    ") + group.title + QStringLiteral(":\n\n");
        for (const Item &item : group.items) {
            if (!item.value.isEmpty() && !(mini && item.identifying))
                text += QStringLiteral("      ") + item.label + QStringLiteral(": ") + item.value + QLatin1Char('\n');
        }
        text += QLatin1Char('\n');
    }
    return text;
}

int run(const QStringList &arguments)
{
    QString level = QStringLiteral("full");
    QStringList wanted;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // Prints the type names and returns at once, ignoring every other argument.
        if (argument == QLatin1String("-listDataTypes")) {
            QString list = QStringLiteral("Available Datatypes:\n");
            for (const DataType &type : DataTypes)
                list += QLatin1String(type.name) + QLatin1Char('\n');
            return ToolSupport::print(list.toUtf8()) ? 0 : 1;
        }
        // A trailing -detailLevel with no value falls through to the usage failure, since it does
        // not start with "SP".
        if (argument == QLatin1String("-detailLevel") && i + 1 < arguments.size())
            level = arguments.at(++i);
        else if (argument.startsWith(QLatin1String("SP")))
            wanted.append(argument);
        else
            return ToolSupport::fail(
                Tool, QStringLiteral(
                          "usage: system_profiler [-listDataTypes] [-detailLevel mini|basic|full] [DataType ...]"));
    }
    // Checked after the loop, so only the last -detailLevel given counts.
    if (!QStringList{"mini", "basic", "full"}.contains(level))
        return ToolSupport::fail(Tool, QStringLiteral("unknown detail level \"%1\"").arg(level));
    QString text;
    for (const DataType &type : DataTypes) {
        if (wanted.isEmpty() || wanted.contains(QLatin1String(type.name)))
            text += report(type, level == QLatin1String("mini"));
    }
    // Exit status is 1 when printing fails, 0 otherwise.
    return ToolSupport::print(text.toUtf8()) ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    return ToolSupport::main(Tool, argc, argv, run);
}

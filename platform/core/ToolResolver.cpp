/*
 * Maps a Mac tool path to an executable in the bundle's Platform/bin folder through a fixed table,
 * and checks on each call that the file is present and executable. resolve unwraps the one
 * accepted sudo form and then asks hostPath, so plain and sudo command lines end in the same
 * table.
 */
#include "platform/core/ToolResolver.h"

#include "platform/core/Bundle.h"

#include <QFileInfo>

namespace {

struct Tool
{
    const char *macPath;
    const char *standIn; // file name in the bundle's Platform/bin
};

constexpr Tool kTools[] = {
    {"/usr/bin/dscl", "dscl"},
    {"/usr/bin/defaults", "defaults"},
    {"/bin/chmod", "chmod"},
    {"/usr/sbin/chown", "chown"},
    {"/bin/mv", "mv"},
    {"/usr/libexec/samba/synchronize-shares", "synchronize-shares"},
    {"/usr/libexec/samba/synchronize-preferences", "synchronize-preferences"},
    {"/usr/sbin/system_profiler", "system_profiler"},
};

constexpr char kSudo[] = "/usr/bin/sudo";

} // namespace

namespace ToolResolver {

QString hostPath(const QString &macPath)
{
    for (const Tool &tool : kTools) {
        if (macPath != QLatin1String(tool.macPath))
            continue;
        const QString host = Bundle::path(QStringLiteral("Platform/bin/") + QLatin1String(tool.standIn));
        const QFileInfo info(host);
        return info.isFile() && info.isExecutable() ? host : QString();
    }
    return {};
}

std::optional<Invocation> resolve(const QString &macPath, const QStringList &arguments)
{
    if (macPath == QLatin1String(kSudo)) {
        if (arguments.size() < 3 || arguments[0] != QLatin1String("-u") || arguments[1] != QLatin1String("root"))
            return std::nullopt;
        // The tool after "-u root" goes through the same table, which has no sudo entry, so a
        // nested sudo is refused.
        const QString host = hostPath(arguments[2]);
        if (host.isEmpty())
            return std::nullopt;
        return Invocation{host, arguments.mid(3)};
    }
    const QString host = hostPath(macPath);
    if (host.isEmpty())
        return std::nullopt;
    return Invocation{host, arguments};
}

} // namespace ToolResolver

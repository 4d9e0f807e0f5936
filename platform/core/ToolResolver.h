#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The Mac command-line tools the program may run, and the executables that
// stand for them here. This table is also the privileged helper's allow-list:
// a path that is not in it does not exist as far as the program is concerned.
namespace ToolResolver {

// What to start for one Mac command line.
struct Invocation
{
    QString program;       // host path of the executable
    QStringList arguments; // its arguments
};

// The executable for a Mac tool path and its arguments. "/usr/bin/sudo" is
// accepted only as "sudo -u root <tool> …" of a tool of the table, which then
// runs directly (the caller already has the rights). Nothing when the path is
// not in the table, its executable is not present, or the sudo form differs.
std::optional<Invocation> resolve(const QString &macPath, const QStringList &arguments);

// Host path of the executable standing for a Mac tool (sudo excluded); empty
// when the path is not in the table or the executable is not present.
QString hostPath(const QString &macPath);

} // namespace ToolResolver

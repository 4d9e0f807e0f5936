// chown owner[:group] on absolute paths; names resolve through the simulated
// Mac's directory, then the host's. A symbolic link in the last component is
// refused, never followed.
#include "platform/core/AccountNames.h"
#include "platform/tools/SafeFile.h"
#include "platform/tools/ToolSupport.h"

#include <unistd.h>

namespace {

constexpr char Tool[] = "chown";

int run(QStringList arguments)
{
    QString error;
    if (arguments.size() < 2 || arguments.first().startsWith(QLatin1Char('-')))
        return ToolSupport::fail(Tool, QStringLiteral("usage: chown owner[:group] path ..."));
    const QString spec = arguments.takeFirst();
    const QString ownerName = spec.section(QLatin1Char(':'), 0, 0);
    const QString groupName = spec.section(QLatin1Char(':'), 1);
    uid_t owner = uid_t(-1); // -1 leaves it as it is
    gid_t group = gid_t(-1);
    if (ownerName.isEmpty() && groupName.isEmpty())
        return ToolSupport::fail(Tool, QStringLiteral("no owner or group in \"%1\"").arg(spec));
    if ((!ownerName.isEmpty() && !AccountNames::userId(ownerName, &owner, &error)) ||
        (!groupName.isEmpty() && !AccountNames::groupId(groupName, &group, &error)))
        return ToolSupport::fail(Tool, error);
    int status = 0;
    for (const QString &path : arguments) {
        if (!SafeFile::changeItem(
                path, [=](const char *item) { return ::chown(item, owner, group); }, &error))
            status = ToolSupport::fail(Tool, error);
    }
    return status;
}

} // namespace

int main(int argc, char *argv[])
{
    return ToolSupport::main(Tool, argc, argv, run);
}

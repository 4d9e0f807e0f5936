// chmod with an octal mode of 3 or 4 digits on absolute paths; a symbolic
// link in the last component is refused, never followed.
#include "platform/tools/SafeFile.h"
#include "platform/tools/ToolSupport.h"

#include <QRegularExpression>

#include <sys/stat.h>

namespace {

constexpr char Tool[] = "chmod";

int run(QStringList arguments)
{
    QString error;
    if (arguments.size() < 2)
        return ToolSupport::fail(Tool, QStringLiteral("usage: chmod mode path ..."));
    static const QRegularExpression octal(QStringLiteral("^[0-7]{3,4}$"));
    const QString mode = arguments.takeFirst();
    if (!octal.match(mode).hasMatch())
        return ToolSupport::fail(Tool, QStringLiteral("invalid mode \"%1\": 3 or 4 octal digits expected").arg(mode));
    const mode_t bits = mode_t(mode.toUInt(nullptr, 8));
    int status = 0;
    for (const QString &path : arguments) {
        if (!SafeFile::changeItem(
                path, [bits](const char *item) { return ::chmod(item, bits); }, &error))
            status = ToolSupport::fail(Tool, error);
    }
    return status;
}

} // namespace

int main(int argc, char *argv[])
{
    return ToolSupport::main(Tool, argc, argv, run);
}

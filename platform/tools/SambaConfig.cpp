#include "platform/tools/SambaConfig.h"

#include "platform/core/SystemRoot.h"
#include "platform/tools/SafeFile.h"

#include <QDir>

namespace SambaConfig {

QString folder()
{
    return SystemRoot::path(QStringLiteral("/var/db/samba"));
}

QString line(const QString &parameter, const QString &value)
{
    return QLatin1Char('\t') + parameter + QStringLiteral(" = ") + value + QLatin1Char('\n');
}

bool write(const QString &fileName, const QString &text, QString *error)
{
    if (!QDir().mkpath(folder())) {
        *error = QStringLiteral("cannot create %1").arg(folder());
        return false;
    }
    return SafeFile::write(folder() + QLatin1Char('/') + fileName, text.toUtf8(), error);
}

} // namespace SambaConfig

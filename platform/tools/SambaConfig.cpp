#include "platform/tools/SambaConfig.h"

#include "platform/core/SystemRoot.h"
#include "platform/tools/SafeFile.h"

#include <QFile>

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
    const SafeFile::Descriptor samba(SafeFile::openFolder(QFile::encodeName(folder()), true, error));
    return samba.get() >= 0 && SafeFile::writeAt(samba.get(), QFile::encodeName(fileName),
                                                 folder() + QLatin1Char('/') + fileName, text.toUtf8(), error);
}

} // namespace SambaConfig

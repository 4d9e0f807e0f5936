#include "platform/tools/SambaConfig.h"

#include "platform/core/SystemRoot.h"
#include "platform/tools/SafeFile.h"

#include <QFile>

#include <algorithm>

namespace SambaConfig {

QString folder()
{
    return SystemRoot::path(QStringLiteral("/var/db/samba"));
}

bool usable(const QString &value, QString *problem)
{
    if (value.isEmpty())
        *problem = QStringLiteral("it is empty");
    else if (std::any_of(value.begin(), value.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        *problem = QStringLiteral("it holds a control character");
    else if (value.contains(QLatin1Char('%')))
        *problem = QStringLiteral("it holds \"%\"");
    else if (value.endsWith(QLatin1Char('\\')))
        *problem = QStringLiteral("it ends with a backslash, which joins the next line to it");
    else if (value != value.trimmed())
        *problem = QStringLiteral("it begins or ends with blanks");
    else
        return true;
    return false;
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

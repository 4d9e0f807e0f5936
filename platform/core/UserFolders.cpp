/*
 * Gives the preferences folder: a non-empty FERROLIN_PREFERENCES_DIR wins, passed through
 * QDir::cleanPath; otherwise the generic config location gains "/ferrolin/Preferences".
 */
#include "platform/core/UserFolders.h"

#include <QDir>
#include <QStandardPaths>

namespace UserFolders {

QString preferences()
{
    const QString fromEnvironment = qEnvironmentVariable("FERROLIN_PREFERENCES_DIR");
    if (!fromEnvironment.isEmpty())
        return QDir::cleanPath(fromEnvironment);
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/ferrolin/Preferences");
}

} // namespace UserFolders

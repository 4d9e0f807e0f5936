/*
 * Resolves paths inside the application bundle: the folder given to setRoot(), cleaned, or else
 * the running executable's folder.
 */
#include "platform/core/Bundle.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString &explicitRoot()
{
    static QString folder;
    return folder;
}
} // namespace

namespace Bundle {

QString root()
{
    if (!explicitRoot().isEmpty())
        return explicitRoot();
    return QCoreApplication::applicationDirPath();
}

void setRoot(const QString &folder)
{
    explicitRoot() = QDir::cleanPath(folder);
}

QString path(const QString &relative)
{
    return QDir::cleanPath(root() + QLatin1Char('/') + relative);
}

} // namespace Bundle

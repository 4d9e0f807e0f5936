#include "helper_tool/HelperEnvironment.h"

#include "platform/core/Bundle.h"
#include "platform/core/SystemRoot.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

bool startedThroughPolkit()
{
    return qEnvironmentVariableIsSet("PKEXEC_UID");
}

// The configured root: the file must belong to root and be writable by root
// alone, and name an existing absolute folder.
QString configuredSystemRoot(QString *error)
{
    const QByteArray file(HelperEnvironment::kSystemRootFile);
    struct stat info;
    if (::lstat(file.constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
        *error = QStringLiteral("The system root is not configured in %1.").arg(QLatin1String(file));
        return {};
    }
    if (info.st_uid != 0 || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        *error = QStringLiteral("%1 must belong to root and be writable by root alone.").arg(QLatin1String(file));
        return {};
    }
    QFile config(QString::fromLatin1(file));
    const QString root = config.open(QIODevice::ReadOnly) ? QString::fromUtf8(config.readAll()).trimmed() : QString();
    if (!root.startsWith(QLatin1Char('/')) || !QFileInfo(root).isDir()) {
        *error = QStringLiteral("%1 does not name an existing folder.").arg(QLatin1String(file));
        return {};
    }
    return root;
}

} // namespace

namespace HelperEnvironment {

bool prepare(QString *error)
{
    Bundle::setRoot(QCoreApplication::applicationDirPath() + QStringLiteral("/../../.."));
    if (!startedThroughPolkit())
        return true;
    const QString root = configuredSystemRoot(error);
    if (root.isEmpty())
        return false;
    SystemRoot::setRoot(root);
    qputenv("FERROLIN_SYSTEM_ROOT", root.toUtf8());
    return true;
}

} // namespace HelperEnvironment

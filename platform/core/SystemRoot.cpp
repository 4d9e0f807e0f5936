/*
 * Finds the folder that stands for the Mac's "/", maps Mac paths into it, and fills it from the
 * bundled template the first time. Each path() call asks root() afresh, so setRoot() moves every
 * later path. seed() copies the template only when SystemVersion.plist is absent, and then has
 * RunningAccount adapt the copy to the running account.
 */
#include "platform/core/SystemRoot.h"

#include "platform/core/Bundle.h"
#include "platform/core/RunningAccount.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// A function-local static, created on first use; an empty string means setRoot() has set nothing.
QString &explicitRoot()
{
    static QString folder;
    return folder;
}

bool copyTree(const QString &from, const QString &to, QString *error)
{
    QDir target;
    if (!target.mkpath(to)) {
        *error = QStringLiteral("Cannot create %1").arg(to);
        return false;
    }
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // `from` begins every path the iterator gives, so what follows it is the entry's place
        // below the root.
        const QString dest = to + source.mid(from.size());
        const QFileInfo info = it.fileInfo();
        // QFile::copy refuses to overwrite an existing file, so a root that already holds one of
        // the template's files stops the copy with an error.
        const bool ok = info.isDir() ? target.mkpath(dest) : QFile::copy(source, dest);
        if (!ok) {
            *error = QStringLiteral("Cannot copy %1 to %2").arg(source, dest);
            return false;
        }
        // Template files may be read-only; the owner is given write rights so the copies can be
        // changed later.
        if (!info.isDir())
            QFile::setPermissions(dest, info.permissions() | QFileDevice::WriteOwner);
    }
    return true;
}

} // namespace

namespace SystemRoot {

QString root()
{
    if (!explicitRoot().isEmpty())
        return explicitRoot();
    const QString fromEnvironment = qEnvironmentVariable("FERROLIN_SYSTEM_ROOT");
    if (!fromEnvironment.isEmpty())
        return QDir::cleanPath(fromEnvironment);
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/ferrolin/system");
}

void setRoot(const QString &folder)
{
    explicitRoot() = QDir::cleanPath(folder);
}

QString path(const QString &macPath)
{
    // Resolved as an absolute path first, so ".." cannot climb out of the root.
    QStringList parts;
    // "/a/../../etc/x" gives the parts "etc" and "x": a ".." with nothing left to remove is
    // dropped.
    for (const QString &segment : macPath.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (segment == QLatin1String(".."))
            parts.isEmpty() ? void() : parts.removeLast();
        else if (segment != QLatin1String("."))
            parts.append(segment);
    }
    return QDir::cleanPath(root() + QLatin1Char('/') + parts.join(QLatin1Char('/')));
}

bool seed(QString *error)
{
    const QString folder = root();
    // A root that already has this file counts as seeded and is left alone.
    if (QFileInfo::exists(folder + QStringLiteral("/System/Library/CoreServices/SystemVersion.plist")))
        return true;
    const QString templateFolder = Bundle::path(QStringLiteral("Platform/system-template"));
    if (!QFileInfo(templateFolder).isDir()) {
        *error = QStringLiteral("The system template %1 is missing").arg(templateFolder);
        return false;
    }
    return copyTree(templateFolder, folder, error) && RunningAccount::fillIn(folder, error);
}

} // namespace SystemRoot

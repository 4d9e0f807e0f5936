/*
 * Finds application bundles by identifier and starts their executables. Both read the property
 * list through infoDictionary(), which takes the nested Contents/Info.plist or the flat
 * Info.plist. Launch() checks the executable name and resolves the file inside Contents/MacOS
 * before it starts anything, and reports a failure through the optional error text.
 */
#include "platform/core/LaunchServices.h"

#include "platform/core/Bundle.h"
#include "platform/core/PlistValue.h"
#include "platform/core/SystemRoot.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

PlistValue infoDictionary(const FolderItem &bundle)
{
    // Contents/Info.plist wins when both exist; with neither the result is an empty value.
    for (const char *relative : {"Contents/Info.plist", "Info.plist"}) {
        const QString path = bundle.path() + QLatin1Char('/') + QLatin1String(relative);
        if (QFileInfo::exists(path))
            return PlistValue::readFile(path);
    }
    return {};
}

bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

} // namespace

namespace LaunchServices {

QString BundleIdentifier(const FolderItem &bundle)
{
    return infoDictionary(bundle).value(QStringLiteral("CFBundleIdentifier")).string();
}

FolderItem FindApplicationForInfo(const QString &creator, const QString &bundleId, const QString &name)
{
    Q_UNUSED(creator)
    Q_UNUSED(name)
    if (bundleId.isEmpty())
        return {};
    const auto matches = [&](const FolderItem &bundle) {
        return BundleIdentifier(bundle).compare(bundleId, Qt::CaseInsensitive) == 0;
    };
    // The running bundle is checked before /Applications, so its own identifier finds itself
    // first.
    const FolderItem running(Bundle::root());
    if (matches(running))
        return running;
    const QDir applications(SystemRoot::path(QStringLiteral("/Applications")));
    const QStringList bundles =
        applications.entryList({QStringLiteral("*.app")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : bundles) {
        const FolderItem bundle(applications.filePath(entry));
        if (matches(bundle))
            return bundle;
    }
    return {};
}

bool Launch(const FolderItem &bundle, QString *error)
{
    const QString executable = infoDictionary(bundle).value(QStringLiteral("CFBundleExecutable")).string();
    // Each of these names would lead the path out of Contents/MacOS or cut it at a NUL.
    if (executable.isEmpty() || executable.contains(QLatin1Char('/')) || executable.contains(QChar(0)) ||
        executable == QLatin1String(".") || executable == QLatin1String(".."))
        return fail(error, QStringLiteral("The bundle names no usable executable: \"%1\"").arg(executable));
    // canonicalFilePath() is empty when the folder is missing, which the test below catches.
    const QString folder = QFileInfo(bundle.path() + QStringLiteral("/Contents/MacOS")).canonicalFilePath();
    const QFileInfo program(folder + QLatin1Char('/') + executable);
    const QFileInfo target(program.canonicalFilePath());
    // Comparing the resolved target's folder with the canonical folder rejects a link that leads
    // elsewhere: MacOS/app linking to /usr/bin/x resolves to folder /usr/bin.
    if (folder.isEmpty() || !target.exists() || target.path() != folder || !target.isFile() || !target.isExecutable())
        return fail(error, QStringLiteral("The bundle's executable is missing: ") + program.filePath());
    // Started with no arguments and the bundle folder as working directory; startDetached() does
    // not wait for it.
    if (!QProcess::startDetached(target.filePath(), {}, bundle.path()))
        return fail(error, QStringLiteral("The application could not be started: ") + target.filePath());
    return true;
}

} // namespace LaunchServices

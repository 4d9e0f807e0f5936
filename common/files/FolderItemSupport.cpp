/*
 * Locates the files and frameworks that ship with the application and converts between items and
 * path texts. candidateFolders lists three folders: the bundle's own, the Internals folder beside
 * the bundle, and the folder that holds the bundle. searchCandidates walks the components below
 * each of them in turn with GetSubFolderItem. UnixPathQVR can shorten a path below the home folder
 * to "~", and PathToAbsoluteQVR expands a leading "~" back. The file-name helpers share the
 * 255-character limit.
 */
#include "common/files/FolderItemSupport.h"

#include "common/core/DebugLog.h"
#include "platform/core/Bundle.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <array>

namespace {

constexpr int MaxFileNameLength = 255;

FolderItem bundleFolder()
{
    return FolderItem(Bundle::root());
}

// The three places searched, in order: inside the bundle, Internals/<kind>
// beside the bundle, the folder that holds the bundle.
std::array<FolderItem, 3> candidateFolders(const QString &kind)
{
    using FolderItemExtension::GetSubFolderItem;
    const FolderItem holder = bundleFolder().parent();
    // An empty component list makes the third candidate the holder folder itself.
    return {GetSubFolderItem(bundleFolder(), {kind}), GetSubFolderItem(holder, {QStringLiteral("Internals"), kind}),
            GetSubFolderItem(holder, {})};
}

FolderItem searchCandidates(const std::array<FolderItem, 3> &candidates, const QStringList &components, int count)
{
    FolderItem result;
    // The existence test runs at the top of the next pass, so a found item ends the search. A walk
    // that finds nothing still replaces result, which is why the last walk is answered when no
    // item exists.
    for (int index = 0; index < count; ++index) {
        if (!result.isNull() && result.exists())
            break;
        if (!candidates[index].isNull() && candidates[index].exists())
            result = FolderItemExtension::GetSubFolderItem(candidates[index], components);
    }
    return result;
}

bool isHelperTool(const QStringList &components)
{
    // Only a first component exactly equal to "Tools" counts.
    return !components.isEmpty() && components.first() == QLatin1String("Tools");
}

} // namespace

namespace FolderItemExtension {

FolderItem GetSubFolderItem(const FolderItem &start, const QStringList &components)
{
    // Only a folder (or a link to one) has children.
    const auto isFolder = [](const FolderItem &item) { return !item.isNull() && QFileInfo(item.path()).isDir(); };
    FolderItem current = start;
    for (const QString &component : components) {
        // "." and ".." are refused so that a walk cannot climb out of the start folder.
        if (!isFolder(current) || component == QLatin1String(".") || component == QLatin1String(".."))
            return {};
        current = current.child(component);
    }
    // Empty components give the start itself, accepted only when its parent is a folder. For
    // example, start /opt/app with {"x", "y"} needs /opt/app/x to be a folder, but y need not
    // exist.
    if (current.isNull() || !isFolder(current.parent()))
        return {};
    return current;
}

FolderItem GetLocalSupportFileQVR(bool perUser, const QStringList &components)
{
    if (perUser) {
        const FolderItem applicationSupport(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
        return GetSubFolderItem(GetSubFolderItem(applicationSupport, {QStringLiteral("com.vorleksw.Ferrolin")}),
                                components);
    }
    // A helper tool is searched for only in the first candidate, the bundle's Resources.
    return searchCandidates(candidateFolders(QStringLiteral("Resources")), components,
                            isHelperTool(components) ? 1 : 3);
}

FolderItem GetFramework(const QString &name)
{
    return searchCandidates(candidateFolders(QStringLiteral("Frameworks")), {name}, 3);
}

std::optional<BundleInfo> BundleQVR(const FolderItem &folder)
{
    if (folder.isNull() || !folder.isDirectory())
        return std::nullopt;
    return BundleInfo(folder);
}

QString UnixPathQVR(const FolderItem &item, bool abbreviateHome)
{
    const QString path = item.path();
    if (path.isEmpty()) {
        // The empty path is appended as well, so the log line ends right after the colon.
        DebugLog::write(QStringLiteral("Failed to get UNIX path for file: ") + path);
        return {};
    }
    if (!abbreviateHome)
        return path;
    const QString home = QDir::homePath();
    // An empty or missing home folder leaves the path unabbreviated.
    if (!home.isEmpty() && QDir(home).exists() && path.startsWith(home, Qt::CaseInsensitive))
        return QLatin1Char('~') + path.mid(home.length());
    return path;
}

QString PathToAbsoluteQVR(const QString &path)
{
    // Only the first character is replaced: "~/notes" becomes the home path followed by "/notes".
    if (path.startsWith(QLatin1Char('~')))
        return QDir::homePath() + path.mid(1);
    return path;
}

FolderItem PathToFolderItemQVR(const QString &path)
{
    return FolderItem(PathToAbsoluteQVR(path));
}

QString FileNameWithoutExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // ".profile" stays whole, while ".a.b" gives ".a".
    if (dot < 0 || (dot == 0 && name.count(QLatin1Char('.')) == 1))
        return name;
    return name.left(dot);
}

QString FileNameWithNewExtension(const QString &name, const QString &extension)
{
    // With the extension ".txt" (4 characters), the stem keeps at most 251 characters.
    const qsizetype room = qMax<qsizetype>(0, MaxFileNameLength - extension.length());
    return FileNameWithoutExtension(name).left(room) + extension;
}

} // namespace FolderItemExtension

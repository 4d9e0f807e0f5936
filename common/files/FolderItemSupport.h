#pragma once

#include "common/BundleInfo.h"
#include "platform/core/FolderItem.h"

#include <QString>
#include <QStringList>

#include <optional>

// Finding the files that ship with the application, and paths as text.
// A null FolderItem stands for "no item".
namespace FolderItemExtension {

// The item reached by walking the components below the start folder; it need
// not exist, but its parent folder must. Null for a null start, a missing
// intermediate folder, a file walked into as if it were a folder, or a
// component that is not a single name.
FolderItem GetSubFolderItem(const FolderItem &start, const QStringList &components);

// A support file of the application. perUser: below the per-user support
// folder (Application Support/com.vorleksw.Ferrolin), not tested for
// existence. Otherwise the first existing of: the bundle's Resources, then
// Internals/Resources beside the bundle, then the folder that holds the
// bundle; when none has it, the last walk made (a missing item, or null).
// The helper tools (components under "Tools") are looked for only inside the
// bundle, so nothing placed beside it can stand in for the privileged helper.
FolderItem GetLocalSupportFileQVR(bool perUser, const QStringList &components);

// A framework bundle: the bundle's Frameworks, Internals/Frameworks beside
// the bundle, the folder that holds the bundle, as above.
FolderItem GetFramework(const QString &name);

// The folder as a bundle; none when it is not an existing folder.
std::optional<BundleInfo> BundleQVR(const FolderItem &folder);

// The item's POSIX path; "" (with a line in the debug log) for a null item.
// abbreviateHome: a path below the home folder begins with "~" instead.
QString UnixPathQVR(const FolderItem &item, bool abbreviateHome = false);

// A leading "~" replaced by the home folder's path; other paths unchanged.
QString PathToAbsoluteQVR(const QString &path);
FolderItem PathToFolderItemQVR(const QString &path);

// "a.b.c" gives "a.b"; a name without a dot, or a lone leading dot, stays.
QString FileNameWithoutExtension(const QString &name);
// The name without its extension, cut to fit 255 characters with the new
// extension (given with its dot), then the extension.
QString FileNameWithNewExtension(const QString &name, const QString &extension);

} // namespace FolderItemExtension

#pragma once

#include "common/files/FolderDialogOptionsQVR.h"
#include "platform/core/FolderItem.h"

#include <QList>

namespace FolderItemExtension {

// Runs the program's open dialog, application-modal: Qt's own file dialog
// (the platform's has no switch for hidden items), titled options.Title,
// its accept button reading options.Prompt when one is given, starting in
// options.StartDirectory (else the home folder). Folders only when files
// cannot be chosen; hidden items listed only with ShowInvisibleFiles; one
// item unless AllowMultipleSelection; files filtered by FilterExtensions.
// Answers the chosen items by their canonical paths (symbolic links
// resolved), nothing when the user cancels. Packages are plain folders
// here, so AllowOpeningPackages changes nothing.
QList<FolderItem> GetOpenDialogQVR(const FolderDialogOptionsQVR &options);

} // namespace FolderItemExtension

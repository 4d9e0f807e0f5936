#pragma once

#include "platform/core/FolderItem.h"

#include <QString>

// Writing a file in two steps: the content goes into a fresh temporary file,
// and only a complete temporary file then takes the target's place.
namespace FolderItemExtension {

// A fresh item "QVRTemp-" + 20 random letters and digits (+ extension, with
// its dot) in the system's temporary folder; null when that folder is
// missing. The file is always created, empty and exclusively, so that no
// other process can take the name between this call and the write that
// follows; `create` is kept for the callers that ask for it.
FolderItem GetTempFolderItemQVR(bool create, const QString &extension);

// Puts the temporary file's content in the target's place, keeping the
// target's owner, group and mode, then deletes the temporary file. The target
// is replaced in one step and never deleted first, so it keeps its old content
// when anything fails. Each failure is shown in a plain message box (quiet:
// written to the debug log) and answers false.
bool ApplyTempFile(const FolderItem &tempFile, FolderItem &target, bool quiet);

// The text of a file error code: its first line, two line ends and its
// description; firstLineOnly cuts it after the first line.
QString RetrieveFolderItemErrMsg(qint32 code, bool firstLineOnly);

// The file error code of a POSIX errno value (-34 for a full disk, 102 for
// access denied, ...); an errno without a code of its own gives -errno.
qint32 FolderItemErrorCode(int posixError);

} // namespace FolderItemExtension

#pragma once

#include "common/core/XMLData.h"
#include "common/files/SmartFolderItemQVR.h"
#include "platform/core/FolderItem.h"

// The getters of XMLData that read stored file references
// (SmartFolderItemQVR's XML form, or a plain path or URL).
namespace XMLDataFiles {

// The found text, URL-decoded, made a reference: GetSmartFile gives the
// reference, GetFile the item it finds (which need not exist). Nothing
// found gives the default; a text that decodes to "" gives null.
FolderItem GetFile(const XMLData &view, const QString &path, const FolderItem &defaultValue);
SmartFolderItemQVR::Pointer GetSmartFile(const XMLData &view, const QString &path,
                                         const SmartFolderItemQVR::Pointer &defaultValue);

} // namespace XMLDataFiles

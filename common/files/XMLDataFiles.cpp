/*
 * Reads a stored file reference at a path of an XMLData, URL-decodes it and builds a
 * SmartFolderItemQVR from it.
 */
#include "common/files/XMLDataFiles.h"

#include "common/core/URLCoding.h"

namespace XMLDataFiles {

SmartFolderItemQVR::Pointer GetSmartFile(const XMLData &view, const QString &path,
                                         const SmartFolderItemQVR::Pointer &defaultValue)
{
    bool found = false;
    const QString text = view.GetVariable(path, &found);
    return found ? SmartFolderItemQVR::Create(URLCoding::decodeText(text)) : defaultValue;
}

FolderItem GetFile(const XMLData &view, const QString &path, const FolderItem &defaultValue)
{
    bool found = false;
    const QString text = view.GetVariable(path, &found);
    if (!found)
        return defaultValue;
    const SmartFolderItemQVR::Pointer reference = SmartFolderItemQVR::Create(URLCoding::decodeText(text));
    // Create gives null for a text that decodes to empty, which here becomes a null item rather
    // than the default.
    return reference ? reference->GetFile() : FolderItem();
}

} // namespace XMLDataFiles

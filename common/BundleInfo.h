#pragma once

#include "platform/core/FolderItem.h"
#include "platform/core/PlistValue.h"

#include <QString>

// A bundle folder with its information property list: Contents/Info.plist
// in the Mac layout, Info.plist in the staged bundle's flat layout.
class BundleInfo
{
public:
    explicit BundleInfo(const FolderItem &folder);

    // The running application's bundle (the staged bundle folder).
    static BundleInfo mainBundle();

    FolderItem folder() const { return m_folder; }
    // The value of the key in the information dictionary; nil when the
    // bundle has no such file or key.
    PlistValue valueForInfoDictionaryKey(const QString &key) const;

private:
    FolderItem m_folder;
};

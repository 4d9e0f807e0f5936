/*
 * Looks up information property list keys in a bundle folder, trying the Mac layout before the
 * flat one.
 */
#include "common/BundleInfo.h"

#include "platform/core/Bundle.h"

BundleInfo::BundleInfo(const FolderItem &folder) : m_folder(folder) {}

BundleInfo BundleInfo::mainBundle()
{
    return BundleInfo(FolderItem(Bundle::root()));
}

PlistValue BundleInfo::valueForInfoDictionaryKey(const QString &key) const
{
    // The first file that exists wins even when it lacks the key: the flat Info.plist is then
    // never read.
    for (const char *relative : {"Contents/Info.plist", "Info.plist"}) {
        const FolderItem file(m_folder.path() + QLatin1Char('/') + QLatin1String(relative));
        if (file.exists())
            return PlistValue::readFile(file.path()).value(key);
    }
    return {};
}

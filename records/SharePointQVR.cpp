/*
 * Maps share point records of the local directory onto SharePointQVR values and hands saving and
 * removal on to other code. A static attribute table pairs each dscl key with a field or a reader,
 * and a static node names where the records live; DirectoryLoader fills the values from these two.
 * The folder constructor seeds a new share from a folder on disk. The icon methods read the
 * folder's icons, with bundle pictures as a fallback, and saving and removal go to ShareSave and
 * ShareRemoval.
 */
#include "records/SharePointQVR.h"

#include "records/DirectoryLoader.h"

#include "common/files/FolderItemIcons.h"
#include "common/pictures/BundlePictures.h"
#include "records/ShareRemoval.h"
#include "records/ShareSave.h"

namespace {

// Both attribute names under which the directory may hold the share group:
// the first value is the record's share group, and every value is kept for
// the removal.
void readGroupIds(SharePointQVR &share, const QList<PlistValue> &values)
{
    // Each call overwrites the first identifier and appends to the list, so when both keys are
    // printed the list holds the values of both.
    share.SharePointGroupUUID = DirectoryLoader::toText(values.at(0));
    for (const PlistValue &value : values)
        share.SharePointGroupUUIDs.append(DirectoryLoader::toText(value));
}

const DirectoryAttributeTable<SharePointQVR> &attributes()
{
    using S = SharePointQVR;
    // Built once, on first use; two keys map to readGroupIds, and each of the others maps straight
    // to a field.
    static const DirectoryAttributeTable<S> table{
        {"dsAttrTypeNative:afp_guestaccess", &S::AFPGuestAccess},
        {"dsAttrTypeNative:afp_name", &S::AFPName},
        {"dsAttrTypeNative:afp_shared", &S::AFPShared},
        {"dsAttrTypeNative:directory_path", &S::DirectoryPath},
        {"dsAttrTypeNative:ftp_name", &S::FTPName},
        {"dsAttrTypeNative:sharepoint_account_uuid", &S::SharePointAccountUUID},
        {"dsAttrTypeNative:sharepoint_group_id", &readGroupIds},
        {"dsAttrTypeNative:SharePointGroupUUID", &readGroupIds},
        {"dsAttrTypeNative:smb_createmask", &S::SMBCreateMask},
        {"dsAttrTypeNative:smb_directorymask", &S::SMBDirectoryMask},
        {"dsAttrTypeNative:smb_guestaccess", &S::SMBGuestAccess},
        {"dsAttrTypeNative:smb_name", &S::SMBName},
        {"dsAttrTypeNative:smb_shared", &S::SMBShared},
        {"dsAttrTypeStandard:AppleMetaNodeLocation", &S::AppleMetaNodeLocation},
        {"dsAttrTypeStandard:RecordName", &S::RecordName},
    };
    return table;
}

const DirectoryNode &node()
{
    static const DirectoryNode node{
        QStringLiteral("/Local/Default/SharePoints"),
        QStringLiteral("The share list could not be loaded due to the error code below."),
        {},
        false,
    };
    return node;
}

} // namespace

SharePointQVR::SharePointQVR(const FolderItem &folder)
{
    const bool exists = folder.exists();
    QString name;
    if (exists) {
        name = folder.name();
        // A record name may hold no "/", so a folder named "A/B" gives the record name "A:B",
        // which checkRecordName accepts.
        name.replace(QLatin1Char('/'), QLatin1Char(':'));
        DirectoryPath = folder.path();
        Save_POSIXOwner = folder.ownerName();
        Save_POSIXGroup = folder.groupName();
        // At least three digits, as chmod takes them: mode 044 is "044".
        Save_POSIXPermissions = QStringLiteral("%1").arg(folder.mode() & 07777, 3, 8, QLatin1Char('0'));
    }
    // These are set after the if, so a missing folder still gets the defaults, with every name
    // empty.
    AFPGuestAccess = true;
    AFPName = name;
    AFPShared = true;
    FTPName = name;
    RecordName = name;
    SMBCreateMask = 644;
    SMBDirectoryMask = 755;
    SMBGuestAccess = true;
    SMBName = name;
    SMBShared = true;
    UniqueID = -1;
}

PictureQVR SharePointQVR::Icon16() const
{
    const FolderItem folder(DirectoryPath);
    if (folder.exists()) {
        const PictureQVR icon(FolderItemExtension::IconQVR(folder, 16, false, -1),
                              FolderItemExtension::IconQVR(folder, 32, false, -1));
        if (!icon.isNull())
            return icon;
    }
    return BundlePictures::pair(QStringLiteral("picGenericShareIconSmall"));
}

QImage SharePointQVR::Icon48() const
{
    const FolderItem folder(DirectoryPath);
    const QImage icon = folder.exists() ? FolderItemExtension::IconQVR(folder, 48, false, -1) : QImage();
    return icon.isNull() ? BundlePictures::picture(QStringLiteral("picGenericShareIcon")) : icon;
}

QList<std::pair<QString, QStringList>> SharePointQVR::PrintedAttributes() const
{
    return DirectoryLoader::printedAttributes(Printed);
}

RecordDigest::Fingerprint SharePointQVR::Fingerprint() const
{
    if (Printed.isEmpty())
        return {};
    // The digest covers every printed attribute in printed order; the first member is left empty.
    return {{}, RecordDigest::ofAttributes(PrintedAttributes())};
}

QStringList SharePointQVR::AttributeKeys()
{
    return attributes().keys();
}

const QString &SharePointQVR::NodePath()
{
    return node().path;
}

bool SharePointQVR::LoadShareArrayQVR(QList<SharePointQVR> &shares)
{
    return DirectoryLoader::load(shares, node(), attributes(), false);
}

bool SharePointQVR::LoadShareArrayQVR(QList<SharePointQVR> &shares, qint32 status, const QByteArray &output)
{
    return DirectoryLoader::load(shares, node(), attributes(), false, status, output);
}

QString SharePointQVR::SaveNewShareQVR(const SharePointQVR &share)
{
    // Forwards only; the name returned may differ from share.RecordName when ShareSave adds a
    // "-1"-style suffix to avoid a taken name.
    return ShareSave::save(share);
}

bool SharePointQVR::RemoveShareQVR(const QString &recordPath)
{
    // Forwards only; ShareRemoval reloads the shares and groups before it builds its batch.
    return ShareRemoval::remove(recordPath);
}

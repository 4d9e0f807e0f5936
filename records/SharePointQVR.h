#pragma once

#include "common/core/RecordDigest.h"
#include "common/pictures/PictureQVR.h"
#include "platform/core/FolderItem.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One share point: a record of /Local/Default/SharePoints that names a shared
// folder and the names and rights under which AFP, SMB and FTP share it, plus
// the owner, group and mode that saving applies to the folder itself.
// A plain value; the directory is its only store.
class SharePointQVR
{
public:
    // A record with every text empty, every flag false and every number 0,
    // as the loader starts each record.
    SharePointQVR() = default;
    // A new share point of the folder, with the defaults of a new share.
    explicit SharePointQVR(const FolderItem &folder);

    bool AFPGuestAccess = false;
    QString AFPName;
    bool AFPShared = false;
    QString DirectoryPath;
    QString FTPName;
    QString SharePointGroupUUID; // the first share group identifier
    qint32 SMBDirectoryMask = 0; // octal digits read as decimal: 755 is mode 0755
    bool SMBGuestAccess = false;
    QString SMBName;
    bool SMBShared = false;
    QString AppleMetaNodeLocation;
    QString RecordName;
    QString SharePointAccountUUID;
    qint32 SMBCreateMask = 0; // octal digits read as decimal: 644 is mode 0644
    qint32 UniqueID = 0;      // row key of the share list for this run; never written
    QString Save_POSIXGroup;
    QString Save_POSIXOwner;
    QString Save_POSIXPermissions; // at least three octal digits: "755", "044"

    // The folder's icon at 16 points (32 for the 2x picture), or the stock
    // share icon when the folder is missing or has none.
    PictureQVR Icon16() const;
    // The folder's icon at 48 points, or the stock share icon.
    QImage Icon48() const;

    // Every share group identifier the record holds, in directory order
    // (SharePointGroupUUID is the first); removal deletes all their groups.
    QStringList SharePointGroupUUIDs;
    // The record as loaded, as dscl printed it (empty for a share point not
    // loaded): what puts the record back exactly when a save is taken back.
    QByteArray Printed;
    // Every attribute of Printed with its values (an attribute printed
    // without values too), in the order printed.
    QList<std::pair<QString, QStringList>> PrintedAttributes() const;
    // What a save of the record checks: every attribute of Printed, since a
    // save replaces the whole record. Empty for a share point not loaded.
    RecordDigest::Fingerprint Fingerprint() const;

    // The keys whose attributes the loader gives fields, each as written
    // (dscl prints them so); a key in another letter case fills nothing.
    static QStringList AttributeKeys();
    // The local directory node that holds the share points.
    static const QString &NodePath();
    // Appends the share points of the local directory to shares. False, with
    // nothing appended, when the directory cannot be read (a failing tool
    // shows its message).
    static bool LoadShareArrayQVR(QList<SharePointQVR> &shares);
    // The same from the status and the bytes written
    // by a dscl -readall run.
    static bool LoadShareArrayQVR(QList<SharePointQVR> &shares, qint32 status, const QByteArray &output);

    // Writes the share point as a new record with its share group; the record
    // name written, or "" when the save failed (the failure has been shown).
    static QString SaveNewShareQVR(const SharePointQVR &share);

    // Deletes the share point at "/Local/Default/SharePoints/<name>" with its
    // share groups. False when nothing was deleted because the directory could
    // not be read, the helper is missing, the batch failed or the
    // authorisation was cancelled or refused.
    static bool RemoveShareQVR(const QString &recordPath);
};

#pragma once

#include "common/core/RecordDigest.h"
#include "common/engine/DirectoryRecordNames.h"
#include "common/pictures/PictureQVR.h"
#include "records/PackedAttributes.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

// One user of the local directory (/Local/Default/Users), as loaded. Never
// written back by this class.
class UserQVR : public DirectoryRecordNames
{
public:
    QString _writers_LinkedIdentity;
    QString _writers_UserCertificate;
    QString _writers_hint;
    QString _writers_jpegphoto;
    QString _writers_passwd;
    QString _writers_picture;
    QString _writers_realname;
    QString AppleMetaNodeLocation;
    QStringList AuthenticationAuthority;
    QString AuthenticationHint;
    QString GeneratedUID;
    QImage JPEGPhoto; // null when the record holds no photo that decodes
    QString NFSHomeDirectory;
    QString Password; // as the directory shows it ("********")
    QString PicturePath;
    qint32 PrimaryGroupID = 0;
    QString RealName;
    qint32 UniqueID = 0;
    QString UserShell;
    QStringList RecordNames; // short names; the first is the account name
    QStringList GroupMembership;
    QString _writers__defaultLanguage;
    QString defaultLanguage;
    bool guest = false;
    QString SMBRID;
    QString SMBSID;
    // The texts of the attributes the loader maps, under the rows of its
    // table, as loaded; not loaded for a record not loaded from the directory.
    PackedAttributes Kept;
    // What a save of the record checks, from Kept.
    RecordDigest::Fingerprint Fingerprint() const;
    // The texts kept for the attribute of that key ("dsAttrTypeStandard:
    // RealName"), as printed; none for a key the loader does not map.
    QStringList KeptTexts(const char *key) const;

    // The first short name, or "".
    QString RecordName() const;
    // The full name, else the record name.
    QString GetNiceName() const;
    // The record's photo, else the picture file at PicturePath on the system,
    // fitted into size points (and twice that for the 2x picture); without a
    // picture the user icon of 16 or 48 points, and for any other size
    // std::out_of_range.
    PictureQVR GetIcon(qint32 size) const;

    QString GeneratedUIDForLookup() const override { return GeneratedUID; }
    QString RealNameForLookup() const override { return RealName; }
    QStringList RecordNamesForLookup() const override { return RecordNames; }

    // The keys whose attributes the loader gives fields, each as written
    // (dscl prints them so); a key in another letter case fills nothing.
    static QStringList AttributeKeys();
    // The local directory node that holds the users.
    static const QString &NodePath();
    // Replaces users with the users of the local directory, in directory
    // order. False, with users empty, when the directory cannot be read (a
    // failing tool shows its message).
    static bool LoadUserArrayQVR(QList<UserQVR> &users);
    // The same from the status and the bytes written
    // by a dscl -readall run.
    static bool LoadUserArrayQVR(QList<UserQVR> &users, qint32 status, const QByteArray &output);

    // The picture of a JPEGPhoto value: hexadecimal digit pairs, blanks
    // between them allowed, that decode to a JPEG image. A null image for
    // anything else (an odd digit count, any other character, bytes that are
    // no JPEG image).
    static QImage DecodeJPEGPhoto(const QString &hexText);
};

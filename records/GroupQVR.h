#pragma once

#include "common/core/RecordDigest.h"
#include "common/engine/DirectoryRecordNames.h"
#include "common/pictures/PictureQVR.h"
#include "records/PackedAttributes.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One group of the local directory (/Local/Default/Groups), as loaded. The
// program never makes a group record of its own; every one comes from the
// loader.
class GroupQVR : public DirectoryRecordNames
{
public:
    QString AppleMetaNodeLocation;
    QString GenerateUID;         // the GeneratedUID attribute
    QStringList GroupMembers;    // generated UIDs of the members
    QStringList GroupMembership; // short names of the member users
    QString Password;            // as the directory shows it ("********")
    qint32 PrimaryGroupID = 0;
    QString RealName;
    QStringList RecordNames; // short names; the first is the record name
    QString SMBSID;
    QStringList Comments;
    QStringList NestedGroups; // generated UIDs of the nested groups
    // The texts of the attributes the loader maps, under the rows of its
    // table, as loaded; not loaded for a record not loaded from the directory.
    PackedAttributes Kept;
    // What a save of the record checks, from Kept.
    RecordDigest::Fingerprint Fingerprint() const;
    // The texts kept for the attribute of that key ("dsAttrTypeStandard:
    // RealName"), as printed; none for a key the loader does not map.
    QStringList KeptTexts(const char *key) const;
    // The attributes in Kept that hold texts, with their texts.
    QList<std::pair<QString, QStringList>> KeptAttributes() const;

    // The first short name, or "".
    QString RecordName() const;
    // The full name, else the record name.
    QString GetNiceName() const;
    // The group icon of 16 or 48 points; any other size throws
    // std::out_of_range.
    PictureQVR GetIcon(qint32 size) const;

    QString GeneratedUIDForLookup() const override { return GenerateUID; }
    QString RealNameForLookup() const override { return RealName; }
    QStringList RecordNamesForLookup() const override { return RecordNames; }

    // The keys whose attributes the loader gives fields, each as written
    // (dscl prints them so); a key in another letter case fills nothing.
    static QStringList AttributeKeys();
    // The local directory node that holds the groups.
    static const QString &NodePath();
    // Replaces groups with the groups of the local directory, in directory
    // order. False, with groups empty, when the directory cannot be read (a
    // failing tool shows its message).
    static bool LoadGroupArrayQVR(QList<GroupQVR> &groups);
    // The same from the status and the bytes written
    // by a dscl -readall run.
    static bool LoadGroupArrayQVR(QList<GroupQVR> &groups, qint32 status, const QByteArray &output);
};

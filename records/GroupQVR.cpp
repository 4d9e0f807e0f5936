/*
 * Ties GroupQVR to the generic directory loader. A key table maps each dscl attribute key to a
 * field of the group, and a node description gives the groups' node path, the message shown on
 * failure and a list of keys. Both are function-local statics built on first call and shared by
 * every load. The loaders fill a list of groups through them, and the Kept accessors read a loaded
 * record's packed texts back through the same table.
 */
#include "records/GroupQVR.h"

#include "records/DirectoryLoader.h"

#include "common/pictures/BundlePictures.h"

#include <stdexcept>

namespace {

const DirectoryAttributeTable<GroupQVR> &attributes()
{
    using G = GroupQVR;
    // Keys must match dscl's spelling exactly; GeneratedUID fills the field GenerateUID, and
    // Comment and RecordName fill list fields.
    static const DirectoryAttributeTable<G> table{
        {"dsAttrTypeStandard:AppleMetaNodeLocation", &G::AppleMetaNodeLocation},
        {"dsAttrTypeStandard:Comment", &G::Comments},
        {"dsAttrTypeStandard:GeneratedUID", &G::GenerateUID},
        {"dsAttrTypeStandard:GroupMembers", &G::GroupMembers},
        {"dsAttrTypeStandard:GroupMembership", &G::GroupMembership},
        {"dsAttrTypeStandard:NestedGroups", &G::NestedGroups},
        {"dsAttrTypeStandard:Password", &G::Password},
        {"dsAttrTypeStandard:PrimaryGroupID", &G::PrimaryGroupID},
        {"dsAttrTypeStandard:RealName", &G::RealName},
        {"dsAttrTypeStandard:RecordName", &G::RecordNames},
        {"dsAttrTypeStandard:SMBSID", &G::SMBSID},
    };
    return table;
}

const DirectoryNode &node()
{
    static const DirectoryNode node{
        QStringLiteral("/Local/Default/Groups"),
        QStringLiteral("The group list could not be loaded due to the error code below."),
        {QStringLiteral("dsAttrTypeStandard:GroupMembers"), QStringLiteral("dsAttrTypeStandard:GroupMembership"),
         QStringLiteral("dsAttrTypeStandard:RecordName"), QStringLiteral("dsAttrTypeStandard:NestedGroups"),
         QStringLiteral("dsAttrTypeStandard:Comment")},
        true,
    };
    return node;
}

} // namespace

RecordDigest::Fingerprint GroupQVR::Fingerprint() const
{
    return attributes().fingerprint(Kept);
}

QStringList GroupQVR::KeptTexts(const char *key) const
{
    return attributes().texts(Kept, key);
}

QList<std::pair<QString, QStringList>> GroupQVR::KeptAttributes() const
{
    return attributes().attributes(Kept);
}

QString GroupQVR::RecordName() const
{
    // value(0) yields an empty string when the record has no short name.
    return RecordNames.value(0);
}

QString GroupQVR::GetNiceName() const
{
    // With RealName empty and RecordNames {"staff", "st"}, this gives "staff".
    return RealName.isEmpty() ? RecordName() : RealName;
}

PictureQVR GroupQVR::GetIcon(qint32 size) const
{
    if (size == 16)
        return BundlePictures::pair(QStringLiteral("picIconGroup"));
    if (size == 48)
        return BundlePictures::pair(QStringLiteral("picIconGroup48"));
    throw std::out_of_range("a group icon is 16 or 48 points");
}

QStringList GroupQVR::AttributeKeys()
{
    return attributes().keys();
}

const QString &GroupQVR::NodePath()
{
    return node().path;
}

bool GroupQVR::LoadGroupArrayQVR(QList<GroupQVR> &groups)
{
    return DirectoryLoader::load(groups, node(), attributes(), true);
}

// Takes the status and output of a run made elsewhere, as a DirectoryReadAhead::Run hands them
// over, instead of running dscl here.
bool GroupQVR::LoadGroupArrayQVR(QList<GroupQVR> &groups, qint32 status, const QByteArray &output)
{
    return DirectoryLoader::load(groups, node(), attributes(), true, status, output);
}

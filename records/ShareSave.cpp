#include "records/ShareSave.h"

#include "commands/GlobalAuthorization.h"
#include "common/core/GlobalMethods.h"
#include "common/core/UserMessages.h"
#include "records/GroupQVR.h"
#include "records/ShareBatch.h"
#include "records/SharePointQVR.h"
#include "records/ShareRemoval.h"
#include "records/UserQVR.h"

#include <algorithm>

namespace ShareSave {

namespace {

const QString kHeader = QStringLiteral("Failed to save this share.");
const QString kGroupHeader = QStringLiteral("Failed to save this share (group).");

bool sameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// The record name, or the name followed by "-1", "-2", … when it is taken.
QString unusedRecordName(const QString &name, const QList<SharePointQVR> &shares)
{
    QStringList taken;
    for (const SharePointQVR &share : shares)
        taken.append(share.RecordName);
    QString candidate = name;
    for (int counter = 1; taken.contains(candidate, Qt::CaseInsensitive); ++counter)
        candidate = name + QLatin1Char('-') + QString::number(counter);
    return candidate;
}

// The reason the share's values may not reach the privileged tools, or "".
QString problemWith(const SharePointQVR &share, const QString &recordName)
{
    const QString problems[] = {
        ShareBatch::checkRecordName(recordName),
        ShareBatch::checkFolderPath(share.DirectoryPath),
        ShareBatch::checkMode(share.Save_POSIXPermissions),
        ShareBatch::checkAccountName(share.Save_POSIXOwner),
        ShareBatch::checkAccountName(share.Save_POSIXGroup),
    };
    const auto found = std::find_if(std::begin(problems), std::end(problems),
                                    [](const QString &problem) { return !problem.isEmpty(); });
    return found == std::end(problems) ? QString() : *found;
}

// The share group: a name that no loaded group has, the next free group ID,
// the folder's group and "everyone" nested in it, the folder's owner as its
// member. Owner and group are the ones the save applies to the folder.
struct ShareGroup
{
    QString name;
    qint32 id = -1;
    QString folderGroupId;
    QString everyoneId;
    QString ownerName;
    QString ownerId;

    ShareGroup(const SharePointQVR &share, const QList<GroupQVR> &groups, const QList<UserQVR> &users)
    {
        do {
            name = QStringLiteral("com.apple.sharepoint.group.") + GlobalMethods::CreateRandomString(6);
        } while (std::any_of(groups.cbegin(), groups.cend(),
                             [&](const GroupQVR &g) { return g.RecordNames.contains(name, Qt::CaseInsensitive); }));

        for (const GroupQVR &group : groups) {
            id = std::max(id, group.PrimaryGroupID);
            for (const QString &recordName : group.RecordNames) {
                if (folderGroupId.isEmpty() && sameText(recordName, share.Save_POSIXGroup))
                    folderGroupId = group.GenerateUID;
                else if (everyoneId.isEmpty() && sameText(recordName, QStringLiteral("everyone")))
                    everyoneId = group.GenerateUID;
            }
        }
        if (id != -1)
            ++id;

        for (const UserQVR &user : users) {
            for (const QString &recordName : user.RecordNames) {
                if (ownerId.isEmpty() && sameText(recordName, share.Save_POSIXOwner)) {
                    ownerId = user.GeneratedUID;
                    ownerName = recordName;
                }
            }
        }
    }

    QString path() const { return QLatin1String(ShareBatch::kGroupsNode) + name; }

    void append(QDomDocument &document, const QString &fullName) const
    {
        ShareBatch::appendDscl(document, {QStringLiteral("-create"), path()});
        const std::pair<const char *, QString> rows[] = {
            {"RealName", fullName},       {"PrimaryGroupID", QString::number(id)}, {"NestedGroups", folderGroupId},
            {"NestedGroups", everyoneId}, {"GroupMembership", ownerName},          {"GroupMembers", ownerId},
        };
        for (const auto &[attribute, value] : rows)
            ShareBatch::appendDscl(document, {QStringLiteral("-append"), path(), QLatin1String(attribute), value});
    }
};

// The first batch: the folder, the record with its attributes, the share
// group when there is one, the synchronisation.
QDomDocument firstBatch(const SharePointQVR &share, const QString &recordPath, const ShareGroup *group)
{
    QDomDocument document = GlobalAuthorization::CreateQVRAuthHelperCommandXML();
    GlobalAuthorization::AppendQVRAuthHelperCmdQVR(document, true, QStringLiteral("/bin/chmod"),
                                                   {share.Save_POSIXPermissions, share.DirectoryPath});
    GlobalAuthorization::AppendQVRAuthHelperCmdQVR(
        document, true, QStringLiteral("/usr/sbin/chown"),
        {share.Save_POSIXOwner + QLatin1Char(':') + share.Save_POSIXGroup, share.DirectoryPath});
    ShareBatch::appendDscl(document, {QStringLiteral("-create"), recordPath});

    // A new record never carries a share group identifier of an earlier
    // record: the link to its own group is written by the second batch.
    struct Row
    {
        const char *attribute;
        QString value;
        bool always;
    };
    const Row rows[] = {
        {"afp_guestaccess", flag(share.AFPGuestAccess), true},
        {"afp_name", share.AFPName, false},
        {"afp_shared", flag(share.AFPShared), true},
        {"directory_path", share.DirectoryPath, false},
        {"ftp_name", share.FTPName, false},
        {"sharepoint_account_uuid", share.SharePointAccountUUID, false},
        {"smb_createmask", QString::number(share.SMBCreateMask), true},
        {"smb_directorymask", QString::number(share.SMBDirectoryMask), true},
        {"smb_guestaccess", flag(share.SMBGuestAccess), true},
        {"smb_name", share.SMBName, false},
        {"smb_shared", flag(share.SMBShared), true},
    };
    for (const Row &row : rows) {
        if (row.always || !row.value.isEmpty())
            ShareBatch::appendDscl(document,
                                   {QStringLiteral("-append"), recordPath, QLatin1String(row.attribute), row.value});
    }
    if (group)
        group->append(document, share.AFPName);
    ShareBatch::appendSynchronizeShares(document);
    return document;
}

// The identifier the directory gave the share group, or "".
QString createdGroupId(const QString &groupName)
{
    QList<GroupQVR> groups;
    if (!GroupQVR::LoadGroupArrayQVR(groups))
        return {};
    const auto found = std::find_if(groups.cbegin(), groups.cend(),
                                    [&](const GroupQVR &g) { return sameText(g.RecordName(), groupName); });
    return found == groups.cend() ? QString() : found->GenerateUID;
}

} // namespace

QString save(const SharePointQVR &share)
{
    QList<SharePointQVR> shares;
    if (!SharePointQVR::LoadShareArrayQVR(shares))
        return {};
    const QString recordName = unusedRecordName(share.RecordName, shares);
    if (const QString problem = problemWith(share, recordName); !problem.isEmpty()) {
        UserMessages::ShowMessage(kHeader, problem);
        return {};
    }
    const QString recordPath = QLatin1String(ShareBatch::kSharePointsNode) + recordName;

    // The share group needs the folder, the groups and the users; without
    // them the share point is saved alone.
    std::optional<ShareGroup> group;
    QList<GroupQVR> groups;
    QList<UserQVR> users;
    if (FolderItem(share.DirectoryPath).exists() && GroupQVR::LoadGroupArrayQVR(groups) &&
        UserQVR::LoadUserArrayQVR(users))
        group.emplace(share, groups, users);
    const QString groupName = group ? group->name : QString();

    const QString helper = ShareBatch::helperPath();
    if (helper.isEmpty()) {
        UserMessages::ShowMessage(kHeader, QStringLiteral("The helper tool 'fl_task' could not be found."));
        return {};
    }

    // A failure after the first batch has run puts the folder back too: its
    // chmod and chown may have run before the failing command.
    const std::optional<ShareBatch::FolderState> folderBefore = ShareBatch::folderState(share.DirectoryPath);
    const ShareBatch::Result first = ShareBatch::run(helper, firstBatch(share, recordPath, group ? &*group : nullptr));
    if (first.code != 0) {
        if (!ShareBatch::neverRan(first.code))
            ShareRemoval::remove(recordPath, groupName, folderBefore);
        ShareBatch::showFailure(kHeader, first);
        return {};
    }
    if (!group)
        return recordName;

    // From here on a failure takes back the record and the share group by
    // their names: the directory may still be unreadable.
    const QString groupId = createdGroupId(groupName);
    if (groupId.isEmpty()) {
        ShareRemoval::rollBack(recordPath, groupName, folderBefore);
        UserMessages::ShowMessage(kGroupHeader, QStringLiteral("The share group could not be read back."));
        return {};
    }
    QDomDocument link = GlobalAuthorization::CreateQVRAuthHelperCommandXML();
    ShareBatch::appendDscl(link,
                           {QStringLiteral("-append"), recordPath, QStringLiteral("sharepoint_group_id"), groupId});
    ShareBatch::appendSynchronizeShares(link);
    const ShareBatch::Result second = ShareBatch::run(helper, link);
    if (second.code != 0) {
        ShareRemoval::rollBack(recordPath, groupName, folderBefore);
        ShareBatch::showFailure(kGroupHeader, second);
        return {};
    }
    return recordName;
}

} // namespace ShareSave

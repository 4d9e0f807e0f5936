#include "records/ShareSave.h"

#include "commands/GlobalAuthorization.h"
#include "common/core/GlobalMethods.h"
#include "common/core/UserMessages.h"
#include "platform/core/Authorization.h"
#include "platform/core/ControlCharacters.h"
#include "records/GroupQVR.h"
#include "records/ShareBatch.h"
#include "records/SharePointQVR.h"
#include "records/ShareRemoval.h"
#include "records/UserQVR.h"

#include <QUuid>

#include <algorithm>

namespace ShareSave {

namespace {

const QString kHeader = QStringLiteral("Failed to save this share.");

bool sameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

QString recordPathOf(const QString &name)
{
    return QLatin1String(ShareBatch::kSharePointsNode) + name;
}

// The record name, or the name followed by "-1", "-2", … when a share point
// other than `except` has it.
QString unusedRecordName(const QString &name, const QList<SharePointQVR> &shares, const QString &except)
{
    QStringList taken;
    for (const SharePointQVR &share : shares) {
        if (except.isEmpty() || !sameText(share.RecordName, except))
            taken.append(share.RecordName);
    }
    QString candidate = name;
    for (int counter = 1; taken.contains(candidate, Qt::CaseInsensitive); ++counter)
        candidate = name + QLatin1Char('-') + QString::number(counter);
    return candidate;
}

} // namespace

QString problemWith(const SharePointQVR &share, const QString &recordName)
{
    // A line end or tab would reach the directory and the helper's log as it is.
    const QString problems[] = {
        ControlCharacters::checkAll({{QStringLiteral("record name"), recordName},
                                     {QStringLiteral("Macintosh share name"), share.AFPName},
                                     {QStringLiteral("Windows share name"), share.SMBName},
                                     {QStringLiteral("FTP share name"), share.FTPName},
                                     {QStringLiteral("share path"), share.DirectoryPath}}),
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

namespace {

// The share group: a name that no loaded group has, an identifier chosen
// here (so that the record can link it in the same batch), the next free
// group ID, the folder's group and "everyone" nested in it, the folder's
// owner as its member. Owner and group are the ones the save applies to the
// folder.
struct ShareGroup
{
    QString name;
    QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    qint32 groupId = -1;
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
            groupId = std::max(groupId, group.PrimaryGroupID);
            for (const QString &recordName : group.RecordNames) {
                if (folderGroupId.isEmpty() && sameText(recordName, share.Save_POSIXGroup))
                    folderGroupId = group.GenerateUID;
                else if (everyoneId.isEmpty() && sameText(recordName, QStringLiteral("everyone")))
                    everyoneId = group.GenerateUID;
            }
        }
        if (groupId != -1)
            ++groupId;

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

    // The group whole, in one step.
    void append(QDomDocument &document, const QString &fullName) const
    {
        ShareBatch::appendDscl(document, {QStringLiteral("-replace"), path(), QStringLiteral("GeneratedUID"), id,
                                          QStringLiteral("RealName"), fullName, QStringLiteral("PrimaryGroupID"),
                                          QString::number(groupId), QStringLiteral("NestedGroups"), folderGroupId,
                                          QStringLiteral("NestedGroups"), everyoneId, QStringLiteral("GroupMembership"),
                                          ownerName, QStringLiteral("GroupMembers"), ownerId});
    }
};

// The share point record whole, in one step, linking groupIds.
QStringList recordWrite(const SharePointQVR &share, const QString &recordPath, const QStringList &groupIds)
{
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
    };
    const Row afterLink[] = {
        {"smb_createmask", QString::number(share.SMBCreateMask), true},
        {"smb_directorymask", QString::number(share.SMBDirectoryMask), true},
        {"smb_guestaccess", flag(share.SMBGuestAccess), true},
        {"smb_name", share.SMBName, false},
        {"smb_shared", flag(share.SMBShared), true},
    };
    QStringList arguments{QStringLiteral("-replace"), recordPath};
    const auto add = [&arguments](const Row &row) {
        if (row.always || !row.value.isEmpty())
            arguments << QLatin1String(row.attribute) << row.value;
    };
    std::for_each(std::begin(rows), std::end(rows), add);
    for (const QString &id : groupIds) {
        if (!id.isEmpty())
            arguments << QStringLiteral("sharepoint_group_id") << id;
    }
    std::for_each(std::begin(afterLink), std::end(afterLink), add);
    return arguments;
}

// The record at recordPath written back exactly as it was loaded, in one
// step; the attributes the directory derives are left to it.
QStringList restoreWrite(const SharePointQVR &shown, const QString &recordPath)
{
    if (shown.Printed.isEmpty())
        return recordWrite(shown, recordPath, shown.SharePointGroupUUIDs);
    const QStringList derived{QStringLiteral("dsAttrTypeStandard:RecordName"),
                              QStringLiteral("dsAttrTypeStandard:RecordType"),
                              QStringLiteral("dsAttrTypeStandard:AppleMetaNodeLocation")};
    QStringList arguments{QStringLiteral("-replace"), recordPath};
    for (const auto &[key, values] : shown.Printed) {
        if (derived.contains(key, Qt::CaseInsensitive))
            continue;
        for (const QString &value : values)
            arguments << key << value;
    }
    return arguments;
}

// What every save writes: the folder, the share group when there is one,
// the record linking it. The caller adds what goes with it (an earlier
// record), the synchronisation and the roll-back, which appendRollBackEnd
// ends. A record that the new one renames by letter case only is deleted
// just before the write: the directory finds a record by its name in any
// case and would keep the old spelling.
QDomDocument saveBatch(const SharePointQVR &share, const QString &recordPath, const ShareGroup *group,
                       const QString &recasedPath = QString())
{
    QDomDocument document = GlobalAuthorization::CreateQVRAuthHelperCommandXML();
    GlobalAuthorization::AppendQVRAuthHelperCmdQVR(document, true, QStringLiteral("/bin/chmod"),
                                                   {share.Save_POSIXPermissions, share.DirectoryPath});
    GlobalAuthorization::AppendQVRAuthHelperCmdQVR(
        document, true, QStringLiteral("/usr/sbin/chown"),
        {share.Save_POSIXOwner + QLatin1Char(':') + share.Save_POSIXGroup, share.DirectoryPath});
    // The group before the record that links it.
    if (group)
        group->append(document, share.AFPName);
    if (!recasedPath.isEmpty())
        ShareBatch::appendDscl(document, {QStringLiteral("-delete"), recasedPath});
    ShareBatch::appendDscl(document, recordWrite(share, recordPath, group ? QStringList{group->id} : QStringList()));
    return document;
}

// The end of every roll-back, once the records are put back: the share
// group deleted (no record links it now), the folder as it was, the
// synchronisation.
void appendRollBackEnd(QDomDocument &document, const ShareGroup *group,
                       const std::optional<ShareBatch::FolderState> &folderBefore)
{
    if (group)
        ShareBatch::appendDscl(document, {QStringLiteral("-delete"), group->path()}, ShareBatch::Part::RollBack);
    if (folderBefore)
        ShareBatch::appendFolderRestore(document, *folderBefore);
    ShareBatch::appendSynchronizeShares(document, ShareBatch::Part::RollBack);
}

// The share group the save makes: only with the folder, the groups and the
// users; groups holds the loaded groups.
std::optional<ShareGroup> shareGroupFor(const SharePointQVR &share, QList<GroupQVR> &groups)
{
    QList<UserQVR> users;
    if (FolderItem(share.DirectoryPath).exists() && GroupQVR::LoadGroupArrayQVR(groups) &&
        UserQVR::LoadUserArrayQVR(users))
        return ShareGroup(share, groups, users);
    return std::nullopt;
}

} // namespace

QString save(const SharePointQVR &share)
{
    QList<SharePointQVR> shares;
    if (!SharePointQVR::LoadShareArrayQVR(shares))
        return {};
    const QString recordName = unusedRecordName(share.RecordName, shares, QString());
    if (const QString problem = problemWith(share, recordName); !problem.isEmpty()) {
        UserMessages::ShowMessage(kHeader, problem);
        return {};
    }
    const QString recordPath = recordPathOf(recordName);
    QList<GroupQVR> groups;
    const std::optional<ShareGroup> group = shareGroupFor(share, groups);

    const std::optional<ShareBatch::FolderState> folderBefore = ShareBatch::folderState(share.DirectoryPath);
    QDomDocument document = saveBatch(share, recordPath, group ? &*group : nullptr);
    ShareBatch::appendSynchronizeShares(document);
    ShareBatch::appendDscl(document, {QStringLiteral("-delete"), recordPath}, ShareBatch::Part::RollBack);
    appendRollBackEnd(document, group ? &*group : nullptr, folderBefore);
    const std::optional<ShareBatch::Result> result = ShareBatch::runWithHelper(kHeader, document);
    if (!result)
        return {};
    if (result->code != 0) {
        ShareBatch::showFailure(kHeader, *result);
        return {};
    }
    return recordName;
}

Replaced replace(const SharePointQVR &shown, const SharePointQVR &edited)
{
    QList<SharePointQVR> shares;
    if (!SharePointQVR::LoadShareArrayQVR(shares))
        return {};
    const QString recordName = unusedRecordName(edited.RecordName, shares, shown.RecordName);
    if (const QString problem = problemWith(edited, recordName); !problem.isEmpty()) {
        UserMessages::ShowMessage(kHeader, problem);
        return {};
    }
    if (const QString problem = ShareBatch::checkRecordName(shown.RecordName); !problem.isEmpty()) {
        UserMessages::ShowMessage(kHeader, problem);
        return {};
    }
    const QString recordPath = recordPathOf(recordName);
    const QString shownPath = recordPathOf(shown.RecordName);
    const bool renamed = !sameText(recordName, shown.RecordName);
    const bool recased = !renamed && recordName != shown.RecordName;
    QList<GroupQVR> groups;
    const std::optional<ShareGroup> group = shareGroupFor(edited, groups);
    if (groups.isEmpty() && !GroupQVR::LoadGroupArrayQVR(groups))
        return {};

    const std::optional<ShareBatch::FolderState> folderBefore = ShareBatch::folderState(edited.DirectoryPath);
    QDomDocument document = saveBatch(edited, recordPath, group ? &*group : nullptr, recased ? shownPath : QString());
    ShareBatch::appendUnchangedCheck(document, shownPath, shown.Digest);
    // The new record is whole before the shown one goes: written over it in
    // one step, or beside it when it is named otherwise; its groups go once
    // no record links them.
    if (renamed)
        ShareBatch::appendDscl(document, {QStringLiteral("-delete"), shownPath});
    for (const QString &name : ShareRemoval::shareGroupsOf(shown.RecordName, shares, groups))
        ShareBatch::appendDscl(document, {QStringLiteral("-delete"), QLatin1String(ShareBatch::kGroupsNode) + name});
    ShareBatch::appendSynchronizeShares(document);

    // Taking it back: the shown record as it was loaded (a record written in
    // its place under another letter case goes first, or it would keep that
    // spelling).
    if (recased)
        ShareBatch::appendDscl(document, {QStringLiteral("-delete"), recordPath}, ShareBatch::Part::RollBack);
    ShareBatch::appendDscl(document, restoreWrite(shown, shownPath), ShareBatch::Part::RollBack);
    if (renamed)
        ShareBatch::appendDscl(document, {QStringLiteral("-delete"), recordPath}, ShareBatch::Part::RollBack);
    appendRollBackEnd(document, group ? &*group : nullptr, folderBefore);

    const std::optional<ShareBatch::Result> result =
        ShareBatch::plainWhenChanged(ShareBatch::runWithHelper(kHeader, document),
                                     QStringLiteral("This share was changed by someone else. Reload and try again."));
    if (!result)
        return {};
    if (result->code == 0)
        return {recordName, true};
    if (result->code != Authorization::Canceled)
        ShareBatch::showFailure(kHeader, *result);
    return {QString(), result->code != GlobalAuthorization::RecordChangedCode && !ShareBatch::neverRan(result->code)};
}

} // namespace ShareSave

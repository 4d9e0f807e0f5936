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

// The failure of a batch that ran; when it could not be taken back in full
// the message says the share may be left changed.
void showSaveFailure(const ShareBatch::Result &result)
{
    if (!result.output.contains(QLatin1String(GlobalAuthorization::RollBackFailedLine))) {
        ShareBatch::showFailure(kHeader, result);
        return;
    }
    ShareBatch::showFailure(kHeader,
                            {result.code, QStringLiteral("The save could not be taken back in full: the share may "
                                                         "not be as it was before. Check it before you go on.\n\n") +
                                              result.output});
}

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

using Attributes = QList<std::pair<QString, QStringList>>;

// A record written whole with the forms every dscl takes: created, then each
// attribute created with all its values in one step.
void appendRecordWrite(QDomDocument &document, const QString &path, const Attributes &attributes,
                       ShareBatch::Part part = ShareBatch::Part::Batch)
{
    ShareBatch::appendDscl(document, {QStringLiteral("-create"), path}, part);
    for (const auto &[attribute, values] : attributes)
        ShareBatch::appendDscl(document, QStringList{QStringLiteral("-create"), path, attribute} + values, part);
}

// The attributes of a loaded record that a write of it carries, as
// printed: all but those the directory derives and the password it only
// shows masked, which are left to it.
Attributes writable(const Attributes &loaded)
{
    static const QStringList notWritten{QStringLiteral("RecordName"), QStringLiteral("RecordType"),
                                        QStringLiteral("AppleMetaNodeLocation"), QStringLiteral("Password")};
    Attributes written;
    for (const auto &[key, values] : loaded) {
        if (!notWritten.contains(key.section(QLatin1Char(':'), -1), Qt::CaseInsensitive))
            written.append({key, values});
    }
    return written;
}

// A record put back as it was loaded, in the roll-back: deleted first when
// deleteFirst (loaded holds all of it, so nothing else of it may stay), then
// written, so that running it again gives the same record.
void appendRecordRestore(QDomDocument &document, const QString &path, const Attributes &loaded, bool deleteFirst)
{
    if (deleteFirst)
        ShareBatch::appendDscl(document, {QStringLiteral("-delete"), path}, ShareBatch::Part::RollBack);
    appendRecordWrite(document, path, writable(loaded), ShareBatch::Part::RollBack);
}

// What a save of the shown record keeps of it: every attribute that no field
// of a share point stands for (another program's, or one of ours in another
// letter case), with its values as printed.
Attributes carriedOver(const SharePointQVR &shown)
{
    const QStringList fields = SharePointQVR::AttributeKeys();
    Attributes carried;
    for (const auto &[key, values] : writable(shown.PrintedAttributes())) {
        if (!fields.contains(key))
            carried.append({key, values});
    }
    return carried;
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

    // The group whole; every value written, an empty one included.
    void append(QDomDocument &document, const QString &fullName) const
    {
        appendRecordWrite(document, path(),
                          {{QStringLiteral("GeneratedUID"), {id}},
                           {QStringLiteral("RealName"), {fullName}},
                           {QStringLiteral("PrimaryGroupID"), {QString::number(groupId)}},
                           {QStringLiteral("NestedGroups"), {folderGroupId, everyoneId}},
                           {QStringLiteral("GroupMembership"), {ownerName}},
                           {QStringLiteral("GroupMembers"), {ownerId}}});
    }
};

// The share point record's attributes, linking groupIds.
Attributes recordAttributes(const SharePointQVR &share, const QStringList &groupIds)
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
    Attributes attributes;
    const auto add = [&attributes](const Row &row) {
        if (row.always || !row.value.isEmpty())
            attributes.append({QLatin1String(row.attribute), {row.value}});
    };
    std::for_each(std::begin(rows), std::end(rows), add);
    QStringList ids = groupIds;
    ids.removeAll(QString());
    if (!ids.isEmpty())
        attributes.append({QStringLiteral("sharepoint_group_id"), ids});
    std::for_each(std::begin(afterLink), std::end(afterLink), add);
    return attributes;
}

// The shown record put back at recordPath exactly as it was loaded.
void appendShownRestore(QDomDocument &document, const SharePointQVR &shown, const QString &recordPath)
{
    appendRecordRestore(document, recordPath,
                        shown.Printed.isEmpty() ? recordAttributes(shown, shown.SharePointGroupUUIDs)
                                                : shown.PrintedAttributes(),
                        true);
}

// What every save writes: the folder, the share group when there is one,
// the record linking it, with the attributes carried over from the record
// it replaces, after deleting the record at earlierPath when one is given
// (the shown one, which the new record replaces). The caller adds what goes
// with it, the synchronisation and the roll-back, which appendRollBackEnd
// ends.
QDomDocument saveBatch(const SharePointQVR &share, const QString &recordPath, const ShareGroup *group,
                       const QString &earlierPath = QString(), const Attributes &carried = {})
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
    if (!earlierPath.isEmpty())
        ShareBatch::appendDscl(document, {QStringLiteral("-delete"), earlierPath});
    appendRecordWrite(document, recordPath,
                      recordAttributes(share, group ? QStringList{group->id} : QStringList()) + carried);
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
        showSaveFailure(*result);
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
    QList<GroupQVR> groups;
    const std::optional<ShareGroup> group = shareGroupFor(edited, groups);
    if (groups.isEmpty() && !GroupQVR::LoadGroupArrayQVR(groups))
        return {};

    const std::optional<ShareBatch::FolderState> folderBefore = ShareBatch::folderState(edited.DirectoryPath);
    // The shown record goes just before the new one is written, which keeps
    // every attribute of it that the editor does not write, so that a name
    // changed in letter case only is written as typed (the directory finds a
    // record in any case); its groups go once no record links them.
    QDomDocument document = saveBatch(edited, recordPath, group ? &*group : nullptr, shownPath, carriedOver(shown));
    // Checked whole: the batch deletes it, so an attribute that another
    // program changed, added or removed since it was loaded stops the save.
    ShareBatch::appendUnchangedCheck(document, shownPath, shown.Fingerprint());
    const QStringList oldGroups = ShareRemoval::shareGroupsOf(shown.RecordName, shares, groups);
    for (const QString &name : oldGroups)
        ShareBatch::appendDscl(document, {QStringLiteral("-delete"), QLatin1String(ShareBatch::kGroupsNode) + name});
    ShareBatch::appendSynchronizeShares(document);

    // Taking it back: the shown record and its groups as they were loaded.
    appendShownRestore(document, shown, shownPath);
    if (renamed)
        ShareBatch::appendDscl(document, {QStringLiteral("-delete"), recordPath}, ShareBatch::Part::RollBack);
    for (const GroupQVR &old : groups) {
        if (oldGroups.contains(old.RecordName(), Qt::CaseInsensitive))
            appendRecordRestore(document, QLatin1String(ShareBatch::kGroupsNode) + old.RecordName(),
                                old.KeptAttributes(), false);
    }
    appendRollBackEnd(document, group ? &*group : nullptr, folderBefore);

    const std::optional<ShareBatch::Result> result =
        ShareBatch::plainWhenChanged(ShareBatch::runWithHelper(kHeader, document),
                                     QStringLiteral("This share was changed by someone else. Reload and try again."));
    if (!result)
        return {};
    if (result->code == 0)
        return {recordName, true};
    if (result->code != Authorization::Canceled)
        showSaveFailure(*result);
    return {QString(), result->code != GlobalAuthorization::RecordChangedCode && !ShareBatch::neverRan(result->code)};
}

} // namespace ShareSave

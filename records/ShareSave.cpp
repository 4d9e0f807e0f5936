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

const QString NativePrefix = QStringLiteral("dsAttrTypeNative:");
const QString NamesKey = QStringLiteral("dsAttrTypeStandard:RecordName");

// The values printed under exactly that key; none when it was not printed.
std::optional<QStringList> printedValues(const Attributes &printed, const QString &key)
{
    for (const auto &[printedKey, values] : printed) {
        if (printedKey == key)
            return values;
    }
    return std::nullopt;
}

// The record's names as printed; fallback when none were.
QStringList printedNames(const Attributes &printed, const QString &fallback)
{
    return printedValues(printed, NamesKey).value_or(QStringList{fallback});
}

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
// shows masked, which are left to it. Only their printed standard keys are
// meant: another program's "RecordName" or "password" is an attribute like
// any other.
Attributes writable(const Attributes &loaded)
{
    static const QStringList notWritten{NamesKey, QStringLiteral("dsAttrTypeStandard:RecordType"),
                                        QStringLiteral("dsAttrTypeStandard:AppleMetaNodeLocation"),
                                        QStringLiteral("dsAttrTypeStandard:Password")};
    Attributes written;
    for (const auto &[key, values] : loaded) {
        if (!notWritten.contains(key))
            written.append({key, values});
    }
    return written;
}

// A record put back as it was loaded, in the roll-back: written with every
// attribute loaded holds, so that running it again gives the same record.
void appendRecordRestore(QDomDocument &document, const QString &path, const Attributes &loaded)
{
    appendRecordWrite(document, path, writable(loaded), ShareBatch::Part::RollBack);
}

// The record name, or the name followed by "-1", "-2", … when a share point
// other than `except` has it, as its name or as another of its names (the
// directory finds a record by any of them).
QString unusedRecordName(const QString &name, const QList<SharePointQVR> &shares, const QString &except)
{
    QStringList taken;
    for (const SharePointQVR &share : shares) {
        if (except.isEmpty() || !sameText(share.RecordName, except))
            taken += printedNames(share.PrintedAttributes(), share.RecordName);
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

// A field of a share point and the attribute that holds it. Flags and
// masks are always written; a name or path only when it is not empty.
struct Field
{
    const char *attribute;
    QString value;
    bool always;

    bool written() const { return always || !value.isEmpty(); }
};

// The fields in the order written; the share group's link comes after the
// first LinkAfter of them.
QList<Field> fieldsOf(const SharePointQVR &share)
{
    return {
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
}
constexpr qsizetype LinkAfter = 6;

const QString GroupLink = QStringLiteral("sharepoint_group_id");
const QString OtherGroupLink = QStringLiteral("SharePointGroupUUID");

// The share point record's attributes, linking groupIds.
Attributes recordAttributes(const SharePointQVR &share, const QStringList &groupIds)
{
    QStringList ids = groupIds;
    ids.removeAll(QString());
    const QList<Field> fields = fieldsOf(share);
    Attributes attributes;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i == LinkAfter && !ids.isEmpty())
            attributes.append({GroupLink, ids});
        if (fields.at(i).written())
            attributes.append({QLatin1String(fields.at(i).attribute), {fields.at(i).value}});
    }
    return attributes;
}

// What every save writes first: the folder's mode, owner and group, then the
// share group when there is one, before the record that links it. The caller
// adds the record, the synchronisation and the roll-back, which
// appendRollBackEnd ends.
QDomDocument batchStart(const SharePointQVR &share, const ShareGroup *group)
{
    QDomDocument document = GlobalAuthorization::CreateQVRAuthHelperCommandXML();
    GlobalAuthorization::AppendQVRAuthHelperCmdQVR(document, true, QStringLiteral("/bin/chmod"),
                                                   {share.Save_POSIXPermissions, share.DirectoryPath});
    GlobalAuthorization::AppendQVRAuthHelperCmdQVR(
        document, true, QStringLiteral("/usr/sbin/chown"),
        {share.Save_POSIXOwner + QLatin1Char(':') + share.Save_POSIXGroup, share.DirectoryPath});
    if (group)
        group->append(document, share.AFPName);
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

// The shown record as loaded: every attribute as dscl printed it, or, for a
// share point that was not loaded, its name and what its fields stand for.
Attributes printedOf(const SharePointQVR &shown)
{
    if (!shown.Printed.isEmpty())
        return shown.PrintedAttributes();
    Attributes printed{{NamesKey, {shown.RecordName}}};
    for (const auto &[attribute, values] : recordAttributes(shown, shown.SharePointGroupUUIDs))
        printed.append({NativePrefix + attribute, values});
    return printed;
}

// What a save changes of the shown record, each attribute with the values
// written (none: deleted): the fields the person changed, as the editor
// holds them, and the link to the share group the save makes in place of
// the groups the record named. Nothing else of the record is touched.
Attributes changesOf(const SharePointQVR &shown, const SharePointQVR &edited, const ShareGroup *group,
                     const Attributes &printed)
{
    const QList<Field> before = fieldsOf(shown);
    const QList<Field> after = fieldsOf(edited);
    Attributes changes;
    for (qsizetype i = 0; i < after.size(); ++i) {
        const Field &field = after.at(i);
        if (field.value != before.at(i).value)
            changes.append(
                {QLatin1String(field.attribute), field.written() ? QStringList{field.value} : QStringList()});
    }
    if (group)
        changes.append({GroupLink, {group->id}});
    else if (printedValues(printed, NativePrefix + GroupLink))
        changes.append({GroupLink, {}});
    if (printedValues(printed, NativePrefix + OtherGroupLink))
        changes.append({OtherGroupLink, {}});
    return changes;
}

// A renamed record's names: the new one first, then its other names as
// printed.
QStringList renamedNames(const QString &recordName, const Attributes &printed)
{
    QStringList names{recordName};
    for (const QString &name : printedNames(printed, recordName).mid(1)) {
        if (!sameText(name, recordName))
            names.append(name);
    }
    return names;
}

// The roll-back of a rename, right whether the batch renamed the record or
// not: the record, found by its new name when it has it, gets its old name
// again beside it, so that its old name finds it; then its names as printed.
// A new name the record did not have was checked free before the batch.
void appendRenameRestore(QDomDocument &document, const QString &recordName, const SharePointQVR &shown,
                         const Attributes &printed)
{
    const QString shownPath = recordPathOf(shown.RecordName);
    if (!sameText(recordName, shown.RecordName))
        ShareBatch::appendDscl(document,
                               {QStringLiteral("-append"), recordPathOf(recordName), NamesKey, shown.RecordName},
                               ShareBatch::Part::RollBack);
    ShareBatch::appendDscl(
        document, QStringList{QStringLiteral("-create"), shownPath, NamesKey} + printedNames(printed, shown.RecordName),
        ShareBatch::Part::RollBack);
}

// An attribute the batch changed put back as printed, in the roll-back:
// written with its printed values, or deleted when it was not printed. The
// roll-back deletes only what the batch made.
void appendAttributeRestore(QDomDocument &document, const QString &path, const QString &attribute,
                            const Attributes &printed)
{
    const QString key = NativePrefix + attribute;
    const std::optional<QStringList> values = printedValues(printed, key);
    ShareBatch::appendDscl(document,
                           values ? QStringList{QStringLiteral("-create"), path, key} + *values
                                  : QStringList{QStringLiteral("-delete"), path, key},
                           ShareBatch::Part::RollBack);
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
    QDomDocument document = batchStart(share, group ? &*group : nullptr);
    appendRecordWrite(document, recordPath, recordAttributes(share, group ? QStringList{group->id} : QStringList()));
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
    // Any other spelling renames, so that a name changed in letter case only
    // is stored as typed (the directory finds a record in any case).
    const bool renamed = recordName != shown.RecordName;
    QList<GroupQVR> groups;
    const std::optional<ShareGroup> group = shareGroupFor(edited, groups);
    if (groups.isEmpty() && !GroupQVR::LoadGroupArrayQVR(groups))
        return {};

    const std::optional<ShareBatch::FolderState> folderBefore = ShareBatch::folderState(edited.DirectoryPath);
    const Attributes printed = printedOf(shown);
    const Attributes changes = changesOf(shown, edited, group ? &*group : nullptr, printed);
    // The record is changed in place: renamed whole when its name changes,
    // then each attribute the person changed written in one step. What the
    // save does not change stays as it is, whatever it holds.
    QDomDocument document = batchStart(edited, group ? &*group : nullptr);
    if (renamed)
        ShareBatch::appendDscl(document, QStringList{QStringLiteral("-create"), shownPath, NamesKey} +
                                             renamedNames(recordName, printed));
    for (const auto &[attribute, values] : changes)
        ShareBatch::appendDsclAttribute(document, recordPath, NativePrefix + attribute, values);
    // The record as it was loaded, whole: a change by another program since
    // then stops the save. A new name must be free.
    ShareBatch::appendUnchangedCheck(document, shownPath, shown.Fingerprint());
    if (!printedNames(printed, shown.RecordName).contains(recordName, Qt::CaseInsensitive))
        ShareBatch::appendAbsentCheck(document, recordPath);
    const QStringList oldGroups = ShareRemoval::shareGroupsOf(shown.RecordName, shares, groups);
    for (const QString &name : oldGroups)
        ShareBatch::appendDscl(document, {QStringLiteral("-delete"), QLatin1String(ShareBatch::kGroupsNode) + name});
    ShareBatch::appendSynchronizeShares(document);

    // Taking it back: the record's names, then what the batch changed of it,
    // as printed; its groups as they were loaded.
    if (renamed)
        appendRenameRestore(document, recordName, shown, printed);
    for (const auto &change : changes)
        appendAttributeRestore(document, shownPath, change.first, printed);
    for (const GroupQVR &old : groups) {
        if (oldGroups.contains(old.RecordName(), Qt::CaseInsensitive))
            appendRecordRestore(document, QLatin1String(ShareBatch::kGroupsNode) + old.RecordName(),
                                old.KeptAttributes());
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

/*
 * Removes a share point, together with the share groups that only it links, in one helper batch.
 * remove reloads the shares and groups, so the decision rests on the directory as it is now, not
 * on what the caller showed. shareGroupsOf selects the groups to delete. The local run reports
 * every failure except a cancelled password dialog.
 */
#include "records/ShareRemoval.h"

#include "commands/GlobalAuthorization.h"
#include "common/core/UserMessages.h"
#include "platform/core/Authorization.h"
#include "records/GroupQVR.h"
#include "records/ShareBatch.h"
#include "records/SharePointQVR.h"

#include <algorithm>

namespace ShareRemoval {

namespace {

const QString kHeader = QStringLiteral("Failed to delete this share.");

bool sameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isShareGroup(const QString &name)
{
    return name.startsWith(QLatin1String("com.apple.sharepoint.group."), Qt::CaseInsensitive);
}

// Runs the batch; the failure shown, but not a cancelled password dialog.
bool run(const QDomDocument &document)
{
    const QString helper = ShareBatch::helperPath();
    if (helper.isEmpty()) {
        UserMessages::ShowMessage(kHeader, QStringLiteral("The helper tool 'fl_task' could not be found."));
        return false;
    }
    const ShareBatch::Result result = ShareBatch::run(helper, document);
    if (result.code == 0)
        return true;
    if (result.code != Authorization::Canceled)
        ShareBatch::showFailure(kHeader, result);
    return false;
}

} // namespace

QStringList shareGroupsOf(const QString &recordName, const QList<SharePointQVR> &shares, const QList<GroupQVR> &groups)
{
    // An invalid name matches no share, so the result is then empty.
    const bool validName = ShareBatch::checkRecordName(recordName).isEmpty();
    const auto removed = [&](const SharePointQVR &share) {
        return validName && sameText(share.RecordName, recordName);
    };
    // A group that a share point which stays links is that share point's.
    const auto linkedElsewhere = [&](const QString &id) {
        // Example: if A links X and B links X and Y, removing A keeps X, because B still links it.
        return std::any_of(shares.cbegin(), shares.cend(), [&](const SharePointQVR &share) {
            return !removed(share) && share.SharePointGroupUUIDs.contains(id, Qt::CaseInsensitive);
        });
    };
    QStringList names;
    for (const SharePointQVR &share : shares) {
        if (!removed(share))
            continue;
        for (const QString &id : share.SharePointGroupUUIDs) {
            if (id.isEmpty() || linkedElsewhere(id))
                continue;
            for (const GroupQVR &group : groups) {
                const QString name = group.RecordName();
                // A group must match by GenerateUID, carry the share group prefix and pass
                // checkRecordName before its name goes into a dscl path; a name already listed, in
                // any letter case, is skipped.
                if (sameText(group.GenerateUID, id) && isShareGroup(name) &&
                    ShareBatch::checkRecordName(name).isEmpty() && !names.contains(name, Qt::CaseInsensitive))
                    names.append(name);
            }
        }
    }
    return names;
}

bool remove(const QString &recordPath)
{
    QList<SharePointQVR> shares;
    // If either load fails, the function returns before any batch is built; the loader has already
    // shown its message.
    if (!SharePointQVR::LoadShareArrayQVR(shares))
        return false;
    QList<GroupQVR> groups;
    if (!GroupQVR::LoadGroupArrayQVR(groups))
        return false;

    const QString prefix = QLatin1String(ShareBatch::kSharePointsNode);
    // A path outside the share points node gives an empty name, which no share matches, so the
    // batch then holds only the synchronisation.
    const QString name = recordPath.startsWith(prefix) ? recordPath.mid(prefix.size()) : QString();
    QDomDocument document = GlobalAuthorization::CreateQVRAuthHelperCommandXML();
    if (std::any_of(shares.cbegin(), shares.cend(), [&](const SharePointQVR &share) {
            return ShareBatch::checkRecordName(name).isEmpty() && sameText(share.RecordName, name);
        })) {
        // The record first: a share point never links a group that is gone.
        ShareBatch::appendDscl(document, {QStringLiteral("-delete"), recordPath});
        // Each group deletion goes into the batch part, so a failed one stops the batch.
        for (const QString &group : shareGroupsOf(name, shares, groups))
            ShareBatch::appendDscl(document,
                                   {QStringLiteral("-delete"), QLatin1String(ShareBatch::kGroupsNode) + group});
    }
    ShareBatch::appendSynchronizeShares(document);
    return run(document);
}

} // namespace ShareRemoval

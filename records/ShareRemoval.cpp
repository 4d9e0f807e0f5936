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

// Collects the group deletions of one batch, each group once.
class GroupDeletions
{
public:
    GroupDeletions(QDomDocument &document) : m_document(document) {}

    void add(const QString &name)
    {
        if (!ShareBatch::checkRecordName(name).isEmpty() || m_deleted.contains(name, Qt::CaseInsensitive))
            return;
        m_deleted.append(name);
        ShareBatch::appendDscl(m_document, {QStringLiteral("-delete"), QLatin1String(ShareBatch::kGroupsNode) + name});
    }

private:
    QDomDocument &m_document;
    QStringList m_deleted;
};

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

bool remove(const QString &recordPath, const QString &shareGroupName,
            const std::optional<ShareBatch::FolderState> &folder)
{
    QList<SharePointQVR> shares;
    if (!SharePointQVR::LoadShareArrayQVR(shares))
        return false;
    QList<GroupQVR> groups;
    if (!GroupQVR::LoadGroupArrayQVR(groups))
        return false;

    const QString prefix = QLatin1String(ShareBatch::kSharePointsNode);
    const QString name = recordPath.startsWith(prefix) ? recordPath.mid(prefix.size()) : QString();
    const bool validName = ShareBatch::checkRecordName(name).isEmpty();
    const auto removed = [&](const SharePointQVR &share) { return validName && sameText(share.RecordName, name); };
    // A group that a share point which stays links is that share point's.
    const auto linkedElsewhere = [&](const QString &id) {
        return std::any_of(shares.cbegin(), shares.cend(), [&](const SharePointQVR &share) {
            return !removed(share) && share.SharePointGroupUUIDs.contains(id, Qt::CaseInsensitive);
        });
    };

    QDomDocument document = GlobalAuthorization::CreateQVRAuthHelperCommandXML();
    if (folder)
        ShareBatch::appendFolderRestore(document, *folder);
    GroupDeletions deletions(document);
    for (const SharePointQVR &share : std::as_const(shares)) {
        if (!removed(share))
            continue;
        ShareBatch::appendDscl(document, {QStringLiteral("-delete"), recordPath});
        for (const QString &id : share.SharePointGroupUUIDs) {
            if (id.isEmpty() || linkedElsewhere(id))
                continue;
            for (const GroupQVR &group : std::as_const(groups)) {
                if (sameText(group.GenerateUID, id) && isShareGroup(group.RecordName()))
                    deletions.add(group.RecordName());
            }
        }
    }
    if (!shareGroupName.isEmpty()) {
        for (const GroupQVR &group : std::as_const(groups)) {
            if (group.RecordNames.contains(shareGroupName, Qt::CaseInsensitive))
                deletions.add(group.RecordName());
        }
    }
    ShareBatch::appendSynchronizeShares(document);
    return run(document);
}

bool rollBack(const QString &recordPath, const QString &shareGroupName,
              const std::optional<ShareBatch::FolderState> &folder)
{
    QDomDocument document = GlobalAuthorization::CreateQVRAuthHelperCommandXML();
    if (folder)
        ShareBatch::appendFolderRestore(document, *folder);
    ShareBatch::appendDscl(document, {QStringLiteral("-delete"), recordPath});
    GroupDeletions(document).add(shareGroupName);
    ShareBatch::appendSynchronizeShares(document);
    return run(document);
}

} // namespace ShareRemoval

#include "records/ShareRemoval.h"

#include "commands/GlobalAuthorization.h"
#include "common/core/UserMessages.h"
#include "platform/core/Authorization.h"
#include "records/GroupQVR.h"
#include "records/ShareBatch.h"
#include "records/SharePointQVR.h"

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

    void add(const GroupQVR &group)
    {
        const QString name = group.RecordName();
        if (!ShareBatch::checkRecordName(name).isEmpty() || m_deleted.contains(name, Qt::CaseInsensitive))
            return;
        m_deleted.append(name);
        ShareBatch::appendDscl(m_document, {QStringLiteral("-delete"), QLatin1String(ShareBatch::kGroupsNode) + name});
    }

private:
    QDomDocument &m_document;
    QStringList m_deleted;
};

} // namespace

bool remove(const QString &recordPath, const QString &shareGroupName)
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

    QDomDocument document = GlobalAuthorization::CreateQVRAuthHelperCommandXML();
    GroupDeletions deletions(document);
    for (const SharePointQVR &share : std::as_const(shares)) {
        if (!validName || !sameText(share.RecordName, name))
            continue;
        ShareBatch::appendDscl(document, {QStringLiteral("-delete"), recordPath});
        for (const QString &id : share.SharePointGroupUUIDs) {
            for (const GroupQVR &group : std::as_const(groups)) {
                if (!id.isEmpty() && sameText(group.GenerateUID, id))
                    deletions.add(group);
            }
        }
    }
    if (!shareGroupName.isEmpty()) {
        for (const GroupQVR &group : std::as_const(groups)) {
            if (group.RecordNames.contains(shareGroupName, Qt::CaseInsensitive))
                deletions.add(group);
        }
    }
    ShareBatch::appendSynchronizeShares(document);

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

} // namespace ShareRemoval

#include "panes/group_editor/GroupSave.h"

#include "commands/GlobalAuthorization.h"
#include "common/core/UserMessages.h"
#include "records/EventLoopYield.h"

namespace {

// The list attribute deleted, then, with rows, created and appended to.
void appendList(QDomDocument &document, const QString &path, const QString &attribute, const QStringList &values)
{
    ShareBatch::appendDscl(document, {QStringLiteral("-delete"), path, attribute});
    if (values.isEmpty())
        return;
    ShareBatch::appendDscl(document, {QStringLiteral("-create"), path, attribute});
    for (const QString &value : values) {
        ShareBatch::appendDscl(document, {QStringLiteral("-append"), path, attribute, value});
        EventLoopYield::sliced();
    }
}

} // namespace

namespace GroupSave {

QDomDocument batch(const QString &recordPath, const Form &form)
{
    QDomDocument document = GlobalAuthorization::CreateQVRAuthHelperCommandXML();
    ShareBatch::appendDscl(document, {QStringLiteral("-create"), recordPath});
    ShareBatch::appendDscl(document,
                           {QStringLiteral("-create"), recordPath, QStringLiteral("RealName"), form.realName});
    ShareBatch::appendDscl(document, {QStringLiteral("-delete"), recordPath, QStringLiteral("SMBSID")});
    if (!form.smbSID.isEmpty())
        ShareBatch::appendDscl(document,
                               {QStringLiteral("-create"), recordPath, QStringLiteral("SMBSID"), form.smbSID});
    appendList(document, recordPath, QStringLiteral("GroupMembership"), form.groupMembership);
    appendList(document, recordPath, QStringLiteral("NestedGroups"), form.nestedGroups);
    appendList(document, recordPath, QStringLiteral("GroupMembers"), form.groupMembers);
    return document;
}

std::optional<ShareBatch::Result> run(const QString &recordName, const Form &form)
{
    if (form.realName.isEmpty()) {
        UserMessages::ShowMessage(QStringLiteral("Failed to save this group as the record name is empty!"),
                                  QStringLiteral("Enter a full record name and try again."));
        return std::nullopt;
    }
    if (const QString reason = ShareBatch::checkRecordName(recordName); !reason.isEmpty()) {
        UserMessages::ShowMessage(QString::fromLatin1(FailureHeader), reason);
        return std::nullopt;
    }
    const QDomDocument document = batch(QString::fromLatin1(ShareBatch::kGroupsNode) + recordName, form);
    const QString helper = ShareBatch::helperPath();
    if (helper.isEmpty()) {
        UserMessages::ShowMessage(QString::fromLatin1(FailureHeader),
                                  QStringLiteral("The helper tool 'fl_task' could not be found."));
        return std::nullopt;
    }
    return ShareBatch::run(helper, document);
}

} // namespace GroupSave

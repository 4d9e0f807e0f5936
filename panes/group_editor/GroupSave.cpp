#include "panes/group_editor/GroupSave.h"

#include "commands/GlobalAuthorization.h"
#include "common/core/UserMessages.h"
#include "platform/core/ControlCharacters.h"
#include "records/PrintedValues.h"

#include <utility>

namespace GroupSave {

Form asPrinted(const Form &form, const Form &shown, const GroupQVR &group)
{
    Form written = form;
    PrintedValues::keepPrinted<Form, GroupQVR, QString>(
        written, shown, group,
        {{&Form::realName, "dsAttrTypeStandard:RealName"}, {&Form::smbSID, "dsAttrTypeStandard:SMBSID"}});
    PrintedValues::keepPrinted<Form, GroupQVR, QStringList>(
        written, shown, group,
        {{&Form::groupMembership, "dsAttrTypeStandard:GroupMembership"},
         {&Form::nestedGroups, "dsAttrTypeStandard:NestedGroups"},
         {&Form::groupMembers, "dsAttrTypeStandard:GroupMembers"}});
    return written;
}

QDomDocument batch(const QString &recordPath, const Form &form)
{
    QDomDocument document = GlobalAuthorization::CreateQVRAuthHelperCommandXML();
    ShareBatch::appendUnchangedCheck(document, recordPath, form.shownFingerprint);
    ShareBatch::appendDscl(document, {QStringLiteral("-create"), recordPath});
    ShareBatch::appendDscl(document,
                           {QStringLiteral("-create"), recordPath, QStringLiteral("RealName"), form.realName});
    ShareBatch::appendDscl(document, {QStringLiteral("-delete"), recordPath, QStringLiteral("SMBSID")});
    if (!form.smbSID.isEmpty())
        ShareBatch::appendDscl(document,
                               {QStringLiteral("-create"), recordPath, QStringLiteral("SMBSID"), form.smbSID});
    ShareBatch::appendDsclList(document, recordPath, QStringLiteral("GroupMembership"), form.groupMembership);
    ShareBatch::appendDsclList(document, recordPath, QStringLiteral("NestedGroups"), form.nestedGroups);
    ShareBatch::appendDsclList(document, recordPath, QStringLiteral("GroupMembers"), form.groupMembers);
    return document;
}

std::optional<ShareBatch::Result> run(const QString &recordName, const Form &form, const Form &written)
{
    if (form.realName.isEmpty()) {
        UserMessages::ShowMessage(QStringLiteral("Failed to save this group as the record name is empty!"),
                                  QStringLiteral("Enter a full record name and try again."));
        return std::nullopt;
    }
    // A line end or tab would reach the directory as it is.
    if (const QString refusal = ControlCharacters::checkEntered({
            {QStringLiteral("Full Name"), form.realName, written.realName},
            {QStringLiteral("Samba SID"), form.smbSID, written.smbSID},
        });
        !refusal.isEmpty()) {
        UserMessages::ShowMessage(QString::fromLatin1(FailureHeader), refusal);
        return std::nullopt;
    }
    if (const QString reason = ShareBatch::checkRecordName(recordName); !reason.isEmpty()) {
        UserMessages::ShowMessage(QString::fromLatin1(FailureHeader), reason);
        return std::nullopt;
    }
    const QDomDocument document = batch(QString::fromLatin1(ShareBatch::kGroupsNode) + recordName, written);
    return ShareBatch::plainWhenChanged(
        ShareBatch::runWithHelper(QString::fromLatin1(FailureHeader), document),
        QStringLiteral("This group was changed by someone else. Reload and try again."));
}

} // namespace GroupSave

/*
 * Turns the group editor's form into one privileged batch and runs it. run checks the form and the
 * record name, calls batch to build the document, and hands it to the helper through ShareBatch,
 * turning a changed-record result into a plain message. keepPrinted fills form.printed beforehand,
 * and batch and run read it back.
 */
#include "panes/group_editor/GroupSave.h"

#include "commands/GlobalAuthorization.h"
#include "common/core/UserMessages.h"
#include "platform/core/ControlCharacters.h"
#include "records/PrintedValues.h"

#include <utility>

namespace GroupSave {

void keepPrinted(Form &form, const Form &shown, const GroupQVR &group)
{
    // Each entry ties a Form field to its key in form.printed and to the directory's attribute
    // type, so only these two fields can carry printed values.
    PrintedValues::keepPrinted(form, shown, group,
                               {{&Form::realName, "RealName", "dsAttrTypeStandard:RealName"},
                                {&Form::smbSID, "SMBSID", "dsAttrTypeStandard:SMBSID"}});
}

QDomDocument batch(const QString &recordPath, const Form &form)
{
    QDomDocument document = GlobalAuthorization::CreateQVRAuthHelperCommandXML();
    // The check comes first so that, with every command stopping the batch on failure, a record
    // changed since it was shown gets no writes.
    ShareBatch::appendUnchangedCheck(document, recordPath, form.shownFingerprint);
    ShareBatch::appendDscl(document, {QStringLiteral("-create"), recordPath});
    // The full name uses a plain -create with its values, while the SID and the lists go through
    // appendDsclAttribute, which deletes when there is nothing to write.
    ShareBatch::appendDscl(document, QStringList{QStringLiteral("-create"), recordPath, QStringLiteral("RealName")} +
                                         PrintedValues::valuesOf(form.printed, "RealName", form.realName));
    ShareBatch::appendDsclAttribute(document, recordPath, QStringLiteral("SMBSID"),
                                    PrintedValues::optionalValuesOf(form.printed, "SMBSID", form.smbSID));
    ShareBatch::appendDsclAttribute(document, recordPath, QStringLiteral("GroupMembership"), form.groupMembership);
    ShareBatch::appendDsclAttribute(document, recordPath, QStringLiteral("NestedGroups"), form.nestedGroups);
    ShareBatch::appendDsclAttribute(document, recordPath, QStringLiteral("GroupMembers"), form.groupMembers);
    return document;
}

std::optional<ShareBatch::Result> run(const QString &recordName, const Form &form)
{
    // An empty full name ends the save before any other check.
    if (form.realName.isEmpty()) {
        UserMessages::ShowMessage(QStringLiteral("Failed to save this group as the record name is empty!"),
                                  QStringLiteral("Enter a full record name and try again."));
        return std::nullopt;
    }
    // A line end or tab would reach the directory as it is. The refusal
    // names the first value the field writes.
    if (const QString refusal = ControlCharacters::checkEntered({
            {QStringLiteral("Full Name"), form.realName,
             PrintedValues::valuesOf(form.printed, "RealName", form.realName).constFirst()},
            {QStringLiteral("Samba SID"), form.smbSID,
             PrintedValues::valuesOf(form.printed, "SMBSID", form.smbSID).constFirst()},
        });
        !refusal.isEmpty()) {
        UserMessages::ShowMessage(QString::fromLatin1(FailureHeader), refusal);
        return std::nullopt;
    }
    if (const QString reason = ShareBatch::checkRecordName(recordName); !reason.isEmpty()) {
        UserMessages::ShowMessage(QString::fromLatin1(FailureHeader), reason);
        return std::nullopt;
    }
    // The record name is appended to kGroupsNode as it is, which is why it is checked just above.
    const QDomDocument document = batch(QString::fromLatin1(ShareBatch::kGroupsNode) + recordName, form);
    return ShareBatch::plainWhenChanged(
        ShareBatch::runWithHelper(QString::fromLatin1(FailureHeader), document),
        QStringLiteral("This group was changed by someone else. Reload and try again."));
}

} // namespace GroupSave

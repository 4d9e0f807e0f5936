/*
 * Checks and writes the user editor's form to the directory. keepPrinted fills form.printed with
 * the record's printed values for fields still as shown, and check and batch both read that map,
 * so it must run first; otherwise every field writes its own text. check stops at the first
 * refusal and shows its reason. batch builds one helper command document, and run sends it for the
 * record under the users node.
 */
#include "panes/user_editor/UserSave.h"

#include "commands/GlobalAuthorization.h"
#include "common/core/UserMessages.h"
#include "platform/core/ControlCharacters.h"
#include "records/PrintedValues.h"

#include <array>
#include <utility>

namespace {

// The first other user of the directory, read afresh, that is a guest.
std::optional<UserQVR> otherGuest(const QString &generatedUID)
{
    QList<UserQVR> users;
    // A failed read has told its reason and leaves the list empty.
    UserQVR::LoadUserArrayQVR(users);
    for (const UserQVR &other : std::as_const(users)) {
        // The user being saved is skipped by its GeneratedUID, so saving the one existing guest
        // again still passes.
        if (other.guest && other.GeneratedUID != generatedUID)
            return other;
    }
    return std::nullopt;
}

// The text a guest box stands for: "1" when ticked.
QString guestText(bool guest)
{
    return guest ? QStringLiteral("1") : QString();
}

} // namespace

namespace UserSave {

// Only the one-value fields in this table can keep printed values; the list attributes carry
// theirs in their rows.
void keepPrinted(Form &form, const Form &shown, const UserQVR &user)
{
    PrintedValues::keepPrinted(
        form, shown, user,
        {{&Form::realName, "RealName", "dsAttrTypeStandard:RealName"},
         {&Form::userShell, "UserShell", "dsAttrTypeStandard:UserShell"},
         {&Form::picturePath, "Picture", "dsAttrTypeStandard:Picture"},
         {&Form::homeDirectory, "NFSHomeDirectory", "dsAttrTypeStandard:NFSHomeDirectory"},
         {&Form::primaryGroupID, "PrimaryGroupID", "dsAttrTypeStandard:PrimaryGroupID"},
         {&Form::authenticationHint, "AuthenticationHint", "dsAttrTypeStandard:AuthenticationHint"},
         {&Form::smbRID, "SMBRID", "dsAttrTypeStandard:SMBRID"},
         {&Form::smbSID, "SMBSID", "dsAttrTypeStandard:SMBSID"},
         {&Form::defaultLanguage, "_defaultLanguage", "dsAttrTypeNative:_defaultLanguage"}});
    // The guest box holds a bool, so it goes through the same test as text: ticked in both forms
    // compares "1" with "1", unticked compares two empty texts, and the record's printed _guest
    // values are used only when carries accepts them.
    const PrintedValues::Filled guest{guestText(shown.guest), user.KeptTexts("dsAttrTypeNative:_guest")};
    if (PrintedValues::carries(guestText(form.guest), guest))
        form.printed.insert(QStringLiteral("_guest"), guest.printed);
}

bool check(const UserQVR &user, const Form &form)
{
    // An empty full name is refused before anything else, so no directory read happens for it.
    if (form.realName.isEmpty()) {
        UserMessages::ShowMessage(QStringLiteral("Failed to save this user as the record name is empty!"),
                                  QStringLiteral("Enter a full record name and try again."));
        return false;
    }
    // A line end or tab would reach the directory as it is. The refusal
    // names the first value the field writes.
    const auto entry = [&form](const char *field, const char *attribute, const QString &text) {
        return ControlCharacters::Entry{QString::fromLatin1(field), text,
                                        PrintedValues::valuesOf(form.printed, attribute, text).constFirst()};
    };
    if (const QString refusal = ControlCharacters::checkEntered({
            entry("Full Name", "RealName", form.realName),
            entry("User Shell", "UserShell", form.userShell),
            entry("Default Picture Path", "Picture", form.picturePath),
            entry("Home Directory", "NFSHomeDirectory", form.homeDirectory),
            entry("Authentication Hint", "AuthenticationHint", form.authenticationHint),
            entry("Samba Relative Identifier (SMBRID)", "SMBRID", form.smbRID),
            entry("Samba SID", "SMBSID", form.smbSID),
            entry("Default Language", "_defaultLanguage", form.defaultLanguage),
        });
        !refusal.isEmpty()) {
        UserMessages::ShowMessage(QString::fromLatin1(FailureHeader), refusal);
        return false;
    }
    // The directory is re-read only when the box is ticked, so a save without the guest flag never
    // loads the other users.
    if (form.guest) {
        if (const std::optional<UserQVR> guest = otherGuest(user.GeneratedUID)) {
            UserMessages::ShowMessage(
                QStringLiteral("Failed to save this user as there may only be one guest account!"),
                QStringLiteral("Remove the guest account option from the other account (") + guest->GetNiceName() +
                    QStringLiteral(") first."));
            return false;
        }
    }
    // The record name is checked last, after the checks on the form's own fields.
    if (const QString reason = ShareBatch::checkRecordName(user.RecordName()); !reason.isEmpty()) {
        UserMessages::ShowMessage(QString::fromLatin1(FailureHeader), reason);
        return false;
    }
    return true;
}

QDomDocument batch(const QString &recordPath, const Form &form)
{
    QDomDocument document = GlobalAuthorization::CreateQVRAuthHelperCommandXML();
    // The unchanged check comes first in the batch, so a record edited elsewhere stops the batch
    // before any write.
    ShareBatch::appendUnchangedCheck(document, recordPath, form.shownFingerprint);
    // Creating the record first means every attribute step below has a record to write to, even
    // when the record was removed since it was shown.
    ShareBatch::appendDscl(document, {QStringLiteral("-create"), recordPath});
    ShareBatch::appendDsclAttribute(document, recordPath, QStringLiteral("AuthenticationAuthority"),
                                    form.authenticationAuthority);
    const std::array<std::pair<const char *, QString>, 6> values{{
        {"AuthenticationHint", form.authenticationHint},
        {"NFSHomeDirectory", form.homeDirectory},
        {"Picture", form.picturePath},
        {"PrimaryGroupID", form.primaryGroupID},
        {"RealName", form.realName},
        {"UserShell", form.userShell},
    }};
    // Each of these six is created even when empty. valuesOf gives a field's printed values when
    // it is kept, and otherwise its text.
    for (const auto &[attribute, text] : values)
        ShareBatch::appendDscl(document,
                               QStringList{QStringLiteral("-create"), recordPath, QString::fromLatin1(attribute)} +
                                   PrintedValues::valuesOf(form.printed, attribute, text));
    ShareBatch::appendDsclAttribute(document, recordPath, QStringLiteral("GroupMembership"), form.groupMembership);
    const std::array<std::pair<const char *, QString>, 4> optional{{
        {"_defaultLanguage", form.defaultLanguage},
        {"_guest", guestText(form.guest)},
        {"SMBRID", form.smbRID},
        {"SMBSID", form.smbSID},
    }};
    // optionalValuesOf gives no values for an emptied field, and appendDsclAttribute then deletes
    // that attribute rather than writing an empty value.
    for (const auto &[attribute, text] : optional)
        ShareBatch::appendDsclAttribute(document, recordPath, QString::fromLatin1(attribute),
                                        PrintedValues::optionalValuesOf(form.printed, attribute, text));
    return document;
}

std::optional<ShareBatch::Result> run(const QString &recordName, const Form &form)
{
    // The record path is the users node constant followed directly by the record name, with no
    // separator added here.
    const QDomDocument document = batch(QString::fromLatin1(ShareBatch::kUsersNode) + recordName, form);
    // A missing helper passes through as nullopt, while a changed record comes back with its code
    // and the plain reload message.
    return ShareBatch::plainWhenChanged(ShareBatch::runWithHelper(QString::fromLatin1(FailureHeader), document),
                                        QStringLiteral("This user was changed by someone else. Reload and try again."));
}

} // namespace UserSave

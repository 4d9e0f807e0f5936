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
        if (other.guest && other.GeneratedUID != generatedUID)
            return other;
    }
    return std::nullopt;
}

// The attribute deleted, then created with value when value is set.
void appendOptional(QDomDocument &document, const QString &path, const QString &attribute, const QString &value)
{
    ShareBatch::appendDscl(document, {QStringLiteral("-delete"), path, attribute});
    if (!value.isEmpty())
        ShareBatch::appendDscl(document, {QStringLiteral("-create"), path, attribute, value});
}

} // namespace

namespace UserSave {

Form asPrinted(const Form &form, const Form &shown, const UserQVR &user)
{
    Form written = form;
    PrintedValues::keepPrinted<Form, UserQVR, QString>(
        written, shown, user,
        {{&Form::realName, "dsAttrTypeStandard:RealName"},
         {&Form::userShell, "dsAttrTypeStandard:UserShell"},
         {&Form::picturePath, "dsAttrTypeStandard:Picture"},
         {&Form::homeDirectory, "dsAttrTypeStandard:NFSHomeDirectory"},
         {&Form::primaryGroupID, "dsAttrTypeStandard:PrimaryGroupID"},
         {&Form::authenticationHint, "dsAttrTypeStandard:AuthenticationHint"},
         {&Form::smbRID, "dsAttrTypeStandard:SMBRID"},
         {&Form::smbSID, "dsAttrTypeStandard:SMBSID"},
         {&Form::defaultLanguage, "dsAttrTypeNative:_defaultLanguage"}});
    PrintedValues::keepPrinted<Form, UserQVR, QStringList>(
        written, shown, user,
        {{&Form::groupMembership, "dsAttrTypeStandard:GroupMembership"},
         {&Form::authenticationAuthority, "dsAttrTypeStandard:AuthenticationAuthority"}});
    const QStringList guest = user.KeptTexts("dsAttrTypeNative:_guest");
    if (form.guest == shown.guest && !guest.isEmpty())
        written.printedGuest = guest.constFirst();
    return written;
}

bool check(const UserQVR &user, const Form &form, const Form &written)
{
    if (form.realName.isEmpty()) {
        UserMessages::ShowMessage(QStringLiteral("Failed to save this user as the record name is empty!"),
                                  QStringLiteral("Enter a full record name and try again."));
        return false;
    }
    // A line end or tab would reach the directory as it is.
    if (const QString refusal = ControlCharacters::checkEntered({
            {QStringLiteral("Full Name"), form.realName, written.realName},
            {QStringLiteral("User Shell"), form.userShell, written.userShell},
            {QStringLiteral("Default Picture Path"), form.picturePath, written.picturePath},
            {QStringLiteral("Home Directory"), form.homeDirectory, written.homeDirectory},
            {QStringLiteral("Authentication Hint"), form.authenticationHint, written.authenticationHint},
            {QStringLiteral("Samba Relative Identifier (SMBRID)"), form.smbRID, written.smbRID},
            {QStringLiteral("Samba SID"), form.smbSID, written.smbSID},
            {QStringLiteral("Default Language"), form.defaultLanguage, written.defaultLanguage},
        });
        !refusal.isEmpty()) {
        UserMessages::ShowMessage(QString::fromLatin1(FailureHeader), refusal);
        return false;
    }
    if (form.guest) {
        if (const std::optional<UserQVR> guest = otherGuest(user.GeneratedUID)) {
            UserMessages::ShowMessage(
                QStringLiteral("Failed to save this user as there may only be one guest account!"),
                QStringLiteral("Remove the guest account option from the other account (") + guest->GetNiceName() +
                    QStringLiteral(") first."));
            return false;
        }
    }
    if (const QString reason = ShareBatch::checkRecordName(user.RecordName()); !reason.isEmpty()) {
        UserMessages::ShowMessage(QString::fromLatin1(FailureHeader), reason);
        return false;
    }
    return true;
}

QDomDocument batch(const QString &recordPath, const Form &form)
{
    QDomDocument document = GlobalAuthorization::CreateQVRAuthHelperCommandXML();
    ShareBatch::appendUnchangedCheck(document, recordPath, form.shownFingerprint);
    ShareBatch::appendDscl(document, {QStringLiteral("-create"), recordPath});
    ShareBatch::appendDsclList(document, recordPath, QStringLiteral("AuthenticationAuthority"),
                               form.authenticationAuthority);
    const std::array<std::pair<QString, QString>, 6> values{{
        {QStringLiteral("AuthenticationHint"), form.authenticationHint},
        {QStringLiteral("NFSHomeDirectory"), form.homeDirectory},
        {QStringLiteral("Picture"), form.picturePath},
        {QStringLiteral("PrimaryGroupID"), form.primaryGroupID},
        {QStringLiteral("RealName"), form.realName},
        {QStringLiteral("UserShell"), form.userShell},
    }};
    for (const auto &[attribute, value] : values)
        ShareBatch::appendDscl(document, {QStringLiteral("-create"), recordPath, attribute, value});
    ShareBatch::appendDsclList(document, recordPath, QStringLiteral("GroupMembership"), form.groupMembership);
    appendOptional(document, recordPath, QStringLiteral("_defaultLanguage"), form.defaultLanguage);
    appendOptional(document, recordPath, QStringLiteral("_guest"),
                   form.printedGuest.value_or(form.guest ? QStringLiteral("1") : QString()));
    appendOptional(document, recordPath, QStringLiteral("SMBRID"), form.smbRID);
    appendOptional(document, recordPath, QStringLiteral("SMBSID"), form.smbSID);
    return document;
}

std::optional<ShareBatch::Result> run(const QString &recordName, const Form &form)
{
    const QDomDocument document = batch(QString::fromLatin1(ShareBatch::kUsersNode) + recordName, form);
    return ShareBatch::plainWhenChanged(ShareBatch::runWithHelper(QString::fromLatin1(FailureHeader), document),
                                        QStringLiteral("This user was changed by someone else. Reload and try again."));
}

} // namespace UserSave

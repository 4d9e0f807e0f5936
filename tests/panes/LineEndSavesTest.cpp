// Users and groups whose values hold line ends of any form (CR, CR LF, LF)
// save through the real fl_task and the stand-ins: the record as shown is
// the record the helper reads, so only a change by another program stops a
// save, and what the save does not write keeps its bytes.
#include "commands/GlobalAuthorization.h"
#include "panes/group_editor/GroupSave.h"
#include "panes/user_editor/UserSave.h"
#include "tests/records/DirectoryFixture.h"
#include "tests/records/DsclStandIn.h"

#include <functional>

namespace {

const QString UserPath = QStringLiteral("/Local/Default/Users/jmorgan");
const QString GroupPath = QStringLiteral("/Local/Default/Groups/staff");

class LineEndSaves : public DirectoryFixture
{
protected:
    using Save = std::function<std::optional<ShareBatch::Result>()>;

    // The save of the user as the editor shows it now, with a full name and
    // a shell typed anew.
    static Save userSave()
    {
        std::optional<UserQVR> shown;
        for (const UserQVR &user : users())
            if (user.RecordName() == QLatin1String("jmorgan"))
                shown = user;
        if (!shown)
            return [] { return std::nullopt; };
        const UserSave::Form form{.realName = QStringLiteral("Saved"),
                                  .guest = shown->guest,
                                  .userShell = QStringLiteral("/bin/zsh"),
                                  .picturePath = shown->PicturePath,
                                  .homeDirectory = shown->NFSHomeDirectory,
                                  .groupMembership = shown->GroupMembership,
                                  .primaryGroupID = QString::number(shown->PrimaryGroupID),
                                  .authenticationAuthority = shown->AuthenticationAuthority,
                                  .authenticationHint = shown->AuthenticationHint,
                                  .smbRID = shown->SMBRID,
                                  .smbSID = shown->SMBSID,
                                  .defaultLanguage = shown->defaultLanguage,
                                  .shownFingerprint = shown->Fingerprint()};
        return [form] { return UserSave::run(QStringLiteral("jmorgan"), form); };
    }

    // The save of the group as the editor shows it now, with a full name
    // typed anew.
    static Save groupSave()
    {
        const std::optional<GroupQVR> shown = group(QStringLiteral("staff"));
        if (!shown)
            return [] { return std::nullopt; };
        GroupSave::Form form;
        form.realName = QStringLiteral("Saved");
        form.smbSID = shown->SMBSID;
        form.groupMembership = shown->GroupMembership;
        form.nestedGroups = shown->NestedGroups;
        form.groupMembers = shown->GroupMembers;
        form.shownFingerprint = shown->Fingerprint();
        return [form] { return GroupSave::run(QStringLiteral("staff"), form); };
    }
};

} // namespace

TEST_F(LineEndSaves, UsersAndGroupsHoldingLineEndsSaveAndAChangeByAnotherProgramStillStopsTheSave)
{
    struct Row
    {
        const char *what;
        QString path;
        QString attribute;
        QString value;  // there when the record is shown
        QString theirs; // written by another program after it was shown; none: unchanged
        QString after;  // the attribute's value after the save
    };
    const QString cr = QStringLiteral("cr\rhere"), crLf = QStringLiteral("cr\r\nlf\nhere");
    const Row rows[] = {
        {"a user's shell holding CR",
         UserPath,
         QStringLiteral("UserShell"),
         QStringLiteral("/bin/bash\r"),
         {},
         QStringLiteral("/bin/zsh")},
        {"a user's full name holding CR LF",
         UserPath,
         QStringLiteral("RealName"),
         QStringLiteral("J\r\nMorgan"),
         {},
         QStringLiteral("Saved")},
        {"a user attribute the save leaves holding CR", UserPath, QStringLiteral("_writers_realname"), cr, {}, cr},
        {"a user attribute the save leaves holding CR LF and LF",
         UserPath,
         QStringLiteral("_writers_hint"),
         crLf,
         {},
         crLf},
        {"a user's shell holding CR changed by another program", UserPath, QStringLiteral("UserShell"),
         QStringLiteral("/bin/bash\r"), QStringLiteral("/bin/sh\r"), QStringLiteral("/bin/sh\r")},
        {"a group's comment holding CR", GroupPath, QStringLiteral("Comment"), cr, {}, cr},
        {"a group's full name holding CR LF",
         GroupPath,
         QStringLiteral("RealName"),
         QStringLiteral("Staff\r\n"),
         {},
         QStringLiteral("Saved")},
        {"a group's comment holding CR LF changed by another program", GroupPath, QStringLiteral("Comment"), crLf,
         QStringLiteral("theirs\r\n"), QStringLiteral("theirs\r\n")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_EQ(dscl({QStringLiteral("localhost"), QStringLiteral("-create"), row.path, row.attribute, row.value}),
                  0);
        const Save save = row.path == UserPath ? userSave() : groupSave();
        if (!row.theirs.isEmpty()) {
            ASSERT_EQ(
                dscl({QStringLiteral("localhost"), QStringLiteral("-create"), row.path, row.attribute, row.theirs}), 0);
        }
        const std::optional<ShareBatch::Result> result = save();
        ASSERT_TRUE(result);
        EXPECT_EQ(result->code, row.theirs.isEmpty() ? 0 : GlobalAuthorization::RecordChangedCode)
            << result->output.toStdString();
        EXPECT_EQ(DsclStandIn::printed(row.path, row.attribute), QStringList{row.after});
        if (row.theirs.isEmpty()) {
            EXPECT_EQ(DsclStandIn::printed(row.path, QStringLiteral("RealName")), QStringList{QStringLiteral("Saved")});
        }
    }
}

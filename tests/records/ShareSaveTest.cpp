// Saving and removing share points end to end: the real fl_task runs the
// batches against the dscl, chmod and chown stand-ins on a temporary system
// root; the scripted authorization plays the person at the password dialog.
#include "records/ShareSave.h"
#include "common/prefs/CorePreferences.h"
#include "common/prefs/PreferenceKeys.h"
#include "platform/core/FakeAuthorization.h"
#include "platform/core/FolderItem.h"
#include "platform/core/FolderLock.h"
#include "records/DirectoryLoader.h"
#include "records/ShareBatch.h"
#include "tests/records/DirectoryFixture.h"
#include "tests/support/ScriptedBundle.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

#include <sys/file.h>
#include <unistd.h>

// The save of an edited share point, named before the fixture takes its name.
constexpr auto replaceShown = &ShareSave::replace;

namespace {

// Adds two things to DirectoryFixture: scripting the bundle's tools, and driving the password
// dialog through a scripted authorization.
class ShareSave : public DirectoryFixture
{
protected:
    // A bundle whose tools are the real stand-ins, dscl behind a shell
    // prelude that may act on a -readall of a node ($4) first; counter()
    // counts the readings of that node.
    static void passThrough(ScriptedBundle &bundle, const QByteArray &node, const QByteArray &prelude)
    {
        // These tools run unchanged: each exec's the real tool of the same name with the same
        // arguments.
        for (const char *tool : {"chmod", "chown", "mv", "defaults", "synchronize-shares", "synchronize-preferences"})
            bundle.addTool(QLatin1String(tool), "exec '" + realTool(tool) + "' \"$@\"");
        // A file in the scripted bundle's root keeps the reading count between runs of the script;
        // it is quoted for the shell.
        const QByteArray counter = "'" + (bundle.root() + QStringLiteral("/readings")).toUtf8() + "'";
        // Only a -readall of the given node bumps the counter and runs the prelude, which may exit
        // before the real dscl runs; every other call goes straight to the real tool.
        bundle.addTool(QStringLiteral("dscl"), "if [ \"$3\" = -readall ] && [ \"$4\" = " + node +
                                                   " ]; then\n"
                                                   "  n=$(( $(cat " +
                                                   counter + " 2>/dev/null || echo 0) + 1 )); echo $n > " + counter +
                                                   "\n" + prelude + "\nfi\nexec '" + realTool("dscl") + "' \"$@\"");
    }
    // Path of the tool of that name in the unscripted bundle, as bytes for the shell text.
    static QByteArray realTool(const char *name)
    {
        return Bundle::path(QStringLiteral("Platform/bin/") + QLatin1String(name)).toUtf8();
    }

    // Makes every authorization come from a fake driven by the returned script. The script records
    // the dialogs shown and the executions, and tests set its answer before saving.
    std::shared_ptr<FakeAuthorization::Script> useFake()
    {
        auto script = std::make_shared<FakeAuthorization::Script>();
        Authorization::setFactory(FakeAuthorization::factory(script));
        return script;
    }
};

// The file's trimmed text, or an empty string if it cannot be opened.
QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

// Highest PrimaryGroupID, or -1 when there are no groups.
qint32 highestGroupId(const QList<GroupQVR> &groups)
{
    qint32 highest = -1;
    for (const GroupQVR &g : groups)
        highest = std::max(highest, g.PrimaryGroupID);
    return highest;
}

} // namespace

TEST_F(ShareSave, CreatesLinksAndRemovesAShare)
{
    // Computed before the save, because the new share group is expected to take the next id.
    const qint32 nextId = highestGroupId(groups()) + 1;
    SharePointQVR edited = newShare();
    edited.SMBCreateMask = 600;
    edited.AFPGuestAccess = false;
    // An old group id on the edited share must not be linked again by the save.
    edited.SharePointGroupUUID = QStringLiteral("OLD-GROUP-OF-AN-EARLIER-RECORD");
    // The save returns the record name it used, and an empty string on failure.
    ASSERT_EQ(SharePointQVR::SaveNewShareQVR(edited), QStringLiteral("Projects"));
    EXPECT_TRUE(recorder.shown.isEmpty()) << recorder.shown.join("|").toStdString();

    const std::optional<SharePointQVR> saved = share(QStringLiteral("Projects"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->AFPName, QStringLiteral("Projects"));
    EXPECT_EQ(saved->SMBName, QStringLiteral("Projects"));
    EXPECT_EQ(saved->FTPName, QStringLiteral("Projects"));
    EXPECT_EQ(saved->DirectoryPath, folder());
    EXPECT_FALSE(saved->AFPGuestAccess);
    EXPECT_TRUE(saved->AFPShared);
    EXPECT_TRUE(saved->SMBShared);
    EXPECT_TRUE(saved->SMBGuestAccess);
    EXPECT_EQ(saved->SMBCreateMask, 600);
    EXPECT_EQ(saved->SMBDirectoryMask, 755);
    EXPECT_EQ(saved->AppleMetaNodeLocation, QStringLiteral("/Local/Default"));
    EXPECT_EQ(saved->SharePointGroupUUIDs.size(), 1) << "only the new share group is linked";

    // Exactly one share group is made, named with a six-character lower-case letter-and-digit
    // suffix.
    const QStringList shareGroups = newShareGroups();
    ASSERT_EQ(shareGroups.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^com\\.apple\\.sharepoint\\.group\\.[a-z0-9]{6}$"))
                    .match(shareGroups.first())
                    .hasMatch());
    const GroupQVR shareGroup = *group(shareGroups.first());
    EXPECT_EQ(shareGroup.GenerateUID, saved->SharePointGroupUUID);
    EXPECT_EQ(shareGroup.RealName, QStringLiteral("Projects"));
    EXPECT_EQ(shareGroup.PrimaryGroupID, nextId);
    // The share group nests staff and then everyone, and has root as its only member, both by name
    // and by GeneratedUID.
    EXPECT_EQ(shareGroup.NestedGroups, QStringList({group(QStringLiteral("staff"))->GenerateUID,
                                                    group(QStringLiteral("everyone"))->GenerateUID}));
    EXPECT_EQ(shareGroup.GroupMembership, QStringList({"root"}));
    // root's GeneratedUID is taken from the loaded users, to be compared with GroupMembers.
    QString rootId;
    for (const UserQVR &u : users())
        if (u.RecordName() == QLatin1String("root"))
            rootId = u.GeneratedUID;
    EXPECT_EQ(shareGroup.GroupMembers, QStringList({rootId}));

    const FolderItem shared(folder());
    // The save set the folder's mode to 0750, its owner to uid 0 and its group to id 20.
    EXPECT_EQ(shared.mode() & 07777, 0750);
    EXPECT_EQ(shared.ownerId(), 0u);
    EXPECT_EQ(shared.groupId(), 20u);
    // The synchronize step wrote a shares file under the system root that names the folder.
    QFile smbShares(system.path(QStringLiteral("/var/db/samba/smb.shares")));
    ASSERT_TRUE(smbShares.open(QIODevice::ReadOnly)) << "the shares were synchronised";
    EXPECT_TRUE(smbShares.readAll().contains(folder().toUtf8()));

    EXPECT_TRUE(SharePointQVR::RemoveShareQVR(QStringLiteral("/Local/Default/SharePoints/projects")))
        << "the name matches without regard to case";
    EXPECT_FALSE(share(QStringLiteral("Projects")));
    // Removal also deleted the share's own group, while staff stays.
    EXPECT_TRUE(newShareGroups().isEmpty());
    EXPECT_TRUE(group(QStringLiteral("staff")));
    EXPECT_TRUE(recorder.shown.isEmpty()) << recorder.shown.join("|").toStdString();
}

TEST_F(ShareSave, FolderOwnersAreTheSimulatedMacsAccounts)
{
    // Runs the bundle's chown on the folder and gives its exit code, or -1 if it did not exit
    // normally.
    const auto chown = [&](const QString &owner) {
        QProcess process;
        process.start(realTool("chown"), {owner, folder()});
        process.waitForFinished();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    };
    // Sets the owner and group by number; the names must come from the simulated directory.
    ASSERT_EQ(chown(QStringLiteral("501:20")), 0);
    EXPECT_EQ(FolderItem(folder()).ownerName(), QStringLiteral("jmorgan")) << "not the host's account 501";
    EXPECT_EQ(FolderItem(folder()).groupName(), QStringLiteral("staff")) << "not the host's group 20";
    const SharePointQVR first{FolderItem(folder())};
    EXPECT_EQ(first.Save_POSIXOwner, QStringLiteral("jmorgan"));
    EXPECT_EQ(first.Save_POSIXGroup, QStringLiteral("staff"));
    ASSERT_EQ(SharePointQVR::SaveNewShareQVR(first), QStringLiteral("Projects"));
    // The share group nests the folder's group and lists the owner's name as its member.
    const GroupQVR firstGroup = *group(newShareGroups().value(0));
    EXPECT_EQ(firstGroup.NestedGroups.value(0), group(QStringLiteral("staff"))->GenerateUID);
    EXPECT_EQ(firstGroup.GroupMembership, QStringList({QStringLiteral("jmorgan")}));

    // Owned by root: the directory's wheel, not the host's root group.
    ASSERT_EQ(chown(QStringLiteral("root:0")), 0);
    SharePointQVR second{FolderItem(folder())};
    EXPECT_EQ(second.Save_POSIXOwner, QStringLiteral("root"));
    EXPECT_EQ(second.Save_POSIXGroup, QStringLiteral("wheel"));
    // Changing the owner before saving makes the save chown the folder to that account, uid 501,
    // while the group stays 0.
    second.Save_POSIXOwner = QStringLiteral("jmorgan");
    // The first save holds Projects, so this one gets a number.
    ASSERT_EQ(SharePointQVR::SaveNewShareQVR(second), QStringLiteral("Projects-1"));
    EXPECT_TRUE(recorder.shown.isEmpty()) << recorder.shown.join("|").toStdString();
    EXPECT_EQ(FolderItem(folder()).ownerId(), 501u);
    EXPECT_EQ(FolderItem(folder()).groupId(), 0u);
    QStringList shareGroups = newShareGroups();
    // The first share group is removed from the list so the new one can be found.
    shareGroups.removeAll(firstGroup.RecordName());
    ASSERT_EQ(shareGroups.size(), 1);
    EXPECT_EQ(group(shareGroups.first())->NestedGroups.value(0), group(QStringLiteral("wheel"))->GenerateUID);

    // An id that no account has reads as its number.
    ASSERT_EQ(chown(QStringLiteral("4242:4243")), 0);
    const SharePointQVR third{FolderItem(folder())};
    EXPECT_EQ(third.Save_POSIXOwner, QStringLiteral("4242"));
    EXPECT_EQ(third.Save_POSIXGroup, QStringLiteral("4243"));
}

TEST_F(ShareSave, OwnerWithoutUserRecordAndGroupEveryone)
{
    SharePointQVR plain = newShare();
    plain.Save_POSIXOwner = QStringLiteral("bin"); // a host account the directory does not hold
    plain.Save_POSIXGroup = QStringLiteral("everyone");
    ASSERT_EQ(SharePointQVR::SaveNewShareQVR(plain), QStringLiteral("Projects"));
    const GroupQVR shareGroup = *group(newShareGroups().value(0));
    // The owner has no record, so the lists still get their entries, empty where no record was
    // found.
    EXPECT_EQ(shareGroup.NestedGroups, QStringList({group(QStringLiteral("everyone"))->GenerateUID, QString()}));
    EXPECT_EQ(shareGroup.GroupMembership, QStringList({QString()}));
    EXPECT_EQ(shareGroup.GroupMembers, QStringList({QString()}));
    EXPECT_EQ(share(QStringLiteral("Projects"))->SharePointGroupUUID, shareGroup.GenerateUID);
    // The folder's group is set to the id of the everyone group, 12.
    EXPECT_EQ(FolderItem(folder()).groupId(), 12u);

    EXPECT_TRUE(SharePointQVR::RemoveShareQVR(QStringLiteral("/Local/Default/SharePoints/Projects")));
    EXPECT_EQ(newShareCount(), 0);
    EXPECT_TRUE(newShareGroups().isEmpty());
}

TEST_F(ShareSave, TakenNamesGetANumberAndAMissingFolderGetsNoGroup)
{
    const SharePointQVR share = newShare();
    // Saving the same share twice takes Projects and then Projects-1, each with its own share
    // group; the share passed in keeps its name.
    EXPECT_EQ(SharePointQVR::SaveNewShareQVR(share), QStringLiteral("Projects"));
    EXPECT_EQ(SharePointQVR::SaveNewShareQVR(share), QStringLiteral("Projects-1"));
    EXPECT_EQ(share.RecordName, QStringLiteral("Projects"));
    EXPECT_EQ(newShareGroups().size(), 2);

    SharePointQVR gone = share;
    // The record name is free, but the folder does not exist, so the batch's chmod fails.
    gone.DirectoryPath = system.path(QStringLiteral("/Users/Shared/Gone"));
    EXPECT_TRUE(SharePointQVR::SaveNewShareQVR(gone).isEmpty()) << "chmod of a missing folder stops the batch";
    // The failure shows exactly one message, naming the command that failed.
    EXPECT_EQ(recorder.shown.size(), 1);
    EXPECT_TRUE(recorder.shown.value(0).startsWith(QStringLiteral("Failed to save this share.\n\nCommand: ")));
    EXPECT_EQ(newShareCount(), 2) << "the failed save was taken back";
    EXPECT_EQ(newShareGroups().size(), 2);
}

TEST_F(ShareSave, RemovalDeletesTheGroupOfEveryIdentifier)
{
    // Two share groups are linked to one share point by two identifiers, while Other links none.
    create(QStringLiteral("/Local/Default/Groups/com.apple.sharepoint.group.aaaaaa"), {});
    create(QStringLiteral("/Local/Default/Groups/com.apple.sharepoint.group.bbbbbb"), {});
    create(QStringLiteral("/Local/Default/SharePoints/Old"),
           {{QStringLiteral("directory_path"), {folder()}},
            {QStringLiteral("sharepoint_group_id"),
             {group(QStringLiteral("com.apple.sharepoint.group.aaaaaa"))->GenerateUID,
              group(QStringLiteral("com.apple.sharepoint.group.bbbbbb"))->GenerateUID}}});
    create(QStringLiteral("/Local/Default/SharePoints/Other"), {});
    ASSERT_EQ(newShareGroups().size(), 2);

    EXPECT_TRUE(SharePointQVR::RemoveShareQVR(QStringLiteral("/Local/Default/SharePoints/Old")));
    // Both linked groups are deleted with the share point.
    EXPECT_TRUE(newShareGroups().isEmpty());
    EXPECT_FALSE(share(QStringLiteral("Old")));
    EXPECT_TRUE(share(QStringLiteral("Other")));

    // A path that names no share point still synchronises, and succeeds.
    EXPECT_TRUE(SharePointQVR::RemoveShareQVR(QStringLiteral("Other")));
    EXPECT_TRUE(share(QStringLiteral("Other")));
    EXPECT_TRUE(recorder.shown.isEmpty());
}

TEST_F(ShareSave, ValuesThatMayNotReachTheToolsAreRefusedBeforeAnyBatch)
{
    // The fake records any dialog or execution, so both staying empty shows the values are refused
    // before authorization.
    const auto script = useFake();
    // Each case breaks one field of an otherwise valid new share. Refused are: a mode longer than
    // four digits or with a non-octal digit, an owner or group that starts with a dash, holds a
    // colon or is empty, an empty or relative path, and a record name that is empty, is "..", or
    // holds a slash or a line end.
    const std::pair<const char *, std::function<void(SharePointQVR &)>> cases[] = {
        {"mode with a non-octal digit", [](SharePointQVR &s) { s.Save_POSIXPermissions = "75x"; }},
        {"mode too long", [](SharePointQVR &s) { s.Save_POSIXPermissions = "07555"; }},
        {"owner like an option", [](SharePointQVR &s) { s.Save_POSIXOwner = "-R"; }},
        {"group with a colon", [](SharePointQVR &s) { s.Save_POSIXGroup = "staff:wheel"; }},
        {"empty owner", [](SharePointQVR &s) { s.Save_POSIXOwner.clear(); }},
        {"empty path", [](SharePointQVR &s) { s.DirectoryPath.clear(); }},
        {"relative path", [](SharePointQVR &s) { s.DirectoryPath = "Users/Shared"; }},
        {"record name ..", [](SharePointQVR &s) { s.RecordName = ".."; }},
        {"record name with a slash", [](SharePointQVR &s) { s.RecordName = "a/b"; }},
        {"record name with a line end", [](SharePointQVR &s) { s.RecordName = "a\nb"; }},
        {"empty record name", [](SharePointQVR &s) { s.RecordName.clear(); }},
    };
    for (const auto &[what, change] : cases) {
        SharePointQVR share = newShare();
        change(share);
        // Cleared for each case so that only that save's own message is counted.
        recorder.shown.clear();
        EXPECT_TRUE(SharePointQVR::SaveNewShareQVR(share).isEmpty()) << what;
        ASSERT_EQ(recorder.shown.size(), 1) << what;
        EXPECT_TRUE(recorder.shown.first().startsWith(QStringLiteral("Failed to save this share.\n\n"))) << what;
    }
    EXPECT_EQ(script->dialogs, 0);
    EXPECT_TRUE(script->executions.isEmpty());
    EXPECT_EQ(newShareCount(), 0);
}

TEST_F(ShareSave, ABatchRefusedWhileAnotherIsBeingSavedIsToldAndRunsNothing)
{
    // Another batch that does not end holds the system root.
    const FolderLock other(system.root(), LOCK_EX);
    ASSERT_TRUE(other.held());
    // Set only around this save, so later saves in the process do not see it.
    qputenv("FERROLIN_HELPER_LOCK_WAIT_MS", "0");
    const QString saved = SharePointQVR::SaveNewShareQVR(newShare());
    qunsetenv("FERROLIN_HELPER_LOCK_WAIT_MS");
    EXPECT_TRUE(saved.isEmpty());
    // The whole message is fixed, error code included.
    EXPECT_EQ(recorder.shown, QStringList{QStringLiteral("Failed to save this share.\n\nAnother change is being saved. "
                                                         "Try again in a moment.\n\nError Code: -106")});
    // A refused batch leaves neither a share point nor a share group.
    EXPECT_EQ(newShareCount(), 0);
    EXPECT_TRUE(newShareGroups().isEmpty());
}

TEST_F(ShareSave, MissingHelperRunsNothing)
{
    // A bundle with the stand-in tools but without the helper tool.
    QTemporaryDir bundle;
    // The new bundle root links to the real Platform folder, so only the helper tool is missing.
    ASSERT_TRUE(QFile::link(Bundle::path(QStringLiteral("Platform")), bundle.path() + QStringLiteral("/Platform")));
    const QString realBundle = Bundle::root();
    // The root is swapped for both calls and put back before any check, so a failed expectation
    // cannot leave it changed.
    Bundle::setRoot(bundle.path());
    const QString saved = SharePointQVR::SaveNewShareQVR(newShare());
    const bool removed = SharePointQVR::RemoveShareQVR(QStringLiteral("/Local/Default/SharePoints/Projects"));
    Bundle::setRoot(realBundle);

    EXPECT_TRUE(saved.isEmpty());
    EXPECT_FALSE(removed);
    const QString description = QStringLiteral("\n\nThe helper tool 'fl_task' could not be found.");
    // The save and the removal report the same missing-helper description under their own headers.
    EXPECT_EQ(recorder.shown, QStringList({QStringLiteral("Failed to save this share.") + description,
                                           QStringLiteral("Failed to delete this share.") + description}));
    EXPECT_EQ(newShareCount(), 0);
}

TEST_F(ShareSave, CancelledPasswordDialogChangesNothingAndAsksOnce)
{
    const auto script = useFake();
    // The dialog will be answered with a cancel.
    script->dialogAnswer = Authorization::Canceled;
    EXPECT_TRUE(SharePointQVR::SaveNewShareQVR(newShare()).isEmpty());
    EXPECT_EQ(script->dialogs, 1) << "no roll-back batch asks again";
    EXPECT_TRUE(script->executions.isEmpty());
    // A cancel still shows a save message, with an empty description and the error code.
    EXPECT_EQ(recorder.shown, QStringList({QStringLiteral("Failed to save this share.\n\n\n\nError Code: -60006")}));
    EXPECT_EQ(newShareCount(), 0);
    EXPECT_TRUE(newShareGroups().isEmpty());
    // The folder's mode never became the save's 0750.
    EXPECT_NE(FolderItem(folder()).mode() & 07777, 0750);
}

TEST_F(ShareSave, RemovalFailsWhenCancelledOrDeniedAndDeletesNothing)
{
    ASSERT_EQ(SharePointQVR::SaveNewShareQVR(newShare()), QStringLiteral("Projects"));
    // Drops the authorization kept from the first save, so the removal has to show the dialog
    // again.
    AuthorizationScope::forget();
    const auto script = useFake();
    script->dialogAnswer = Authorization::Canceled;
    EXPECT_FALSE(SharePointQVR::RemoveShareQVR(QStringLiteral("/Local/Default/SharePoints/Projects")));
    EXPECT_TRUE(recorder.shown.isEmpty()) << "a cancelled dialog shows no message";

    script->dialogAnswer = Authorization::Denied;
    EXPECT_FALSE(SharePointQVR::RemoveShareQVR(QStringLiteral("/Local/Default/SharePoints/Projects")));
    // A denial shows a message, unlike a cancel.
    EXPECT_EQ(recorder.shown, QStringList({QStringLiteral("Failed to delete this share.\n\n\n\nError Code: -60005")}));
    // Neither attempt removed the share or its group.
    EXPECT_TRUE(share(QStringLiteral("Projects")));
    EXPECT_EQ(newShareGroups().size(), 1);
}

TEST_F(ShareSave, ChownRefusedMidBatchIsTakenBack)
{
    const FolderItem before(folder());
    const int modeBefore = before.mode();
    const QString ownerBefore = before.ownerName(), groupBefore = before.groupName();
    SharePointQVR share = newShare();
    // An owner that no account has makes chown fail after chmod has already set mode 707.
    share.Save_POSIXOwner = QStringLiteral("nosuchuser");
    share.Save_POSIXPermissions = QStringLiteral("707");
    EXPECT_TRUE(SharePointQVR::SaveNewShareQVR(share).isEmpty());
    ASSERT_EQ(recorder.shown.size(), 1);
    const QString message = recorder.shown.first();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Failed to save this share.\n\nCommand: ")));
    EXPECT_TRUE(message.contains(QStringLiteral("chown"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("\n\nError Code: "))) << message.toStdString();
    // The roll-back also removed the record and the share group written before the chown.
    EXPECT_EQ(newShareCount(), 0);
    EXPECT_TRUE(newShareGroups().isEmpty());
    const FolderItem after(folder());
    EXPECT_EQ(after.mode(), modeBefore) << "the chmod before the refused chown is taken back";
    EXPECT_EQ(after.ownerName(), ownerBefore);
    EXPECT_EQ(after.groupName(), groupBefore);
}

TEST_F(ShareSave, RecordWriteRefusedMidBatchIsTakenBackByTheHelperOrSaysItWasNot)
{
    // The folder and the share group are written; the record's write fails,
    // and in the second case the roll-back's putting back of the folder's
    // owner too.
    const QByteArray refuse = "echo 'refused by the test' >&2; exit 56;;";
    struct Case
    {
        const char *what;
        bool takenBack;
    };
    const Case cases[] = {
        {"the roll-back runs through", true},
        {"the roll-back fails too", false},
    };
    const QString before = QStringLiteral("Failed to save this share.\n\n");
    const QString notTakenBack = QStringLiteral("The save could not be taken back in full: the share may not be as it "
                                                "was before. Check it before you go on.\n\n");
    for (const Case &test : cases) {
        SCOPED_TRACE(test.what);
        recorder.shown.clear();
        // A fresh bundle for each case, so the chown of the second case does not carry over.
        ScriptedBundle bundle;
        // No node is called none, so the counter and the prelude never run; dscl and chown are
        // replaced next.
        passThrough(bundle, "none", "");
        // Only the create of a share point's afp_guestaccess is refused; every other dscl call
        // runs the real tool.
        bundle.addTool(QStringLiteral("dscl"), "case \"$2 $3 $4\" in '-create /Local/Default/SharePoints/'*' "
                                               "afp_guestaccess') " +
                                                   refuse + "\nesac\nexec '" + realTool("dscl") + "' \"$@\"");
        if (!test.takenBack) {
            // Only the save's own chown to root:staff passes; any other, such as the roll-back's,
            // is refused.
            bundle.addTool(QStringLiteral("chown"), "case \"$1\" in root:staff) ;; *) " + refuse + "\nesac\nexec '" +
                                                        realTool("chown") + "' \"$@\"");
        }
        const FolderItem folderBefore(folder());
        const int modeBefore = folderBefore.mode();
        const QString groupBefore = folderBefore.groupName();
        // The folder must start with a mode and group unlike the new share's, or the checks below
        // could not tell a roll-back from no change.
        ASSERT_NE(ShareBatch::modeText(modeBefore), newShare().Save_POSIXPermissions);
        ASSERT_NE(groupBefore, newShare().Save_POSIXGroup);
        {
            // The override lasts only for the save.
            BundleOverride override(bundle.root());
            EXPECT_TRUE(SharePointQVR::SaveNewShareQVR(newShare()).isEmpty());
        }
        ASSERT_EQ(recorder.shown.size(), 1);
        const QString message = recorder.shown.first();
        // When the roll-back fails too, its warning comes before the failed command.
        EXPECT_TRUE(message.startsWith(before + (test.takenBack ? QString() : notTakenBack) +
                                       QStringLiteral("Command: /usr/bin/dscl localhost -create "
                                                      "/Local/Default/SharePoints/Projects afp_guestaccess")))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("Result: refused by the test"))) << message.toStdString();
        EXPECT_TRUE(message.endsWith(QStringLiteral("\n\nError Code: 56"))) << message.toStdString();
        EXPECT_EQ(FolderItem(folder()).mode(), modeBefore) << "the helper's roll-back puts the folder back";
        // The folder's group comes back only when the roll-back runs through.
        EXPECT_EQ(FolderItem(folder()).groupName() == groupBefore, test.takenBack);
        EXPECT_TRUE(newShareGroups().isEmpty()) << "the share group of the failed save is deleted too";
        EXPECT_EQ(newShareCount(), 0);
        // Puts the folder's group back by hand, since the second case leaves it changed.
        ASSERT_EQ(::chown(QFile::encodeName(folder()).constData(), uid_t(-1), folderBefore.groupId()), 0);
    }
}

TEST_F(ShareSave, GroupsAreReadOnceBeforeTheOnlyBatch)
{
    // Without the groups there is no share group: the share point is saved
    // alone, and nothing reads the groups after the batch.
    ScriptedBundle bundle;
    // Every -readall of the groups node fails with code 56 and the text "node unreadable".
    passThrough(bundle, "/Local/Default/Groups", "  echo 'node unreadable' >&2; exit 56");
    {
        BundleOverride override(bundle.root());
        EXPECT_EQ(SharePointQVR::SaveNewShareQVR(newShare()), QStringLiteral("Projects"));
    }
    // The groups node was read exactly once during the save.
    EXPECT_EQ(readText(bundle.root() + QStringLiteral("/readings")), QStringLiteral("1"));
    // The failed read shows the loader's message, yet the save goes on and stores the share point.
    EXPECT_EQ(recorder.shown, QStringList({QStringLiteral("The group list could not be loaded due to the error code "
                                                          "below.\n\nCode: 56\nMessage: node unreadable\n")}));
    ASSERT_TRUE(share(QStringLiteral("Projects")));
    EXPECT_TRUE(share(QStringLiteral("Projects"))->SharePointGroupUUIDs.isEmpty());
    EXPECT_TRUE(newShareGroups().isEmpty());
}

TEST_F(ShareSave, SaveAskedForDuringALoadRunsAfterIt)
{
    // The first reading of the groups goes on only once the save has been
    // asked for and waits.
    ScriptedBundle bundle;
    const QString started = bundle.root() + QStringLiteral("/started");
    const QString go = bundle.root() + QStringLiteral("/go");
    // The first groups read creates the started file, then waits for the go file; later reads pass
    // straight through.
    passThrough(bundle, "/Local/Default/Groups",
                "  if [ $n = 1 ]; then : > '" + started.toUtf8() + "'; until [ -e '" + go.toUtf8() +
                    "' ]; do sleep 0.01; done; fi");
    BundleOverride override(bundle.root());
    bool askedWhileReading = false;
    QString saved;
    QTimer ask;
    // The timer fires during the load's wait, and once the read has started it asks for the save
    // from there.
    QObject::connect(&ask, &QTimer::timeout, [&] {
        if (!QFile::exists(started))
            return;
        ask.stop();
        askedWhileReading = DirectoryLoader::busy();
        // The reading ends at the save's first turn of the event loop.
        QTimer::singleShot(0, [go] { QFile(go).open(QIODevice::WriteOnly); });
        saved = SharePointQVR::SaveNewShareQVR(newShare());
    });
    ask.start(5);
    QList<GroupQVR> loaded;
    // The load must still succeed, and the save started inside it must finish afterwards with its
    // share group.
    EXPECT_TRUE(GroupQVR::LoadGroupArrayQVR(loaded));
    EXPECT_FALSE(loaded.isEmpty());
    EXPECT_TRUE(askedWhileReading);
    EXPECT_EQ(saved, QStringLiteral("Projects"));
    EXPECT_TRUE(recorder.shown.isEmpty()) << recorder.shown.join("|").toStdString();
    ASSERT_TRUE(share(QStringLiteral("Projects")));
    EXPECT_EQ(share(QStringLiteral("Projects"))->SharePointGroupUUID, group(newShareGroups().value(0))->GenerateUID);
}

TEST_F(ShareSave, PreferencesWrittenDuringLoadsStayWithTheMainThread)
{
    // Each reading of the share points goes on only after the main thread
    // has written the preferences store, the debugging switch included,
    // three times more; the loads' threads must not read it.
    ScriptedBundle bundle;
    const QString turned = bundle.root() + QStringLiteral("/written");
    const QByteArray mark = "'" + turned.toUtf8() + "'";
    passThrough(bundle, "/Local/Default/SharePoints",
                "  for i in 1 2 3; do rm -f " + mark + "; until [ -e " + mark + " ]; do sleep 0.01; done; done");
    BundleOverride override(bundle.root());
    int written = 0;
    QTimer writer;
    // An interval of 0 fires on every turn of the event loop that the loads run.
    writer.setInterval(0);
    QObject::connect(&writer, &QTimer::timeout, [&] {
        ++written;
        // Each turn flips the debug switch and a counter, synchronizes, and only then creates the
        // marker that lets the read go on.
        CorePreferences::SetPrefsValue(PreferenceKeys::ShowDebugMenu, written % 2 == 0, false);
        CorePreferences::SetPrefsValue(QStringLiteral("StressCounter"), double(written), false);
        CorePreferences::Synchronize();
        QFile(turned).open(QIODevice::WriteOnly);
    });
    writer.start();
    constexpr int kLoads = 10;
    for (int i = 0; i < kLoads; ++i) {
        QList<SharePointQVR> loaded;
        EXPECT_TRUE(SharePointQVR::LoadShareArrayQVR(loaded));
        EXPECT_FALSE(loaded.isEmpty());
    }
    writer.stop();
    // More writes than loads shows the writes happened while the loads ran.
    EXPECT_GT(written, kLoads) << "the store was written while the loads ran";
    EXPECT_TRUE(recorder.shown.isEmpty()) << recorder.shown.join("|").toStdString();
}

TEST_F(ShareSave, RemovalKeepsGroupsThatAreNoShareGroupsOrAnotherSharesGroup)
{
    create(QStringLiteral("/Local/Default/Groups/com.apple.sharepoint.group.aaaaaa"), {});
    create(QStringLiteral("/Local/Default/Groups/com.apple.sharepoint.group.bbbbbb"), {});
    const QString own = group(QStringLiteral("com.apple.sharepoint.group.aaaaaa"))->GenerateUID;
    const QString others = group(QStringLiteral("com.apple.sharepoint.group.bbbbbb"))->GenerateUID;
    create(QStringLiteral("/Local/Default/SharePoints/Other"), {{QStringLiteral("sharepoint_group_id"), {others}}});
    create(QStringLiteral("/Local/Default/SharePoints/Old"),
           {{QStringLiteral("sharepoint_group_id"),
             {own, others.toLower(), group(QStringLiteral("staff"))->GenerateUID}}});

    // The lower-case identifier still counts as Other's link, so that group must stay.
    EXPECT_TRUE(SharePointQVR::RemoveShareQVR(QStringLiteral("/Local/Default/SharePoints/Old")));
    EXPECT_FALSE(share(QStringLiteral("Old")));
    EXPECT_FALSE(group(QStringLiteral("com.apple.sharepoint.group.aaaaaa"))) << "its own share group goes";
    EXPECT_TRUE(group(QStringLiteral("com.apple.sharepoint.group.bbbbbb"))) << "another share point links it";
    EXPECT_TRUE(group(QStringLiteral("staff"))) << "no share group";
    EXPECT_TRUE(recorder.shown.isEmpty()) << recorder.shown.join("|").toStdString();
}

// The directory finds a record by any of its names: a name that another
// share point holds beside its own is taken, for a new share point as for a
// renamed one, and that share point stays as it was.
TEST_F(ShareSave, ANameAnotherShareHoldsBesideItsOwnIsTaken)
{
    // Archive holds Projects as a second RecordName value, beside its own name.
    create(QStringLiteral("/Local/Default/SharePoints/Archive"),
           {{QStringLiteral("RecordName"), {QStringLiteral("Projects")}},
            {QStringLiteral("comment"), {QStringLiteral("Kept")}}});
    // Printed is the record's text as dscl printed it; comparing it shows that Archive stayed as
    // it was.
    const QByteArray archive = share(QStringLiteral("Archive"))->Printed;
    ASSERT_FALSE(archive.isEmpty());

    // Projects counts as taken because Archive holds it, so the new share point gets a number.
    EXPECT_EQ(SharePointQVR::SaveNewShareQVR(newShare()), QStringLiteral("Projects-1"));
    EXPECT_EQ(share(QStringLiteral("Archive"))->Printed, archive);

    const SharePointQVR shown = *share(QStringLiteral("Projects-1"));
    SharePointQVR edited = shown;
    // PROJECTS is taken as well, so replace gives it a number.
    edited.RecordName = QStringLiteral("PROJECTS");
    // Owner, group and mode are changed too, so the replace also changes the folder.
    edited.Save_POSIXOwner = QStringLiteral("root");
    edited.Save_POSIXGroup = QStringLiteral("staff");
    edited.Save_POSIXPermissions = QStringLiteral("755");
    EXPECT_EQ(replaceShown(shown, edited).recordName, QStringLiteral("PROJECTS-1"));
    EXPECT_TRUE(recorder.shown.isEmpty()) << recorder.shown.join('\n').toStdString();
    EXPECT_TRUE(share(QStringLiteral("PROJECTS-1")));
    EXPECT_EQ(share(QStringLiteral("Archive"))->Printed, archive);
}

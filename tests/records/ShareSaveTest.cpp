// Saving and removing share points end to end: the real fl_task runs the
// batches against the dscl, chmod and chown stand-ins on a temporary system
// root; the scripted authorization plays the person at the password dialog.
#include "platform/core/FakeAuthorization.h"
#include "platform/core/FolderItem.h"
#include "tests/records/DirectoryFixture.h"
#include "tests/support/ScriptedBundle.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

namespace {

class ShareSave : public DirectoryFixture
{
protected:
    SharePointQVR newShare() const
    {
        SharePointQVR share{FolderItem(folder())};
        share.Save_POSIXOwner = QStringLiteral("root");
        share.Save_POSIXGroup = QStringLiteral("staff");
        share.Save_POSIXPermissions = QStringLiteral("750");
        return share;
    }
    std::shared_ptr<FakeAuthorization::Script> useFake()
    {
        auto script = std::make_shared<FakeAuthorization::Script>();
        Authorization::setFactory(FakeAuthorization::factory(script));
        return script;
    }
};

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
    const qint32 nextId = highestGroupId(groups()) + 1;
    SharePointQVR edited = newShare();
    edited.SMBCreateMask = 600;
    edited.AFPGuestAccess = false;
    edited.SharePointGroupUUID = QStringLiteral("OLD-GROUP-OF-AN-EARLIER-RECORD");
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

    const QStringList shareGroups = newShareGroups();
    ASSERT_EQ(shareGroups.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^com\\.apple\\.sharepoint\\.group\\.[a-z0-9]{6}$"))
                    .match(shareGroups.first())
                    .hasMatch());
    const GroupQVR shareGroup = *group(shareGroups.first());
    EXPECT_EQ(shareGroup.GenerateUID, saved->SharePointGroupUUID);
    EXPECT_EQ(shareGroup.RealName, QStringLiteral("Projects"));
    EXPECT_EQ(shareGroup.PrimaryGroupID, nextId);
    EXPECT_EQ(shareGroup.NestedGroups, QStringList({group(QStringLiteral("staff"))->GenerateUID,
                                                    group(QStringLiteral("everyone"))->GenerateUID}));
    EXPECT_EQ(shareGroup.GroupMembership, QStringList({"root"}));
    QString rootId;
    for (const UserQVR &u : users())
        if (u.RecordName() == QLatin1String("root"))
            rootId = u.GeneratedUID;
    EXPECT_EQ(shareGroup.GroupMembers, QStringList({rootId}));

    const FolderItem shared(folder());
    EXPECT_EQ(shared.mode() & 07777, 0750);
    EXPECT_EQ(shared.ownerId(), 0u);
    EXPECT_EQ(shared.groupId(), 20u);
    QFile smbShares(system.path(QStringLiteral("/var/db/samba/smb.shares")));
    ASSERT_TRUE(smbShares.open(QIODevice::ReadOnly)) << "the shares were synchronised";
    EXPECT_TRUE(smbShares.readAll().contains(folder().toUtf8()));

    EXPECT_TRUE(SharePointQVR::RemoveShareQVR(QStringLiteral("/Local/Default/SharePoints/projects")))
        << "the name matches without regard to case";
    EXPECT_FALSE(share(QStringLiteral("Projects")));
    EXPECT_TRUE(newShareGroups().isEmpty());
    EXPECT_TRUE(group(QStringLiteral("staff")));
    EXPECT_TRUE(recorder.shown.isEmpty()) << recorder.shown.join("|").toStdString();
}

TEST_F(ShareSave, OwnerWithoutUserRecordAndGroupEveryone)
{
    SharePointQVR plain = newShare();
    plain.Save_POSIXOwner = QStringLiteral("bin"); // a host account the directory does not hold
    plain.Save_POSIXGroup = QStringLiteral("everyone");
    ASSERT_EQ(SharePointQVR::SaveNewShareQVR(plain), QStringLiteral("Projects"));
    const GroupQVR shareGroup = *group(newShareGroups().value(0));
    EXPECT_EQ(shareGroup.NestedGroups, QStringList({group(QStringLiteral("everyone"))->GenerateUID, QString()}));
    EXPECT_EQ(shareGroup.GroupMembership, QStringList({QString()}));
    EXPECT_EQ(shareGroup.GroupMembers, QStringList({QString()}));
    EXPECT_EQ(share(QStringLiteral("Projects"))->SharePointGroupUUID, shareGroup.GenerateUID);
    EXPECT_EQ(FolderItem(folder()).groupId(), 12u);

    EXPECT_TRUE(SharePointQVR::RemoveShareQVR(QStringLiteral("/Local/Default/SharePoints/Projects")));
    EXPECT_EQ(newShareCount(), 0);
    EXPECT_TRUE(newShareGroups().isEmpty());
}

TEST_F(ShareSave, TakenNamesGetANumberAndAMissingFolderGetsNoGroup)
{
    const SharePointQVR share = newShare();
    EXPECT_EQ(SharePointQVR::SaveNewShareQVR(share), QStringLiteral("Projects"));
    EXPECT_EQ(SharePointQVR::SaveNewShareQVR(share), QStringLiteral("Projects-1"));
    EXPECT_EQ(share.RecordName, QStringLiteral("Projects"));
    EXPECT_EQ(newShareGroups().size(), 2);

    SharePointQVR gone = share;
    gone.DirectoryPath = system.path(QStringLiteral("/Users/Shared/Gone"));
    EXPECT_TRUE(SharePointQVR::SaveNewShareQVR(gone).isEmpty()) << "chmod of a missing folder stops the batch";
    EXPECT_EQ(recorder.shown.size(), 1);
    EXPECT_TRUE(recorder.shown.value(0).startsWith(QStringLiteral("Failed to save this share.\n\nCommand: ")));
    EXPECT_EQ(newShareCount(), 2) << "the failed save was taken back";
    EXPECT_EQ(newShareGroups().size(), 2);
}

TEST_F(ShareSave, RemovalDeletesTheGroupOfEveryIdentifier)
{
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
    const auto script = useFake();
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
        recorder.shown.clear();
        EXPECT_TRUE(SharePointQVR::SaveNewShareQVR(share).isEmpty()) << what;
        ASSERT_EQ(recorder.shown.size(), 1) << what;
        EXPECT_TRUE(recorder.shown.first().startsWith(QStringLiteral("Failed to save this share.\n\n"))) << what;
    }
    EXPECT_EQ(script->dialogs, 0);
    EXPECT_TRUE(script->executions.isEmpty());
    EXPECT_EQ(newShareCount(), 0);
}

TEST_F(ShareSave, MissingHelperRunsNothing)
{
    // A bundle with the stand-in tools but without the helper tool.
    QTemporaryDir bundle;
    ASSERT_TRUE(QFile::link(Bundle::path(QStringLiteral("Platform")), bundle.path() + QStringLiteral("/Platform")));
    const QString realBundle = Bundle::root();
    Bundle::setRoot(bundle.path());
    const QString saved = SharePointQVR::SaveNewShareQVR(newShare());
    const bool removed = SharePointQVR::RemoveShareQVR(QStringLiteral("/Local/Default/SharePoints/Projects"));
    Bundle::setRoot(realBundle);

    EXPECT_TRUE(saved.isEmpty());
    EXPECT_FALSE(removed);
    const QString description = QStringLiteral("\n\nThe helper tool 'fl_task' could not be found.");
    EXPECT_EQ(recorder.shown, QStringList({QStringLiteral("Failed to save this share.") + description,
                                           QStringLiteral("Failed to delete this share.") + description}));
    EXPECT_EQ(newShareCount(), 0);
}

TEST_F(ShareSave, CancelledPasswordDialogChangesNothingAndAsksOnce)
{
    const auto script = useFake();
    script->dialogAnswer = Authorization::Canceled;
    EXPECT_TRUE(SharePointQVR::SaveNewShareQVR(newShare()).isEmpty());
    EXPECT_EQ(script->dialogs, 1) << "no roll-back batch asks again";
    EXPECT_TRUE(script->executions.isEmpty());
    EXPECT_EQ(recorder.shown, QStringList({QStringLiteral("Failed to save this share.\n\nError Code: -60006")}));
    EXPECT_EQ(newShareCount(), 0);
    EXPECT_TRUE(newShareGroups().isEmpty());
    EXPECT_NE(FolderItem(folder()).mode() & 07777, 0750);
}

TEST_F(ShareSave, RemovalFailsWhenCancelledOrDeniedAndDeletesNothing)
{
    ASSERT_EQ(SharePointQVR::SaveNewShareQVR(newShare()), QStringLiteral("Projects"));
    AuthorizationScope::forget();
    const auto script = useFake();
    script->dialogAnswer = Authorization::Canceled;
    EXPECT_FALSE(SharePointQVR::RemoveShareQVR(QStringLiteral("/Local/Default/SharePoints/Projects")));
    EXPECT_TRUE(recorder.shown.isEmpty()) << "a cancelled dialog shows no message";

    script->dialogAnswer = Authorization::Denied;
    EXPECT_FALSE(SharePointQVR::RemoveShareQVR(QStringLiteral("/Local/Default/SharePoints/Projects")));
    EXPECT_EQ(recorder.shown, QStringList({QStringLiteral("Failed to delete this share.\n\nError Code: -60005")}));
    EXPECT_TRUE(share(QStringLiteral("Projects")));
    EXPECT_EQ(newShareGroups().size(), 1);
}

TEST_F(ShareSave, ChownRefusedMidBatchIsTakenBack)
{
    SharePointQVR share = newShare();
    share.Save_POSIXOwner = QStringLiteral("nosuchuser");
    EXPECT_TRUE(SharePointQVR::SaveNewShareQVR(share).isEmpty());
    ASSERT_EQ(recorder.shown.size(), 1);
    const QString message = recorder.shown.first();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Failed to save this share.\n\nCommand: ")));
    EXPECT_TRUE(message.contains(QStringLiteral("chown"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("\n\nError Code: "))) << message.toStdString();
    EXPECT_EQ(newShareCount(), 0);
    EXPECT_TRUE(newShareGroups().isEmpty());
}

TEST_F(ShareSave, RefusedLinkBatchTakesBackTheShareAndItsGroup)
{
    // The first batch runs; the helper's start is refused for the second.
    auto script = std::make_shared<FakeAuthorization::Script>();
    int batches = 0;
    Authorization::setFactory([script, &batches] {
        script->startStatus = ++batches == 2 ? Authorization::ToolExecuteFailure : Authorization::Success;
        return FakeAuthorization::factory(script)();
    });
    EXPECT_TRUE(SharePointQVR::SaveNewShareQVR(newShare()).isEmpty());
    EXPECT_EQ(batches, 3) << "the save, the refused link, the roll-back";
    EXPECT_EQ(recorder.shown,
              QStringList({QStringLiteral("Failed to save this share (group).\n\nError Code: -60031")}));
    EXPECT_EQ(newShareCount(), 0);
    EXPECT_TRUE(newShareGroups().isEmpty()) << "the share group of the failed save is deleted too";
}

TEST_F(ShareSave, FailedGroupReloadAfterTheFirstBatchIsAFailure)
{
    // Every tool runs as usual, but the second reading of the groups (the
    // one after the first batch) fails.
    ScriptedBundle bundle;
    for (const char *tool : {"chmod", "chown", "mv", "defaults", "synchronize-shares", "synchronize-preferences"})
        bundle.addTool(QLatin1String(tool),
                       "exec '" + Bundle::path(QStringLiteral("Platform/bin/") + QLatin1String(tool)).toUtf8() +
                           "' \"$@\"");
    const QByteArray counter = (bundle.root() + QStringLiteral("/group-reads")).toUtf8();
    bundle.addTool(QStringLiteral("dscl"), "if [ \"$3\" = -readall ] && [ \"$4\" = /Local/Default/Groups ]; then\n"
                                           "  n=$(( $(cat '" +
                                               counter + "' 2>/dev/null || echo 0) + 1 )); echo $n > '" + counter +
                                               "'\n"
                                               "  if [ $n = 2 ]; then echo 'node unreadable' >&2; exit 56; fi\n"
                                               "fi\n"
                                               "exec '" +
                                               Bundle::path(QStringLiteral("Platform/bin/dscl")).toUtf8() + "' \"$@\"");
    {
        BundleOverride override(bundle.root());
        EXPECT_TRUE(SharePointQVR::SaveNewShareQVR(newShare()).isEmpty());
    }
    EXPECT_EQ(recorder.shown,
              QStringList({QStringLiteral("The group list could not be loaded due to the error code below.\n\nCode: "
                                          "56\nMessage: node unreadable\n"),
                           QStringLiteral("Failed to save this share (group).\n\nThe share group could not be read "
                                          "back.")}));
    EXPECT_EQ(newShareCount(), 0) << "the share point was taken back";
    EXPECT_TRUE(newShareGroups().isEmpty()) << "and its share group with it";
}

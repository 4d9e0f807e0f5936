// Saves that are cut short or run side by side: the real fl_task runs the
// batches against the stand-ins on a temporary system root, and stand-ins
// behind counting scripts kill the helper, or the program that started it,
// at each command of a batch in turn. Whatever the moment, a share point
// stays whole with its share group, or as it was; a user never loses its
// authorities; and two programs saving one record leave one save's values.
#include "commands/GlobalAuthorization.h"
#include "panes/group_editor/GroupSave.h"
#include "panes/user_editor/UserSave.h"
#include "platform/core/FolderLock.h"
#include "platform/core/PlistValue.h"
#include "records/ShareBatch.h"
#include "records/ShareSave.h"
#include "tests/panes/CountingBundle.h"
#include "tests/panes/PrintedSavesFixture.h"
#include "tests/records/DirectoryFixture.h"
#include "tests/support/LibplistReference.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTest>

#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int kWaitLimit = 30000; // ms; only bounds a hang
constexpr int kMostCommands = 60; // more than any batch here holds

// The share point's values that a save writes.
struct ShareValues
{
    QString afpName, smbName, ftpName, directoryPath;
    qint32 createMask = 0;
    bool afpGuests = false;

    static ShareValues of(const SharePointQVR &share)
    {
        return {share.AFPName,       share.SMBName,       share.FTPName,
                share.DirectoryPath, share.SMBCreateMask, share.AFPGuestAccess};
    }
    bool operator==(const ShareValues &) const = default;
};

class KilledSaves : public DirectoryFixture
{
protected:
    static SharePointQVR edit(const SharePointQVR &shown, const QString &name, const QString &recordName)
    {
        SharePointQVR edited = shown;
        edited.RecordName = recordName;
        edited.AFPName = edited.SMBName = edited.FTPName = name;
        edited.SMBCreateMask = 600;
        edited.AFPGuestAccess = !shown.AFPGuestAccess;
        edited.SharePointGroupUUID.clear();
        edited.SharePointGroupUUIDs.clear();
        edited.Save_POSIXOwner = QStringLiteral("root");
        edited.Save_POSIXGroup = QStringLiteral("staff");
        edited.Save_POSIXPermissions = QStringLiteral("700");
        return edited;
    }

    // Only the share point "Projects", as newShare() saves it.
    void startOver()
    {
        for (const SharePointQVR &old : shares()) {
            if (old.DirectoryPath == folder()) {
                ASSERT_TRUE(
                    SharePointQVR::RemoveShareQVR(QStringLiteral("/Local/Default/SharePoints/") + old.RecordName));
            }
        }
        ASSERT_EQ(SharePointQVR::SaveNewShareQVR(newShare()), QStringLiteral("Projects"));
    }

    // Any next batch: the helper first takes back what a cut-off one did.
    static void runNextBatch()
    {
        QDomDocument next = GlobalAuthorization::CreateQVRAuthHelperCommandXML();
        ShareBatch::appendSynchronizeShares(next);
        ASSERT_EQ(ShareBatch::run(ShareBatch::helperPath(), next).code, 0);
    }

    // Saves edited in place of shown with the helper killed at command `at`,
    // then runs the next batch, which takes back what a cut left; whether
    // the save was cut.
    static bool cutShareSave(CountingBundle &bundle, int at, const SharePointQVR &shown, const SharePointQVR &edited)
    {
        bundle.killAt(at);
        {
            BundleOverride override(bundle.root());
            ShareSave::replace(shown, edited);
        }
        const bool killed = bundle.calls() >= at;
        EXPECT_NO_FATAL_FAILURE(runNextBatch());
        return killed;
    }

    // Whether the share point named name holds values and links exactly one
    // group, which the directory holds; nothing when there is no such
    // share point.
    std::optional<bool> wholeAs(const QString &name, const ShareValues &values) const
    {
        const std::optional<SharePointQVR> found = share(name);
        if (!found)
            return std::nullopt;
        const QList<GroupQVR> all = groups();
        const bool linked = found->SharePointGroupUUIDs.size() == 1 &&
                            std::any_of(all.cbegin(), all.cend(),
                                        [&](const GroupQVR &g) { return g.GenerateUID == found->SharePointGroupUUID; });
        return linked && ShareValues::of(*found) == values;
    }

    // The user the saves here change, as loaded.
    static UserQVR jmorgan()
    {
        for (const UserQVR &u : users())
            if (u.RecordName() == QLatin1String("jmorgan"))
                return u;
        return UserQVR();
    }

    // Every share point record whole and every group record, each attribute
    // with its values as the loaders kept them (a group's by row of the
    // loader's table), in order.
    using Attributes = QList<PackedAttributes::Attribute>;
    using Directory = QMap<QString, Attributes>;
    static Attributes sorted(Attributes attributes)
    {
        std::sort(attributes.begin(), attributes.end());
        return attributes;
    }
    static Directory directory()
    {
        Directory records;
        for (const SharePointQVR &s : shares())
            records.insert(QStringLiteral("share ") + s.RecordName, sorted(s.PrintedAttributes()));
        for (const GroupQVR &g : groups())
            records.insert(QStringLiteral("group ") + g.RecordName(), sorted(g.Kept.unpacked()));
        return records;
    }
    // The share groups that no share point links.
    static QStringList orphanShareGroups()
    {
        QStringList linked;
        for (const SharePointQVR &s : shares())
            linked += s.SharePointGroupUUIDs;
        QStringList orphans;
        for (const GroupQVR &g : groups()) {
            if (g.RecordName().startsWith(QLatin1String("com.apple.sharepoint.group.")) &&
                !linked.contains(g.GenerateUID))
                orphans.append(g.RecordName());
        }
        return orphans;
    }

    // A second run of this test program that saves as the variable
    // FERROLIN_TEST_RUNNER asks (see SaveRunner below).
    std::unique_ptr<QProcess> startRunner(const QString &job, const QString &bundle, const QString &folder)
    {
        auto runner = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("FERROLIN_TEST_RUNNER"), job);
        environment.insert(QStringLiteral("FERROLIN_TEST_RUNNER_ROOT"), system.root());
        environment.insert(QStringLiteral("FERROLIN_TEST_RUNNER_BUNDLE"), bundle);
        environment.insert(QStringLiteral("FERROLIN_TEST_RUNNER_FOLDER"), folder);
        runner->setProcessEnvironment(environment);
        // Its error output comes to a pipe of this process, closed once it
        // has ended: the helper, which writes its log there, must not end
        // with it.
        runner->setProcessChannelMode(QProcess::SeparateChannels);
        runner->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=SaveRunner.Run")});
        EXPECT_TRUE(runner->waitForStarted(kWaitLimit));
        return runner;
    }
    // Waits until the runner has ended and no helper runs a batch (the
    // helper holds the system root's lock while it runs one).
    void waitForTheEnd(QProcess &runner) const
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return runner.state() == QProcess::NotRunning; }, kWaitLimit));
        EXPECT_TRUE(QTest::qWaitFor([&] { return FolderLock(system.root(), LOCK_EX | LOCK_NB).held(); }, kWaitLimit));
    }
};

} // namespace

// Not a test of its own: the program side of the tests below, run as a
// process of its own so that it can be killed or run twice at once.
TEST(SaveRunner, Run)
{
    const QString job = qEnvironmentVariable("FERROLIN_TEST_RUNNER");
    if (job.isEmpty())
        GTEST_SKIP() << "run by the killed and concurrent save tests";
    ::setpgid(0, 0);
    qputenv("FERROLIN_SYSTEM_ROOT", qgetenv("FERROLIN_TEST_RUNNER_ROOT"));
    const QString folder = qEnvironmentVariable("FERROLIN_TEST_RUNNER_FOLDER");
    writeTextFile(folder + QStringLiteral("/runner"), QByteArray::number(QCoreApplication::applicationPid()));
    Recorders recorder;
    AuthorizationScope authorization;
    BundleOverride bundle(qEnvironmentVariable("FERROLIN_TEST_RUNNER_BUNDLE"));
    const QString kind = job.section(QLatin1Char(':'), 0, 0);
    const QString value = job.section(QLatin1Char(':'), 1);

    // What the program shows, read before the go of the test.
    QList<SharePointQVR> shares;
    QList<UserQVR> users;
    QList<GroupQVR> groups;
    ASSERT_TRUE(SharePointQVR::LoadShareArrayQVR(shares));
    ASSERT_TRUE(UserQVR::LoadUserArrayQVR(users));
    ASSERT_TRUE(GroupQVR::LoadGroupArrayQVR(groups));
    writeTextFile(folder + QStringLiteral("/ready-") + value, "");
    const QString go = folder + QStringLiteral("/go");
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(go); }, kWaitLimit));

    bool saved = false;
    if (kind == QLatin1String("share")) {
        const auto shown = std::find_if(shares.cbegin(), shares.cend(),
                                        [](const SharePointQVR &s) { return s.RecordName == "Projects"; });
        ASSERT_NE(shown, shares.cend());
        SharePointQVR edited = *shown;
        edited.AFPName = edited.SMBName = edited.FTPName = value;
        edited.SharePointGroupUUIDs.clear();
        edited.SharePointGroupUUID.clear();
        edited.Save_POSIXOwner = QStringLiteral("root");
        edited.Save_POSIXGroup = QStringLiteral("staff");
        edited.Save_POSIXPermissions = QStringLiteral("700");
        saved = !ShareSave::replace(*shown, edited).recordName.isEmpty();
    } else if (kind == QLatin1String("user")) {
        const auto shown =
            std::find_if(users.cbegin(), users.cend(), [](const UserQVR &u) { return u.RecordName() == "jmorgan"; });
        ASSERT_NE(shown, users.cend());
        const UserSave::Form form{
            .realName = shown->RealName,
            .guest = shown->guest,
            .userShell = shown->UserShell,
            .picturePath = shown->PicturePath,
            .homeDirectory = shown->NFSHomeDirectory,
            .groupMembership = shown->GroupMembership,
            .primaryGroupID = QString::number(shown->PrimaryGroupID),
            .authenticationAuthority = {value + QStringLiteral(";1"), value + QStringLiteral(";2")},
            .authenticationHint = shown->AuthenticationHint,
            .smbRID = shown->SMBRID,
            .smbSID = shown->SMBSID,
            .defaultLanguage = shown->defaultLanguage,
            .shownFingerprint = shown->Fingerprint()};
        const std::optional<ShareBatch::Result> result = UserSave::run(QStringLiteral("jmorgan"), form);
        saved = result && result->code == 0;
        if (result && result->code != 0)
            recorder.shown.append(result->output);
    } else {
        const auto shown =
            std::find_if(groups.cbegin(), groups.cend(), [](const GroupQVR &g) { return g.RecordName() == "staff"; });
        ASSERT_NE(shown, groups.cend());
        const GroupSave::Form form{.realName = shown->RealName,
                                   .smbSID = shown->SMBSID,
                                   .groupMembership = shown->GroupMembership,
                                   .nestedGroups = shown->NestedGroups,
                                   .groupMembers = {value + QStringLiteral(";1"), value + QStringLiteral(";2")},
                                   .shownFingerprint = shown->Fingerprint()};
        const std::optional<ShareBatch::Result> result = GroupSave::run(QStringLiteral("staff"), form);
        saved = result && result->code == 0;
        if (result && result->code != 0)
            recorder.shown.append(result->output);
    }
    // One line: what was shown, its line ends as blanks.
    std::printf("%s\n", saved ? "saved"
                              : qPrintable(QStringLiteral("refused: ") +
                                           recorder.shown.join('|').replace(QLatin1Char('\n'), QLatin1Char(' '))));
    std::fflush(stdout);
}

TEST_F(KilledSaves, AShareIsAsBeforeOrSavedWholeWhereverTheHelperIsKilled)
{
    struct Case
    {
        const char *what;
        bool edit;              // else a new share point is saved
        const char *recordName; // of the edited share point
    };
    const Case cases[] = {
        {"new share point", false, ""},
        {"edited share point", true, "Projects"},
        {"edited and renamed share point", true, "Renamed"},
    };
    CountingBundle bundle(CountingBundle::Victim::Helper);
    for (const Case &test : cases) {
        // A cut-off save is taken back whole, so every cut starts from the
        // same directory.
        startOver();
        const SharePointQVR shown = *share(QStringLiteral("Projects"));
        SharePointQVR edited = edit(shown, QStringLiteral("Edited"), QLatin1String(test.recordName));
        if (!test.edit) {
            ASSERT_TRUE(SharePointQVR::RemoveShareQVR(QStringLiteral("/Local/Default/SharePoints/Projects")));
            edited = newShare();
        }
        const Directory before = directory();
        int at = 1;
        for (; at <= kMostCommands; ++at) {
            SCOPED_TRACE(std::string(test.what) + ", killed at command " + std::to_string(at));
            bundle.killAt(at);
            {
                BundleOverride override(bundle.root());
                if (test.edit)
                    ShareSave::replace(shown, edited);
                else
                    SharePointQVR::SaveNewShareQVR(edited);
            }
            const bool killed = bundle.calls() >= at;
            ASSERT_NO_FATAL_FAILURE(runNextBatch());

            EXPECT_TRUE(orphanShareGroups().isEmpty()) << orphanShareGroups().join(' ').toStdString();
            if (killed) {
                ASSERT_EQ(directory(), before) << "the share points and groups are exactly as before";
                continue;
            }
            const QString newName = test.edit ? edited.RecordName : QStringLiteral("Projects");
            EXPECT_EQ(wholeAs(newName, ShareValues::of(edited)), std::optional<bool>(true))
                << "the batch that ran to its end saved";
            if (newName != QLatin1String("Projects")) {
                EXPECT_FALSE(share(QStringLiteral("Projects"))) << "the renamed share point's old record is gone";
            }
            break;
        }
        EXPECT_LT(at, kMostCommands) << test.what << ": a batch ran to its end";
    }
}

// Another program left the AFP name under a second spelling of its key,
// before or after the share's own: a save cut at any command is put back
// with both keys byte for byte.
TEST_F(KilledSaves, ACutShareSaveIsPutBackWithEverySpellingOfAKey)
{
    const QString file = system.path(QStringLiteral("/var/db/dslocal/nodes/Default/sharepoints/Projects.plist"));
    CountingBundle bundle(CountingBundle::Victim::Helper);
    for (const bool otherFirst : {true, false}) {
        SCOPED_TRACE(otherFirst ? "\"AFP_NAME\" first" : "\"AFP_NAME\" last");
        startOver();
        PlistValue record = PlistValue::readFile(file);
        const PlistValue name = record.value(QStringLiteral("afp_name"));
        ASSERT_EQ(name.count(), 1);
        record.remove(QStringLiteral("afp_name"));
        const PlistValue other = PlistValue::array({PlistValue::fromString(QStringLiteral("Other"))});
        record.insert(otherFirst ? QStringLiteral("AFP_NAME") : QStringLiteral("afp_name"), otherFirst ? other : name);
        record.insert(otherFirst ? QStringLiteral("afp_name") : QStringLiteral("AFP_NAME"), otherFirst ? name : other);
        writeTextFile(file, record.toXml());
        const SharePointQVR shown = *share(QStringLiteral("Projects"));
        EXPECT_EQ(shown.AFPName, QStringLiteral("Projects"));
        const SharePointQVR edited = edit(shown, QStringLiteral("Edited"), shown.RecordName);
        const QMap<QString, QString> before = PrintedSaves::fileAttributes(file);
        int at = 1;
        for (; at <= kMostCommands; ++at) {
            SCOPED_TRACE("killed at command " + std::to_string(at));
            const bool killed = cutShareSave(bundle, at, shown, edited);
            if (killed) {
                EXPECT_EQ(PrintedSaves::fileAttributes(file), before) << "every key is as it was";
                continue;
            }
            EXPECT_EQ(wholeAs(QStringLiteral("Projects"), ShareValues::of(edited)), std::optional<bool>(true))
                << "the batch that ran to its end saved";
            EXPECT_EQ(PrintedSaves::fileAttributes(file).value(QStringLiteral("AFP_NAME")),
                      before.value(QStringLiteral("AFP_NAME")))
                << "and kept the other spelling";
            break;
        }
        EXPECT_GT(at, 3) << "the batch was cut at several commands";
        EXPECT_LT(at, kMostCommands) << "a batch ran to its end";
    }
}

// A share point record that holds what no dscl command could write back
// (values of every kind, keys no command may write, a password and secrets
// the directory never prints, a second name) is changed where it stands: a
// save of its Windows name, renamed or not, cut at any command, leaves it as
// before or as the whole save, every byte of it as libplist reads it.
TEST_F(KilledSaves, ARecordHoldingAnythingIsAsBeforeOrSavedWholeWhereverTheHelperIsKilled)
{
    const QString nodeFolder = system.path(QStringLiteral("/var/db/dslocal/nodes/Default/sharepoints")) + '/';
    const auto fileOf = [&](const QString &name) { return nodeFolder + name + QStringLiteral(".plist"); };
    const auto read = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? LibplistReference::rewritten(file.readAll()) : QByteArray();
    };
    const auto texts = [](const QStringList &items) {
        PlistValue array = PlistValue::array();
        for (const QString &item : items)
            array.append(PlistValue::fromString(item));
        return array;
    };
    CountingBundle bundle(CountingBundle::Victim::Helper);
    for (const QString &renamed : {QString(), QStringLiteral("Renamed")}) {
        SCOPED_TRACE(renamed.isEmpty() ? "the Windows name saved" : "the Windows name saved, renamed");
        startOver();
        PlistValue record = PlistValue::readFile(fileOf(QStringLiteral("Projects")));
        record.insert(QStringLiteral("name"), texts({QStringLiteral("Projects"), QStringLiteral("Second")}));
        for (const char *key : {"RecordName", "password", "NAME", "PASSWD", "passwd", "tab\tkey"})
            record.insert(QLatin1String(key), texts({QStringLiteral("value")}));
        record.insert(QStringLiteral("ShadowHashData"), PlistValue::array({PlistValue::fromData("hash")}));
        record.insert(QStringLiteral("count"), PlistValue::array({PlistValue::fromInteger(5)}));
        record.insert(QStringLiteral("on"), PlistValue::array({PlistValue::fromBoolean(true)}));
        writeTextFile(fileOf(QStringLiteral("Projects")), record.toBinary());
        const QByteArray before = read(fileOf(QStringLiteral("Projects")));
        ASSERT_FALSE(before.isEmpty());

        const SharePointQVR shown = *share(QStringLiteral("Projects"));
        SharePointQVR edited = shown;
        edited.SMBName = QStringLiteral("Edited");
        if (!renamed.isEmpty())
            edited.RecordName = renamed;
        edited.SharePointGroupUUID.clear();
        edited.SharePointGroupUUIDs.clear();
        edited.Save_POSIXOwner = QStringLiteral("root");
        edited.Save_POSIXGroup = QStringLiteral("staff");
        edited.Save_POSIXPermissions = QStringLiteral("700");
        const QString savedName = renamed.isEmpty() ? QStringLiteral("Projects") : renamed;
        int at = 1;
        for (; at <= kMostCommands; ++at) {
            SCOPED_TRACE("killed at command " + std::to_string(at));
            const bool killed = cutShareSave(bundle, at, shown, edited);
            EXPECT_TRUE(orphanShareGroups().isEmpty()) << orphanShareGroups().join(' ').toStdString();
            if (killed) {
                EXPECT_EQ(read(fileOf(QStringLiteral("Projects"))), before) << "as before";
                if (!renamed.isEmpty()) {
                    EXPECT_FALSE(QFile::exists(fileOf(renamed)));
                }
                continue;
            }
            const std::optional<SharePointQVR> saved = share(savedName);
            ASSERT_TRUE(saved);
            PlistValue expected = record;
            expected.insert(QStringLiteral("name"), texts({savedName, QStringLiteral("Second")}));
            expected.insert(QStringLiteral("smb_name"), texts({QStringLiteral("Edited")}));
            expected.insert(QStringLiteral("sharepoint_group_id"), texts({saved->SharePointGroupUUID}));
            EXPECT_EQ(read(fileOf(savedName)), LibplistReference::rewritten(expected.toBinary())) << "the whole save";
            break;
        }
        EXPECT_GT(at, 3) << "the batch was cut at several commands";
        EXPECT_LT(at, kMostCommands) << "a batch ran to its end";
    }
}

TEST_F(KilledSaves, AUserKeepsItsAuthoritiesWhereverTheHelperIsKilled)
{
    CountingBundle bundle(CountingBundle::Victim::Helper);
    int at = 1;
    for (; at <= kMostCommands; ++at) {
        SCOPED_TRACE("killed at command " + std::to_string(at));
        const UserQVR shown = jmorgan();
        ASSERT_FALSE(shown.AuthenticationAuthority.isEmpty());
        const QStringList authorities{QStringLiteral(";ShadowHash;%1").arg(at),
                                      QStringLiteral(";Kerberosv5;;%1").arg(at)};
        const UserSave::Form form{.realName = QStringLiteral("Save %1").arg(at),
                                  .guest = false,
                                  .userShell = shown.UserShell,
                                  .picturePath = shown.PicturePath,
                                  .homeDirectory = shown.NFSHomeDirectory,
                                  .groupMembership = {QStringLiteral("staff")},
                                  .primaryGroupID = QStringLiteral("20"),
                                  .authenticationAuthority = authorities,
                                  .authenticationHint = QString(),
                                  .smbRID = QString(),
                                  .smbSID = QString(),
                                  .defaultLanguage = QString(),
                                  .shownFingerprint = shown.Fingerprint()};
        bundle.killAt(at);
        {
            BundleOverride override(bundle.root());
            UserSave::run(QStringLiteral("jmorgan"), form);
        }
        const UserQVR after = jmorgan();
        EXPECT_TRUE(after.AuthenticationAuthority == shown.AuthenticationAuthority ||
                    after.AuthenticationAuthority == authorities)
            << after.AuthenticationAuthority.join('|').toStdString();
        if (bundle.calls() < at) {
            EXPECT_EQ(after.RealName, form.realName) << "the batch that ran to its end saved";
            break;
        }
    }
    EXPECT_LT(at, kMostCommands);
}

// Killed by a signal, the helper says nothing of how far it came: the save
// tells that it may or may not have happened (and a share save counts as
// run, so that its pane reloads what is stored; the user and group editors
// reload after every save).
TEST_F(KilledSaves, ASaveWhoseHelperWasKilledMayOrMayNotHaveHappened)
{
    CountingBundle bundle(CountingBundle::Victim::Helper);
    BundleOverride override(bundle.root());
    const QString stopped = QLatin1String(GlobalAuthorization::kHelperStoppedText);
    const QString said = stopped + QStringLiteral("\n\nError Code: 9");
    for (int at : {1, 3}) {
        SCOPED_TRACE("killed at command " + std::to_string(at));
        startOver();
        const SharePointQVR shown = *share(QStringLiteral("Projects"));
        recorder.shown.clear();
        bundle.killAt(at);
        EXPECT_TRUE(ShareSave::replace(shown, edit(shown, QStringLiteral("Edited"), shown.RecordName)).ran);
        EXPECT_EQ(recorder.shown, QStringList{QStringLiteral("Failed to save this share.\n\n") + said});

        const QList<UserQVR> all = users();
        const UserQVR user =
            *std::find_if(all.cbegin(), all.cend(), [](const UserQVR &u) { return u.RecordName() == "jmorgan"; });
        UserSave::Form userForm;
        userForm.realName = QStringLiteral("Killed");
        userForm.userShell = user.UserShell;
        userForm.homeDirectory = user.NFSHomeDirectory;
        userForm.primaryGroupID = QStringLiteral("20");
        userForm.authenticationAuthority = user.AuthenticationAuthority;
        userForm.shownFingerprint = user.Fingerprint();
        bundle.killAt(at);
        const std::optional<ShareBatch::Result> userResult = UserSave::run(user.RecordName(), userForm);
        ASSERT_TRUE(userResult);
        EXPECT_EQ(userResult->code, 9);
        EXPECT_EQ(userResult->output, stopped);

        const GroupQVR staff = *group(QStringLiteral("staff"));
        GroupSave::Form groupForm;
        groupForm.realName = QStringLiteral("Killed");
        groupForm.shownFingerprint = staff.Fingerprint();
        bundle.killAt(at);
        const std::optional<ShareBatch::Result> groupResult = GroupSave::run(QStringLiteral("staff"), groupForm);
        ASSERT_TRUE(groupResult);
        EXPECT_EQ(groupResult->code, 9);
        EXPECT_EQ(groupResult->output, stopped);
    }
}

// What an administrator's read of a record prints beyond a user's (a Mac's
// shadow hash and Kerberos data) is no change of the shown record: the
// record here gains attributes that no loader maps between load and save.
TEST_F(KilledSaves, AttributesTheProgramDoesNotShowLeaveASaveFree)
{
    startOver();
    const UserQVR shown = jmorgan();
    for (const QString &path :
         {QStringLiteral("/Local/Default/Users/jmorgan"), QStringLiteral("/Local/Default/SharePoints/Projects")}) {
        ASSERT_EQ(dscl({QStringLiteral("localhost"), QStringLiteral("-create"), path, QStringLiteral("KerberosData"),
                        QStringLiteral("only root reads this")}),
                  0);
    }
    // A share save checks the whole record as it was shown, so the share is
    // shown with the attribute (one given since stops the save).
    const std::optional<SharePointQVR> shownShare = share(QStringLiteral("Projects"));
    ASSERT_TRUE(shownShare);
    const UserSave::Form form{.realName = QStringLiteral("Saved"),
                              .guest = shown.guest,
                              .userShell = shown.UserShell,
                              .picturePath = shown.PicturePath,
                              .homeDirectory = shown.NFSHomeDirectory,
                              .groupMembership = shown.GroupMembership,
                              .primaryGroupID = QString::number(shown.PrimaryGroupID),
                              .authenticationAuthority = shown.AuthenticationAuthority,
                              .authenticationHint = shown.AuthenticationHint,
                              .smbRID = shown.SMBRID,
                              .smbSID = shown.SMBSID,
                              .defaultLanguage = shown.defaultLanguage,
                              .shownFingerprint = shown.Fingerprint()};
    const std::optional<ShareBatch::Result> result = UserSave::run(QStringLiteral("jmorgan"), form);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->code, 0) << result->output.toStdString();
    EXPECT_EQ(jmorgan().RealName, QStringLiteral("Saved"));

    const ShareSave::Replaced replaced =
        ShareSave::replace(*shownShare, edit(*shownShare, QStringLiteral("Saved"), QStringLiteral("Projects")));
    EXPECT_EQ(replaced.recordName, QStringLiteral("Projects")) << recorder.shown.join('|').toStdString();
}

TEST_F(KilledSaves, AStartedShareSaveRunsToItsEndWhenTheProgramIsKilled)
{
    CountingBundle bundle(CountingBundle::Victim::Program);
    int at = 1;
    for (; at <= kMostCommands; ++at) {
        SCOPED_TRACE("program killed at command " + std::to_string(at));
        startOver();
        const ShareValues before = ShareValues::of(*share(QStringLiteral("Projects")));
        bundle.killAt(at);
        writeTextFile(bundle.file(QStringLiteral("go")), "");
        const std::unique_ptr<QProcess> runner =
            startRunner(QStringLiteral("share:Edited"), bundle.root(), bundle.root());
        waitForTheEnd(*runner);
        ShareValues after = before;
        after.afpName = after.smbName = after.ftpName = QStringLiteral("Edited");
        EXPECT_EQ(wholeAs(QStringLiteral("Projects"), after), std::optional<bool>(true))
            << "the helper saved the share point whole with its group, though its program was killed";
        EXPECT_EQ(newShareCount(), 1);
        if (bundle.calls() < at) {
            EXPECT_EQ(runner->exitStatus(), QProcess::NormalExit) << "the last run was not killed";
            break;
        }
        EXPECT_EQ(runner->exitStatus(), QProcess::CrashExit) << "the program was killed";
    }
    EXPECT_LT(at, kMostCommands);
}

TEST_F(KilledSaves, TwoProgramsSavingOneRecordLeaveOneSavesValues)
{
    const std::pair<const char *, const char *> jobs[][2] = {
        {{"share", "First"}, {"share", "Second"}},
        {{"user", "First"}, {"user", "Second"}},
        {{"group", "First"}, {"group", "Second"}},
    };
    startOver();
    for (const auto &pair : jobs) {
        SCOPED_TRACE(pair[0].first);
        QTemporaryDir folder;
        std::unique_ptr<QProcess> runners[2];
        for (int i = 0; i < 2; ++i)
            runners[i] = startRunner(QLatin1String(pair[i].first) + QLatin1Char(':') + QLatin1String(pair[i].second),
                                     Bundle::root(), folder.path());
        // Both have read the record before either saves.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return QFile::exists(folder.filePath(QStringLiteral("ready-First"))) &&
                       QFile::exists(folder.filePath(QStringLiteral("ready-Second")));
            },
            kWaitLimit));
        writeTextFile(folder.filePath(QStringLiteral("go")), "");
        QStringList answers;
        for (const std::unique_ptr<QProcess> &runner : runners) {
            waitForTheEnd(*runner);
            answers.append(QString::fromUtf8(runner->readAllStandardOutput())
                               .split(QLatin1Char('\n'))
                               .filter(QRegularExpression(QStringLiteral("^(saved|refused)"))));
        }
        ASSERT_EQ(answers.size(), 2) << answers.join('|').toStdString();
        EXPECT_EQ(answers.filter(QStringLiteral("saved")).size(), 1) << answers.join('|').toStdString();
        EXPECT_EQ(answers.filter(QStringLiteral("was changed by someone else. Reload and try again.")).size(), 1)
            << answers.join('|').toStdString();

        const QString winner =
            answers.first() == QLatin1String("saved") ? QStringLiteral("First") : QStringLiteral("Second");
        if (QLatin1String(pair[0].first) == QLatin1String("share")) {
            const std::optional<SharePointQVR> saved = share(QStringLiteral("Projects"));
            ASSERT_TRUE(saved);
            EXPECT_EQ(saved->AFPName, winner);
            EXPECT_EQ(saved->SharePointGroupUUIDs.size(), 1);
            const QList<GroupQVR> all = groups();
            EXPECT_TRUE(std::any_of(all.cbegin(), all.cend(), [&](const GroupQVR &g) {
                return g.GenerateUID == saved->SharePointGroupUUID;
            })) << "the saved share point's group exists";
        } else if (QLatin1String(pair[0].first) == QLatin1String("user")) {
            for (const UserQVR &u : users()) {
                if (u.RecordName() == QLatin1String("jmorgan")) {
                    EXPECT_EQ(u.AuthenticationAuthority, QStringList({winner + ";1", winner + ";2"}));
                }
            }
        } else {
            EXPECT_EQ(group(QStringLiteral("staff"))->GroupMembers, QStringList({winner + ";1", winner + ";2"}));
        }
    }
}

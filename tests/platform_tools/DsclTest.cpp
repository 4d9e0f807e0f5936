/*
 * Runs the dscl tool against the local directory files of a temporary system and checks what the
 * save batches and other callers depend on. Each test builds its own TempSystem. It issues
 * commands through dscl() or ToolRun, reads the results back through readAll and values, and
 * sometimes reads a record's .plist file under /var/db/dslocal directly. The tests check how
 * records are read back and stored: attribute values, refusals reported on one line of standard
 * error, hidden secrets, lost updates under concurrent writers, case-sensitive keys, file naming,
 * and renames through RecordName.
 */
#include "tests/platform_tools/FolderSnapshot.h"
#include "tests/platform_tools/ToolRun.h"
#include "tests/support/CharacterSpellings.h"
#include "tests/support/LibplistReference.h"
#include "tests/support/TempSystem.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The directory paths of the three record types the tests use; a record's path is one of these,
// then "/", then the record's name.
const QString SharePoints = QStringLiteral("/Local/Default/SharePoints");
const QString Groups = QStringLiteral("/Local/Default/Groups");
const QString Users = QStringLiteral("/Local/Default/Users");

// Runs every command of a batch in order, as the helper does; each must succeed.
void runBatch(const QList<QStringList> &batch)
{
    // An ASSERT inside this helper returns only from runBatch. A failed command therefore skips
    // the rest of the batch, but the calling test goes on to its next statement.
    for (const QStringList &command : batch) {
        const ToolRun run = dscl(command);
        ASSERT_EQ(run.status, 0) << command.join(QLatin1Char(' ')).toStdString() << ": " << run.err.toStdString();
        // A successful write command is expected to print nothing on standard output.
        EXPECT_TRUE(run.out.isEmpty());
    }
}

// Every shown attribute of a record with its values.
QMap<QString, QStringList> shown(const PlistValue &record)
{
    // Keys appear as readAll prints them, with their dsAttrType prefixes, and each maps to its
    // values in order; QMap keeps keys sorted, so comparisons do not depend on the order in which
    // attributes were printed.
    QMap<QString, QStringList> result;
    for (const QString &key : record.keys())
        result.insert(key, values(record, key));
    return result;
}

QMap<QString, QStringList> standardKeys(const QString &name, const QString &type)
{
    // The three attributes printed for every record. They are built from the record's name and
    // type, not stored as keys. For example, name "staff" with type "Groups" gives RecordType
    // "dsRecTypeStandard:Groups". Expected maps start from these three.
    return {{QStringLiteral("dsAttrTypeStandard:RecordName"), {name}},
            {QStringLiteral("dsAttrTypeStandard:RecordType"), {QStringLiteral("dsRecTypeStandard:") + type}},
            {QStringLiteral("dsAttrTypeStandard:AppleMetaNodeLocation"), {QStringLiteral("/Local/Default")}}};
}

QString recordFile(const TempSystem &system, const QString &node, const QString &name)
{
    // Each record has a file of its own, named after the record; node "groups" and name "staff"
    // give .../nodes/Default/groups/staff.plist under the temporary root.
    return system.path(QStringLiteral("/var/db/dslocal/nodes/Default/%1/%2.plist").arg(node, name));
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Truncate makes sure a shorter payload leaves no tail of the old bytes. The file is closed
    // when the QFile goes out of scope, before the caller runs dscl on it.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

TEST(Dscl, ShareSaveBatchReadsBackExactlyWhatWasWritten)
{
    // Replays the two batches sent when a new share point is saved and checks that each stored
    // record reads back attribute for attribute.
    TempSystem system;
    const QString folder = system.path(QStringLiteral("/Users/jmorgan/Projects"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The GeneratedUIDs of the seeded staff group and of the seeded user are the values that the
    // share group's NestedGroups and GroupMembers refer to; the two ASSERTs below stop the test if
    // the seed lacks either one.
    const QString staff =
        values(readAll(Groups).value(QStringLiteral("staff")), QStringLiteral("dsAttrTypeStandard:GeneratedUID"))
            .value(0);
    const QString owner =
        values(readAll(Users).value(QStringLiteral("jmorgan")), QStringLiteral("dsAttrTypeStandard:GeneratedUID"))
            .value(0);
    ASSERT_FALSE(staff.isEmpty());
    ASSERT_FALSE(owner.isEmpty());

    // Batch 1 of a new share point: its folder, its record and its share group.
    ASSERT_EQ(ToolRun::run(QStringLiteral("chmod"), {QStringLiteral("750"), folder}).status, 0);
    // The owner and group are set here, and checked at the end, only when mayChangeOwners() holds.
    if (mayChangeOwners()) {
        ASSERT_EQ(ToolRun::run(QStringLiteral("chown"), {QStringLiteral("jmorgan:staff"), folder}).status, 0);
    }
    const QString record = SharePoints + QStringLiteral("/Projects");
    const QList<QPair<QString, QString>> attributes = {
        {"afp_guestaccess", "1"}, {"afp_name", "Projects"},  {"afp_shared", "1"},          {"directory_path", folder},
        {"ftp_name", "Projects"}, {"smb_createmask", "644"}, {"smb_directorymask", "755"}, {"smb_guestaccess", "0"},
        {"smb_name", "Projects"}, {"smb_shared", "1"},
    };
    // The batch issues one -create for the record, then one -append per attribute; in the printed
    // record these native names come back with a dsAttrTypeNative: prefix.
    QList<QStringList> batch{{QStringLiteral("-create"), record}};
    for (const auto &[attribute, value] : attributes)
        batch.append({QStringLiteral("-append"), record, attribute, value});
    const QString group = Groups + QStringLiteral("/com.apple.sharepoint.group.x7k2q9");
    batch += QList<QStringList>{
        {"-create", group},
        {"-append", group, "RealName", "Projects"},
        {"-append", group, "PrimaryGroupID", "704"},
        {"-append", group, "NestedGroups", staff},
        {"-append", group, "NestedGroups", ""}, // a GUID that was not found
        {"-append", group, "GroupMembership", "jmorgan"},
        {"-append", group, "GroupMembers", owner},
    };
    runBatch(batch);
    // The synchronize-shares tool must succeed between the two batches; the share group is read
    // back after it.
    ASSERT_EQ(ToolRun::run(QStringLiteral("synchronize-shares"), {}).status, 0);

    const PlistValue shareGroup = readAll(Groups).value(QStringLiteral("com.apple.sharepoint.group.x7k2q9"));
    // The group's GeneratedUID comes from the tool, not from the batch, so only its form is
    // checked: upper-case hex in groups of 8, 4, 4, 4 and 12 digits.
    const QString groupUid = values(shareGroup, QStringLiteral("dsAttrTypeStandard:GeneratedUID")).value(0);
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$")).match(groupUid).hasMatch())
        << groupUid.toStdString();
    QMap<QString, QStringList> expectedGroup =
        standardKeys(QStringLiteral("com.apple.sharepoint.group.x7k2q9"), QStringLiteral("Groups"));
    expectedGroup.insert(QMap<QString, QStringList>{{"dsAttrTypeStandard:GeneratedUID", {groupUid}},
                                                    {"dsAttrTypeStandard:RealName", {"Projects"}},
                                                    {"dsAttrTypeStandard:PrimaryGroupID", {"704"}},
                                                    {"dsAttrTypeStandard:NestedGroups", {staff, ""}},
                                                    {"dsAttrTypeStandard:GroupMembership", {"jmorgan"}},
                                                    {"dsAttrTypeStandard:GroupMembers", {owner}}});
    EXPECT_EQ(shown(shareGroup), expectedGroup);

    // Batch 2 links the share point to its group.
    runBatch({{QStringLiteral("-append"), record, QStringLiteral("sharepoint_group_id"), groupUid}});
    // A share point's attributes are all native, so each one is expected under dsAttrTypeNative:
    // with its single value, plus the group link added by batch 2.
    QMap<QString, QStringList> expectedShare = standardKeys(QStringLiteral("Projects"), QStringLiteral("SharePoints"));
    for (const auto &[attribute, value] : attributes)
        expectedShare.insert(QStringLiteral("dsAttrTypeNative:") + attribute, {value});
    expectedShare.insert(QStringLiteral("dsAttrTypeNative:sharepoint_group_id"), {groupUid});
    EXPECT_EQ(shown(readAll(SharePoints).value(QStringLiteral("Projects"))), expectedShare);

    const QFileInfo info(folder);
    // Qt's permission flags use one hex digit each for user, group and other, so masking with
    // 0x777 and expecting 0x750 checks mode 750 from the folder's point of view.
    EXPECT_EQ(int(info.permissions() & 0x777), 0x750) << "mode 750";
    if (mayChangeOwners()) {
        // 501 is the seeded user's UniqueID, as the "." read below shows, and 20 is staff's
        // PrimaryGroupID; together they match the chown to that user and staff.
        EXPECT_EQ(info.ownerId(), 501u);
        EXPECT_EQ(info.groupId(), 20u);
    }
}

TEST(Dscl, GroupAndUserSaveBatchesReplaceTheirAttributes)
{
    TempSystem system;
    const QString staff = Groups + QStringLiteral("/staff");
    // The staff record before the batch is kept so that its GeneratedUID, which the batch never
    // writes, can be expected unchanged.
    const PlistValue before = readAll(Groups).value(QStringLiteral("staff"));
    // A -delete followed by a -create with no value leaves an attribute empty, and each -append
    // then adds one value. The repeated member stays twice, as the expected list shows. Deleting
    // an absent attribute still succeeds.
    runBatch({
        {"-create", staff},
        {"-create", staff, "RealName", "Staff Members"},
        {"-delete", staff, "SMBSID"},
        {"-create", staff, "SMBSID", "S-1-5-21-100-200-300-1020"},
        {"-delete", staff, "GroupMembership"},
        {"-create", staff, "GroupMembership"},
        {"-append", staff, "GroupMembership", "root"},
        {"-append", staff, "GroupMembership", "jmorgan"},
        {"-append", staff, "GroupMembership", "jmorgan"},
        {"-delete", staff, "NestedGroups"}, // not there: still succeeds
        {"-delete", staff, "GroupMembers"},
        {"-create", staff, "GroupMembers"},
        {"-append", staff, "GroupMembers", ""},
    });
    // Password is printed only as the mask "********", never as a stored value.
    QMap<QString, QStringList> expected = standardKeys(QStringLiteral("staff"), QStringLiteral("Groups"));
    expected.insert(QMap<QString, QStringList>{
        {"dsAttrTypeStandard:GeneratedUID", values(before, "dsAttrTypeStandard:GeneratedUID")},
        {"dsAttrTypeStandard:Password", {"********"}},
        {"dsAttrTypeStandard:PrimaryGroupID", {"20"}},
        {"dsAttrTypeStandard:RealName", {"Staff Members"}},
        {"dsAttrTypeStandard:SMBSID", {"S-1-5-21-100-200-300-1020"}},
        {"dsAttrTypeStandard:GroupMembership", {"root", "jmorgan", "jmorgan"}},
        {"dsAttrTypeStandard:GroupMembers", {""}}});
    EXPECT_EQ(shown(readAll(Groups).value(QStringLiteral("staff"))), expected);

    // -create with an attribute and a value sets exactly that value; an empty hint and a
    // single-space picture are kept, not dropped.
    const QString user = Users + QStringLiteral("/lchen");
    runBatch({
        {"-create", user},
        {"-delete", user, "AuthenticationAuthority"},
        {"-create", user, "AuthenticationAuthority"},
        {"-append", user, "AuthenticationAuthority", ";ShadowHash;HASHLIST:<SALTED-SHA512-PBKDF2>"},
        {"-create", user, "AuthenticationHint", ""},
        {"-create", user, "NFSHomeDirectory", "/Users/lchen"},
        {"-create", user, "Picture", " "},
        {"-create", user, "PrimaryGroupID", "80"},
        {"-create", user, "RealName", "Lee Chen-Walker"},
        {"-create", user, "UserShell", "/bin/zsh"},
        {"-delete", user, "GroupMembership"},
        {"-create", user, "GroupMembership"},
        {"-append", user, "GroupMembership", "admin"},
        {"-delete", user, "_defaultLanguage"},
        {"-create", user, "_defaultLanguage", "de"},
        {"-delete", user, "_guest"},
        {"-create", user, "_guest", "1"},
        {"-delete", user, "SMBRID"},
        {"-create", user, "SMBRID", "1004"},
        {"-delete", user, "SMBSID"},
    });
    const QMap<QString, QStringList> lchen = shown(readAll(Users).value(QStringLiteral("lchen")));
    const QMap<QString, QStringList> want = {
        {"dsAttrTypeStandard:AuthenticationAuthority", {";ShadowHash;HASHLIST:<SALTED-SHA512-PBKDF2>"}},
        {"dsAttrTypeStandard:AuthenticationHint", {""}},
        {"dsAttrTypeStandard:Picture", {" "}},
        {"dsAttrTypeStandard:PrimaryGroupID", {"80"}},
        {"dsAttrTypeStandard:RealName", {"Lee Chen-Walker"}},
        {"dsAttrTypeStandard:UserShell", {"/bin/zsh"}},
        {"dsAttrTypeStandard:GroupMembership", {"admin"}},
        {"dsAttrTypeNative:_defaultLanguage", {"de"}},
        {"dsAttrTypeNative:_guest", {"1"}},
        {"dsAttrTypeStandard:SMBRID", {"1004"}},
        {"dsAttrTypeStandard:Password", {"********"}},
    };
    // Only the listed attributes are compared, so attributes the user record held before, and
    // which the batch did not touch, don't fail the test.
    for (auto it = want.cbegin(); it != want.cend(); ++it)
        EXPECT_EQ(lchen.value(it.key()), it.value()) << it.key().toStdString();
    // A -delete with no -create after it leaves the attribute absent.
    EXPECT_FALSE(lchen.contains(QStringLiteral("dsAttrTypeStandard:SMBSID")));
}

TEST(Dscl, CommandSemanticsTheBatchesRelyOn)
{
    TempSystem system;
    const QString file = recordFile(system, QStringLiteral("groups"), QStringLiteral("staff"));
    QFile original(file);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // The staff file's bytes are saved first, to show that -create on an existing record does not
    // rewrite the file in any way.
    const QByteArray bytes = original.readAll();
    original.close();

    EXPECT_EQ(dscl({"-create", Groups + "/staff"}).status, 0);
    QFile again(file);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), bytes) << "creating an existing record changes nothing";

    // A new user gets an upper-case GUID; a share point none.
    ASSERT_EQ(dscl({"-create", Users + "/newbie"}).status, 0);
    // Comparing the GUID with its upper-cased copy checks that it has no lower-case letters.
    EXPECT_EQ(values(readAll(Users).value("newbie"), "dsAttrTypeStandard:GeneratedUID").value(0).toUpper(),
              values(readAll(Users).value("newbie"), "dsAttrTypeStandard:GeneratedUID").value(0));
    ASSERT_EQ(dscl({"-create", SharePoints + "/Plain"}).status, 0);
    EXPECT_FALSE(readAll(SharePoints).value("Plain").contains("dsAttrTypeStandard:GeneratedUID"));

    // Failures: one line on standard error, nothing on standard output.
    const QList<QStringList> failing = {
        {"-append", Users + "/nobody-here", "RealName", "x"},
        {"-delete", Users + "/nobody-here"},
        {"-delete", Users + "/nobody-here", "RealName"},
        {"-create", Users + "/jmorgan", "Password", "secret"},
        {"-create", Users + "/jmorgan", "NAME", "other"},
        {"-create", Users + "/jmorgan", "dsAttrTypeNative:PASSWD", "secret"},
        {"-create", Users + "/jmorgan", "dsAttrTypeStandard:NoSuchThing", "x"},
        {"-read", "/Local/Default/Computers/x"},
        {"-frobnicate", Users + "/jmorgan"},
    };
    for (const QStringList &command : failing) {
        const ToolRun run = dscl(command);
        EXPECT_NE(run.status, 0) << command.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        // Exactly one newline on standard error means one message line.
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    }

    // Names match without regard to case, also for deleting.
    EXPECT_EQ(dscl({"-read", Users + "/JMorgan", "RealName"}).out, QByteArray("RealName:\n Jamie Morgan\n"));
    // The "." node with a /Users path is accepted too, and a single value is printed on the
    // attribute's own line.
    EXPECT_EQ(ToolRun::run("dscl", {".", "-read", "/Users/jmorgan", "UniqueID"}).out, QByteArray("UniqueID: 501\n"));
    EXPECT_EQ(dscl({"-delete", Users + "/NEWBIE"}).status, 0);
    EXPECT_FALSE(readAll(Users).contains("newbie"));
    // The seeded admin group appears exactly once in -list.
    EXPECT_EQ(dscl({"-list", Groups}).out.split('\n').count("admin"), 1);
}

TEST(Dscl, SecretsAreNeverPrintedAndBinaryRecordsAreRead)
{
    TempSystem system;
    // Writes a user record directly, in binary plist form, holding lower- and upper-case passwd
    // keys, ShadowHashData bytes and photo data, so the test can check what -readall shows of
    // each.
    PlistValue record = PlistValue::dictionary();
    const auto text = [](const QString &value) { return PlistValue::array({PlistValue::fromString(value)}); };
    record.insert("name", text("mac"));
    record.insert("uid", text("503"));
    record.insert("passwd", text("plain-secret"));
    record.insert("PASSWD", text("upper-secret"));
    record.insert("ShadowHashData", PlistValue::array({PlistValue::fromData("secret-hash-bytes")}));
    record.insert("jpegphoto", PlistValue::array({PlistValue::fromData(QByteArray::fromHex("ffd8ffe000104a46"))}));
    writeFile(recordFile(system, "users", "mac"), record.toBinary()); // a real Mac writes binary

    const ToolRun all = ToolRun::run("dscl", {"-plist", "localhost", "-readall", Users});
    ASSERT_EQ(all.status, 0) << all.err.toStdString();
    // No secret value, no ShadowHashData key and no hex of the hash bytes may appear anywhere in
    // the output.
    EXPECT_FALSE(all.out.contains("plain-secret"));
    EXPECT_FALSE(all.out.contains("upper-secret"));
    EXPECT_FALSE(all.out.contains("ShadowHashData"));
    EXPECT_FALSE(all.out.contains(QByteArray("secret-hash-bytes").toHex()));
    const PlistValue mac = readAll(Users).value("mac");
    // Two password spellings are stored, yet Password is printed as a single mask.
    EXPECT_EQ(values(mac, "dsAttrTypeStandard:Password"), QStringList{"********"});
    // Data values are printed as hex in groups of eight digits separated by a space; the 8 photo
    // bytes give "ffd8ffe0 00104a46".
    EXPECT_EQ(values(mac, "dsAttrTypeStandard:JPEGPhoto"), QStringList{"ffd8ffe0 00104a46"});
    // The native uid key is printed under the standard name UniqueID.
    EXPECT_EQ(values(mac, "dsAttrTypeStandard:UniqueID"), QStringList{"503"});
    const ToolRun text_ = dscl({"-read", Users + "/mac"});
    EXPECT_FALSE(text_.out.contains("plain-secret"));
}

TEST(Dscl, RefusesBadRecordNamesBeforeTouchingAnyFile)
{
    TempSystem system;
    // The snapshot covers the parent of the root, so a file written just outside the root through
    // a name such as "../../etc/x" would also be caught.
    const QString base = QFileInfo(system.root()).path();
    const QMap<QString, QByteArray> before = snapshot(base);
    // Empty and dot names, slashes, path climbs, control characters and names of 300 or 250
    // characters must all be refused; the last line shows that 249 still fits.
    const QStringList names = {
        "", ".", "..", "a/b", "../../etc/x", "line\nbreak", "tab\there", QString(300, 'n'), QString(250, 'n')};
    for (const QString &name : names) {
        const QString path = Users + QLatin1Char('/') + name;
        for (const QStringList &command : QList<QStringList>{{"-create", path},
                                                             {"-create", path, "RealName", "x"},
                                                             {"-append", path, "RealName", "x"},
                                                             {"-delete", path},
                                                             {"-delete", path, "RealName"},
                                                             {"-create", Groups + "/" + name},
                                                             {"-create", SharePoints + "/" + name}}) {
            const ToolRun run = dscl(command);
            EXPECT_NE(run.status, 0) << command.join(' ').toStdString();
            EXPECT_TRUE(run.err.contains("invalid record name")) << run.err.toStdString();
            EXPECT_EQ(run.err.count('\n'), 1) << "one line, even for a name with a line break";
        }
    }
    // Across every refused command, no file under the parent changed.
    EXPECT_EQ(snapshot(base), before);
    // 249 letters plus ".plist" make a file name of 255 bytes.
    EXPECT_EQ(dscl({"-create", Users + "/" + QString(249, 'n')}).status, 0) << "the longest name still fits";
}

TEST(Dscl, ConcurrentWritersLoseNothingAndReadersAlwaysParse)
{
    TempSystem system;
    const QString group = Groups + QStringLiteral("/busy");
    ASSERT_EQ(dscl({"-create", group}).status, 0);
    // Twenty separate dscl processes each append one distinct member to the same group at the same
    // time; an update lost between them would drop a member.
    constexpr int Writers = 20;
    QList<QProcess *> writers;
    for (int i = 0; i < Writers; ++i)
        writers.append(
            ToolRun::start("dscl", {"localhost", "-append", group, "GroupMembership", QString("member%1").arg(i)}));
    int reads = 0;
    const auto running = [&writers] {
        return std::any_of(writers.begin(), writers.end(),
                           [](QProcess *p) { return p->state() != QProcess::NotRunning; });
    };
    // Reads repeat while any writer is still running, up to 50 of them. Every -readall must
    // succeed and parse as an array, so no reader may see a half-written record.
    do {
        const ToolRun run = ToolRun::run("dscl", {"-plist", "localhost", "-readall", Groups});
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        ASSERT_EQ(PlistValue::parse(run.out).kind(), PlistValue::Kind::Array);
        ++reads;
    } while (running() && reads < 50);
    for (QProcess *writer : writers) {
        // Each writer gets up to 30 seconds and must exit with status 0; the test then deletes the
        // QProcess it got from start.
        ASSERT_TRUE(writer->waitForFinished(30000));
        EXPECT_EQ(writer->exitCode(), 0) << writer->readAllStandardError().toStdString();
        delete writer;
    }
    QStringList members = values(readAll(Groups).value("busy"), "dsAttrTypeStandard:GroupMembership");
    members.sort();
    QStringList expected;
    for (int i = 0; i < Writers; ++i)
        expected.append(QString("member%1").arg(i));
    expected.sort();
    // After sorting both lists, all 20 members must be present, each exactly once.
    EXPECT_EQ(members, expected);
}

// A record file that cannot be read makes -readall fail, naming the record:
// a list without it would look complete (and a new group could reuse its id).
TEST(Dscl, CorruptRecordFailsTheListNamingIt)
{
    TempSystem system;
    const QString broken = recordFile(system, "groups", "broken");
    // A truncated XML plist: the string, array, dict and plist elements are all left unclosed.
    writeFile(broken, "<plist><dict><key>name</key><array><string>broken");

    const ToolRun all = ToolRun::run("dscl", {"-plist", "localhost", "-readall", Groups});
    EXPECT_NE(all.status, 0);
    EXPECT_TRUE(all.out.isEmpty()) << "no partial list";
    // The single line on standard error names the broken record in double quotes.
    EXPECT_TRUE(all.err.contains("\"broken\"")) << all.err.toStdString();
    EXPECT_EQ(all.err.count('\n'), 1);
    EXPECT_NE(dscl({"-list", Groups}).status, 0);

    // The other records stay readable and writable; the broken one is not overwritten.
    EXPECT_EQ(dscl({"-read", Groups + "/staff", "PrimaryGroupID"}).out, QByteArray("PrimaryGroupID: 20\n"));
    EXPECT_EQ(dscl({"-append", Groups + "/staff", "GroupMembership", "lchen"}).status, 0);
    // Writing to the broken record fails, and the next check shows its bytes stay exactly as
    // written.
    EXPECT_NE(dscl({"-append", Groups + "/broken", "GroupMembership", "lchen"}).status, 0);
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("<plist><dict><key>name</key><array><string>broken"));

    // Deleting it is the way out.
    EXPECT_EQ(dscl({"-delete", Groups + "/broken"}).status, 0);
    // Once the broken record is deleted, the group list reads again.
    EXPECT_TRUE(readAll(Groups).contains("staff"));
}

// A Mac's dscl has no command that writes a record in one step: the forms
// it lacks are refused as unknown, and nothing is touched.
TEST(Dscl, RefusesCommandsAMacsDsclDoesNotHave)
{
    TempSystem system;
    const QString share = SharePoints + QStringLiteral("/Whole");
    // A share point with afp_name "Old" exists, so -replace and -merge are tried on an existing
    // record as well as on a group that does not exist yet.
    ASSERT_EQ(dscl({"-create", share, "afp_name", "Old"}).status, 0);
    // The snapshot covers the whole dslocal tree and is compared once all three refusals have run.
    const QMap<QString, QByteArray> files = snapshot(system.path(QStringLiteral("/var/db/dslocal")));
    for (const QStringList &command : QList<QStringList>{{"-replace", share, "afp_name", "New"},
                                                         {"-replace", Groups + "/fresh", "RealName", "Fresh"},
                                                         {"-merge", share, "afp_name", "New"}}) {
        SCOPED_TRACE(command.join(' ').toStdString());
        const ToolRun run = dscl(command);
        EXPECT_NE(run.status, 0);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        // The message names the command word exactly as given, in double quotes.
        EXPECT_TRUE(run.err.contains("unknown command \"" + command.first().toUtf8() + "\"")) << run.err.toStdString();
    }
    EXPECT_EQ(snapshot(system.path(QStringLiteral("/var/db/dslocal"))), files);
}

// A key is a case-sensitive name, as in a Mac's record files: another
// program, or a hand edit, can leave an attribute spelt in two letter cases,
// and each spelling is an attribute of its own. A command acts on exactly the
// key its name gives (a standard name its native key, "dsAttrTypeNative:X"
// the key X as written) and dscl prints every key under its own spelling, so
// a tool writes the key it reads and no other.
TEST(Dscl, EveryCommandActsOnExactlyTheKeyItsNameGives)
{
    using Keys = QList<QPair<QString, QStringList>>;
    struct Case
    {
        const char *what;
        Keys stored; // besides the record's name, in the file's order
        QStringList command;
        Keys expected; // the same keys afterwards, and any new one (absent: no values)
        Keys printed;  // every attribute -readall prints afterwards but the record's name
    };
    // The standard SMBRID attribute is stored under the native key smb_rid, so a stored SMB_RID is
    // a different spelling and is printed as dsAttrTypeNative:SMB_RID.
    const QString smbRid = QStringLiteral("dsAttrTypeStandard:SMBRID");
    const QString upperRid = QStringLiteral("dsAttrTypeNative:SMB_RID");
    // Values ending in "\r" or "\r\n" tell the spellings apart and must come back byte for byte; a
    // key the command did not name is never trimmed or merged.
    const Keys both = {{"SMB_RID", {"9999\r"}}, {"smb_rid", {"1004"}}};
    const Keys other = {{"SMB_RID", {"1004"}}};
    const Keys twoOthers = {{"SMB_RID", {"1"}}, {"Smb_Rid", {"2"}}};
    const Keys guests = {{"_GUEST", {"0\r\n"}}, {"_guest", {"1"}}};
    const Keys fullNames = {{"RealName", {"Other"}}, {"REALNAME", {"Another"}}};
    // For example, in "create beside two other spellings" a new smb_rid key holding 1010 is added,
    // while SMB_RID keeps 1 and Smb_Rid keeps 2; the record then has four keys, counting its name.
    const QList<Case> cases = {
        {"create beside another spelling",
         both,
         {"-create", "SMBRID", "1010"},
         {{"SMB_RID", {"9999\r"}}, {"smb_rid", {"1010"}}},
         {{upperRid, {"9999\r"}}, {smbRid, {"1010"}}}},
        {"append beside another spelling",
         both,
         {"-append", "SMBRID", "1011"},
         {{"SMB_RID", {"9999\r"}}, {"smb_rid", {"1004", "1011"}}},
         {{upperRid, {"9999\r"}}, {smbRid, {"1004", "1011"}}}},
        {"delete beside another spelling",
         both,
         {"-delete", "SMBRID"},
         {{"SMB_RID", {"9999\r"}}, {"smb_rid", {}}},
         {{upperRid, {"9999\r"}}}},
        {"delete a value only another spelling holds",
         both,
         {"-delete", "SMBRID", "9999\r"},
         both,
         {{upperRid, {"9999\r"}}, {smbRid, {"1004"}}}},
        {"create beside only another spelling",
         other,
         {"-create", "SMBRID", "1010"},
         {{"SMB_RID", {"1004"}}, {"smb_rid", {"1010"}}},
         {{upperRid, {"1004"}}, {smbRid, {"1010"}}}},
        {"append beside only another spelling",
         other,
         {"-append", "SMBRID", "1011"},
         {{"SMB_RID", {"1004"}}, {"smb_rid", {"1011"}}},
         {{upperRid, {"1004"}}, {smbRid, {"1011"}}}},
        {"delete beside only another spelling", other, {"-delete", "SMBRID"}, other, {{upperRid, {"1004"}}}},
        {"a standard name in any letter case gives its native key",
         other,
         {"-create", "dsAttrTypeStandard:smbrid", "1010"},
         {{"SMB_RID", {"1004"}}, {"smb_rid", {"1010"}}},
         {{upperRid, {"1004"}}, {smbRid, {"1010"}}}},
        {"create beside two other spellings",
         twoOthers,
         {"-create", "SMBRID", "1010"},
         twoOthers + Keys{{"smb_rid", {"1010"}}},
         {{upperRid, {"1"}}, {"dsAttrTypeNative:Smb_Rid", {"2"}}, {smbRid, {"1010"}}}},
        {"a native name as written",
         guests,
         {"-create", "dsAttrTypeNative:_guest", "0"},
         {{"_GUEST", {"0\r\n"}}, {"_guest", {"0"}}},
         {{"dsAttrTypeNative:_GUEST", {"0\r\n"}}, {"dsAttrTypeNative:_guest", {"0"}}}},
        {"a native name in another spelling as written",
         guests,
         {"-create", "dsAttrTypeNative:_GUEST", "1"},
         {{"_GUEST", {"1"}}, {"_guest", {"1"}}},
         {{"dsAttrTypeNative:_GUEST", {"1"}}, {"dsAttrTypeNative:_guest", {"1"}}}},
        {"delete a native name in another spelling",
         guests,
         {"-delete", "dsAttrTypeNative:_GUEST"},
         {{"_GUEST", {}}, {"_guest", {"1"}}},
         {{"dsAttrTypeNative:_guest", {"1"}}}},
        {"a full name held only in other spellings",
         fullNames,
         {"-create", "RealName", "Lee Chen"},
         fullNames + Keys{{"realname", {"Lee Chen"}}},
         {{"dsAttrTypeNative:REALNAME", {"Another"}},
          {"dsAttrTypeNative:RealName", {"Other"}},
          {"dsAttrTypeStandard:RealName", {"Lee Chen"}}}},
    };
    const auto array = [](const QStringList &texts) {
        PlistValue values = PlistValue::array();
        for (const QString &text : texts)
            values.append(PlistValue::fromString(text));
        return values;
    };
    // These three printed attributes come from the record's name and type, not from its keys, so
    // they are removed before the comparison.
    const QStringList derived = {"dsAttrTypeStandard:RecordName", "dsAttrTypeStandard:RecordType",
                                 "dsAttrTypeStandard:AppleMetaNodeLocation"};
    for (const Case &test : cases) {
        SCOPED_TRACE(test.what);
        // A fresh TempSystem for each case, so every case starts from its own stored keys alone.
        TempSystem system;
        PlistValue record = PlistValue::dictionary();
        // The record is written as XML, with the name key first and then the case's keys in their
        // listed order.
        record.insert("name", array({"lchen"}));
        for (const auto &[key, texts] : test.stored)
            record.insert(key, array(texts));
        const QString file = recordFile(system, "users", "lchen");
        writeFile(file, record.toXml());
        const QString path = Users + QStringLiteral("/lchen");

        // The record path goes after the command word; {"-create", "SMBRID", "1010"} runs -create
        // on the user record's path with SMBRID and 1010.
        const ToolRun run = dscl(QStringList{test.command.at(0), path} + test.command.mid(1));
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        const PlistValue after = PlistValue::readFile(file);
        for (const auto &[key, texts] : test.expected)
            EXPECT_EQ(after.value(key), texts.isEmpty() ? PlistValue() : array(texts)) << key.toStdString();
        // held counts the expected keys that still hold values. With the name key the file has 1 +
        // held keys; "create beside another spelling" gives 1 + 2.
        const auto held = std::count_if(test.expected.begin(), test.expected.end(),
                                        [](const auto &key) { return !key.second.isEmpty(); });
        EXPECT_EQ(after.count(), 1 + held) << "no other key is made";

        QMap<QString, QStringList> printed = shown(readAll(Users).value("lchen"));
        for (const QString &key : derived)
            printed.remove(key);
        QMap<QString, QStringList> expected;
        for (const auto &[key, texts] : test.printed)
            expected.insert(key, texts);
        EXPECT_EQ(printed, expected);
        // Reading by the command's name gives the one key it acted on.
        const QString name = test.command.at(1);
        const ToolRun read = ToolRun::run("dscl", {"-plist", "localhost", "-read", path, name});
        ASSERT_EQ(read.status, 0) << read.err.toStdString();
        const QMap<QString, QStringList> readByName = shown(PlistValue::parse(read.out));
        // Reading by that name prints at most one attribute, and its values must match what
        // -readall printed under the same key.
        EXPECT_LE(readByName.size(), 1) << read.out.toStdString();
        for (auto it = readByName.cbegin(); it != readByName.cend(); ++it)
            EXPECT_EQ(it.value(), printed.value(it.key())) << it.key().toStdString();
    }
}

// A write of one attribute keeps every character the record holds, as
// libplist reads it: a U+FEFF first in a key or value is a character, not
// a byte-order mark, so another program's key holding one stays beside the
// key it resembles; a record libplist cannot read is left alone. A U+FEFF
// first in an argument is kept too.
TEST(Dscl, AWriteKeepsEveryCharacterOfTheRecord)
{
    TempSystem system;
    const QString file = recordFile(system, "sharepoints", "Projects");
    const QString path = SharePoints + "/Projects";
    const QString feff(QChar(0xFEFF));
    // A -create whose key and two values each begin with U+FEFF; the second value is U+FEFF alone,
    // and every one of these characters must be kept as written.
    ASSERT_EQ(dscl({"-create", path, feff + "webdav_name", feff + "Projects", feff}).status, 0);
    EXPECT_EQ(values(readAll(SharePoints).value("Projects"), "dsAttrTypeNative:" + feff + "webdav_name"),
              QStringList({feff + "Projects", feff}));
    // For each placement CharacterSpellings supplies, its XML spelling goes into a second
    // afp_name-like key and that key's value, beside a plain afp_name key; the record is then
    // written by setting smb_name.
    CharacterSpellings::forEach([&](const CharacterSpellings::Placed &placed) {
        const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                               "<key>name</key><array><string>Projects</string></array>"
                               "<key>afp_name</key><array><string>Projects</string></array><key>" +
                               placed.xml("afp", "_name") + "</key><array><string>" + placed.xml("Zero", "width") +
                               "</string></array></dict></plist>\n";
        writeFile(file, xml);
        const ToolRun run = dscl({"-create", path, "smb_name", "Team"});
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        // When libplist cannot read the record, the write fails and the file stays byte for byte
        // as it was.
        if (!placed.readable()) {
            EXPECT_NE(run.status, 0);
            EXPECT_EQ(written.readAll(), xml);
            return;
        }
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        // The expected record is what libplist reads from the original XML, plus smb_name; reading
        // the written file through the same reader shows that every other character survived.
        PlistValue expected = LibplistReference::value(xml);
        expected.insert("smb_name", PlistValue::array({PlistValue::fromString("Team")}));
        EXPECT_EQ(LibplistReference::value(written.readAll()), expected);
        const PlistValue shown = readAll(SharePoints).value("Projects");
        // The plain afp_name and the look-alike key are printed as two separate attributes, each
        // with its own value.
        EXPECT_EQ(values(shown, "dsAttrTypeNative:afp_name"), QStringList{"Projects"});
        EXPECT_EQ(values(shown, "dsAttrTypeNative:" + placed.text("afp", "_name")),
                  QStringList{placed.text("Zero", "width")});
    });
}

// A record's file is named by every character of its name: a name that
// begins with, ends with or is only U+FEFF has a file of its own, and no
// command on that record opens, replaces or lists the file of "x".
TEST(Dscl, EveryRecordHasTheFileOfItsWholeName)
{
    // U+FEFF placed before "x", alone, after "x", and twice before "x"; each name differs from "x"
    // only by these characters.
    const QString feff(QChar(0xFEFF));
    const QString names[] = {feff + "x", feff, "x" + feff, feff + feff + "x"};
    for (const QString &name : names) {
        // The trace shows the name as UTF-8 hex, since U+FEFF prints as nothing.
        SCOPED_TRACE(name.toUtf8().toHex().toStdString());
        TempSystem system;
        // Share points the TempSystem already holds; every expected list of names includes them.
        const QStringList demo = readAll(SharePoints).keys();
        const auto withDemo = [&demo](const QStringList &names) {
            QStringList all = demo + names;
            std::sort(all.begin(), all.end());
            return all;
        };
        const QString x = recordFile(system, "sharepoints", "x");
        ASSERT_EQ(dscl({"-create", SharePoints + "/x", "comment", "Mine"}).status, 0);
        QFile xFile(x);
        ASSERT_TRUE(xFile.open(QIODevice::ReadOnly));
        const QByteArray before = xFile.readAll();
        xFile.close();
        // The file of "x" must keep its exact bytes after every command on the other record.
        const auto xIsWhole = [&] {
            QFile file(x);
            return file.open(QIODevice::ReadOnly) && file.readAll() == before;
        };

        ASSERT_EQ(dscl({"-create", SharePoints + "/" + name, "smb_name", "Other"}).status, 0);
        EXPECT_TRUE(xIsWhole());
        EXPECT_TRUE(QFile::exists(recordFile(system, "sharepoints", name)));
        const QMap<QString, PlistValue> all = readAll(SharePoints);
        EXPECT_EQ(all.keys(), withDemo({"x", name}));
        EXPECT_EQ(values(all.value("x"), "dsAttrTypeStandard:Comment"), QStringList{"Mine"});
        EXPECT_EQ(values(all.value(name), "dsAttrTypeNative:smb_name"), QStringList{"Other"});
        EXPECT_FALSE(all.value(name).contains("dsAttrTypeStandard:Comment"));
        const QList<QByteArray> listed = dscl({"-list", SharePoints}).out.split('\n');
        // -list prints one name per line and ends with a newline, so splitting gives the demo
        // names, the two records and one empty string.
        EXPECT_EQ(listed.size(), demo.size() + 3) << "two records and the last line's end";
        EXPECT_TRUE(listed.contains("x"));
        EXPECT_TRUE(listed.contains(name.toUtf8()));
        EXPECT_EQ(dscl({"-read", SharePoints + "/" + name, "smb_name"}).out,
                  QByteArray("dsAttrTypeNative:smb_name: Other\n"));

        ASSERT_EQ(dscl({"-delete", SharePoints + "/" + name}).status, 0);
        EXPECT_TRUE(xIsWhole());
        EXPECT_FALSE(QFile::exists(recordFile(system, "sharepoints", name)));
        EXPECT_EQ(readAll(SharePoints).keys(), withDemo({"x"}));
    }
}

// A file whose name is not UTF-8 holds its record like any other: it is
// listed, read and written by its bytes.
TEST(Dscl, ARecordFileNamedByBytesThatAreNotUtf8IsReadAndWritten)
{
    TempSystem system;
    ASSERT_EQ(dscl({"-create", SharePoints + "/bytes", "comment", "Mine"}).status, 0);
    const QByteArray folder = QFile::encodeName(system.path("/var/db/dslocal/nodes/Default/sharepoints"));
    // Gives the record's file a name whose bytes are not valid UTF-8; the name inside the record
    // stays "bytes".
    ASSERT_EQ(::rename(folder + "/bytes.plist", folder + "/\xff\xfe.plist"), 0);
    // The record is still found by the name it holds, and the write goes into that renamed file.
    ASSERT_EQ(dscl({"-create", SharePoints + "/bytes", "smb_name", "Other"}).status, 0);
    const PlistValue bytes = readAll(SharePoints).value("bytes");
    EXPECT_EQ(values(bytes, "dsAttrTypeStandard:Comment"), QStringList{"Mine"});
    EXPECT_EQ(values(bytes, "dsAttrTypeNative:smb_name"), QStringList{"Other"});
    EXPECT_EQ(::access(folder + "/\xff\xfe.plist", F_OK), 0) << "the record stays in its file";
}

// As a Mac's dscl does, writing a record's names renames it: -create of
// RecordName gives it those names and moves it to the file of the first,
// with every other thing it holds (values of every kind, keys no command
// may write, passwords and secrets); -append gives it one more name. A name
// that another record has, in any letter case, or that is no record name,
// is refused, and nothing changes; the names cannot be deleted, and other
// spellings of the key stay another program's.
TEST(Dscl, WritingARecordsNamesRenamesTheWholeRecord)
{
    TempSystem system;
    const QString folder = system.path(QStringLiteral("/var/db/dslocal/nodes/Default/sharepoints"));
    const auto text = [](const QStringList &texts) {
        PlistValue array = PlistValue::array();
        for (const QString &item : texts)
            array.append(PlistValue::fromString(item));
        return array;
    };
    // The record holds two names and values of every plist kind, plus keys no command may write
    // (NAME, both passwd spellings, ShadowHashData) and a key containing a tab. It is written in
    // binary with mode 0600.
    PlistValue record = PlistValue::dictionary();
    record.insert("name", text({"Team", "Alias"}));
    record.insert("smb_name", text({"Team"}));
    record.insert("NAME", text({"Not a name"}));
    record.insert("PASSWD", text({"upper-secret"}));
    record.insert("passwd", text({"secret"}));
    record.insert("tab\tkey", text({"x"}));
    record.insert("ShadowHashData", PlistValue::array({PlistValue::fromData("hash-bytes")}));
    record.insert("blob", PlistValue::array({PlistValue::fromData(QByteArray::fromHex("01020304"))}));
    record.insert("count", PlistValue::array({PlistValue::fromInteger(5)}));
    record.insert("on", PlistValue::array({PlistValue::fromBoolean(true)}));
    record.insert("ratio", PlistValue::array({PlistValue::fromReal(1.5)}));
    record.insert("when", PlistValue::array({PlistValue::fromDate(QDateTime::fromSecsSinceEpoch(1577836800))}));
    PlistValue nested = PlistValue::dictionary();
    nested.insert("a", PlistValue::fromString("b"));
    record.insert("nested", PlistValue::array({nested}));
    writeFile(recordFile(system, "sharepoints", "Team"), record.toBinary()); // a real Mac writes binary
    ASSERT_EQ(::chmod(QFile::encodeName(recordFile(system, "sharepoints", "Team")).constData(), 0600), 0);
    // A second record, holding the names Other and Spare, whose names the refusals below try to
    // take.
    ASSERT_EQ(dscl({"-create", SharePoints + "/Other", "RecordName", "Other", "Spare"}).status, 0);

    struct Rename
    {
        QStringList command; // after the record path
        QString from;        // the file before
        QString to;          // the file after
        QStringList names;
    };
    // Each step addresses the record by its lower-cased current file name. "team" finds Team's
    // file and moves it to Crew with names Crew and Alias; the next step leaves only CREW; then
    // -append adds crew2 and keeps the file, since the first name is still CREW.
    const Rename renames[] = {
        {{"-create", "RecordName", "Crew", "Alias"}, "Team", "Crew", {"Crew", "Alias"}},
        {{"-create", "dsAttrTypeStandard:RecordName", "CREW"}, "Crew", "CREW", {"CREW"}},
        {{"-append", "RecordName", "crew2"}, "CREW", "CREW", {"CREW", "crew2"}},
    };
    // The expected record is the original with only its "name" key replaced at each step.
    PlistValue expected = record;
    for (const Rename &rename : renames) {
        SCOPED_TRACE(rename.command.join(' ').toStdString());
        const ToolRun run = dscl(QStringList{rename.command.first(), SharePoints + "/" + rename.from.toLower()} +
                                 rename.command.mid(1));
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        if (rename.from != rename.to) {
            EXPECT_FALSE(QFile::exists(recordFile(system, "sharepoints", rename.from)));
        }
        QFile moved(recordFile(system, "sharepoints", rename.to));
        ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
        expected.insert("name", text(rename.names));
        const QByteArray movedBytes = moved.readAll();
        // A non-empty rewrite shows that libplist can read the moved file; both sides then pass
        // through the same LibplistReference::rewritten before they are compared.
        ASSERT_FALSE(LibplistReference::rewritten(movedBytes).isEmpty());
        EXPECT_EQ(LibplistReference::rewritten(movedBytes), LibplistReference::rewritten(expected.toBinary()))
            << "everything else kept, every kind";
        EXPECT_EQ(values(readAll(SharePoints).value(rename.names.first()), "dsAttrTypeStandard:RecordName"),
                  rename.names);
        struct stat info = {};
        ASSERT_EQ(::stat(QFile::encodeName(moved.fileName()).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u) << "the file's mode goes with the record";
    }

    const QMap<QString, QByteArray> before = snapshot(folder);
    // Refused: names another record holds, in any letter case (Other, OTHER, spare, or other among
    // new names); RecordName with no value; an invalid or empty name; deleting RecordName; and
    // writing NAME or Name.
    const QList<QStringList> refused = {
        {"-create", "RecordName", "Other"}, {"-create", "RecordName", "OTHER"},
        {"-create", "RecordName", "spare"}, {"-create", "RecordName", "New", "other"},
        {"-append", "RecordName", "Other"}, {"-create", "RecordName"},
        {"-create", "RecordName", "a/b"},   {"-create", "RecordName", ""},
        {"-delete", "RecordName"},          {"-create", "NAME", "Other name"},
        {"-append", "Name", "Other name"},
    };
    for (const QStringList &command : refused) {
        // Every command targets CREW, the record's current first name and file.
        const ToolRun run = dscl(QStringList{command.first(), SharePoints + "/CREW"} + command.mid(1));
        EXPECT_NE(run.status, 0) << command.join(' ').toStdString();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    }
    EXPECT_EQ(snapshot(folder), before) << "nothing changed";
}

/*
 * Tests the directory record loaders for share points, groups and users on dscl -readall style
 * output. The output is mostly canned through CannedOutput or raw XML and handed with an exit
 * status to the loaders' three-argument overloads. The tests cover unusable output and failing
 * tools, how dictionaries map onto fields with their conversions, byte decoding, and line ends.
 * They also cover the several-values diagnostic and its masking of secret attributes, the letter
 * case of keys, the guest flag, photo decoding, and a load asked for while another one reads.
 * Several checks compare a record's fingerprint with RecordDigest of the printed record, tying
 * loaded state to what a save later checks.
 */
#include "records/DirectoryLoader.h"
#include "records/GroupQVR.h"
#include "records/SharePointQVR.h"
#include "records/UserQVR.h"
#include "tests/records/CannedOutput.h"
#include "tests/support/Recorders.h"
#include "tests/support/ScriptedBundle.h"

#include <QBuffer>
#include <QFile>
#include <QMap>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

using CannedOutput::record;
using CannedOutput::text;

namespace {

bool fieldsAreInitial(const SharePointQVR &s)
{
    // True only when every listed field holds its default: flags false, numbers 0, texts empty.
    // SharePointGroupUUIDs is not among them.
    return !s.AFPGuestAccess && !s.AFPShared && !s.SMBGuestAccess && !s.SMBShared && s.SMBCreateMask == 0 &&
           s.SMBDirectoryMask == 0 && s.UniqueID == 0 && s.AFPName.isEmpty() && s.SMBName.isEmpty() &&
           s.FTPName.isEmpty() && s.DirectoryPath.isEmpty() && s.RecordName.isEmpty() &&
           s.SharePointGroupUUID.isEmpty() && s.SharePointAccountUUID.isEmpty() && s.AppleMetaNodeLocation.isEmpty() &&
           s.Save_POSIXOwner.isEmpty() && s.Save_POSIXGroup.isEmpty() && s.Save_POSIXPermissions.isEmpty();
}

// One unusable output case. PrintTo gives gtest the case's name instead of raw bytes in failure
// messages.
struct UnusableOutput
{
    const char *what;
    QByteArray output;
    friend void PrintTo(const UnusableOutput &case_, std::ostream *out) { *out << case_.what; }
};

// Runs the same checks once for each output case in the instantiation below.
class UnusableOutputTest : public ::testing::TestWithParam<UnusableOutput>
{
};

} // namespace

// With status 0 the output alone decides. The share loader keeps its two existing entries on
// failure, the group loader has already cleared its array, and no message is shown for either.
TEST_P(UnusableOutputTest, FailsSilentlyAndAddsNothing)
{
    Recorders recorder;
    QList<SharePointQVR> shares(2);
    EXPECT_FALSE(SharePointQVR::LoadShareArrayQVR(shares, 0, GetParam().output));
    EXPECT_EQ(shares.size(), 2);
    QList<GroupQVR> groups(3);
    EXPECT_FALSE(GroupQVR::LoadGroupArrayQVR(groups, 0, GetParam().output));
    EXPECT_TRUE(groups.isEmpty()) << "the group loader empties its array first";
    EXPECT_TRUE(recorder.shown.isEmpty());
}

// The five cases are empty output, plain text, truncated XML, and a well-formed plist whose root
// is a dictionary or a string rather than an array.
INSTANTIATE_TEST_SUITE_P(
    RecordLoader, UnusableOutputTest,
    ::testing::Values(UnusableOutput{"empty", QByteArray()}, UnusableOutput{"not xml", QByteArray("dscl: hello")},
                      UnusableOutput{"broken plist", QByteArray("<?xml version=\"1.0\"?><plist><array><dict>")},
                      UnusableOutput{"dictionary root", PlistValue::dictionary().toXml()},
                      UnusableOutput{"string root", PlistValue::fromString("x").toXml()}),
    [](const auto &info) {
        // Spaces become underscores so each name is a valid gtest parameter name, e.g. "broken
        // plist" becomes "broken_plist".
        QString name = QString::fromLatin1(info.param.what);
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
        return name.toStdString();
    });

// A nonzero status fails the load with exactly one message: a header naming the list, the code,
// and the tool's output as the message.
TEST(RecordLoader, FailingToolShowsHeaderCodeAndMessage)
{
    Recorders recorder;
    QList<SharePointQVR> shares;
    EXPECT_FALSE(SharePointQVR::LoadShareArrayQVR(shares, 56, QByteArray("E")));
    EXPECT_TRUE(shares.isEmpty());
    ASSERT_EQ(recorder.shown.size(), 1);
    EXPECT_EQ(
        recorder.shown.first(),
        QStringLiteral("The share list could not be loaded due to the error code below.\n\nCode: 56\nMessage: E"));

    QList<UserQVR> users;
    // A negative status also counts as a failure, with the same header naming the user list.
    EXPECT_FALSE(UserQVR::LoadUserArrayQVR(users, -1, QByteArray("missing")));
    EXPECT_TRUE(recorder.shown.last().startsWith(
        QStringLiteral("The user list could not be loaded due to the error code below.\n\nCode: -1\n")));
}

TEST(RecordLoader, EmptyArrayLoadsNothing)
{
    QList<UserQVR> users(1);
    // An empty array is a successful load, and the user loader also replaces what the list held
    // before.
    EXPECT_TRUE(UserQVR::LoadUserArrayQVR(users, 0, text({})));
    EXPECT_TRUE(users.isEmpty());
}

// Non-dictionary elements are skipped, and records are appended after the two existing entries.
// Two kept, plus First, Second and the empty dictionary, gives 5, at indices 2, 3 and 4.
TEST(RecordLoader, OneRecordPerDictionaryInOrderAfterWhatTheArrayHeld)
{
    const QByteArray output =
        text({PlistValue::fromString(QStringLiteral("stray")), record({{"dsAttrTypeStandard:RecordName", {"First"}}}),
              PlistValue::array(), record({{"dsAttrTypeStandard:RecordName", {"Second"}}}), record({})});
    QList<SharePointQVR> shares(2);
    shares[0].RecordName = QStringLiteral("kept");
    ASSERT_TRUE(SharePointQVR::LoadShareArrayQVR(shares, 0, output));
    ASSERT_EQ(shares.size(), 5);
    EXPECT_EQ(shares[0].RecordName, QStringLiteral("kept"));
    EXPECT_EQ(shares[2].RecordName, QStringLiteral("First"));
    EXPECT_EQ(shares[3].RecordName, QStringLiteral("Second"));
    EXPECT_TRUE(fieldsAreInitial(shares[4])) << "an empty dictionary gives a record of initial values";
}

// "yes" reads true and "OFF" false. "0755" reads as the decimal number 755, and "rwx" as 0. A key
// with several values fills a single field from its first value and a list field with all of them.
TEST(RecordLoader, ShareAttributesAndConversions)
{
    const QByteArray output = text({record({
        {"dsAttrTypeNative:afp_guestaccess", {"yes"}},
        {"dsAttrTypeNative:afp_name", {"Projects"}},
        {"dsAttrTypeNative:afp_shared", {"OFF"}},
        {"dsAttrTypeNative:directory_path", {"/Users/Shared/Projects"}},
        {"dsAttrTypeNative:ftp_name", {}},
        {"dsAttrTypeNative:smb_createmask", {"0755"}},
        {"dsAttrTypeNative:smb_directorymask", {"rwx"}},
        {"dsAttrTypeNative:smb_guestaccess", {"0"}},
        {"dsAttrTypeNative:smb_shared", {"1"}},
        {"dsAttrTypeNative:smb_name", {"Proj"}},
        {"dsAttrTypeNative:sharepoint_group_id", {"AAA-1", "BBB-2"}},
        {"dsAttrTypeStandard:RecordName", {"Public", "Public2"}},
        {"dsAttrTypeStandard:AppleMetaNodeLocation", {"/Local/Default"}},
        {"dsAttrTypeStandard:GeneratedUID", {"ignored"}},
    })});
    QList<SharePointQVR> shares;
    ASSERT_TRUE(SharePointQVR::LoadShareArrayQVR(shares, 0, output));
    ASSERT_EQ(shares.size(), 1);
    const SharePointQVR &s = shares.first();
    EXPECT_TRUE(s.AFPGuestAccess);
    EXPECT_EQ(s.AFPName, QStringLiteral("Projects"));
    EXPECT_FALSE(s.AFPShared);
    EXPECT_EQ(s.DirectoryPath, QStringLiteral("/Users/Shared/Projects"));
    EXPECT_TRUE(s.FTPName.isEmpty()) << "an empty value array leaves the field alone";
    EXPECT_EQ(s.SMBCreateMask, 755);
    EXPECT_EQ(s.SMBDirectoryMask, 0);
    EXPECT_FALSE(s.SMBGuestAccess);
    EXPECT_TRUE(s.SMBShared);
    EXPECT_EQ(s.SMBName, QStringLiteral("Proj"));
    EXPECT_EQ(s.SharePointGroupUUID, QStringLiteral("AAA-1"));
    EXPECT_EQ(s.SharePointGroupUUIDs, QStringList({"AAA-1", "BBB-2"}));
    EXPECT_EQ(s.RecordName, QStringLiteral("Public"));
    EXPECT_EQ(s.AppleMetaNodeLocation, QStringLiteral("/Local/Default"));
    // GeneratedUID does not set a share's UniqueID, which stays 0, and no Save_ field is filled
    // from the output.
    EXPECT_EQ(s.UniqueID, 0);
    EXPECT_TRUE(s.Save_POSIXOwner.isEmpty());
}

TEST(RecordLoader, FlagTexts)
{
    // True for "1", "yes", "True" and "2"; false for "0", "no", "OFF", "", "false" and "0.0".
    const std::pair<const char *, bool> cases[] = {{"1", true},    {"0", false}, {"no", false},    {"OFF", false},
                                                   {"yes", true},  {"", false},  {"false", false}, {"True", true},
                                                   {"0.0", false}, {"2", true}};
    for (const auto &[value, expected] : cases) {
        QList<SharePointQVR> shares;
        ASSERT_TRUE(SharePointQVR::LoadShareArrayQVR(
            shares, 0, text({record({{"dsAttrTypeNative:afp_shared", {QString::fromLatin1(value)}}})})));
        EXPECT_EQ(shares.first().AFPShared, expected) << value;
    }
}

// Both keys feed the same fields: the later key overrides the single value, while the list
// collects both in printed order.
TEST(RecordLoader, LaterKeyForTheSameFieldWins)
{
    QList<SharePointQVR> shares;
    ASSERT_TRUE(SharePointQVR::LoadShareArrayQVR(shares, 0,
                                                 text({record({{"dsAttrTypeNative:sharepoint_group_id", {"OLD"}},
                                                               {"dsAttrTypeNative:SharePointGroupUUID", {"NEW"}}})})));
    EXPECT_EQ(shares.first().SharePointGroupUUID, QStringLiteral("NEW"));
    EXPECT_EQ(shares.first().SharePointGroupUUIDs, QStringList({"OLD", "NEW"}));
}

// The loader replaces the four entries it was given. The nice name uses the first record name, or
// RealName where that is set, and a record without names gives empty ones. GroupMembers and
// NestedGroups stay empty with no attribute for them.
TEST(RecordLoader, GroupRecords)
{
    const QByteArray output =
        text({record({{"dsAttrTypeStandard:RecordName", {"staff", "staff2"}},
                      {"dsAttrTypeStandard:PrimaryGroupID", {"20"}},
                      {"dsAttrTypeStandard:GroupMembership", {"ann", "bob", "cy"}},
                      {"dsAttrTypeStandard:Comment", {"Staff group"}},
                      {"dsAttrTypeStandard:GeneratedUID", {"ABCDEFAB-0000-0000-0000-000000000014"}},
                      {"dsAttrTypeNative:users", {"ignored"}}}),
              record({{"dsAttrTypeStandard:RecordName", {"lone"}}, {"dsAttrTypeStandard:RealName", {"Lone Group"}}}),
              record({})});
    QList<GroupQVR> groups(4);
    ASSERT_TRUE(GroupQVR::LoadGroupArrayQVR(groups, 0, output));
    ASSERT_EQ(groups.size(), 3) << "an earlier load is replaced";
    EXPECT_EQ(groups[0].RecordNames, QStringList({"staff", "staff2"}));
    EXPECT_EQ(groups[0].RecordName(), QStringLiteral("staff"));
    EXPECT_EQ(groups[0].GetNiceName(), QStringLiteral("staff"));
    EXPECT_EQ(groups[0].PrimaryGroupID, 20);
    EXPECT_EQ(groups[0].GroupMembership, QStringList({"ann", "bob", "cy"}));
    EXPECT_EQ(groups[0].Comments, QStringList({"Staff group"}));
    EXPECT_EQ(groups[0].GenerateUID, QStringLiteral("ABCDEFAB-0000-0000-0000-000000000014"));
    EXPECT_TRUE(groups[0].GroupMembers.isEmpty());
    EXPECT_TRUE(groups[0].NestedGroups.isEmpty());
    EXPECT_EQ(groups[1].GetNiceName(), QStringLiteral("Lone Group"));
    EXPECT_TRUE(groups[2].RecordName().isEmpty());
    EXPECT_TRUE(groups[2].GetNiceName().isEmpty());
}

// The loader decodes UTF-8, skipping a leading byte order mark and turning an invalid byte into
// U+FFFD. Decoding to a QString and back first must give the same fields.
TEST(RecordLoader, TheToolsBytesGiveWhatTheirTextGives)
{
    const QByteArray utf8 =
        text({record({{"dsAttrTypeStandard:RecordName", {"grüße"}}, {"dsAttrTypeStandard:RealName", {"Ünïcode"}}})});
    struct Row
    {
        const char *what;
        QByteArray bytes;
        QString realName;
    };
    const QList<Row> rows = {
        {"UTF-8", utf8, QStringLiteral("Ünïcode")},
        {"after a byte order mark", "\xEF\xBB\xBF" + utf8, QStringLiteral("Ünïcode")},
        {"a byte that is no UTF-8", QByteArray(utf8).replace("Ü", "\xFF"), QStringLiteral("\uFFFDnïcode")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        QList<GroupQVR> fromBytes;
        ASSERT_TRUE(GroupQVR::LoadGroupArrayQVR(fromBytes, 0, row.bytes));
        QList<GroupQVR> fromText;
        ASSERT_TRUE(GroupQVR::LoadGroupArrayQVR(fromText, 0, QString::fromUtf8(row.bytes).toUtf8()));
        ASSERT_EQ(fromBytes.size(), 1);
        ASSERT_EQ(fromText.size(), 1);
        EXPECT_EQ(fromBytes[0].RecordName(), QStringLiteral("grüße"));
        EXPECT_EQ(fromBytes[0].RealName, row.realName);
        EXPECT_EQ(fromText[0].RecordName(), fromBytes[0].RecordName());
        EXPECT_EQ(fromText[0].RealName, fromBytes[0].RealName);
    }
}

// The fields show every line end as LF; what a save checks and puts back is
// the value as dscl printed it, as the helper tool reads it.
TEST(RecordLoader, FieldsShowLineEndsNormalisedAndRecordsKeepThemAsPrinted)
{
    struct Row
    {
        const char *what;
        // Line ends may appear raw or as character references such as &#13; inside the printed
        // string.
        QByteArray printed; // the value inside <string>
        QString value;      // the value the directory holds
    };
    const Row rows[] = {
        {"CR", "a\rb", QStringLiteral("a\rb")},
        {"CR LF", "a\r\nb", QStringLiteral("a\r\nb")},
        {"LF", "a\nb", QStringLiteral("a\nb")},
        {"CR as a character reference", "a&#13;b", QStringLiteral("a\rb")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const QByteArray dictionary = "<dict><key>dsAttrTypeNative:afp_name</key><array><string>" + row.printed +
                                      "</string></array><key>dsAttrTypeStandard:RealName</key><array><string>" +
                                      row.printed +
                                      "</string></array><key>dsAttrTypeStandard:Comment</key><array>"
                                      "<string>" +
                                      row.printed + "</string></array></dict>";
        // output is the -readall array, and read is the same dictionary as a single-record -read
        // prints it, for the digests below.
        const QByteArray output = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array>\n" +
                                  dictionary + "\n</array>\n</plist>\n";
        const QByteArray read =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + dictionary + "\n</plist>\n";
        QList<SharePointQVR> shares;
        QList<GroupQVR> groups;
        ASSERT_TRUE(SharePointQVR::LoadShareArrayQVR(shares, 0, output));
        ASSERT_TRUE(GroupQVR::LoadGroupArrayQVR(groups, 0, output));
        ASSERT_EQ(shares.size(), 1);
        ASSERT_EQ(groups.size(), 1);
        // Fields show CR and CR LF alike as a single LF.
        EXPECT_EQ(shares[0].AFPName, QStringLiteral("a\nb"));
        EXPECT_EQ(groups[0].RealName, QStringLiteral("a\nb"));
        EXPECT_EQ(groups[0].Comments, QStringList{QStringLiteral("a\nb")});
        // Share points keep every printed attribute in printed order with its line end as the
        // directory holds it, the character reference decoded to CR.
        EXPECT_EQ(shares[0].PrintedAttributes(), (QList<std::pair<QString, QStringList>>{
                                                     {QStringLiteral("dsAttrTypeNative:afp_name"), {row.value}},
                                                     {QStringLiteral("dsAttrTypeStandard:RealName"), {row.value}},
                                                     {QStringLiteral("dsAttrTypeStandard:Comment"), {row.value}}}));
        // Groups keep only the keys they map, not afp_name, and in an order of their own: Comment
        // before RealName here.
        EXPECT_EQ(groups[0].KeptAttributes(), (QList<std::pair<QString, QStringList>>{
                                                  {QStringLiteral("dsAttrTypeStandard:Comment"), {row.value}},
                                                  {QStringLiteral("dsAttrTypeStandard:RealName"), {row.value}}}));
        // The share's digest takes no attribute list, while the group's is computed over the
        // attributes its fingerprint names.
        EXPECT_EQ(shares[0].Fingerprint().digest, RecordDigest::ofPrintedRecord(read, {}));
        const RecordDigest::Fingerprint group = groups[0].Fingerprint();
        EXPECT_EQ(group.digest, RecordDigest::ofPrintedRecord(read, group.attributes));
    }
}

TEST(RecordLoader, UnexpectedSeveralValuesAreReportedWithSecretsMasked)
{
    // RealName, Password and a different-case COMMENT each hold two values. GroupMembership and
    // NestedGroups are lists, where several values are expected.
    QByteArray output = text({record({{"dsAttrTypeStandard:RealName", {"First Name", "Second Name"}},
                                      {"dsAttrTypeStandard:Password", {"hunter2", "hunter3"}},
                                      {"dsAttrTypeStandard:GroupMembership", {"a", "b"}},
                                      {"dsAttrTypeStandard:NestedGroups", {"c", "d"}},
                                      {"dsAttrTypeStandard:COMMENT", {"another", "attribute"}}})});
    // Read straight from dscl's plain text, and by the full parser.
    for (const QByteArray &road : {output, QByteArray(output).replace("<array>", "<!-- full --><array>")}) {
        QList<GroupQVR> groups;
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(GroupQVR::LoadGroupArrayQVR(groups, 0, road));
        const QString printed = QString::fromStdString(::testing::internal::GetCapturedStderr());
        // The first value fills the field, and the extra value appears in the diagnostic on
        // stderr.
        EXPECT_EQ(groups.first().RealName, QStringLiteral("First Name"));
        EXPECT_TRUE(printed.contains(QStringLiteral("Second Name")));
        // Password values never reach stderr, in the plain or the full parse.
        EXPECT_FALSE(printed.contains(QStringLiteral("hunter"))) << printed.toStdString();
        EXPECT_FALSE(printed.contains(QStringLiteral("GroupMembership")) ||
                     printed.contains(QStringLiteral("NestedGroups")))
            << "list attributes are not reported: " << printed.toStdString();
        EXPECT_TRUE(printed.contains(QStringLiteral("dsAttrTypeStandard:COMMENT")))
            << "a list key in another letter case is another attribute: " << printed.toStdString();
    }

    QList<SharePointQVR> shares;
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(
        SharePointQVR::LoadShareArrayQVR(shares, 0, text({record({{"dsAttrTypeNative:afp_name", {"a", "b"}}})})));
    // The share loader writes no diagnostic for several values.
    EXPECT_TRUE(::testing::internal::GetCapturedStderr().empty()) << "share points report nothing";
}

// A user record as a real Mac's dscl prints it holds keys and hashes under
// several attributes; the several-values diagnostic names them but prints
// none of their values, whether dscl gives them as hex text or as data.
TEST(RecordLoader, NoKeyOfARealMacsUserRecordIsPrinted)
{
    // Keys and hashes as space-grouped hex text.
    const QStringList kerberosKeys = {
        QStringLiteral("30820158 a1030201 12a08201 4f048201 4b000000 01000000 7f3c0a11"),
        QStringLiteral("30820148 a1030201 11a08201 3f048201 3b000000 01000000 6e2b9900"),
        QStringLiteral("30820150 a1030201 10a08201 47048201 43000000 01000000 5d1a8877"),
    };
    const QStringList shadowHashData = {QStringLiteral("62706c69 73743030 d101025f 10145341 4c544544"),
                                        QStringLiteral("62706c69 73743030 d101025f 1014c0ff ee00")};
    const QStringList heimdalSRPKey = {QStringLiteral("30820a2c 30820a28 a0030201 01a18204 04"),
                                       QStringLiteral("30820a2c 30820a28 a0030201 02a18204 05")};
    const std::pair<const char *, QStringList> secretAttributes[] = {
        {"dsAttrTypeNative:KerberosKeys", kerberosKeys},
        {"dsAttrTypeNative:ShadowHashData", shadowHashData},
        {"dsAttrTypeNative:HeimdalSRPKey", heimdalSRPKey},
        {"dsAttrTypeStandard:AuthenticationHint", {QStringLiteral("first pet"), QStringLiteral("street")}},
    };
    // Each secret attribute goes in once as strings and once as data built from those texts'
    // Latin-1 bytes.
    for (const bool asData : {false, true}) {
        SCOPED_TRACE(asData ? "as data" : "as hex text");
        PlistValue user = record({
            {"dsAttrTypeStandard:RecordName", {"ann", "com.apple.idms.appleid.prd.0123456789"}},
            {"dsAttrTypeStandard:RecordType", {"dsRecTypeStandard:Users"}},
            {"dsAttrTypeStandard:AppleMetaNodeLocation", {"/Local/Default"}},
            {"dsAttrTypeStandard:AuthenticationAuthority",
             {";ShadowHash;HASHLIST:<SALTED-SHA512-PBKDF2,SRP-RFC5054-4096-SHA512-PBKDF2>",
              ";Kerberosv5;;ann@LKDC:SHA1.5E3F0C6A;LKDC:SHA1.5E3F0C6A;"}},
            {"dsAttrTypeStandard:GeneratedUID", {"6B9A1F3E-4C2D-4E5F-8A7B-1C2D3E4F5A6B"}},
            {"dsAttrTypeStandard:Password", {"********"}},
            {"dsAttrTypeStandard:RealName", {"Ann Example", "Ann E."}},
            {"dsAttrTypeStandard:UniqueID", {"501"}},
            {"dsAttrTypeNative:_writers_passwd", {"ann"}},
        });
        for (const auto &[key, values] : secretAttributes) {
            PlistValue array = PlistValue::array();
            for (const QString &value : values)
                array.append(asData ? PlistValue::fromData(value.toLatin1()) : PlistValue::fromString(value));
            user.insert(QLatin1String(key), array);
        }
        QList<UserQVR> users;
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(UserQVR::LoadUserArrayQVR(users, 0, text({user})));
        const QString printed = QString::fromStdString(::testing::internal::GetCapturedStderr());
        // A second RealName still triggers the diagnostic, so its output is checked for leaks
        // below.
        EXPECT_TRUE(printed.contains(QStringLiteral("Ann E."))) << "the diagnostic is still written";
        for (const auto &[key, values] : secretAttributes) {
            // The diagnostic names each secret attribute, but none of its values.
            EXPECT_TRUE(printed.contains(QLatin1String(key))) << key;
            for (const QString &value : values) {
                // Each value is searched whole, as a leading part, and hex- and base64-encoded,
                // all case-insensitively, so no partial or re-encoded copy slips through.
                for (const QString &shown : {value, value.left(17), QString::fromLatin1(value.toLatin1().toHex()),
                                             QString::fromLatin1(value.toLatin1().toBase64())})
                    EXPECT_FALSE(printed.contains(shown, Qt::CaseInsensitive))
                        << key << ": " << shown.toStdString() << "\n"
                        << printed.toStdString();
            }
        }
        ASSERT_EQ(users.size(), 1);
        EXPECT_EQ(users.first().RecordName(), QStringLiteral("ann"));
    }
}

TEST(RecordLoader, UserRecords)
{
    // PrimaryGroupID "twenty" does not parse and leaves 0. An empty RealName leaves the nice name
    // at the first record name, and the unknown MCXSettings key is ignored without a diagnostic.
    const QByteArray output = text({record({
        {"dsAttrTypeStandard:RecordName", {"ann", "annie"}},
        {"dsAttrTypeStandard:UniqueID", {"501"}},
        {"dsAttrTypeStandard:PrimaryGroupID", {"twenty"}},
        {"dsAttrTypeStandard:AuthenticationAuthority", {";ShadowHash;", ";Kerberosv5;", ";LocalCachedUser;"}},
        {"dsAttrTypeStandard:Picture", {"/Library/User Pictures/Flowers/Rose.tif"}},
        {"dsAttrTypeNative:_guest", {"true"}},
        {"dsAttrTypeNative:_defaultLanguage", {"en"}},
        {"dsAttrTypeStandard:RealName", {""}},
        {"MCXSettings", {"ignored"}},
    })});
    QList<UserQVR> users;
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(UserQVR::LoadUserArrayQVR(users, 0, output));
    EXPECT_TRUE(::testing::internal::GetCapturedStderr().empty());
    ASSERT_EQ(users.size(), 1);
    const UserQVR &u = users.first();
    EXPECT_EQ(u.RecordNames, QStringList({"ann", "annie"}));
    EXPECT_EQ(u.RecordName(), QStringLiteral("ann"));
    EXPECT_EQ(u.GetNiceName(), QStringLiteral("ann"));
    EXPECT_EQ(u.UniqueID, 501);
    EXPECT_EQ(u.PrimaryGroupID, 0);
    EXPECT_EQ(u.AuthenticationAuthority.size(), 3);
    EXPECT_EQ(u.PicturePath, QStringLiteral("/Library/User Pictures/Flowers/Rose.tif"));
    EXPECT_TRUE(u.guest);
    EXPECT_EQ(u.defaultLanguage, QStringLiteral("en"));
    // With no JPEGPhoto attribute the photo stays a null image.
    EXPECT_TRUE(u.JPEGPhoto.isNull());
}

namespace {

// What a loaded record shows in a field, and the texts it keeps for its saves
// under each of two keys.
struct Loaded
{
    // What the field under test shows after the load.
    QStringList field;
    // Texts kept for saves under the table's own key.
    QStringList keptExact;
    // Texts kept under the other-case key.
    QStringList keptOther;
    // Set only by share points, which keep every attribute as printed.
    bool keepsEveryAttribute = false;
    // What a save checks is what the helper tool reads from the record as
    // printed.
    bool checkedAsPrinted = true;
};
using Load = std::function<Loaded(const QByteArray &output, const QString &key, const QString &other)>;

// Users and groups keep the texts of the keys their tables map.
template <class R, bool (*load)(QList<R> &, qint32, const QByteArray &)>
Load mapped(std::function<QStringList(const R &)> field)
{
    // The first record is taken, or a default one if none loaded. checkedAsPrinted holds when the
    // fingerprint's digest equals RecordDigest of that dictionary re-serialised from the output.
    return [field](const QByteArray &output, const QString &key, const QString &other) {
        QList<R> records;
        EXPECT_TRUE(load(records, 0, output));
        const R record = records.value(0);
        const RecordDigest::Fingerprint fingerprint = record.Fingerprint();
        const QByteArray printed = PlistValue::parse(output).at(0).toXml();
        return Loaded{field(record), record.KeptTexts(key.toUtf8().constData()),
                      record.KeptTexts(other.toUtf8().constData()), false,
                      RecordDigest::ofPrintedRecord(printed, fingerprint.attributes) == fingerprint.digest};
    };
}

// Share points keep every attribute as printed.
Load shareField(std::function<QStringList(const SharePointQVR &)> field)
{
    // PrintedAttributes is turned into a map by name, so both spellings can be looked up.
    // checkedAsPrinted keeps its default true.
    return [field](const QByteArray &output, const QString &key, const QString &other) {
        QList<SharePointQVR> shares;
        EXPECT_TRUE(SharePointQVR::LoadShareArrayQVR(shares, 0, output));
        const SharePointQVR share = shares.value(0);
        QMap<QString, QStringList> printed;
        for (const auto &[name, texts] : share.PrintedAttributes())
            printed.insert(name, texts);
        return Loaded{field(share), printed.value(key), printed.value(other), true};
    };
}

QStringList flag(bool value)
{
    // Flags become "1" or "0" so they compare with the rows' value texts.
    return {value ? QStringLiteral("1") : QStringLiteral("0")};
}

} // namespace

// A record that another program or a hand edit left holding an attribute's
// key in two letter cases: the key the table writes fills the field, in
// either order of the two, and the other spelling is another attribute that
// fills nothing; with only the other spelling the field keeps its initial
// value. Users and groups keep for their saves the texts of the table's key
// alone; share points keep both as printed.
TEST(RecordLoader, AKeyInAnotherLetterCaseIsAnotherAttribute)
{
    using U = UserQVR;
    using G = GroupQVR;
    // Adapts the user loader to a Load with its field getter; the group adapter below does the
    // same.
    const auto users = [](std::function<QStringList(const U &)> field) {
        return mapped<U, &U::LoadUserArrayQVR>(std::move(field));
    };
    const auto groups = [](std::function<QStringList(const G &)> field) {
        return mapped<G, &G::LoadGroupArrayQVR>(std::move(field));
    };
    struct Row
    {
        const char *key; // as the table writes it
        const char *other;
        QStringList values; // under the table's key
        QStringList otherValues;
        QStringList initial; // the field without the table's key
        Load load;
    };
    // In each row the other spelling holds a different value, so a field filled from it would show
    // up as a mismatch.
    const QList<Row> rows = {
        {"dsAttrTypeNative:_guest", "dsAttrTypeNative:_GUEST", {"0"}, {"1"}, {"0"}, users([](const U &u) {
             return flag(u.guest);
         })},
        {"dsAttrTypeNative:_defaultLanguage",
         "dsAttrTypeNative:_DEFAULTLANGUAGE",
         {"en"},
         {"de"},
         {""},
         users([](const U &u) { return QStringList{u.defaultLanguage}; })},
        {"dsAttrTypeStandard:RealName",
         "dsAttrTypeStandard:REALNAME",
         {"Lee Chen"},
         {"Other"},
         {""},
         users([](const U &u) { return QStringList{u.RealName}; })},
        {"dsAttrTypeStandard:SMBRID", "dsAttrTypeStandard:SMBRid", {"1004"}, {"9999"}, {""}, users([](const U &u) {
             return QStringList{u.SMBRID};
         })},
        {"dsAttrTypeStandard:AuthenticationAuthority",
         "dsAttrTypeStandard:authenticationauthority",
         {";ShadowHash;", ";Kerberosv5;"},
         {";DisabledUser;"},
         {},
         users([](const U &u) { return u.AuthenticationAuthority; })},
        {"dsAttrTypeStandard:GroupMembership",
         "dsAttrTypeStandard:GROUPMEMBERSHIP",
         {"ann", "bob"},
         {"cy"},
         {},
         groups([](const G &g) { return g.GroupMembership; })},
        {"dsAttrTypeStandard:SMBSID",
         "dsAttrTypeStandard:SmbSid",
         {"S-1-5-21-1"},
         {"S-1-5-21-2"},
         {""},
         groups([](const G &g) { return QStringList{g.SMBSID}; })},
        {"dsAttrTypeStandard:PrimaryGroupID",
         "dsAttrTypeStandard:primarygroupid",
         {"20"},
         {"80"},
         {"0"},
         groups([](const G &g) { return QStringList{QString::number(g.PrimaryGroupID)}; })},
        {"dsAttrTypeNative:afp_name",
         "dsAttrTypeNative:AFP_NAME",
         {"Projects"},
         {"Other"},
         {""},
         shareField([](const SharePointQVR &s) { return QStringList{s.AFPName}; })},
        {"dsAttrTypeNative:smb_shared",
         "dsAttrTypeNative:SMB_SHARED",
         {"0"},
         {"1"},
         {"0"},
         shareField([](const SharePointQVR &s) { return flag(s.SMBShared); })},
    };
    for (const Row &row : rows) {
        const QString key = QLatin1String(row.key);
        const QString other = QLatin1String(row.other);
        struct Order
        {
            const char *what;
            QList<std::pair<QString, QStringList>> attributes;
        };
        // Both orders with the two spellings must fill the field from the table's key. Only the
        // other spelling must leave the field at its initial value.
        const QList<Order> orders = {
            {"the table's key first", {{key, row.values}, {other, row.otherValues}}},
            {"the other spelling first", {{other, row.otherValues}, {key, row.values}}},
            {"only the other spelling", {{other, row.otherValues}}},
        };
        for (const Order &order : orders) {
            SCOPED_TRACE(std::string(row.key) + ", " + order.what);
            PlistValue dictionary = record({{"dsAttrTypeStandard:RecordName", {"lchen"}}});
            for (const auto &[name, values] : order.attributes) {
                PlistValue array = PlistValue::array();
                for (const QString &value : values)
                    array.append(PlistValue::fromString(value));
                dictionary.insert(name, array);
            }
            // With two attributes the table's key is present, so the field should hold its values.
            const bool exact = order.attributes.size() == 2;
            // Read straight from dscl's plain text, and by the full parser.
            const QByteArray plain = text({dictionary});
            for (const QByteArray &output : {plain, QByteArray(plain).replace("<array>", "<!-- full --><array>")}) {
                ::testing::internal::CaptureStderr();
                // stderr is captured and discarded, so any diagnostic stays out of the test log.
                const Loaded loaded = row.load(output, key, other);
                ::testing::internal::GetCapturedStderr();
                // For example, the RealName row gives {"Lee Chen"} with both spellings, and the
                // initial {""} with only "REALNAME".
                EXPECT_EQ(loaded.field, exact ? row.values : row.initial);
                EXPECT_EQ(loaded.keptExact, exact ? row.values : QStringList());
                // Only share points keep the other spelling's texts; users and groups keep nothing
                // for it.
                EXPECT_EQ(loaded.keptOther, loaded.keepsEveryAttribute ? row.otherValues : QStringList());
                EXPECT_TRUE(loaded.checkedAsPrinted);
            }
        }
    }
}

TEST(RecordLoader, GuestFlag)
{
    for (const char *value : {"true", "1", "false", "no", "off", "0", ""}) {
        QList<UserQVR> users;
        ASSERT_TRUE(UserQVR::LoadUserArrayQVR(
            users, 0, text({record({{"dsAttrTypeNative:_guest", {QString::fromLatin1(value)}}})})));
        // Only exactly "true" or "1" marks a guest; "off", "no", "0", "false" and "" do not.
        EXPECT_EQ(users.first().guest, QByteArray(value) == "true" || QByteArray(value) == "1") << value;
    }
}

namespace {

QString jpegHex(int width, int height)
{
    // A solid-colour image encoded to JPEG in memory, returned as lowercase hex text.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return QString::fromLatin1(bytes.toHex());
}

} // namespace

TEST(RecordLoader, PhotoFromHexText)
{
    const QString hex = jpegHex(10, 10);
    QString spaced;
    // The hex is split into 8-digit words followed by spaces, like dscl's hex text of data; the
    // spaces must not stop decoding.
    for (qsizetype i = 0; i < hex.size(); i += 8)
        spaced += hex.mid(i, 8) + QLatin1Char(' ');

    QList<UserQVR> users;
    ASSERT_TRUE(UserQVR::LoadUserArrayQVR(users, 0, text({record({{"dsAttrTypeStandard:JPEGPhoto", {spaced}}})})));
    EXPECT_EQ(users.first().JPEGPhoto.size(), QSize(10, 10));

    // Each case decodes to a null image rather than a partial one: an odd digit count, a non-hex
    // digit, a line break inside the hex, valid hex that is no JPEG, empty text, and a truncated
    // JPEG.
    const std::pair<const char *, QString> broken[] = {
        {"odd digit count", hex.chopped(1)},
        {"a non-digit", hex.left(20) + QLatin1Char('g') + hex.mid(21)},
        {"a line end", hex.left(20) + QLatin1Char('\n') + hex.mid(20)},
        {"hex that is no JPEG", QStringLiteral("00112233")},
        {"empty", QString()},
        {"truncated JPEG", hex.left(40)},
    };
    for (const auto &[what, text] : broken)
        EXPECT_TRUE(UserQVR::DecodeJPEGPhoto(text).isNull()) << what;
}

TEST(RecordLoader, SecondLoadDuringALoadWaitsForIt)
{
    QList<PlistValue> some;
    for (int i = 0; i < 3; ++i)
        some.append(record({{"dsAttrTypeStandard:RecordName", {QStringLiteral("share%1").arg(i)}},
                            {"dsAttrTypeNative:afp_name", {QStringLiteral("Share %1").arg(i)}}}));
    const QByteArray output = text(some);
    // The first load's dscl answers only once the second load has been asked
    // for and waits.
    ScriptedBundle bundle;
    const QString go = bundle.root() + QStringLiteral("/go");
    const QString answer = bundle.root() + QStringLiteral("/answer");
    QFile answerFile(answer);
    ASSERT_TRUE(answerFile.open(QIODevice::WriteOnly));
    answerFile.write(output);
    answerFile.close();
    // The scripted dscl spins until the go file exists, then prints the canned answer. The outer
    // load cannot finish until the inner one has been asked for.
    bundle.addTool(QStringLiteral("dscl"),
                   "until [ -e '" + go.toUtf8() + "' ]; do sleep 0.01; done\ncat '" + answer.toUtf8() + "'");
    // For this scope Bundle::path resolves Platform/bin/dscl to the scripted tool.
    const BundleOverride useBundle(bundle.root());

    bool askedWhileReading = false;
    bool innerResult = false;
    QList<SharePointQVR> inner(1);
    // This timer can only fire if the outer load runs the event loop while it waits for dscl.
    // busy() must then report the outer load still reading.
    QTimer::singleShot(0, [&] {
        askedWhileReading = DirectoryLoader::busy();
        // Creating go releases the outer dscl. It happens on a later event-loop turn, which the
        // inner load must allow while it waits, or both would block.
        QTimer::singleShot(0, [go] { QFile(go).open(QIODevice::WriteOnly); });
        // The inner load gets canned output, but it must wait for the outer load to finish before
        // it appends its three records.
        innerResult = SharePointQVR::LoadShareArrayQVR(inner, 0, output);
    });
    QList<SharePointQVR> shares;
    ASSERT_TRUE(SharePointQVR::LoadShareArrayQVR(shares));
    EXPECT_EQ(shares.size(), 3);
    ASSERT_TRUE(askedWhileReading) << "the second load was asked for while the first one read";
    EXPECT_TRUE(innerResult) << "it waited, then ran";
    // One existing entry plus three records gives 4.
    EXPECT_EQ(inner.size(), 4);
    // After both loads no load is in progress.
    EXPECT_FALSE(DirectoryLoader::busy());
}

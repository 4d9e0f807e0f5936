// The loader reads dscl's plain output itself and hands anything else to the
// full property-list parser: both roads must give the same records.
#include "records/DirectoryOutputReader.h"
#include "records/DirectoryLoader.h"
#include "records/GroupQVR.h"
#include "records/SharePointQVR.h"
#include "tests/records/CannedOutput.h"
#include "tests/support/CharacterSpellings.h"
#include "tests/support/LibplistReference.h"
#include "tests/support/Recorders.h"

#include <gtest/gtest.h>

using CannedOutput::record;
using CannedOutput::text;

namespace {

// Every field of every share point and group a load gives.
QStringList loaded(const QByteArray &output)
{
    QList<SharePointQVR> shares;
    QList<GroupQVR> groups;
    // If either loader refuses the output, the whole result is this single marker, so one road
    // failing while the other loads can never compare equal.
    if (!SharePointQVR::LoadShareArrayQVR(shares, 0, output) || !GroupQVR::LoadGroupArrayQVR(groups, 0, output))
        return {QStringLiteral("no load")};
    // Fields are flattened record by record, so comparing two results checks the order of records
    // and of their attributes as well as their values.
    QStringList fields;
    for (const SharePointQVR &s : shares) {
        // Lists are joined with '|' so that an empty text keeps its place, e.g. {"A", "", "B"}
        // becomes "A||B". The digest bytes are taken as Latin-1 so that they compare one for one.
        fields << s.RecordName << s.AFPName << s.SMBName << s.DirectoryPath << QString::number(s.AFPShared)
               << QString::number(s.SMBCreateMask) << s.SharePointGroupUUIDs.join(QLatin1Char('|'))
               << QString::fromLatin1(s.Fingerprint().digest);
        // What a taken-back save writes again.
        for (const auto &[key, values] : s.PrintedAttributes())
            fields << key + QLatin1Char('=') + values.join(QLatin1Char('|'));
    }
    // The same output is read a second time as groups, and those fields follow all the share
    // fields.
    for (const GroupQVR &g : groups)
        fields << g.RecordNames.join(QLatin1Char('|')) << QString::number(g.PrimaryGroupID)
               << g.GroupMembership.join(QLatin1Char('|')) << QString::fromLatin1(g.Fingerprint().digest);
    return fields;
}

// Counts the records and texts the plain reading hands over.
class Counting : public DirectoryLoader::RecordSink
{
public:
    // Only the verdict of read is used by readsPlainly; these counts are never checked.
    void beginRecord() override { ++records; }
    // Gives row 0 for any key, where NotingSink gives -1.
    qsizetype row(const QByteArray &) const override { return 0; }
    void setField(qsizetype, const QList<PlistValue> &values) override { texts += values.size(); }
    int records = 0;
    qsizetype texts = 0;
};

bool readsPlainly(const QByteArray &output)
{
    Counting sink;
    // Empty third and fourth arguments; a false result is how the tests see the plain reading
    // decline an output.
    return DirectoryOutputReader::read(output, sink, {}, {});
}

// The same output with a comment, which only the full parser reads.
QByteArray forFullParser(QByteArray output)
{
    // A comment goes in front of every "<array>", the outer one included. The plain reading
    // refuses comments, as the second test checks, so this forces the full parser without changing
    // any record.
    return output.replace("<array>", "<!-- full parser --><array>");
}

namespace Notation = LibplistReference::Notation;

// Every record a reading of the output hands over, in the notation of
// libplist's readings: each attribute printed with an array of texts, in
// the order read.
class NotingSink : public DirectoryLoader::RecordSink
{
public:
    // addPrinted appends to the newest entry list, so each record must be begun before its
    // attributes arrive.
    void beginRecord() override { m_records.append(QByteArrayList()); }
    // Rows and fields are ignored here; the notation holds only what addPrinted receives.
    qsizetype row(const QByteArray &) const override { return -1; }
    void setField(qsizetype, const QList<PlistValue> &) override {}
    void addPrinted(const QString &key, const QStringList &texts) override
    {
        QByteArrayList items;
        for (const QString &text : texts)
            items.append(Notation::text(text.toUtf8()));
        m_records.last().append(Notation::entry(key.toUtf8(), Notation::array(items)));
    }
    bool takesPrinted() const override { return true; }
    // Drops every record noted so far, not only the last one begun.
    void discard() override { m_records.clear(); }

    // One dictionary per record, in the order begun, wrapped in one array, so the result compares
    // byte for byte with LibplistReference::reading.
    QByteArray notation() const
    {
        QByteArrayList records;
        for (const QByteArrayList &entries : m_records)
            records.append(Notation::dictionary(entries));
        return Notation::array(records);
    }

private:
    QList<QByteArrayList> m_records;
};

// The records the loaders read from the output, in that notation.
QByteArray noted(const QByteArray &output)
{
    NotingSink sink;
    // A failed parse gives the fixed Refused marker, never the empty array that a parse with no
    // records would give.
    return DirectoryLoader::parseRecords(output, DirectoryNode(), sink) ? sink.notation()
                                                                        : QByteArray(Notation::Refused);
}

// The bytes of a literal, NULs included.
template <qsizetype N> QByteArray withNuls(const char (&literal)[N])
{
    // N counts the literal's closing NUL, so N - 1 keeps every embedded NUL and drops only that
    // last one. For example, "x\0y" has N = 4 and gives 3 bytes, where the const char* constructor
    // would stop at the first NUL.
    return QByteArray(literal, N - 1);
}

} // namespace

TEST(DirectoryOutput, PlainReadingGivesWhatTheFullParserGives)
{
    // The values cover XML-special characters, padding, a character outside the BMP, tabs and line
    // ends, CR endings, numbers that are not clean, empty texts and an attribute with no texts.
    // There is also an empty record and one whose name is empty.
    const QByteArray written = text({record({{"dsAttrTypeStandard:RecordName", {"Tom & Jerry <Public>", "alias"}},
                                             {"dsAttrTypeNative:afp_name", {"  padded  "}},
                                             {"dsAttrTypeNative:smb_name", {QStringLiteral("Ünïcödé € \U0001F600")}},
                                             {"dsAttrTypeNative:directory_path", {"line\nfeed\ttab"}},
                                             {"dsAttrTypeStandard:RealName", {"Lee\r\nChen\r"}},
                                             {"dsAttrTypeNative:afp_shared", {"1"}},
                                             {"dsAttrTypeNative:smb_createmask", {"0644x"}},
                                             {"dsAttrTypeNative:SHAREPOINT_GROUP_ID", {"A", "", "B"}},
                                             {"dsAttrTypeStandard:PrimaryGroupID", {"-20"}},
                                             {"dsAttrTypeStandard:GroupMembership", {"x\r", "y\r\n"}},
                                             {"dsAttrTypeNative:empty", {}}}),
                                     record({}), record({{"dsAttrTypeStandard:RecordName", {""}}})});
    // Covers an empty dictionary, numeric and named references, a value that is not an array, an
    // empty array, a key spelled with a character reference, and CR written as references.
    const QByteArray byHand =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\"><array><dict/><dict>"
        "<key>dsAttrTypeStandard:RecordName</key><array><string>&#233;&#x1F600;&quot;&apos;"
        "&amp;&lt;&gt;</string><string/></array>"
        "<key>dsAttrTypeNative:afp_name</key><string>not an array</string>"
        "<key>dsAttrTypeNative:smb_name</key><array/>"
        "<key>dsAttr&#84;ypeNative:ftp_name</key><array><string>ftp</string></array>"
        "<key>dsAttrTypeNative:directory_path</key><array><string>a&#13;b&#xD;&#10;</string></array>"
        "</dict></array></plist>\n";
    // Whatever the loads report is caught here, and it must stay empty for these outputs.
    Recorders recorder;
    // Each output must load the same on both roads, must not be the failure marker, and must be
    // accepted plainly, so the equality really compares the plain reading with the full parser.
    for (const QByteArray &output : {written, byHand}) {
        const QStringList plain = loaded(output);
        EXPECT_EQ(plain, loaded(forFullParser(output))) << output.toStdString();
        EXPECT_NE(plain, QStringList({QStringLiteral("no load")}));
        EXPECT_TRUE(readsPlainly(output)) << output.toStdString();
    }
    // Decimal, hexadecimal and named references are all decoded inside a text.
    EXPECT_TRUE(loaded(byHand).contains(QStringLiteral("é\U0001F600\"'&<>")));
    // The key spelled with a character reference comes back as dsAttrTypeNative:ftp_name among the
    // printed attributes.
    EXPECT_TRUE(loaded(byHand).contains(QStringLiteral("dsAttrTypeNative:ftp_name=ftp")));
    // A CR, also CR LF or a character reference: the field shows LF, the
    // record keeps what was printed.
    EXPECT_TRUE(loaded(byHand).contains(QStringLiteral("a\nb\n")));
    EXPECT_TRUE(loaded(byHand).contains(QStringLiteral("dsAttrTypeNative:directory_path=a\rb\r\n")));
    // In the canned output, both the lone CR and the CR LF of the membership texts become one LF
    // each.
    EXPECT_TRUE(loaded(written).contains(QStringLiteral("x\n|y\n")));
    EXPECT_TRUE(recorder.shown.isEmpty());
}

TEST(DirectoryOutput, WhatThePlainReadingLeavesGoesToTheFullParser)
{
    const QByteArray head = "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><dict>"
                            "<key>dsAttrTypeStandard:RecordName</key><array><string>s</string></array>";
    const QByteArray tail = "</dict></array></plist>";
    // Each attribute is valid property-list output that the plain reading declines. The loader
    // must still give the one share named "s" by way of the full parser.
    const std::pair<const char *, QByteArray> cases[] = {
        {"a number", "<key>dsAttrTypeNative:smb_createmask</key><array><integer>700</integer></array>"},
        {"a Boolean", "<key>dsAttrTypeNative:afp_shared</key><array><true/></array>"},
        {"a comment", "<!-- x --><key>dsAttrTypeNative:afp_name</key><array><string>a</string></array>"},
        {"a nested dictionary", "<key>dsAttrTypeNative:afp_name</key><array><dict/></array>"},
        {"character data", "<key>dsAttrTypeNative:afp_name</key><array><string><![CDATA[<a>]]></string></array>"},
    };
    for (const auto &[what, attribute] : cases) {
        const QByteArray output = head + attribute + tail;
        QList<SharePointQVR> shares;
        ASSERT_TRUE(SharePointQVR::LoadShareArrayQVR(shares, 0, output)) << what;
        ASSERT_EQ(shares.size(), 1) << what;
        EXPECT_EQ(shares.first().RecordName, QStringLiteral("s")) << what;
        // Loading succeeded above, so this false means the full parser, not the plain reading,
        // produced the share.
        EXPECT_FALSE(readsPlainly(output)) << what;
    }
    // Indexes 0, 1 and 4 pick the number, the Boolean and the character data, whose values only
    // the full parser can give.
    QList<SharePointQVR> shares;
    ASSERT_TRUE(SharePointQVR::LoadShareArrayQVR(shares, 0, head + cases[0].second + tail));
    EXPECT_EQ(shares.first().SMBCreateMask, 700);
    shares.clear();
    ASSERT_TRUE(SharePointQVR::LoadShareArrayQVR(shares, 0, head + cases[1].second + tail));
    EXPECT_TRUE(shares.first().AFPShared);
    shares.clear();
    ASSERT_TRUE(SharePointQVR::LoadShareArrayQVR(shares, 0, head + cases[4].second + tail));
    // Character data is kept literally: "<a>" is text, not an element.
    EXPECT_EQ(shares.first().AFPName, QStringLiteral("<a>"));
}

// Both roads read every character of dscl's output as libplist reads it,
// first in a key or text as inside one: a key that holds a U+FEFF is
// another attribute, kept as printed, and fills no field. Output libplist
// cannot read fails the load, silently and adding nothing.
TEST(DirectoryOutput, EveryCharacterIsReadAsLibplistReadsIt)
{
    Recorders recorder;
    // placed.xml goes into the output bytes, and placed.text is what a reading of that placement
    // must give back.
    CharacterSpellings::forEach([](const CharacterSpellings::Placed &placed) {
        // afp_name is set to "Projects" first, then a second key built around the placed
        // character, then ftp_name, whose text holds the placed character.
        const QByteArray output =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array><dict>"
            "<key>dsAttrTypeStandard:RecordName</key><array><string>s</string></array>"
            "<key>dsAttrTypeNative:afp_name</key><array><string>Projects</string></array><key>" +
            placed.xml("dsAttrTypeNative:afp", "_name") +
            "</key><array><string>Hidden</string></array><key>dsAttrTypeNative:ftp_name</key><array><string>" +
            placed.xml("Zero", "width") + "</string></array></dict></array></plist>\n";
        // Each output is tried on both roads, and both must meet the same expectations.
        for (const QByteArray &road : {output, forFullParser(output)}) {
            QList<SharePointQVR> shares;
            const bool read = SharePointQVR::LoadShareArrayQVR(shares, 0, road);
            // Unreadable output must fail the load and leave no share behind.
            if (!placed.readable()) {
                EXPECT_FALSE(read);
                EXPECT_TRUE(shares.isEmpty());
                continue;
            }
            ASSERT_TRUE(read);
            ASSERT_EQ(shares.size(), 1);
            // The altered key is another attribute, so it must never replace the afp_name value.
            EXPECT_EQ(shares.first().AFPName, QStringLiteral("Projects"));
            EXPECT_EQ(shares.first().FTPName, placed.text("Zero", "width"));
            const auto printed = shares.first().PrintedAttributes();
            const std::pair<QString, QStringList> other{placed.text("dsAttrTypeNative:afp", "_name"),
                                                        {QStringLiteral("Hidden")}};
            EXPECT_TRUE(printed.contains(other));
            // Four printed attributes: RecordName, afp_name, the altered key and ftp_name.
            EXPECT_EQ(printed.size(), 4);
        }
    });
    // Failing loads included, nothing may be reported.
    EXPECT_TRUE(recorder.shown.isEmpty());
}

// Shapes dscl never prints, which the plain reading would read otherwise
// than libplist: bytes that are no UTF-8 in a key or text, first or inside,
// keys alike once read so, a key given twice, also in two spellings, a raw
// NUL. The plain reading leaves each to the full parser, and both roads
// give the records libplist reads.
TEST(DirectoryOutput, BothRoadsReadWhatLibplistReadsApartAsItDoes)
{
    // Each case is spliced after a RecordName attribute into one record.
    const std::pair<const char *, QByteArray> cases[] = {
        {"no UTF-8 first in a key", "<key>\xFFname</key><array><string>x</string></array>"},
        {"no UTF-8 inside a key", "<key>dsAttrTypeNative:afp\xC3_name</key><array><string>x</string></array>"},
        {"no UTF-8 first in a text", "<key>dsAttrTypeNative:afp_name</key><array><string>\xFEtext</string></array>"},
        {"no UTF-8 inside a text", "<key>dsAttrTypeNative:afp_name</key><array><string>a\xE2\x82z</string></array>"},
        {"keys alike once read", "<key>a\xB3</key><array><string>1</string></array>"
                                 "<key>a\xB7</key><array><string>2</string></array>"},
        {"a key given twice after keys in order",
         "<key>dsAttrTypeStandard:UniqueID</key><array><string>1</string></array>"
         "<key>dsAttrTypeStandard:UserShell</key><array><string>2</string></array>"
         "<key>dsAttrTypeStandard:UniqueID</key><array><string>3</string></array>"},
        {"a key given twice in a row", "<key>dsAttrTypeStandard:UniqueID</key><array><string>1</string></array>"
                                       "<key>dsAttrTypeStandard:UniqueID</key><array/>"},
        {"a key given twice", "<key>dsAttrTypeNative:afp_name</key><array><string>1</string></array>"
                              "<key>dsAttrTypeNative:smb_name</key><array><string>2</string></array>"
                              "<key>dsAttrTypeNative:afp_name</key><array><string>3</string></array>"},
        {"a key given in two spellings", "<key>dsAttrTypeNative:afp_name</key><array><string>1</string></array>"
                                         "<key>dsAttrTypeNative:afp_n&#97;me</key><array><string>2</string></array>"},
        {"a raw NUL in a text", withNuls("<key>dsAttrTypeNative:afp_name</key><array><string>x\0y</string></array>")},
        {"a raw NUL in a key", withNuls("<key>dsAttrTypeNative:afp_name\0x</key><array><string>x</string></array>")},
    };
    for (const auto &[name, attributes] : cases) {
        // Names the case in any failure inside the loop.
        SCOPED_TRACE(name);
        const QByteArray output = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array><dict>"
                                  "<key>dsAttrTypeStandard:RecordName</key><array><string>s</string></array>" +
                                  attributes + "</dict></array></plist>\n";
        // Each shape must be declined by the plain reading.
        EXPECT_FALSE(readsPlainly(output));
        for (const QByteArray &road : {output, forFullParser(output)})
            EXPECT_EQ(noted(road).toStdString(), LibplistReference::reading(output).toStdString());
        const QLatin1Char bar('|');
        // Joined into one string so that a mismatch prints as a single readable difference.
        EXPECT_EQ(loaded(output).join(bar).toStdString(), loaded(forFullParser(output)).join(bar).toStdString());
    }
}

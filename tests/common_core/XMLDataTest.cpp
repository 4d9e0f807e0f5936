/*
 * Checks XMLData, a read-only view over one XML node. Its typed getters take a path of element
 * names, ending in @name for an attribute, and return the caller's default when nothing usable is
 * found. Each test builds its view from kSample through sample(), in the Application or HelperTool
 * flavour. The flavours differ in whether empty array items are kept and whether NULs survive URL
 * decoding, and sub-views keep their parent's flavour.
 */
#include "common/core/XMLData.h"
#include "common/core/XMLExtension.h"

#include <QDomDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// Each element feeds one case below. The html text holds escaped references, so after XML parsing
// it reads caf&eacute;, &lt;b&gt; and so on, which GetHTMLDecodedString then decodes.
const char *const kSample = R"(<root version="2" empty="">
  <name>Public &amp; "Shared"</name>
  <count>42 items</count>
  <ratio>-2.75</ratio>
  <word>Zwölf</word>
  <flag>off</flag>
  <on>yes</on>
  <blank/>
  <twice/>
  <twice>second</twice>
  <date>3000000000</date>
  <html>caf&amp;eacute; &amp;lt;b&amp;gt; &amp;#233;&amp;#xE9;&amp;#x1F600; &amp;bogus; &amp;#xD800; &amp;</html>
  <encoded>%2Fbin%2Fchmod%20%C3%A9</encoded>
  <latin>caf%E9</latin>
  <nuls>h%00i%00</nuls>
  <list>
    <item>a%20b</item>
    <ITEM>b</ITEM>
    <other>x</other>
    <item/>
  </list>
  <nested><inner id="7">deep</inner></nested>
</root>)";

XMLData sample(XMLData::Flavour flavour = XMLData::Flavour::Application)
{
    // The document itself goes out of scope: the view keeps its node alive.
    const XMLData loaded = XMLExtension::LoadXMLStr(QString::fromUtf8(kSample), false);
    return XMLData(loaded.GetNode(QString()), flavour);
}

} // namespace

TEST(XMLData, ViewWithoutNodeGivesEveryDefault)
{
    // A default-built view has no node, so every getter gives its default and every list or text
    // comes back empty.
    const XMLData view;
    const QDateTime when(QDate(2020, 2, 2), QTime(2, 2), QTimeZone::utc());
    EXPECT_FALSE(view.Exists());
    EXPECT_EQ(view.GetRawString(QStringLiteral("a"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(view.GetInteger(QStringLiteral("a"), 5), 5);
    EXPECT_EQ(view.GetDouble(QStringLiteral("a"), 1.5), 1.5);
    EXPECT_TRUE(view.GetBoolean(QStringLiteral("a"), true));
    EXPECT_EQ(view.GetURLDecodedString(QStringLiteral("a"), QStringLiteral("%20"), false), QStringLiteral("%20"));
    EXPECT_EQ(view.GetHTMLDecodedString(QStringLiteral("a"), QStringLiteral("&amp;")), QStringLiteral("&amp;"));
    EXPECT_EQ(view.GetDate(QStringLiteral("a"), when), when);
    EXPECT_TRUE(view.GetNode(QString()).isNull());
    EXPECT_TRUE(view.GetNode(QStringLiteral("a")).isNull());
    EXPECT_FALSE(view.GetXMLData(QString()).Exists());
    EXPECT_TRUE(view.GetArray(QString(), QStringLiteral("item"), true, false).isEmpty());
    EXPECT_TRUE(view.GetRawStrings(QStringLiteral("a")).isEmpty());
    EXPECT_FALSE(view.HasValue(QStringLiteral("a")));
    EXPECT_EQ(view.ToString(), QString());
    EXPECT_EQ(view.GetElementName(), QString());
    EXPECT_EQ(view.GetAttribute(QStringLiteral("a"), QStringLiteral("d")), QStringLiteral("d"));
}

TEST(XMLData, TypedGettersConvertTheFirstMatch)
{
    const XMLData view = sample();
    ASSERT_TRUE(view.Exists());
    EXPECT_EQ(view.GetElementName(), QStringLiteral("root"));
    EXPECT_EQ(view.GetRawString(QStringLiteral("name"), QString()), QStringLiteral("Public & \"Shared\""));
    EXPECT_EQ(view.GetRawString(QStringLiteral("word"), QString()), QStringLiteral("Zwölf"));
    // Numbers come from the leading part of the text and are truncated, so "42 items" gives 42 and
    // -2.75 gives -2.
    EXPECT_EQ(view.GetInteger(QStringLiteral("count"), -1), 42);
    EXPECT_EQ(view.GetInteger(QStringLiteral("ratio"), -1), -2);
    EXPECT_EQ(view.GetInteger(QStringLiteral("name"), -1), 0) << "a text without number reads 0, not the default";
    EXPECT_EQ(view.GetDouble(QStringLiteral("ratio"), 0), -2.75);
    EXPECT_FALSE(view.GetBoolean(QStringLiteral("flag"), true));
    EXPECT_TRUE(view.GetBoolean(QStringLiteral("on"), false));
    EXPECT_EQ(view.GetDate(QStringLiteral("date"), QDateTime()),
              QDateTime(QDate(1999, 1, 24), QTime(5, 20), QTimeZone::utc()));
    // Numeric references, &lt; and &gt; are decoded, including one beyond the Basic Multilingual
    // Plane. A named reference like &eacute;, an unknown name, a surrogate code point and a lone &
    // are kept as written.
    EXPECT_EQ(view.GetHTMLDecodedString(QStringLiteral("html"), QString()),
              QStringLiteral("caf&eacute; <b> éé\U0001F600 &bogus; &#xD800; &"));
    // A path descends element by element and may end in @name to read an attribute.
    EXPECT_EQ(view.GetRawString(QStringLiteral("nested/inner"), QString()), QStringLiteral("deep"));
    EXPECT_EQ(view.GetInteger(QStringLiteral("nested/inner/@id"), 0), 7);
    EXPECT_EQ(view.GetRawString(QStringLiteral("@version"), QString()), QStringLiteral("2"));
}

TEST(XMLData, MissingAndEmptyElementsAndAttributes)
{
    const XMLData view = sample();
    const QDateTime fallback(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    EXPECT_EQ(view.GetRawString(QStringLiteral("missing"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(view.GetDate(QStringLiteral("missing"), fallback), fallback);
    EXPECT_TRUE(view.GetDate(QStringLiteral("missing"), QDateTime()).isNull());
    EXPECT_EQ(view.GetURLDecodedString(QStringLiteral("missing"), QStringLiteral("a%20b"), false),
              QStringLiteral("a%20b"))
        << "a default is never decoded";

    // An empty element is missing for the getters, but it is there.
    EXPECT_EQ(view.GetRawString(QStringLiteral("blank"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(view.GetInteger(QStringLiteral("blank"), 9), 9);
    // HasValue and GetNode only ask whether the node exists.
    EXPECT_TRUE(view.HasValue(QStringLiteral("blank")));
    EXPECT_EQ(view.GetNode(QStringLiteral("blank")).nodeName(), QStringLiteral("blank"));

    // An attribute with an empty value is found, with an empty text.
    EXPECT_EQ(view.GetRawString(QStringLiteral("@empty"), QStringLiteral("d")), QString());
    // Unlike the path form, GetAttribute treats an empty value as missing.
    EXPECT_EQ(view.GetAttribute(QStringLiteral("empty"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(view.GetAttribute(QStringLiteral("version"), QStringLiteral("d")), QStringLiteral("2"));
    EXPECT_EQ(view.GetAttribute(QStringLiteral("absent"), QStringLiteral("d")), QStringLiteral("d"));

    // Only the first match counts; GetRawStrings takes every one with a text.
    EXPECT_EQ(view.GetRawString(QStringLiteral("twice"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(view.GetRawStrings(QStringLiteral("twice")), QStringList{QStringLiteral("second")});
    EXPECT_EQ(view.GetRawStrings(QStringLiteral("@version")), QStringList{QStringLiteral("2")});
    EXPECT_TRUE(view.GetRawStrings(QString()).isEmpty());
    EXPECT_FALSE(view.HasValue(QString()));
    EXPECT_FALSE(view.HasValue(QStringLiteral("missing")));
}

TEST(XMLData, NodesAndSubViews)
{
    const XMLData view = sample();
    // With an empty path, GetNode returns the view's own node and GetXMLData wraps that same node.
    EXPECT_EQ(view.GetNode(QString()), view.GetNode(QString()));
    EXPECT_EQ(view.GetNode(QString()).nodeName(), QStringLiteral("root"));
    const XMLData same = view.GetXMLData(QString());
    EXPECT_EQ(same.GetNode(QString()), view.GetNode(QString()));

    const XMLData nested = view.GetXMLData(QStringLiteral("nested"));
    EXPECT_EQ(nested.GetRawString(QStringLiteral("inner"), QString()), QStringLiteral("deep"));
    // ToString writes the node alone, without the sample's indentation.
    EXPECT_EQ(nested.ToString(), QStringLiteral("<nested><inner id=\"7\">deep</inner></nested>"));
    EXPECT_FALSE(view.GetXMLData(QStringLiteral("missing")).Exists());
    EXPECT_EQ(view.GetXMLData(QStringLiteral("list")).flavour(), XMLData::Flavour::Application);
    EXPECT_EQ(sample(XMLData::Flavour::HelperTool).GetXMLData(QStringLiteral("list")).flavour(),
              XMLData::Flavour::HelperTool);
}

TEST(XMLData, ArraysInBothFlavours)
{
    const XMLData application = sample();
    const XMLData tool = sample(XMLData::Flavour::HelperTool);
    const QString item = QStringLiteral("item");
    const QString list = QStringLiteral("list");
    // Item names match regardless of letter case, so ITEM is collected. The Application flavour
    // keeps the empty item as an empty string while HelperTool drops it, and the third argument
    // URL-decodes each item.
    EXPECT_EQ(application.GetArray(list, item, false, false),
              QStringList({QStringLiteral("a%20b"), QStringLiteral("b"), QString()}));
    EXPECT_EQ(application.GetArray(list, item, true, true),
              QStringList({QStringLiteral("a b"), QStringLiteral("b"), QString()}));
    EXPECT_EQ(tool.GetArray(list, item, false, false), QStringList({QStringLiteral("a%20b"), QStringLiteral("b")}));
    EXPECT_EQ(tool.GetArray(list, item, true, false), QStringList({QStringLiteral("a b"), QStringLiteral("b")}));
    EXPECT_TRUE(application.GetArray(QStringLiteral("missing"), item, false, false).isEmpty());
    EXPECT_EQ(application.GetXMLData(list).GetArray(QString(), QStringLiteral("OTHER"), false, false),
              QStringList{QStringLiteral("x")})
        << "an empty path makes the view's own node the container";
}

TEST(XMLData, URLDecodingInBothFlavours)
{
    const XMLData application = sample();
    const XMLData tool = sample(XMLData::Flavour::HelperTool);
    // Escapes decode as UTF-8 in both flavours and fall back to Latin-1 for invalid bytes, as with
    // %E9.
    for (const XMLData &view : {application, tool}) {
        EXPECT_EQ(view.GetURLDecodedString(QStringLiteral("encoded"), QString(), false),
                  QStringLiteral("/bin/chmod é"));
        EXPECT_EQ(view.GetURLDecodedString(QStringLiteral("latin"), QString(), false), QStringLiteral("café"));
        // plain: the bytes themselves, one character each.
        EXPECT_EQ(view.GetURLDecodedString(QStringLiteral("encoded"), QString(), true).toLatin1(),
                  QByteArray("/bin/chmod \xC3\xA9"));
    }
    // The flavours differ at NULs: the application's reading removes them and the tool's keeps
    // them.
    EXPECT_EQ(application.GetURLDecodedString(QStringLiteral("nuls"), QString(), false), QStringLiteral("hi"));
    EXPECT_EQ(tool.GetURLDecodedString(QStringLiteral("nuls"), QString(), false), QString::fromLatin1("h\0i\0", 4));
}

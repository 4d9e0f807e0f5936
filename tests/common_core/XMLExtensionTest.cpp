/*
 * Tests the XML helpers. SetString and SetBoolean append one child element holding one text node
 * to a node that has a document. LoadXMLStr and LoadBoundedXMLStr parse text into an XMLData view
 * of its root element. A round trip through URLCoding and back checks that the written values
 * survive. The Recorders object's shown list tells whether a parse error was presented to the
 * user.
 */
#include "common/core/XMLExtension.h"
#include "common/core/URLCoding.h"
#include "tests/support/Recorders.h"

#include <QDomDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

TEST(XMLExtension, WritersAppendOneElementWithOneTextNode)
{
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("root"));
    document.appendChild(root);
    // With the flag true the value is stored URL-encoded, so "/bin/a b" becomes "%2Fbin%2Fa%20b";
    // with false it is stored as given.
    EXPECT_TRUE(XMLExtension::SetString(root, QStringLiteral("path"), QStringLiteral("/bin/a b"), true));
    EXPECT_TRUE(XMLExtension::SetString(root, QStringLiteral("path"), QStringLiteral("/bin/a b"), false));
    // A null string still yields an element with exactly one text node, whose value is empty.
    EXPECT_TRUE(XMLExtension::SetString(root, QStringLiteral("empty"), QString(), true));
    // Booleans are written as the words "True" and "False".
    EXPECT_TRUE(XMLExtension::SetBoolean(root, QStringLiteral("yes"), true));
    EXPECT_TRUE(XMLExtension::SetBoolean(root, QStringLiteral("no"), false));

    const QDomNodeList children = root.childNodes();
    ASSERT_EQ(children.size(), 5);
    const char *const expected[][2] = {
        {"path", "%2Fbin%2Fa%20b"}, {"path", "/bin/a b"}, {"empty", ""}, {"yes", "True"}, {"no", "False"}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(children.at(i).nodeName(), QLatin1String(expected[i][0]));
        ASSERT_EQ(children.at(i).childNodes().size(), 1) << i;
        EXPECT_TRUE(children.at(i).firstChild().isText());
        EXPECT_EQ(children.at(i).firstChild().nodeValue(), QLatin1String(expected[i][1]));
    }
}

TEST(XMLExtension, WritersRefuseANodeWithoutDocument)
{
    // A null node has no owner document to create elements with, so both writers return false.
    EXPECT_FALSE(XMLExtension::SetString(QDomNode(), QStringLiteral("a"), QStringLiteral("b"), false));
    EXPECT_FALSE(XMLExtension::SetBoolean(QDomNode(), QStringLiteral("a"), true));
    QDomDocument document(QStringLiteral("doc"));
    // Written on the document itself, the new element becomes its document element.
    EXPECT_TRUE(XMLExtension::SetString(document, QStringLiteral("top"), QStringLiteral("v"), false));
    EXPECT_EQ(document.documentElement().nodeName(), QStringLiteral("top"));
}

TEST(XMLExtension, LoadXMLStrFailsQuietlyUnlessAsked)
{
    Recorders presenter;
    // Empty text gives a view that does not exist, and shows no message even when showError is
    // true.
    for (bool showError : {false, true})
        EXPECT_FALSE(XMLExtension::LoadXMLStr(QString(), showError).Exists());
    EXPECT_TRUE(presenter.shown.isEmpty()) << "an empty text is no error";

    // Unbalanced tags, plain text, two roots and a declaration without a root all fail to load.
    for (const char *text : {"<a><b></a>", "not xml", "<a/><b/>", "<?xml version=\"1.0\"?>"})
        EXPECT_FALSE(XMLExtension::LoadXMLStr(QLatin1String(text), false).Exists()) << text;
    EXPECT_TRUE(presenter.shown.isEmpty());

    // Only with showError true is a message shown: exactly one, with the error code after its
    // final colon.
    EXPECT_FALSE(XMLExtension::LoadXMLStr(QStringLiteral("<a><b></a>"), true).Exists());
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_TRUE(presenter.shown.first().startsWith(QStringLiteral(
        "The string could not be parsed as XML.\n\nDefaults will be used if applicable.\n\nError Code:")));
    EXPECT_FALSE(presenter.shown.first().endsWith(QLatin1Char(':'))) << "the error number follows the colon";
}

TEST(XMLExtension, LoadXMLStrViewsTheRootElement)
{
    // The view is the root element whether or not an XML declaration comes before it.
    for (const char *text : {"<reply><version>1.2</version></reply>",
                             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<reply><version>1.2</version></reply>"}) {
        const XMLData view = XMLExtension::LoadXMLStr(QLatin1String(text), false);
        ASSERT_TRUE(view.Exists()) << text;
        EXPECT_EQ(view.GetElementName(), QStringLiteral("reply"));
        // An empty path gives the root node itself.
        EXPECT_EQ(view.GetNode(QString()).nodeName(), QStringLiteral("reply"));
        EXPECT_EQ(view.GetRawString(QStringLiteral("version"), QString()), QStringLiteral("1.2"));
    }
}

// A text from outside is streamed before a document is built of it: past a
// length or nesting limit it counts as not well-formed.
TEST(XMLExtension, LoadBoundedXMLStrRefusesTextsPastItsLimits)
{
    constexpr qsizetype kLength = 100000;
    constexpr int kDepth = 4;
    const auto nested = [](int depth) {
        return QStringLiteral("<x>").repeated(depth) + QStringLiteral("</x>").repeated(depth);
    };
    const QString feed = QStringLiteral("<reply><product><version>1.2</version></product></reply>");
    // Pads feed with spaces to exactly length characters: padded(kLength) has 100000 characters
    // and passes, padded(kLength + 1) has 100001 and is refused.
    const auto padded = [&feed](qsizetype length) { return feed + QString(length - feed.size(), QLatin1Char(' ')); };
    struct Case
    {
        const char *name;
        QString text;
        bool loads;
    };
    // nested(4) reaches the depth limit exactly and loads, while nested(5) goes one past it.
    // chopped(8) removes the 8 characters of "</reply>", so the deep nesting sits inside a
    // well-formed start and must still be refused.
    const Case cases[] = {
        {"within both limits", feed, true},
        {"as deep as allowed", nested(kDepth), true},
        {"one level too deep", nested(kDepth + 1), false},
        {"10,000 levels", nested(10000), false},
        {"deep after a good start", feed.chopped(8) + nested(10000) + QStringLiteral("</reply>"), false},
        {"as long as allowed", padded(kLength), true},
        {"one character too long", padded(kLength + 1), false},
        {"not well-formed", QStringLiteral("<a><b></a>"), false},
        {"empty", QString(), false},
    };
    for (const Case &c : cases) {
        const XMLData view = XMLExtension::LoadBoundedXMLStr(c.text, kLength, kDepth);
        EXPECT_EQ(view.Exists(), c.loads) << c.name;
        if (view.Exists()) {
            // A view that loads names the same root as the unbounded loader gives for the same
            // text.
            EXPECT_EQ(view.GetElementName(), XMLExtension::LoadXMLStr(c.text, false).GetElementName()) << c.name;
        }
    }
}

// A document built with the writers, encoded once more as a whole, comes back
// unchanged through the helper tool's reading.
TEST(XMLExtension, WrittenValuesSurviveTheRoundTrip)
{
    const QStringList values = {QStringLiteral("<&>\"' 100% a+b"), QString(), QStringLiteral("Grüße 東京"),
                                QStringLiteral("/Users/Shared/Drop Box")};
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("root"));
    document.appendChild(root);
    for (const QString &value : values)
        XMLExtension::SetString(root, QStringLiteral("value"), value, true);
    XMLExtension::SetBoolean(root, QStringLiteral("flag"), true);

    // toString(-1) writes the document without indentation or newlines. The regex then checks that
    // the encoded argument uses only letters, digits, underscore, hyphen and percent signs.
    const QString argument = URLCoding::encode(document.toString(-1));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9_%-]+$")).match(argument).hasMatch());
    const XMLData loaded = XMLExtension::LoadXMLStr(URLCoding::decodeText(argument), false);
    // The HelperTool flavour reads the same root node as the default view, but drops the element
    // whose text is empty.
    const XMLData tool(loaded.GetNode(QString()), XMLData::Flavour::HelperTool);
    EXPECT_EQ(tool.GetArray(QString(), QStringLiteral("value"), true, false),
              QStringList({values[0], values[2], values[3]}))
        << "the tool skips the value without text";
    // The default view keeps all four values in their written order, the empty one included.
    EXPECT_EQ(loaded.GetArray(QString(), QStringLiteral("value"), true, false), values);
    EXPECT_TRUE(tool.GetBoolean(QStringLiteral("flag"), false));
}

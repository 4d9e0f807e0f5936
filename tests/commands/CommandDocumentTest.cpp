/*
 * Checks the command document that GlobalAuthorization builds for the authorization helper.
 * CreateQVRAuthHelperCommandXML starts an empty batch, and AppendQVRAuthHelperCmdQVR adds one
 * command element per call, in call order. CommandDocumentArgumentsQVR turns the whole document
 * into a single argument string. The tests decode that string with URLCoding and compare the
 * markup, so they fix both the element layout and the percent-encoding of tool paths and argument
 * values.
 */
#include "commands/GlobalAuthorization.h"
#include "common/core/URLCoding.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Expects exactly one argument. If the list is empty, value(0) yields an empty string instead of
// failing, so the size check reports the problem rather than the test crashing.
QString textOf(const QDomDocument &document)
{
    const QStringList arguments = GlobalAuthorization::CommandDocumentArgumentsQVR(document);
    EXPECT_EQ(arguments.size(), 1);
    return QString::fromUtf8(URLCoding::decode(arguments.value(0)));
}

TEST(CommandDocument, NewDocumentIsAnEmptyBatch)
{
    EXPECT_EQ(textOf(GlobalAuthorization::CreateQVRAuthHelperCommandXML()),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><commands/></root>"));
}

TEST(CommandDocument, CommandsAreWrittenInOrderWithEncodedValues)
{
    QDomDocument document = GlobalAuthorization::CreateQVRAuthHelperCommandXML();
    GlobalAuthorization::AppendQVRAuthHelperCmdQVR(document, true, QStringLiteral("/bin/chmod"), {});
    // The empty QString still gets an Item element, with an empty value. The non-ASCII letter is
    // written as its UTF-8 bytes, each percent-encoded.
    GlobalAuthorization::AppendQVRAuthHelperCmdQVR(document, false, QStringLiteral("/usr/bin/defaults"),
                                                   {QStringLiteral("a b<&>\"%"), QString(), QStringLiteral("ü")});
    EXPECT_EQ(textOf(document),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><commands>"
                             "<command><tool_path>%2Fbin%2Fchmod</tool_path><fail_on_error>True</fail_on_error>"
                             "<arguments/></command>"
                             "<command><tool_path>%2Fusr%2Fbin%2Fdefaults</tool_path>"
                             "<fail_on_error>False</fail_on_error><arguments>"
                             "<Item0><value>a%20b%3C%26%3E%22%25</value></Item0>"
                             "<Item1><value></value></Item1>"
                             "<Item2><value>%C3%BC</value></Item2>"
                             "</arguments></command></commands></root>"));
}

TEST(CommandDocument, TheArgumentEncodesTheMarkupOnceAndEveryValueTwice)
{
    QDomDocument document = GlobalAuthorization::CreateQVRAuthHelperCommandXML();
    GlobalAuthorization::AppendQVRAuthHelperCmdQVR(document, true, QStringLiteral("/bin/chmod"),
                                                   {QStringLiteral("755")});
    const QString argument = GlobalAuthorization::CommandDocumentArgumentsQVR(document).first();
    // Values are percent-encoded inside the markup, and then the markup is encoded again. So a
    // slash in the path appears as %252F, while the brackets of the tags are encoded only once.
    EXPECT_TRUE(argument.contains(QStringLiteral("%3Ctool_path%3E%252Fbin%252Fchmod%3C%2Ftool_path%3E")));
    // The whole argument may hold only letters, digits, underscore, percent and hyphen, so no
    // space, quote or markup character survives the encoding.
    static const QRegularExpression token(QStringLiteral("^[A-Za-z0-9_%-]+$"));
    EXPECT_TRUE(token.match(argument).hasMatch()) << argument.toStdString();
}

TEST(CommandDocument, ElevenArgumentsAreNumberedZeroToTen)
{
    QStringList arguments;
    for (int i = 0; i < 11; ++i)
        arguments.append(QStringLiteral("v%1").arg(i));
    const QStringList before = arguments;
    QDomDocument document = GlobalAuthorization::CreateQVRAuthHelperCommandXML();
    GlobalAuthorization::AppendQVRAuthHelperCmdQVR(document, true, QStringLiteral("/usr/bin/dscl"), arguments);
    // The caller's list must come back unchanged from the append.
    EXPECT_EQ(arguments, before);
    const QDomNodeList items = document.elementsByTagName(QStringLiteral("arguments")).at(0).childNodes();
    // Eleven items test numbering past one digit: Item10 must follow Item9 in document order.
    ASSERT_EQ(items.size(), 11);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(items.at(i).nodeName(), QStringLiteral("Item%1").arg(i));
        EXPECT_EQ(items.at(i).firstChild().nodeName(), QStringLiteral("value"));
        EXPECT_EQ(items.at(i).firstChild().firstChild().nodeValue(), QStringLiteral("v%1").arg(i));
    }
}

} // namespace

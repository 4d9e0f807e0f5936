/*
 * Builds elements inside the document a node belongs to and parses texts into XMLData views. The
 * bounded loader checks length and nesting by streaming before any DOM is built. A parse failure
 * is reported as a message only on request, and a second streamed pass supplies the error code for
 * it.
 */
#include "common/core/XMLExtension.h"

#include "common/core/URLCoding.h"
#include "common/core/UserMessages.h"

#include <QDomDocument>
#include <QXmlStreamReader>

namespace XMLExtension {

namespace {

QDomDocument documentOf(const QDomNode &node)
{
    return node.isDocument() ? node.toDocument() : node.ownerDocument();
}

// The stream reader's error code for a text that does not parse.
int parseErrorCode(const QString &text)
{
    QXmlStreamReader reader(text);
    while (!reader.atEnd())
        reader.readNext();
    return int(reader.error());
}

// Whether a well-formed text nests its elements no deeper than maximumDepth.
bool nestsWithin(const QString &text, int maximumDepth)
{
    QXmlStreamReader reader(text);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // Depth grows at each start tag. With maximumDepth 2, <a><b><c/></b></a> fails at c, which
        // is depth 3.
        if (token == QXmlStreamReader::StartElement && ++depth > maximumDepth)
            return false;
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    return !reader.hasError();
}

} // namespace

bool SetString(QDomNode node, const QString &name, const QString &value, bool urlEncode)
{
    // New nodes must come from the owning document; a document node is its own.
    QDomDocument document = documentOf(node);
    if (node.isNull() || document.isNull())
        return false;
    QDomElement element = document.createElement(name);
    QDomText text = document.createTextNode(QString());
    text.setData(urlEncode ? URLCoding::encode(value) : value);
    // Even an empty value gets its text node, so XMLData later finds the element with an empty
    // text instead of counting it as missing.
    element.appendChild(text);
    node.appendChild(element);
    return true;
}

bool SetBoolean(QDomNode node, const QString &name, bool value)
{
    return SetString(node, name, value ? QStringLiteral("True") : QStringLiteral("False"), false);
}

XMLData LoadXMLStr(const QString &text, bool showError)
{
    if (text.isEmpty())
        return XMLData();
    QDomDocument document;
    if (!document.setContent(text)) {
        if (showError) {
            UserMessages::ShowPlain(QStringLiteral("The string could not be parsed as XML.\n\nDefaults will be used if "
                                                   "applicable.\n\nError Code:") +
                                    QString::number(parseErrorCode(text)));
        }
        return XMLData();
    }
    QDomNode first = document.firstChild();
    // QDomDocument keeps the declaration as a processing instruction named "xml". A leading
    // comment would still become the wrapped node.
    if (first.isProcessingInstruction() && first.nodeName() == QLatin1String("xml"))
        first = first.nextSibling();
    // The view gets the Application flavour.
    return XMLData(first);
}

XMLData LoadBoundedXMLStr(const QString &text, qsizetype maximumLength, int maximumDepth)
{
    // The length test runs first, so an overlong text is never streamed.
    if (text.size() > maximumLength || !nestsWithin(text, maximumDepth))
        return XMLData();
    return LoadXMLStr(text, false);
}

} // namespace XMLExtension

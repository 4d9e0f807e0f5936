#pragma once

#include "common/core/XMLData.h"

#include <QDomNode>
#include <QString>

// Writing XML elements and parsing a text into an XMLData view.
namespace XMLExtension {

// Appends to node a last child element "name" holding one text node: the
// value, URL-encoded when urlEncode. False, and nothing written, for a null
// node or one that belongs to no document.
bool SetString(QDomNode node, const QString &name, const QString &value, bool urlEncode);

// The same with "True" or "False", never encoded.
bool SetBoolean(QDomNode node, const QString &name, bool value);

// A view over the first node of the parsed document (after the XML
// declaration, which is no node of its own); a view without node for
// an empty text or one that is not well-formed, after a plain message when
// showError is set.
XMLData LoadXMLStr(const QString &text, bool showError);

// LoadXMLStr for a text from outside, without a message: a text longer than
// maximumLength characters, or with elements nested deeper than
// maximumDepth, counts as not well-formed. Both are checked while the text
// is streamed, before any document is built.
XMLData LoadBoundedXMLStr(const QString &text, qsizetype maximumLength, int maximumDepth);

} // namespace XMLExtension

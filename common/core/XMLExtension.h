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

} // namespace XMLExtension

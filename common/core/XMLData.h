#pragma once

#include <QDateTime>
#include <QDomNode>
#include <QString>
#include <QStringList>

// A read-only view of one node of an XML document, with typed getters that
// fall back to the caller's default. A view may wrap no node: then it does not
// exist and every getter gives its default.
//
// A path is a bare element name (the wrapped node's child elements of that
// name), "@name" for an attribute of the wrapped node, or such steps joined by
// "/" ("command/tool_path", "item/@id"). Only the first match counts for the
// single-value getters; its text is an attribute's value (an empty value
// counts as found) or the value of an element's first child node (an element
// without child nodes counts as missing).
class XMLData
{
public:
    // The helper tool's build differs in its URL decoding and in GetArray.
    enum class Flavour { Application, HelperTool };

    explicit XMLData(const QDomNode &node = QDomNode(), Flavour flavour = Flavour::Application);

    bool Exists() const;
    Flavour flavour() const { return m_flavour; }

    QString GetRawString(const QString &path, const QString &defaultValue) const;
    // The number at the start of the text (0 when none).
    qint32 GetInteger(const QString &path, qint32 defaultValue) const;
    double GetDouble(const QString &path, double defaultValue) const;
    bool GetBoolean(const QString &path, bool defaultValue) const;
    // plain: the decoded bytes unchanged, one character per byte (toLatin1()
    // gives them back). Otherwise a text: the application's reading
    // (UniversalExtension::DecodingFromURLQVR) or the helper tool's
    // (URLCoding::decodeText).
    QString GetURLDecodedString(const QString &path, const QString &defaultValue, bool plain) const;
    QString GetHTMLDecodedString(const QString &path, const QString &defaultValue) const;
    // The text as seconds since 1 January 1904 00:00 GMT.
    QDateTime GetDate(const QString &path, const QDateTime &defaultValue) const;

    // The node itself for an empty path, else the first match; a null node when
    // there is none.
    QDomNode GetNode(const QString &path) const;
    // Always a new view (of the same flavour), without node when nothing matches.
    XMLData GetXMLData(const QString &path) const;
    // True when the path matches any node, even an empty element.
    bool HasValue(const QString &path) const;

    // The values of the container's (GetNode(path)) direct child elements named
    // childName in any letter case; each is the value of its first child node,
    // an empty text when it has none (the helper tool skips such a child). With
    // decode, URL-decoded as GetURLDecodedString does.
    QStringList GetArray(const QString &path, const QString &childName, bool decode, bool plain) const;
    // The text of every match that has one.
    QStringList GetRawStrings(const QString &path) const;

    // An attribute of the wrapped node itself; the default when absent or empty.
    QString GetAttribute(const QString &name, const QString &defaultValue) const;
    QString GetElementName() const;
    // The wrapped node written out as XML, without added whitespace.
    QString ToString() const;

    // The lookup every single-value getter shares: the first match's text, and
    // whether there was one.
    QString GetVariable(const QString &path, bool *found) const;

private:
    QList<QDomNode> query(const QString &path) const;
    QString urlDecoded(const QString &text, bool plain) const;

    QDomNode m_node;
    Flavour m_flavour;
};

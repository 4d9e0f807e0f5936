/*
 * Answers path lookups on a wrapped DOM node and converts the found text to the requested type.
 * query walks the path one step at a time and keeps every match. GetVariable reads the first match
 * through valueOf, and each typed getter converts that text or returns the caller's default. The
 * flavour chosen at construction picks the URL decoding and is handed on to every view that
 * GetXMLData makes.
 */
#include "common/core/XMLData.h"

#include "common/core/GlobalMethods.h"
#include "common/core/URLCoding.h"
#include "common/core/UniversalExtension.h"

#include <QDomNamedNodeMap>
#include <QTextStream>
#include <QTimeZone>

namespace {

// The text of a found node, as the lookup takes it.
bool valueOf(const QDomNode &node, QString *text)
{
    if (node.isAttr()) {
        *text = node.nodeValue();
        return true;
    }
    // Only the first child node is read. For <a><b>x</b></a>, the element a's first child is the
    // element b, whose node value is empty, so the lookup finds an empty text rather than "x".
    if (node.isElement() && node.hasChildNodes()) {
        *text = node.firstChild().nodeValue();
        return true;
    }
    return false;
}

// The text of one entity name ("amp", "#233", "#x1F600"); empty when unknown.
QString entityText(QStringView name)
{
    static const struct
    {
        const char *name;
        char16_t character;
    } named[] = {{"amp", u'&'}, {"lt", u'<'}, {"gt", u'>'}, {"quot", u'"'}, {"apos", u'\''}, {"nbsp", u'\u00A0'}};
    if (name.startsWith(u'#')) {
        // An "x" or "X" after "#" selects base 16, so "#x41" and "#65" both give "A".
        const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
        bool ok = false;
        const char32_t code = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        // Zero, values beyond the Unicode range and surrogate codes give an empty text, which the
        // caller treats as no entity.
        const bool valid = ok && code > 0 && code <= 0x10FFFF && !QChar::isSurrogate(code);
        return valid ? QString::fromUcs4(&code, 1) : QString();
    }
    for (const auto &entity : named) {
        if (name == QLatin1String(entity.name))
            return QString(QChar(entity.character));
    }
    return QString();
}

QString decodeHtmlEntities(const QString &text)
{
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        // A "&" is decoded only up to the next ";". In "& x &amp;" the first "&" reaches the far
        // ";" and the name " x &amp" is unknown, so only that "&" is copied and the scan goes on,
        // still decoding the later "&amp;".
        const qsizetype end = text[i] == u'&' ? text.indexOf(QLatin1Char(';'), i) : -1;
        // end > i + 1 demands a non-empty name, so "&;" and a "&" with no ";" after it stay as
        // they are.
        const QString decoded = end > i + 1 ? entityText(QStringView(text).mid(i + 1, end - i - 1)) : QString();
        if (decoded.isEmpty()) {
            result.append(text[i++]);
        } else {
            result.append(decoded);
            i = end + 1;
        }
    }
    return result;
}

} // namespace

XMLData::XMLData(const QDomNode &node, Flavour flavour) : m_node(node), m_flavour(flavour) {}

bool XMLData::Exists() const
{
    return !m_node.isNull();
}

QList<QDomNode> XMLData::query(const QString &path) const
{
    if (m_node.isNull() || path.isEmpty())
        return {};
    // The wrapped node itself is the starting set. Each step replaces the whole set with what it
    // matches, so once the set is empty it stays empty to the end.
    QList<QDomNode> matches{m_node};
    for (const QString &step : path.split(QLatin1Char('/'))) {
        QList<QDomNode> next;
        for (const QDomNode &node : std::as_const(matches)) {
            if (step.startsWith(QLatin1Char('@'))) {
                const QDomNode attribute = node.attributes().namedItem(step.mid(1));
                if (!attribute.isNull())
                    next.append(attribute);
                // An attribute has no child elements, so any step after "@name" matches nothing.
                continue;
            }
            for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
                // An empty step, as in "a//b" or after a trailing "/", matches no element, since
                // no element name is empty.
                if (child.isElement() && child.nodeName() == step)
                    next.append(child);
            }
        }
        matches = next;
    }
    return matches;
}

QString XMLData::GetVariable(const QString &path, bool *found) const
{
    QString text;
    const QList<QDomNode> matches = query(path);
    *found = !matches.isEmpty() && valueOf(matches.first(), &text);
    return text;
}

QString XMLData::urlDecoded(const QString &text, bool plain) const
{
    // fromLatin1 maps each decoded byte to the character of the same code.
    if (plain)
        return QString::fromLatin1(URLCoding::decode(text));
    if (m_flavour == Flavour::HelperTool)
        return URLCoding::decodeText(text);
    return UniversalExtension::DecodingFromURLQVR(text);
}

QString XMLData::GetRawString(const QString &path, const QString &defaultValue) const
{
    bool found = false;
    const QString text = GetVariable(path, &found);
    return found ? text : defaultValue;
}

qint32 XMLData::GetInteger(const QString &path, qint32 defaultValue) const
{
    bool found = false;
    const QString text = GetVariable(path, &found);
    // A found text without a leading number gives 0, not the default: "12.7abc" gives 12 and "abc"
    // gives 0.
    return found ? UniversalExtension::ToInt32(UniversalExtension::LeadingNumber(text)) : defaultValue;
}

double XMLData::GetDouble(const QString &path, double defaultValue) const
{
    bool found = false;
    const QString text = GetVariable(path, &found);
    return found ? UniversalExtension::LeadingNumber(text) : defaultValue;
}

bool XMLData::GetBoolean(const QString &path, bool defaultValue) const
{
    bool found = false;
    const QString text = GetVariable(path, &found);
    return found ? GlobalMethods::CBool(text) : defaultValue;
}

QString XMLData::GetURLDecodedString(const QString &path, const QString &defaultValue, bool plain) const
{
    bool found = false;
    const QString text = GetVariable(path, &found);
    return found ? urlDecoded(text, plain) : defaultValue;
}

QString XMLData::GetHTMLDecodedString(const QString &path, const QString &defaultValue) const
{
    bool found = false;
    const QString text = GetVariable(path, &found);
    return found ? decodeHtmlEntities(text) : defaultValue;
}

QDateTime XMLData::GetDate(const QString &path, const QDateTime &defaultValue) const
{
    bool found = false;
    const QString text = GetVariable(path, &found);
    if (!found)
        return defaultValue;
    static const QDateTime start(QDate(1904, 1, 1), QTime(0, 0), QTimeZone::utc());
    // The seconds become whole milliseconds, with any smaller fraction dropped: "86400.5" gives 2
    // January 1904 00:00:00.500 UTC.
    return start.addMSecs(qint64(UniversalExtension::LeadingNumber(text) * 1000.0));
}

QDomNode XMLData::GetNode(const QString &path) const
{
    if (path.isEmpty())
        return m_node;
    const QList<QDomNode> matches = query(path);
    return matches.isEmpty() ? QDomNode() : matches.first();
}

XMLData XMLData::GetXMLData(const QString &path) const
{
    return XMLData(GetNode(path), m_flavour);
}

bool XMLData::HasValue(const QString &path) const
{
    return !query(path).isEmpty();
}

QStringList XMLData::GetArray(const QString &path, const QString &childName, bool decode, bool plain) const
{
    QStringList values;
    const QDomNode container = GetNode(path);
    // A null container has no children, so a path that matches nothing gives an empty list.
    for (QDomNode child = container.firstChild(); !child.isNull(); child = child.nextSibling()) {
        // Names are compared here without regard to letter case, unlike query, which needs an
        // exact match.
        if (child.nodeName().compare(childName, Qt::CaseInsensitive) != 0)
            continue;
        if (!child.hasChildNodes() && m_flavour == Flavour::HelperTool)
            continue;
        const QString value = child.hasChildNodes() ? child.firstChild().nodeValue() : QString();
        values.append(decode ? urlDecoded(value, plain) : value);
    }
    return values;
}

QStringList XMLData::GetRawStrings(const QString &path) const
{
    QStringList values;
    for (const QDomNode &node : query(path)) {
        QString text;
        if (valueOf(node, &text))
            values.append(text);
    }
    return values;
}

QString XMLData::GetAttribute(const QString &name, const QString &defaultValue) const
{
    const QString value = m_node.isElement() ? m_node.toElement().attribute(name) : QString();
    return value.isEmpty() ? defaultValue : value;
}

QString XMLData::GetElementName() const
{
    return m_node.isNull() ? QString() : m_node.nodeName();
}

QString XMLData::ToString() const
{
    QString text;
    if (m_node.isNull())
        return text;
    QTextStream stream(&text);
    m_node.save(stream, -1);
    return text;
}

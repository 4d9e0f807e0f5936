/*
 * Turns a PlistValue into the XML property-list text. Writer::document appends the fixed prolog,
 * walks the value depth first through item(), which hands each kind to one emitter, and closes
 * with the epilogue. Every emitter appends to the one buffer m_out and indents by one tab per
 * depth, and containers call item() again at depth plus one, with each dictionary key written as
 * an escaped key element just before its value. m_out is never cleared, so write() builds a fresh
 * Writer for each document.
 */
#include "platform/core/PlistXmlWriter.h"

#include "platform/core/PlistValue.h"

#include <QTimeZone>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

constexpr char Prolog[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                          "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                          "<plist version=\"1.0\">\n";
constexpr char Epilog[] = "</plist>\n";

// Data lines are at most 76 columns with a tab taken as 8, indented at most
// 8 tabs deep.
constexpr int MaxDataIndent = 8;

class Writer
{
public:
    QByteArray document(const PlistValue &value)
    {
        m_out.append(Prolog);
        item(value, 0);
        m_out.append(Epilog);
        return m_out;
    }

private:
    QByteArray m_out;

    void item(const PlistValue &value, int depth)
    {
        // A nil value writes nothing at all, which is why the header requires values to hold no
        // nil inside.
        switch (value.kind()) {
        case PlistValue::Kind::String:
            text("string", value.string(), depth);
            break;
        case PlistValue::Kind::Integer:
            element("integer", QByteArray::number(value.integer()), depth);
            break;
        case PlistValue::Kind::Real:
            element("real", realText(value.real()), depth);
            break;
        case PlistValue::Kind::Boolean:
            empty(value.boolean() ? "true" : "false", depth);
            break;
        case PlistValue::Kind::Date:
            element("date", dateText(value.date()), depth);
            break;
        case PlistValue::Kind::Data:
            data(value.data(), depth);
            break;
        case PlistValue::Kind::Array:
        case PlistValue::Kind::Dictionary:
            container(value, depth);
            break;
        case PlistValue::Kind::Nil:
            break;
        }
    }

    void indent(int depth) { m_out.append(depth, '\t'); }

    void empty(const char *tag, int depth)
    {
        indent(depth);
        m_out.append('<').append(tag).append("/>\n");
    }

    void element(const char *tag, const QByteArray &content, int depth)
    {
        indent(depth);
        m_out.append('<').append(tag).append('>').append(content);
        m_out.append("</").append(tag).append(">\n");
    }

    // Only "&" (first), "<" and ">" are escaped, as libplist does.
    void text(const char *tag, const QString &content, int depth)
    {
        QByteArray escaped = content.toUtf8();
        // The "&" must be replaced before the other two, or the "&" of the "&lt;" and "&gt;" just
        // added would be escaped a second time; quotes and apostrophes pass unchanged.
        escaped.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;");
        element(tag, escaped, depth);
    }

    void data(const QByteArray &bytes, int depth)
    {
        indent(depth);
        m_out.append("<data>\n");
        // Past 8 levels the data lines stop moving right, so a line never carries fewer than 9
        // bytes, while the tags themselves keep the full depth.
        const int lineIndent = std::min(depth, MaxDataIndent);
        // Whole groups of three bytes per line, so only the last line can end in padding: at depth
        // 2, (76 - 16) / 4 = 15 groups, giving 45 bytes and 60 base64 characters; at depth 8, (76
        // - 64) / 4 = 3 groups, giving 9 bytes.
        const int perLine = ((76 - lineIndent * 8) / 4) * 3;
        // Empty data writes the opening and closing tags with no line between them.
        for (qsizetype from = 0; from < bytes.size(); from += perLine) {
            indent(lineIndent);
            m_out.append(bytes.mid(from, perLine).toBase64()).append('\n');
        }
        indent(depth);
        m_out.append("</data>\n");
    }

    void container(const PlistValue &value, int depth)
    {
        const bool dictionary = value.kind() == PlistValue::Kind::Dictionary;
        const char *tag = dictionary ? "dict" : "array";
        // An empty array or dictionary is written as a self-closing tag, such as <dict/>.
        if (value.count() == 0) {
            empty(tag, depth);
            return;
        }
        indent(depth);
        m_out.append('<').append(tag).append(">\n");
        const QStringList keys = value.keys();
        // Keys and values are paired by position: the i-th key is written right before at(i).
        for (int i = 0; i < value.count(); ++i) {
            if (dictionary)
                text("key", keys.at(i), depth + 1);
            item(value.at(i), depth + 1);
        }
        indent(depth);
        m_out.append("</").append(tag).append(">\n");
    }

    static QByteArray realText(double number)
    {
        if (std::isnan(number))
            return "nan";
        if (std::isinf(number))
            return number > 0 ? "+infinity" : "-infinity";
        // Both +0.0 and -0.0 compare equal to zero here, so both are written as 0.0.
        if (number == 0.0)
            return "0.0";
        char buffer[64];
        // Seventeen significant digits in the shorter of fixed or exponent form with trailing
        // zeros dropped, as "%.17g" gives: 0.1 becomes 0.10000000000000001 and 2.5 stays 2.5.
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::general, 17);
        return QByteArray(buffer, result.ptr - buffer);
    }

    // To the second, the fraction cut off toward the dates' origin in 2001.
    static QByteArray dateText(const QDateTime &moment)
    {
        const QDateTime origin(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
        // The integer division cuts toward zero: 1500 ms before the origin gives -1 s, written as
        // 2000-12-31T23:59:59Z, and 1500 ms after gives 2001-01-01T00:00:01Z. The origin is in
        // UTC, so the text is in UTC.
        return origin.addSecs(origin.msecsTo(moment) / 1000)
            .toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"))
            .toLatin1();
    }
};

} // namespace

namespace PlistXmlWriter {

QByteArray write(const PlistValue &value)
{
    return Writer().document(value);
}

} // namespace PlistXmlWriter

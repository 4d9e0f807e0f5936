#include "platform/core/PlistShape.h"

#include <QList>

#include <algorithm>

namespace {

constexpr char BinaryMagic[] = "bplist00";
constexpr qsizetype TrailerSize = 32;

QString tooDeep()
{
    return QStringLiteral("it is nested more than %1 levels deep").arg(PlistShape::MaxDepth);
}

// The XML form as libplist's own reader takes it. That reader is no XML
// parser: it cuts the text into tags by a few characters of its own, reads a
// tag's name only up to a NUL byte, skips quoted text inside tags, and keeps
// going past much that XML forbids. The walk below takes the same steps in
// the same order and follows the arrays and dictionaries it would build; it
// stops where the reader stops with an error, since nothing is built past
// that point.
class XmlShape
{
public:
    explicit XmlShape(const QByteArray &bytes) : m_bytes(bytes), m_end(bytes.size()) {}

    bool check(QString *problem)
    {
        while (m_pos < m_end) {
            skipBlanks();
            if (m_pos >= m_end || at(m_pos) != '<' || ++m_pos >= m_end)
                return true;
            if (at(m_pos) == '?' || at(m_pos) == '!') {
                if (!skipDeclaration())
                    return true;
                continue;
            }
            Tag tag;
            if (!readTag(&tag) || !take(tag))
                return true;
            if (m_deepest > PlistShape::MaxDepth + 1) { // the top container is level 0
                *problem = tooDeep();
                return false;
            }
        }
        return true;
    }

private:
    struct Tag
    {
        QByteArray name;      // up to the first NUL, without the "/" of an empty tag
        qsizetype length = 0; // of the whole name token, NULs and what follows them included
        bool empty = false;   // ends with "/>"
    };

    // What is open: 'p' for plist, 'a' for array, 'd' for dict.
    static char kindOf(QByteArrayView name)
    {
        return name == "plist" ? 'p' : name == "array" ? 'a' : name == "dict" ? 'd' : '\0';
    }

    char at(qsizetype i) const { return m_bytes.at(i); }

    bool looking(QByteArrayView text) const
    {
        return m_end - m_pos >= text.size() && QByteArrayView(m_bytes).sliced(m_pos, text.size()) == text;
    }

    void skipBlanks()
    {
        while (m_pos < m_end && (at(m_pos) == ' ' || at(m_pos) == '\t' || at(m_pos) == '\r' || at(m_pos) == '\n'))
            ++m_pos;
    }

    void findChar(char c)
    {
        while (m_pos < m_end && at(m_pos) != c)
            ++m_pos;
    }

    // Moves past a quoted text that starts at m_pos; false at the end.
    bool passQuote()
    {
        ++m_pos;
        findChar('"');
        return m_pos < m_end;
    }

    // To the next of the characters, or to the end.
    void findAny(QByteArrayView characters, bool skipQuotes)
    {
        for (; m_pos < m_end; ++m_pos) {
            if (skipQuotes && at(m_pos) == '"' && !passQuote())
                return;
            if (characters.contains(at(m_pos)))
                return;
        }
    }

    // To the text, which is never looked for in the last text.size() bytes.
    void findText(QByteArrayView text, bool skipQuotes)
    {
        for (; m_pos < m_end - text.size(); ++m_pos) {
            if (looking(text))
                return;
            if (skipQuotes && at(m_pos) == '"' && !passQuote())
                return;
        }
    }

    // Moves past the text, which must be found; false otherwise.
    bool passText(QByteArrayView text, bool skipQuotes = false)
    {
        findText(text, skipQuotes);
        if (m_pos > m_end - text.size() || !looking(text))
            return false;
        m_pos += text.size();
        return true;
    }

    // "<?...?>", a comment or a DOCTYPE between tags, m_pos just after "<".
    bool skipDeclaration()
    {
        if (at(m_pos) == '?')
            return passText("?>", true);
        if (m_end - m_pos > 3 && looking("!--")) {
            m_pos += 3;
            return passText("-->");
        }
        if (m_end - m_pos <= 8 || !looking("!DOCTYPE"))
            return false;
        m_pos += 8;
        while (m_pos < m_end) {
            findAny(" \t\r\n[>", true);
            if (m_pos >= m_end)
                return false;
            if (at(m_pos) == '[')
                return passText("]>", true);
            if (at(m_pos) == '>') {
                ++m_pos;
                return true;
            }
            skipBlanks();
        }
        return true;
    }

    // The tag at m_pos (just after "<") up to and past its ">".
    bool readTag(Tag *tag)
    {
        const qsizetype start = m_pos;
        findAny(" \r\n\t<>", false);
        if (m_pos >= m_end)
            return false;
        tag->length = m_pos - start;
        tag->name = m_bytes.mid(start, tag->length);
        if (const qsizetype nul = tag->name.indexOf('\0'); nul >= 0)
            tag->name.truncate(nul);
        if (at(m_pos) != '>')
            findAny("<>", true);
        if (m_pos >= m_end || at(m_pos) != '>')
            return false;
        tag->empty = at(m_pos - 1) == '/';
        if (tag->empty)
            tag->name.truncate(m_pos - start - 1);
        ++m_pos;
        return true;
    }

    // The text of a value element up to and past its closing tag, which
    // must repeat the opening tag's name token.
    bool readText(const Tag &tag)
    {
        for (;;) {
            findChar('<');
            if (m_pos >= m_end || ++m_pos >= m_end)
                return false;
            if (at(m_pos) == '/')
                break;
            if (at(m_pos) != '!' || ++m_pos >= m_end - 1)
                return false;
            if (at(m_pos) == '-' && at(m_pos + 1) == '-') {
                m_pos += 2;
                if (!passText("-->"))
                    return false;
            } else if (at(m_pos) != '[' || ++m_pos >= m_end - 8 || !looking("CDATA[")) {
                return false;
            } else {
                m_pos += 6;
                if (!passText("]]>"))
                    return false;
            }
        }
        ++m_pos;
        const qsizetype named = tag.name.size();
        if (m_pos >= m_end - tag.length || !looking(tag.name) || (named < tag.length && at(m_pos + named) != '\0'))
            return false;
        m_pos += tag.length;
        skipBlanks();
        if (m_pos >= m_end || at(m_pos) != '>')
            return false;
        ++m_pos;
        return true;
    }

    // Follows what the tag opens or closes; false where reading ends.
    bool take(const Tag &tag)
    {
        static const QByteArrayView values[] = {"key", "string", "integer", "real", "true", "false", "data", "date"};
        if (tag.name == "plist") {
            if ((m_open.isEmpty() && m_hasTop) || tag.empty)
                return false;
            m_open += 'p';
            m_hasContent = false;
            return true;
        }
        if (tag.name.startsWith('/'))
            return close(tag);
        m_hasContent = true;
        const char kind = kindOf(tag.name);
        if (kind == '\0') {
            if (std::find(std::begin(values), std::end(values), QByteArrayView(tag.name)) == std::end(values))
                return false;
            if (!tag.empty && !readText(tag))
                return false;
            return m_hasTop; // a value alone at the top ends reading
        }
        m_deepest = std::max(m_deepest, m_depth + 1);
        if (m_hasTop && tag.empty)
            return true;
        // The first container holds everything after it, also when it is empty.
        m_hasTop = true;
        ++m_depth;
        if (!tag.empty)
            m_open += kind;
        return true;
    }

    bool close(const Tag &tag)
    {
        const char kind = kindOf(QByteArrayView(tag.name).sliced(1));
        if ((kind == 'p' && !m_hasContent) || m_open.isEmpty() || m_open.back() != kind)
            return false;
        m_open.chop(1);
        if (kind == 'p')
            return true;
        m_hasContent = true;
        return --m_depth > 0; // the top container closed ends reading
    }

    const QByteArray &m_bytes;
    const qsizetype m_end;
    qsizetype m_pos = 0;
    QByteArray m_open;
    int m_depth = 0;   // containers the next value goes into
    int m_deepest = 0; // the most containers one inside the other so far
    bool m_hasTop = false;
    bool m_hasContent = false;
};

// The binary form: "bplist00", the objects, a table of their offsets and a
// trailer of 32 bytes that says where the table is and how wide its numbers
// and the objects' references are.
class BinaryShape
{
public:
    explicit BinaryShape(const QByteArray &bytes) : m_bytes(bytes) {}

    bool check(QString *problem)
    {
        if (!readTrailer())
            return fail(problem, QStringLiteral("its object table cannot be read"));
        return walk(problem);
    }

private:
    static bool fail(QString *problem, const QString &reason)
    {
        *problem = reason;
        return false;
    }

    // A big-endian number of `width` bytes at `at`; false when outside the file.
    bool number(quint64 at, int width, quint64 *value) const
    {
        if (width < 1 || width > 8 || at > quint64(m_bytes.size()) || quint64(m_bytes.size()) - at < quint64(width))
            return false;
        *value = 0;
        for (int i = 0; i < width; ++i)
            *value = *value << 8 | quint8(m_bytes.at(qsizetype(at) + i));
        return true;
    }

    bool readTrailer()
    {
        const quint64 size = quint64(m_bytes.size());
        if (size < sizeof BinaryMagic - 1 + TrailerSize)
            return false;
        const quint64 trailer = size - TrailerSize;
        m_offsetWidth = quint8(m_bytes.at(qsizetype(trailer) + 6));
        m_referenceWidth = quint8(m_bytes.at(qsizetype(trailer) + 7));
        quint64 tableAt = 0;
        if (!number(trailer + 8, 8, &m_count) || !number(trailer + 16, 8, &m_top) || !number(trailer + 24, 8, &tableAt))
            return false;
        m_tableAt = tableAt;
        return m_offsetWidth >= 1 && m_offsetWidth <= 8 && m_referenceWidth >= 1 && m_referenceWidth <= 8 &&
               m_count >= 1 && m_top < m_count && tableAt >= sizeof BinaryMagic - 1 && tableAt <= trailer &&
               m_count <= (trailer - tableAt) / m_offsetWidth;
    }

    // Where the object begins; false when that is outside the objects.
    bool offsetOf(quint64 index, quint64 *offset) const
    {
        return number(m_tableAt + index * m_offsetWidth, m_offsetWidth, offset) && *offset >= sizeof BinaryMagic - 1 &&
               *offset < m_tableAt;
    }

    // The count of an object's low nibble, or of the integer after it.
    bool countOf(quint64 offset, quint64 *count, quint64 *contentAt) const
    {
        const quint8 nibble = quint8(m_bytes.at(qsizetype(offset))) & 0x0F;
        if (nibble != 0x0F) {
            *count = nibble;
            *contentAt = offset + 1;
            return true;
        }
        quint64 marker = 0;
        if (!number(offset + 1, 1, &marker) || (marker & 0xF0) != 0x10 || (marker & 0x0F) > 3)
            return false;
        const int width = 1 << (marker & 0x0F);
        *contentAt = offset + 2 + quint64(width);
        return number(offset + 2, width, count);
    }

    bool textHasNul(quint64 at, quint64 count, int unit) const
    {
        for (quint64 i = 0; i < count; ++i) {
            quint64 character = 0;
            if (number(at + i * quint64(unit), unit, &character) && character == 0)
                return true;
        }
        return false;
    }

    // Reads one object's kind, checks its bytes and lists its children.
    bool readObject(quint64 index, QList<quint64> *children, QString *problem) const
    {
        quint64 offset = 0, count = 0, contentAt = 0;
        if (!offsetOf(index, &offset))
            return fail(problem, QStringLiteral("object %1 lies outside the file").arg(index));
        const quint8 kind = quint8(m_bytes.at(qsizetype(offset))) >> 4;
        const bool text = kind == 0x5 || kind == 0x6 || kind == 0x7;
        const bool container = kind == 0xA || kind == 0xC || kind == 0xD;
        if (!text && !container)
            return true;
        if (!countOf(offset, &count, &contentAt))
            return fail(problem, QStringLiteral("object %1 has no readable length").arg(index));
        const int unit = kind == 0x6 ? 2 : 1;
        const quint64 width = text ? quint64(unit) : quint64(m_referenceWidth) * (kind == 0xD ? 2 : 1);
        if (count > (m_tableAt - contentAt) / width)
            return fail(problem, QStringLiteral("object %1 runs past the objects").arg(index));
        if (text) {
            if (textHasNul(contentAt, count, unit))
                return fail(problem, QStringLiteral("a text holds a NUL character"));
            return true;
        }
        const quint64 references = kind == 0xD ? count * 2 : count;
        children->reserve(qsizetype(references));
        for (quint64 i = 0; i < references; ++i) {
            quint64 child = 0;
            number(contentAt + i * m_referenceWidth, m_referenceWidth, &child);
            if (child >= m_count)
                return fail(problem, QStringLiteral("object %1 refers to a missing object").arg(index));
            children->append(child);
        }
        return true;
    }

    // Depth-first from the top object with a stack of its own: each object
    // is read once; its height and expanded size come from its children.
    bool walk(QString *problem)
    {
        struct Step
        {
            quint64 index;
            QList<quint64> children;
            qsizetype next = 0;
        };
        enum : quint8 { Unseen, Open, Done };
        const auto count = qsizetype(m_count);
        QList<quint8> state(count, Unseen);
        QList<int> height(count, 0);
        QList<qint64> values(count, 1);
        QList<Step> stack;
        const auto enter = [&](quint64 index) {
            Step step{index, {}};
            if (!readObject(index, &step.children, problem))
                return false;
            if (stack.size() > PlistShape::MaxDepth)
                return fail(problem, tooDeep());
            state[qsizetype(index)] = Open;
            stack.append(step);
            return true;
        };
        if (!enter(m_top))
            return false;
        while (!stack.isEmpty()) {
            Step &step = stack.last();
            if (step.next < step.children.size()) {
                const auto child = qsizetype(step.children.at(step.next++));
                if (state.at(child) == Open)
                    return fail(problem, QStringLiteral("a value contains itself"));
                if (state.at(child) == Unseen && !enter(quint64(child)))
                    return false;
                continue;
            }
            const auto index = qsizetype(step.index);
            for (const quint64 child : std::as_const(step.children)) {
                height[index] = std::max(height.at(index), height.at(qsizetype(child)) + 1);
                values[index] = std::min(values.at(index) + values.at(qsizetype(child)), PlistShape::MaxValues + 1);
            }
            if (height.at(index) > PlistShape::MaxDepth)
                return fail(problem, tooDeep());
            if (values.at(index) > PlistShape::MaxValues)
                return fail(problem, QStringLiteral("it expands to more than %1 values").arg(PlistShape::MaxValues));
            state[index] = Done;
            stack.removeLast();
        }
        return true;
    }

    const QByteArray &m_bytes;
    int m_offsetWidth = 0;
    int m_referenceWidth = 0;
    quint64 m_count = 0;
    quint64 m_top = 0;
    quint64 m_tableAt = 0;
};

} // namespace

namespace PlistShape {

bool check(const QByteArray &bytes, QString *problem)
{
    if (bytes.startsWith(BinaryMagic))
        return BinaryShape(bytes).check(problem);
    return XmlShape(bytes).check(problem);
}

} // namespace PlistShape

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

// The tag name at `at` (just after "<" or "</") is "array" or "dict".
bool containerTag(const QByteArray &bytes, qsizetype at)
{
    if (at >= bytes.size())
        return false;
    for (const QByteArrayView name : {QByteArrayView("array"), QByteArrayView("dict")}) {
        if (QByteArrayView(bytes).sliced(at).startsWith(name)) {
            const qsizetype end = at + name.size();
            if (end >= bytes.size())
                return true;
            const char next = bytes.at(end);
            return next == '>' || next == '/' || next == ' ' || next == '\t' || next == '\n' || next == '\r';
        }
    }
    return false;
}

// Counts open array and dict elements, passing over comments, CDATA and
// other markup: texts cannot hold a raw "<", so every other "<" starts a tag.
// Well-formedness is libplist's to judge (it reads texts with control
// characters that it writes itself, which an XML parser would refuse).
bool checkXml(const QByteArray &bytes, QString *problem)
{
    static const struct
    {
        QByteArrayView start, end;
    } skipped[] = {{"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}};
    int depth = 0;
    qsizetype at = bytes.indexOf('<');
    while (at >= 0) {
        qsizetype next = at + 1;
        bool passed = false;
        for (const auto &section : skipped) {
            if (QByteArrayView(bytes).sliced(at).startsWith(section.start)) {
                const qsizetype end = bytes.indexOf(section.end, at + section.start.size());
                next = end < 0 ? bytes.size() : end + section.end.size();
                passed = true;
                break;
            }
        }
        if (!passed) {
            const bool closing = next < bytes.size() && bytes.at(next) == '/';
            if (containerTag(bytes, closing ? next + 1 : next)) {
                const qsizetype tagEnd = bytes.indexOf('>', next);
                const bool empty = tagEnd > 0 && bytes.at(tagEnd - 1) == '/';
                depth += closing ? -1 : empty ? 0 : 1;
                if (depth > PlistShape::MaxDepth + 1) { // the top container is level 0
                    *problem = tooDeep();
                    return false;
                }
            }
        }
        at = bytes.indexOf('<', next);
    }
    return true;
}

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
    return checkXml(bytes, problem);
}

} // namespace PlistShape

#include "records/PackedAttributes.h"

#include <algorithm>

namespace {

// Each name and text is its length in two characters (high and low 16
// bits) followed by its characters; each attribute is its name, the count of
// its texts and the texts.
qsizetype lengthAt(QStringView packed, qsizetype &at)
{
    const qsizetype length = (qsizetype(packed.at(at).unicode()) << 16) | packed.at(at + 1).unicode();
    at += 2;
    return length;
}

QString textAt(QStringView packed, qsizetype &at)
{
    const qsizetype length = lengthAt(packed, at);
    const QString text = packed.mid(at, length).toString();
    at += length;
    return text;
}

QChar *length(qsizetype length, QChar *out)
{
    out[0] = QChar(char16_t(length >> 16));
    out[1] = QChar(char16_t(length & 0xFFFF));
    return out + 2;
}

QChar *copied(QStringView text, QChar *out)
{
    out = length(text.size(), out);
    std::copy(text.begin(), text.end(), out);
    return out + text.size();
}

} // namespace

void PackedAttributes::beginLoaded(qsizetype size)
{
    m_loaded = true;
    m_packed.reserve(size);
}

void PackedAttributes::append(QStringView name, const QStringList &texts)
{
    // One resize and plain copies: thousands of records append this way.
    qsizetype size = 4 + name.size();
    for (const QString &text : texts)
        size += 2 + text.size();
    const qsizetype start = m_packed.size();
    m_packed.resize(start + size);
    QChar *out = m_packed.data() + start;
    out = copied(name, out);
    out = length(texts.size(), out);
    for (const QString &text : texts)
        out = copied(text, out);
}

QList<PackedAttributes::Attribute> PackedAttributes::unpacked() const
{
    const QStringView packed = m_packed;
    QList<Attribute> attributes;
    qsizetype at = 0;
    while (at < packed.size()) {
        Attribute attribute;
        attribute.first = textAt(packed, at);
        const qsizetype count = lengthAt(packed, at);
        attribute.second.reserve(count);
        for (qsizetype i = 0; i < count; ++i)
            attribute.second.append(textAt(packed, at));
        attributes.append(std::move(attribute));
    }
    return attributes;
}

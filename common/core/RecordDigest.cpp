/*
 * Feeds a SHA-256 hash with length-prefixed texts, so the borders between texts are part of the
 * digest. Each entry is the key, then the value count, then each value. ofAttributes sorts the
 * entries before hashing. ofPrintedRecord parses the printed dictionary and either hashes the
 * named attributes in the order given or hands every array-valued attribute to ofAttributes.
 */
#include "common/core/RecordDigest.h"

#include "platform/core/PlistValue.h"

#include <algorithm>

namespace {

// The texts of an attribute's value array; none for any other value.
QStringList textsOf(const PlistValue &value)
{
    QStringList texts;
    if (value.kind() == PlistValue::Kind::Array) {
        for (const PlistValue &item : value.items())
            texts.append(item.string());
    }
    return texts;
}

} // namespace

void RecordDigest::addText(const QString &text)
{
    const qint64 size = text.size();
    // The length prefix keeps ["ab","c"] apart from ["a","bc"]; the prefix and the UTF-16 units
    // are hashed in native byte order, so digests match only between builds with the same byte
    // order.
    m_hash.addData(QByteArrayView(reinterpret_cast<const char *>(&size), sizeof size));
    m_hash.addData(QByteArrayView(reinterpret_cast<const char *>(text.utf16()), text.size() * 2));
}

void RecordDigest::addAttribute(const QString &key, const QStringList &values)
{
    // Skipping empty lists makes a named attribute without values hash the same as an absent one.
    if (!values.isEmpty())
        addEntry(key, values);
}

void RecordDigest::addEntry(const QString &key, const QStringList &values)
{
    addText(key);
    const qint64 count = values.size();
    // The count prefix keeps an entry's values apart from the key of the next entry.
    m_hash.addData(QByteArrayView(reinterpret_cast<const char *>(&count), sizeof count));
    for (const QString &value : values)
        addText(value);
}

QByteArray RecordDigest::result() const
{
    return m_hash.result().toHex();
}

QByteArray RecordDigest::ofAttributes(Attributes attributes)
{
    // Pairs are ordered by key, then by value list for equal keys, so the printed order of the
    // attributes does not change the result.
    std::sort(attributes.begin(), attributes.end());
    RecordDigest digest;
    for (const auto &[key, values] : std::as_const(attributes))
        digest.addEntry(key, values);
    return digest.result();
}

QByteArray RecordDigest::ofPrintedRecord(const QByteArray &plist, const QStringList &names)
{
    const PlistValue record = PlistValue::parse(plist);
    if (record.kind() != PlistValue::Kind::Dictionary)
        return {};
    const QStringList keys = record.keys();
    if (names.isEmpty()) {
        Attributes all;
        for (const QString &key : keys) {
            const PlistValue value = record.value(key);
            // Only array-valued keys are added; an empty array still adds its key and a zero
            // count.
            if (value.kind() == PlistValue::Kind::Array)
                all.append({key, textsOf(value)});
        }
        return ofAttributes(all);
    }
    RecordDigest digest;
    // A name whose value is not an array adds nothing, the same as a name with no values.
    for (const QString &name : names)
        digest.addAttribute(name, textsOf(record.value(name)));
    return digest.result();
}

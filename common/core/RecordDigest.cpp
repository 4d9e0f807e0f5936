#include "common/core/RecordDigest.h"

#include "platform/core/PlistValue.h"

void RecordDigest::addText(const QString &text)
{
    const qint64 size = text.size();
    m_hash.addData(QByteArrayView(reinterpret_cast<const char *>(&size), sizeof size));
    m_hash.addData(QByteArrayView(reinterpret_cast<const char *>(text.utf16()), text.size() * 2));
}

void RecordDigest::addAttribute(const QString &key, const QStringList &values)
{
    if (values.isEmpty())
        return;
    addText(key);
    const qint64 count = values.size();
    m_hash.addData(QByteArrayView(reinterpret_cast<const char *>(&count), sizeof count));
    for (const QString &value : values)
        addText(value);
}

QByteArray RecordDigest::result() const
{
    return m_hash.result().toHex();
}

QByteArray RecordDigest::ofPrintedRecord(const QByteArray &plist, const QStringList &names)
{
    const PlistValue record = PlistValue::parse(plist);
    if (record.kind() != PlistValue::Kind::Dictionary)
        return {};
    const QStringList keys = record.keys();
    RecordDigest digest;
    for (const QString &name : names) {
        QStringList texts;
        for (const QString &key : keys) {
            const PlistValue value = record.value(key);
            if (key.compare(name, Qt::CaseInsensitive) != 0 || value.kind() != PlistValue::Kind::Array)
                continue;
            for (const PlistValue &item : value.items())
                texts.append(item.string());
        }
        digest.addAttribute(name, texts);
    }
    return digest.result();
}

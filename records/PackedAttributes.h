#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <utility>

// Attributes of one loaded record, each a name with its texts, packed into
// one block of text: thousands of records keep them without an allocation
// per attribute. Names and texts come back exactly as appended, in order.
class PackedAttributes
{
public:
    using Attribute = std::pair<QString, QStringList>;

    // Whether a load filled this record (then it may still hold no
    // attribute).
    bool isLoaded() const { return m_loaded; }
    bool isEmpty() const { return m_packed.isEmpty(); }
    // Starts a loaded record with room for size characters of block.
    void beginLoaded(qsizetype size);
    // The size of the block so far, and giving back unused room.
    qsizetype blockSize() const { return m_packed.size(); }
    void squeeze() { m_packed.squeeze(); }

    void append(QStringView name, const QStringList &texts);
    QList<Attribute> unpacked() const;

    friend bool operator==(const PackedAttributes &a, const PackedAttributes &b)
    {
        return a.m_loaded == b.m_loaded && a.m_packed == b.m_packed;
    }

private:
    QString m_packed;
    bool m_loaded = false;
};

#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// A fingerprint of one directory record: for each attribute name, in the
// order given, its values; or, given no names, every attribute of the record
// under its key as printed, in the order of the keys. The program takes it,
// when a save starts, from the texts it loaded; the helper tool from the
// same attributes as the record prints them just before the save, so a save
// can refuse a record that someone else changed meanwhile. Attributes that
// the names leave out play no part, and a named attribute without values is
// the same as none; of the whole record, every attribute printed with an
// array of values counts, also one whose array is empty.
class RecordDigest
{
public:
    // What a save checks of a record: the attribute names (none: every
    // attribute) and their digest. Empty for a record that was not loaded
    // from the directory.
    struct Fingerprint
    {
        QStringList attributes;
        QByteArray digest;
    };

    // Attributes of a record: each key with its values.
    using Attributes = QList<std::pair<QString, QStringList>>;

    RecordDigest() : m_hash(QCryptographicHash::Sha256) {}

    void addAttribute(const QString &key, const QStringList &values);
    // Lower-case hexadecimal.
    QByteArray result() const;

    // The digest of every attribute given, in the order of their keys: the
    // order in which a record's attributes are printed plays no part.
    static QByteArray ofAttributes(Attributes attributes);

    // The digest of the named attributes of the record dictionary that
    // dscl -plist -read prints; each name takes the values of the printed
    // key spelt exactly so (a key in another letter case is another
    // attribute). With
    // no names, the digest of every attribute printed (ofAttributes). Empty
    // when the text holds no dictionary.
    static QByteArray ofPrintedRecord(const QByteArray &plist, const QStringList &names);

private:
    // The attribute, also without values.
    void addEntry(const QString &key, const QStringList &values);
    void addText(const QString &text);
    QCryptographicHash m_hash;
};

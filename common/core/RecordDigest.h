#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QList>
#include <QString>
#include <QStringList>

// A fingerprint of the attributes of one directory record that the program
// shows: for each attribute name, in the order given, its values. The
// program takes it, when a save starts, from the texts it loaded; the helper
// tool from the same attributes as the record prints them just before the
// save, so a save can refuse a record that someone else changed meanwhile.
// Attributes that the names leave out (those only an administrator may read
// included) play no part; an attribute without values is the same as none.
class RecordDigest
{
public:
    // What a save checks of a record: the attribute names and their digest.
    // Empty for a record that was not loaded from the directory.
    struct Fingerprint
    {
        QStringList attributes;
        QByteArray digest;
    };

    RecordDigest() : m_hash(QCryptographicHash::Sha256) {}

    void addAttribute(const QString &key, const QStringList &values);
    // Lower-case hexadecimal.
    QByteArray result() const;

    // The digest of the named attributes of the record dictionary that
    // dscl -plist -read prints; each name takes the values of every printed
    // key that matches it without regard to case, in the order printed.
    // Empty when the text holds no dictionary.
    static QByteArray ofPrintedRecord(const QByteArray &plist, const QStringList &names);

private:
    void addText(const QString &text);
    QCryptographicHash m_hash;
};

#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <QStringList>

// A fingerprint of one directory record as dscl prints it: its attributes in
// the order printed, each with its values. The program takes it from the
// record it loaded, the helper tool from the record as it stands just before
// a save, so a save can refuse a record that someone else changed meanwhile.
// Attributes without values play no part.
class RecordDigest
{
public:
    RecordDigest() : m_hash(QCryptographicHash::Sha256) {}

    void addAttribute(const QString &key, const QStringList &values);
    // Lower-case hexadecimal.
    QByteArray result() const;

    // The digest of the record dictionary dscl -plist -read prints; empty
    // when the text holds no dictionary.
    static QByteArray ofPrintedRecord(const QByteArray &plist);

private:
    void addText(const QString &text);
    QCryptographicHash m_hash;
};

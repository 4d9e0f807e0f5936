/*
 * Removes secret-looking keys from a property list file and encodes the result for a report:
 * Content reads and filters the file, WithoutSecrets walks the tree, and Base64Lines wraps the
 * bytes.
 */
#include "bugreport/PreferencesAttachment.h"

#include <QFileInfo>
#include <QStringList>

namespace {

constexpr qsizetype kBase64LineLength = 76;

} // namespace

namespace PreferencesAttachment {

bool IsSecretKey(const QString &key)
{
    // Substring match, so for example "UserPasswordHint" or "LastHashCheck" is dropped too.
    static const QStringList secretWords{
        QStringLiteral("password"),   QStringLiteral("passwd"), QStringLiteral("secret"), QStringLiteral("token"),
        QStringLiteral("credential"), QStringLiteral("hash"),   QStringLiteral("shadow"), QStringLiteral("hint"),
    };
    for (const QString &word : secretWords)
        if (key.contains(word, Qt::CaseInsensitive))
            return true;
    return false;
}

// Rebuilds the tree: dictionaries lose secret keys at every depth, arrays keep every item but
// filter the dictionaries inside them, and leaves are copied unchanged.
PlistValue WithoutSecrets(const PlistValue &value)
{
    switch (value.kind()) {
    case PlistValue::Kind::Dictionary: {
        PlistValue kept = PlistValue::dictionary();
        for (const QString &key : value.keys())
            if (!IsSecretKey(key))
                kept.insert(key, WithoutSecrets(value.value(key)));
        return kept;
    }
    case PlistValue::Kind::Array: {
        PlistValue kept = PlistValue::array();
        for (const PlistValue &item : value.items())
            kept.append(WithoutSecrets(item));
        return kept;
    }
    default:
        return value;
    }
}

std::optional<QByteArray> Content(const QString &path)
{
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable())
        return std::nullopt;
    const PlistValue preferences = PlistValue::readFile(path);
    if (preferences.isNil())
        return std::nullopt;
    return WithoutSecrets(preferences).toXml();
}

QString Base64Lines(const QByteArray &bytes)
{
    const QString encoded = QString::fromLatin1(bytes.toBase64());
    QStringList lines;
    // Example: 100 encoded characters give lines of 76 and 24; empty input gives an empty string.
    for (qsizetype start = 0; start < encoded.size(); start += kBase64LineLength)
        lines.append(encoded.mid(start, kBase64LineLength));
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace PreferencesAttachment

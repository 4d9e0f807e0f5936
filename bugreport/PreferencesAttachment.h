#pragma once

#include "platform/core/PlistValue.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The program's preferences as a bug report carries them: the property list
// re-written as XML without any key whose name looks like a secret.
namespace PreferencesAttachment {

// True for a key whose name holds password, passwd, secret, token,
// credential, hash, shadow or hint, in any letter case.
bool IsSecretKey(const QString &key);

// The value with every such key removed, in dictionaries at any depth.
PlistValue WithoutSecrets(const PlistValue &value);

// The file's property list without secrets, as XML; none when the file is
// missing, unreadable or not a property list.
std::optional<QByteArray> Content(const QString &path);

// The bytes in Base64, in lines of 76 characters joined by "\r\n".
QString Base64Lines(const QByteArray &bytes);

} // namespace PreferencesAttachment

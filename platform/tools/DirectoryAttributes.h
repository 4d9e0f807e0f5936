#pragma once

#include "platform/core/PlistValue.h"

#include <QString>
#include <QStringList>

// Attribute names of the local directory. A record file keys its attributes
// by native name ("realname"); the directory's commands and output use the
// standard name where there is one ("dsAttrTypeStandard:RealName") and the
// prefixed native name for the rest ("dsAttrTypeNative:afp_name"). A key is
// a case-sensitive name: "realname" and "RealName" are two attributes.
namespace DirectoryAttributes {

inline constexpr char StandardPrefix[] = "dsAttrTypeStandard:";
inline constexpr char NativePrefix[] = "dsAttrTypeNative:";

// The native key of an attribute as a command names it: "RealName",
// "dsAttrTypeStandard:RealName" and "realname" all give "realname"; a bare
// name that is no standard one, and "dsAttrTypeNative:<key>", give the key
// as written. Empty with a message for an
// unknown standard name or a malformed one.
QString nativeKey(const QString &given, QString *error);

// The name under which a native key is shown: the standard name for the
// exact native key of a standard attribute ("realname" gives
// "dsAttrTypeStandard:RealName"), the prefixed key as written for every
// other key ("RealName" gives "dsAttrTypeNative:RealName").
QString displayKey(const QString &nativeKey);

// Attributes kept out of every output (password hashes and keys).
bool isSecret(const QString &nativeKey);

// Attributes that a command may not change, in any letter case: the
// password (never stored in the clear here), the secrets, the record's names
// and what the directory derives.
bool isProtected(const QString &nativeKey, QString *reason);

// The values of an attribute as the directory prints them: every value as
// text, data as hexadecimal words, and the password (in any letter case) as
// "********".
QStringList printedValues(const QString &nativeKey, const PlistValue &values);

} // namespace DirectoryAttributes

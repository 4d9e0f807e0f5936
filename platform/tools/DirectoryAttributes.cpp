/*
 * Translates attribute names between the forms a command may use and the native keys a record file
 * stores, and shapes values for printing. Two tables pair standard with native names; a third
 * lists secrets, a fourth derived attributes. Lookups from a command's input ignore letter case,
 * while displayKey matches exactly, because stored keys are case-sensitive.
 */
#include "platform/tools/DirectoryAttributes.h"

#include "common/core/CoreFoundationExtension.h"

namespace {

struct Mapping
{
    const char *standard;
    const char *native;
};

// Standard attributes and the keys under which a record file keeps them.
constexpr Mapping Mappings[] = {
    {"RecordName", "name"},
    {"RealName", "realname"},
    {"UniqueID", "uid"},
    {"PrimaryGroupID", "gid"},
    {"NFSHomeDirectory", "home"},
    {"HomeDirectory", "home_loc"},
    {"UserShell", "shell"},
    {"GeneratedUID", "generateduid"},
    {"AuthenticationAuthority", "authentication_authority"},
    {"Password", "passwd"},
    {"AuthenticationHint", "hint"},
    {"Picture", "picture"},
    {"JPEGPhoto", "jpegphoto"},
    {"GroupMembership", "users"},
    {"GroupMembers", "groupmembers"},
    {"NestedGroups", "nestedgroups"},
    {"Comment", "comment"},
    {"SMBSID", "smb_sid"},
    {"SMBRID", "smb_rid"},
    {"SMBPrimaryGroupSID", "smb_group_sid"},
    {"PasswordPolicyOptions", "passwordpolicyoptions"},
    {"AltSecurityIdentities", "altsecurityidentities"},
    {"MCXSettings", "mcx_settings"},
};

// Matched in any letter case by isSecret and so also refused by isProtected.
constexpr const char *Secrets[] = {"ShadowHashData", "KerberosKeys", "HeimdalSRPKey"};

// Derived by the directory itself, never stored.
constexpr const char *Derived[] = {"RecordType", "AppleMetaNodeLocation"};

// Groups data into words of four bytes as hex, with a shorter last word: six bytes 01 to 06 give
// "01020304 0506".
QString hexWords(const QByteArray &bytes)
{
    QStringList words;
    for (qsizetype i = 0; i < bytes.size(); i += 4)
        words.append(QString::fromLatin1(bytes.mid(i, 4).toHex()));
    return words.join(QLatin1Char(' '));
}

// Data values are printed as hex words; every other kind goes to the shared plist-to-text
// conversion.
QString valueText(const PlistValue &value)
{
    if (value.kind() == PlistValue::Kind::Data)
        return hexWords(value.data());
    return CoreFoundationExtension::ToStringQVR(value, {}, false, false);
}

bool sameName(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// A name is refused when empty, longer than 255 bytes of UTF-8, or holding any control character.
bool validName(const QString &name)
{
    if (name.isEmpty() || name.toUtf8().size() > 255)
        return false;
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

} // namespace

namespace DirectoryAttributes {

QString nativeKey(const QString &given, QString *error)
{
    const QLatin1String standardPrefix(StandardPrefix);
    const QLatin1String nativePrefix(NativePrefix);
    QString key = given;
    bool standard = false;
    // The prefixes are matched in any letter case; a standard prefix only marks the name, which is
    // then looked up like a bare one.
    if (key.startsWith(standardPrefix, Qt::CaseInsensitive)) {
        key = key.mid(standardPrefix.size());
        standard = true;
    } else if (key.startsWith(nativePrefix, Qt::CaseInsensitive)) {
        // A native-prefixed key skips both tables, so "dsAttrTypeNative:RealName" stays
        // "RealName", a key apart from "realname".
        key = key.mid(nativePrefix.size());
        if (validName(key))
            return key;
        *error = QStringLiteral("invalid attribute name \"%1\"").arg(given);
        return {};
    }
    if (!validName(key)) {
        *error = QStringLiteral("invalid attribute name \"%1\"").arg(given);
        return {};
    }
    // A derived attribute keeps the table's spelling: "recordtype" gives "RecordType", which
    // isProtected then refuses.
    for (const char *derived : Derived) {
        if (sameName(key, derived))
            return QLatin1String(derived);
    }
    // Bare or standard names match the standard column in any case: "realname" and "Password" give
    // "realname" and "passwd".
    for (const Mapping &mapping : Mappings) {
        if (sameName(key, mapping.standard))
            return QLatin1String(mapping.native);
    }
    // Only an explicitly standard name must be known; a bare unknown name, such as "afp_name",
    // passes through as a native key.
    if (standard) {
        *error = QStringLiteral("unknown standard attribute \"%1\"").arg(given);
        return {};
    }
    return key;
}

// Only exact native keys map back, so a key stored as "RealName" is shown with the native prefix
// rather than as the standard attribute.
QString displayKey(const QString &nativeKey)
{
    for (const char *derived : Derived) {
        if (nativeKey == QLatin1String(derived))
            return QLatin1String(StandardPrefix) + nativeKey;
    }
    for (const Mapping &mapping : Mappings) {
        if (nativeKey == QLatin1String(mapping.native))
            return QLatin1String(StandardPrefix) + QLatin1String(mapping.standard);
    }
    return QLatin1String(NativePrefix) + nativeKey;
}

bool isSecret(const QString &nativeKey)
{
    for (const char *secret : Secrets) {
        if (sameName(nativeKey, secret))
            return true;
    }
    return false;
}

bool isProtected(const QString &nativeKey, QString *reason)
{
    // "passwd" is checked in addition to the secrets because it is printed masked rather than
    // hidden.
    if (sameName(nativeKey, "passwd") || isSecret(nativeKey)) {
        *reason = QStringLiteral("passwords and password data cannot be changed with this tool");
        return true;
    }
    if (sameName(nativeKey, "name")) {
        *reason = QStringLiteral("record names cannot be changed");
        return true;
    }
    for (const char *derived : Derived) {
        if (sameName(nativeKey, derived)) {
            *reason = QStringLiteral("%1 is set by the directory itself").arg(nativeKey);
            return true;
        }
    }
    return false;
}

QStringList printedValues(const QString &nativeKey, const PlistValue &values)
{
    // A single value that is not an array is printed as a one-element list; each item of the
    // password is masked on its own.
    const QList<PlistValue> items =
        values.kind() == PlistValue::Kind::Array ? values.items() : QList<PlistValue>{values};
    QStringList texts;
    for (const PlistValue &item : items)
        texts.append(sameName(nativeKey, "passwd") ? QStringLiteral("********") : valueText(item));
    return texts;
}

} // namespace DirectoryAttributes

/*
 * Tells whether an attribute name is one of the secret ones, by removing at most one known prefix
 * and comparing the rest with a fixed list in any letter case.
 */
#include "platform/core/SecretAttributes.h"

#include <QString>

#include <algorithm>
#include <iterator>

namespace SecretAttributes {

namespace {

// By their standard and native names.
constexpr QLatin1String kSecretAttributes[] = {
    QLatin1String("Password"),     QLatin1String("passwd"),         QLatin1String("AuthenticationHint"),
    QLatin1String("hint"),         QLatin1String("ShadowHashData"), QLatin1String("HeimdalSRPKey"),
    QLatin1String("KerberosKeys"),
};

constexpr QLatin1String kAttributePrefixes[] = {QLatin1String("dsAttrTypeStandard:"),
                                                QLatin1String("dsAttrTypeNative:")};

} // namespace

bool isSecret(QStringView name)
{
    // Only the first matching prefix is removed: "dsAttrTypeNative:passwd" becomes "passwd" and
    // matches, while "dsAttrTypeStandard:dsAttrTypeNative:passwd" keeps its second prefix and does
    // not.
    for (const QLatin1String prefix : kAttributePrefixes) {
        if (name.startsWith(prefix, Qt::CaseInsensitive)) {
            name = name.mid(prefix.size());
            break;
        }
    }
    return std::any_of(std::begin(kSecretAttributes), std::end(kSecretAttributes),
                       [&](QLatin1String secret) { return name.compare(secret, Qt::CaseInsensitive) == 0; });
}

} // namespace SecretAttributes

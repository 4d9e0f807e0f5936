#pragma once

#include <QStringView>

// The directory attributes whose values are secrets: Password, passwd,
// AuthenticationHint, hint, ShadowHashData, HeimdalSRPKey and KerberosKeys.
// Whatever prints attribute values (the helper's command log, the loaders'
// diagnostics) masks the values of exactly these.
namespace SecretAttributes {

// Whether the attribute is one of them: any letter case, with or without the
// dsAttrTypeStandard: or dsAttrTypeNative: prefix.
bool isSecret(QStringView name);

} // namespace SecretAttributes

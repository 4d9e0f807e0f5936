/*
 * Reads the show-debug-menu preference and the main bundle's CFBundleName, the name falling back
 * to a fixed product name.
 */
#include "common/GlobalMethodsDebugging.h"

#include "common/BundleInfo.h"
#include "common/CorePreferences.h"
#include "common/PreferenceKeys.h"
#include "common/core/CoreFoundationExtension.h"

namespace GlobalMethods {

bool DebuggingEnabledQVR()
{
    CorePreferences::EnsurePreferenceDefaults();
    return CorePreferences::GetPrefsBoolValue(PreferenceKeys::ShowDebugMenu);
}

QString GetBundleName()
{
    const PlistValue name = BundleInfo::mainBundle().valueForInfoDictionaryKey(QStringLiteral("CFBundleName"));
    // Only a missing key takes the fallback; any present value goes through ToStringQVR with an
    // empty default.
    if (name.isNil())
        return CorePreferences::ProductNameWithMajorVersion;
    return CoreFoundationExtension::ToStringQVR(name, QString(), false, false);
}

} // namespace GlobalMethods

/*
 * Two small helpers: whether the debug menu preference is on, and the bundle's name with a fixed
 * fallback.
 */
#include "common/prefs/GlobalMethodsDebugging.h"

#include "common/BundleInfo.h"
#include "common/core/CoreFoundationExtension.h"
#include "common/prefs/CorePreferences.h"
#include "common/prefs/PreferenceKeys.h"

namespace GlobalMethods {

bool DebuggingEnabledQVR()
{
    // Makes the defaults dictionary exist so the call is valid before Load, though the getter
    // still returns false until Load finishes.
    CorePreferences::EnsurePreferenceDefaults();
    return CorePreferences::GetPrefsBoolValue(PreferenceKeys::ShowDebugMenu);
}

QString GetBundleName()
{
    const PlistValue name = BundleInfo::mainBundle().valueForInfoDictionaryKey(QStringLiteral("CFBundleName"));
    if (name.isNil())
        return CorePreferences::ProductNameWithMajorVersion;
    return CoreFoundationExtension::ToStringQVR(name, QString(), false, false);
}

} // namespace GlobalMethods

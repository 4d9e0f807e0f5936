/*
 * Names the keys of the program's preferences domain as compile-time Latin-1 constants, so every
 * caller passes the exact spelling the store holds. A literal written by hand elsewhere with a
 * different spelling would silently read or write a separate key. The keys fall into two groups:
 * those whose defaults are registered, and those with none.
 */
#pragma once

#include <QLatin1String>

// The keys of the program's preferences domain, exactly as stored.
namespace PreferenceKeys {

// With a registered default.
inline constexpr QLatin1String CheckUpdatesAtStartup("CheckUpdatesAtStartup");
inline constexpr QLatin1String WebNoticesCheckEnabled("WebNoticesCheckEnabled");
inline constexpr QLatin1String CompletedInitialSetup("CompletedInitialSetup");
inline constexpr QLatin1String ShowUnsupportedWarning("ShowUnsupportedWarning");
// This is the key that GlobalMethods::DebuggingEnabledQVR reads. Before the store is loaded, that
// switch is false whatever is stored here.
inline constexpr QLatin1String ShowDebugMenu("ShowDebugMenu");
inline constexpr QLatin1String EnableLiveSearch("EnableLiveSearch");
inline constexpr QLatin1String ProxyPort("ProxyPort");
inline constexpr QLatin1String ResolveFileLocationsExtensively("ResolveFileLocationsExtensively");
inline constexpr QLatin1String SoftwareUpdateLastMsg("SoftwareUpdateLastMsg");
// The defaults for the keys from ShowInvisibleFiles through TabGroupsMinHeight are registered by
// LocalPreferences::SetupLocalDefaults.
inline constexpr QLatin1String ShowInvisibleFiles("ShowInvisibleFiles");
inline constexpr QLatin1String ShowConfirmDelete("ShowConfirmDelete");
// Each pane has four keys, in this order: width, height, minimum width, minimum height. The
// defaults routine reads them in that same order from its PaneSize table.
inline constexpr QLatin1String TabSharePointsWidth("TabSharePointsWidth");
inline constexpr QLatin1String TabSharePointsHeight("TabSharePointsHeight");
inline constexpr QLatin1String TabSharePointsMinWidth("TabSharePointsMinWidth");
inline constexpr QLatin1String TabSharePointsMinHeight("TabSharePointsMinHeight");
inline constexpr QLatin1String TabUsersWidth("TabUsersWidth");
inline constexpr QLatin1String TabUsersHeight("TabUsersHeight");
inline constexpr QLatin1String TabUsersMinWidth("TabUsersMinWidth");
inline constexpr QLatin1String TabUsersMinHeight("TabUsersMinHeight");
inline constexpr QLatin1String TabGroupsWidth("TabGroupsWidth");
inline constexpr QLatin1String TabGroupsHeight("TabGroupsHeight");
inline constexpr QLatin1String TabGroupsMinWidth("TabGroupsMinWidth");
inline constexpr QLatin1String TabGroupsMinHeight("TabGroupsMinHeight");

// Without one.
inline constexpr QLatin1String ProxyEnabled("ProxyEnabled");
inline constexpr QLatin1String ProxyAddress("ProxyAddress");
inline constexpr QLatin1String UltraDebugMode("UltraDebugMode");
inline constexpr QLatin1String AppStoreRateDontAskAgain("AppStoreRateDontAskAgain");
inline constexpr QLatin1String AppStoreRateHasRated("AppStoreRateHasRated");
inline constexpr QLatin1String SoftwareUpdateLastCheck("SoftwareUpdateLastCheck");
inline constexpr QLatin1String SoftwareUpdateIgnoreVersion("SoftwareUpdateIgnoreVersion");
inline constexpr QLatin1String WebNoticesAcknowledged("WebNoticesAcknowledged");
inline constexpr QLatin1String WebNoticesIgnored("WebNoticesIgnored");
inline constexpr QLatin1String LastVersion("LastVersion");
inline constexpr QLatin1String LastSKU("LastSKU");
inline constexpr QLatin1String NSApplicationShowExceptions("NSApplicationShowExceptions");
// These two keys do not hold single values. Each holds a dictionary written by
// CoreApplication::SetPrefsValue, with frame texts, toolbar entries and LastPanel inside.
inline constexpr QLatin1String WindowMain("WindowMain");
inline constexpr QLatin1String WindowPreferences("WindowPreferences");

} // namespace PreferenceKeys

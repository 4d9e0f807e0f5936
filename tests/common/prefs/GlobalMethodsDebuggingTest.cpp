/*
 * Tests when the debugging switch turns on and where the bundle name comes from. Debugging follows
 * the stored ShowDebugMenu preference only once the store is loaded. The bundle name is taken from
 * CFBundleName in the bundle's Info.plist, and otherwise from a fixed product name.
 */
#include "common/prefs/GlobalMethodsDebugging.h"

#include "common/prefs/CorePreferences.h"
#include "common/prefs/PreferenceKeys.h"
#include "platform/core/Bundle.h"
#include "platform/core/PlistValue.h"
#include "tests/common/TestFiles.h"
#include "tests/support/TempSystem.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class DebuggingTest : public ::testing::Test
{
protected:
    void SetUp() override { CorePreferences::Unload(); }
    void TearDown() override { CorePreferences::Unload(); }
    TempSystem system;
};

TEST_F(DebuggingTest, OffBeforeTheStoreIsLoadedWhateverIsStored)
{
    // The value is stored before Load, so the debugging check must ignore it; making that check
    // also sets up the preference defaults, as the next line shows.
    CorePreferences::SetPrefsValue(PreferenceKeys::ShowDebugMenu, true, false);
    EXPECT_FALSE(CorePreferences::HasPreferenceDefaults());
    EXPECT_FALSE(GlobalMethods::DebuggingEnabledQVR());
    EXPECT_TRUE(CorePreferences::HasPreferenceDefaults());
    CorePreferences::Load();
    EXPECT_TRUE(GlobalMethods::DebuggingEnabledQVR());
}

TEST_F(DebuggingTest, FollowsTheStoredPreferenceOnceLoaded)
{
    CorePreferences::Load();
    EXPECT_FALSE(GlobalMethods::DebuggingEnabledQVR());
    CorePreferences::SetPrefsValue(PreferenceKeys::ShowDebugMenu, true, false);
    EXPECT_TRUE(GlobalMethods::DebuggingEnabledQVR());
}

TEST(BundleName, ComesFromTheInformationDictionaryElseTheProductName)
{
    // The bundle root is saved here and set back at the end, because Bundle::setRoot changes it
    // for everything that runs afterwards.
    const QString staged = Bundle::root();
    QTemporaryDir bundle;
    Bundle::setRoot(bundle.path());
    // An empty bundle folder has no Info.plist, so the fallback name is given.
    EXPECT_EQ(GlobalMethods::GetBundleName(), QStringLiteral("Ferrolin 2"));

    PlistValue info = PlistValue::dictionary();
    info.insert(QStringLiteral("CFBundleIdentifier"), PlistValue::fromString(QStringLiteral("com.vorleksw.Ferrolin")));
    TestFiles::write(bundle.path() + QStringLiteral("/Info.plist"), info.toXml());
    // An Info.plist holding only an identifier still gives the fallback name.
    EXPECT_EQ(GlobalMethods::GetBundleName(), QStringLiteral("Ferrolin 2"));

    info.insert(QStringLiteral("CFBundleName"), PlistValue::fromString(QStringLiteral("Ferrolin")));
    TestFiles::write(bundle.path() + QStringLiteral("/Info.plist"), info.toXml());
    EXPECT_EQ(GlobalMethods::GetBundleName(), QStringLiteral("Ferrolin"));
    Bundle::setRoot(staged);
}

} // namespace

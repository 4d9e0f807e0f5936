/*
 * Tests the Software Update preferences pane: its texts and defaults on fresh preferences, that
 * the startup box writes only when clicked, how a stored message and check date load, and how its
 * controls lay out as the pane is resized.
 */
#include "common/ExtensionDate.h"
#include "tests/updates/UpdatesFixture.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

using SoftwareUpdatePane = UpdatesFixture;

} // namespace

TEST_F(SoftwareUpdatePane, FreshPreferencesShowTheDefaultsAndWriteNothing)
{
    wndPreferences *preferences = OpenPreferences();
    ASSERT_NE(preferences, nullptr);
    ccSoftwareUpdate *pane = preferences->ccSoftwareUpdate1();
    EXPECT_EQ(pane->lblDescription()->text(),
              QStringLiteral("Software Update checks for new and updated versions of Ferrolin 2 by requesting "
                             "information from our website."));
    EXPECT_EQ(pane->lblLastThisCheck()->text(), QStringLiteral("Not checked."));
    EXPECT_EQ(pane->lblLastChecked()->text(), QStringLiteral("Last Checked: Never"));
    EXPECT_EQ(pane->lblBigInfo(1)->text(), QStringLiteral("Last check:"));
    EXPECT_EQ(pane->btnUpdateCheck()->text(), QStringLiteral("Check Now"));
    EXPECT_TRUE(pane->chkSUCheckAtStartup()->isChecked());
    EXPECT_TRUE(pane->progUpdates()->isHidden());
    EXPECT_TRUE(pane->btnUpdateCheck()->isEnabled());
    EXPECT_EQ(pane->Separator1()->frameShape(), QFrame::HLine);
    // Showing the defaults must not create the key; Stored reads the preferences file itself.
    EXPECT_FALSE(Stored(QLatin1String("CheckUpdatesAtStartup")));
    EXPECT_FALSE(pane->assigning_values);

    // Turning the box off stores False at once.
    ClickBox(pane->chkSUCheckAtStartup());
    EXPECT_TRUE(Stored(QLatin1String("CheckUpdatesAtStartup")));
    // The box starts checked, so one click turns it off and the stored value is false.
    EXPECT_FALSE(CorePreferences::GetPrefsBoolValue(PreferenceKeys::CheckUpdatesAtStartup));
}

TEST_F(SoftwareUpdatePane, AStoredCheckShowsWithItsPrefixedDate)
{
    const QDateTime moment(QDate(2026, 3, 4), QTime(9, 30));
    CorePreferences::SetPrefsValue(PreferenceKeys::SoftwareUpdateLastMsg,
                                   QStringLiteral("No new software updates were available."));
    CorePreferences::SetPrefsValue(PreferenceKeys::SoftwareUpdateLastCheck, CorePreferences::TotalSeconds(moment),
                                   false);
    CorePreferences::SetPrefsValue(PreferenceKeys::CheckUpdatesAtStartup, false, false);
    ccSoftwareUpdate pane;
    // LoadSettings leaves assigning_values as it found it, whether true or false.
    pane.assigning_values = true;
    pane.LoadSettings();
    EXPECT_TRUE(pane.assigning_values);
    pane.assigning_values = false;
    pane.LoadSettings();
    EXPECT_FALSE(pane.assigning_values);
    EXPECT_EQ(pane.lblLastThisCheck()->text(), QStringLiteral("No new software updates were available."));
    EXPECT_EQ(pane.lblLastChecked()->text(),
              QStringLiteral("Last Checked: ") + ExtensionDate::NiceDateQVR(moment, true, true));
    EXPECT_FALSE(pane.chkSUCheckAtStartup()->isChecked());
}

TEST_F(SoftwareUpdatePane, CheckNowStaysCentredAndTheWideControlsStretch)
{
    ccSoftwareUpdate pane;
    pane.show();
    EXPECT_EQ(pane.btnUpdateCheck()->geometry(), QRect(185, 104, 110, 20));
    // The widths run from above 481 to below it. The button stays centred, e.g. at 600 its x is
    // (600-110)/2 = 245, and at 481 it is 185, which matches the first geometry. The label and
    // separator grow or shrink by width-481, so at 300 the label is 359-181 = 178 wide.
    for (const int width : {600, 482, 481, 300}) {
        SCOPED_TRACE(width);
        pane.resize(width, 215);
        QApplication::processEvents();
        EXPECT_EQ(pane.btnUpdateCheck()->x(), (width - 110) / 2);
        EXPECT_EQ(pane.btnUpdateCheck()->y(), 104);
        EXPECT_EQ(pane.lblLastThisCheck()->width(), 359 + width - 481);
        EXPECT_EQ(pane.Separator1()->width(), 441 + width - 481);
    }
}

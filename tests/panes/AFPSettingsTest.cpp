/*
 * Exercises the shown AFP settings pane held by the fixture, covering its control accessors,
 * starting states, layout rectangles, focus order, input limits, sidebar navigation, master
 * checkboxes, log-file choosers, the disabled-UAM list and the reload signal. The fixture helpers
 * work together: placeOf finds which page and Client tab hold a control, show switches the sidebar
 * and tab to such a place, and paneRect maps a control into pane coordinates, so a test can check
 * that a control is visible at an expected rectangle. fillUAMs shows the UAM tab and seeds five
 * rows for the list tests.
 */
#include "common/pictures/BundlePictures.h"
#include "kit/canvas/CanvasQVR.h"
#include "kit/canvas/TexturedButtonQVR.h"
#include "kit/canvas/UtilityButtonBar.h"
#include "kit/layout/ControlTable.h"
#include "kit/popup/PopupMenuQVR.h"
#include "kit/sidebar/SidebarListbox.h"
#include "kit/text/TextFieldUndo.h"
#include "panes/afp/ccAFPSettings.h"
#include "panes/afp/ccAFPSettingsMembers.h"
#include "tests/panes/SettingsPaneFixture.h"
#include "tests/support/ModalDialogAnswer.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <climits>

namespace {

// The pages of panMain and the tabs of tabClient, from 1; 0: none.
struct Place
{
    int page = 0;
    int tab = 0;
    // The defaulted equality compares page and tab field by field, which lets EXPECT_EQ compare
    // places directly and print the failing control.
    bool operator==(const Place &) const = default;
};

// A shown AFP pane.
class AFPSettingsFixture : public SettingsPaneFixture<ccAFPSettings>
{
protected:
    // Scans every page of panMain and every tab of tabClient and records the 1-based index of the
    // one whose widget is an ancestor of the control, so a control outside both stays at 0. The
    // widget itself is not its own ancestor, so tabClient gives {5, 0}: it sits on page 5, but no
    // tab contains it.
    Place placeOf(const QWidget *control) const
    {
        Place place;
        for (int page = 0; page < pane.panMain()->count(); ++page) {
            if (pane.panMain()->widget(page)->isAncestorOf(control))
                place.page = page + 1;
        }
        for (int tab = 0; tab < pane.tabClient()->count(); ++tab) {
            if (pane.tabClient()->widget(tab)->isAncestorOf(control))
                place.tab = tab + 1;
        }
        return place;
    }

    // Shows a page (from 1) and a tab of the Client page (from 1).
    void show(Place place)
    {
        // A zero page or tab leaves the current one as it is. The page is chosen through the
        // sidebar, which switches panMain, so that path is tested as the user would drive it.
        if (place.page > 0)
            pane.lstNavigation()->SetListIndex(place.page - 1);
        if (place.tab > 0)
            pane.tabClient()->setCurrentIndex(place.tab - 1);
        // Lets the page and tab switch finish before the caller checks visibility or geometry.
        QApplication::processEvents();
    }

    // Maps the control's top-left corner into pane coordinates, so expected rectangles do not
    // depend on how deeply the control is nested in stacks, tabs or group widgets.
    QRect paneRect(const QWidget *control) const { return {control->mapTo(&pane, QPoint(0, 0)), control->size()}; }

    // Five disabled UAMs, "uam0" to "uam4".
    SidebarListbox *fillUAMs()
    {
        // The disabled-UAM list lives on page 5, tab 2. Rows added with AddRow do not mark a
        // change, and the list tests rely on Apply still being disabled afterwards.
        show({5, 2});
        SidebarListbox *uams = pane.lstSharingClient_afp_disabled_uams();
        for (int row = 0; row < 5; ++row)
            uams->AddRow(QStringList{QStringLiteral("uam%1").arg(row)});
        return uams;
    }
};

TEST_F(AFPSettingsFixture, AccessorsAnswerTheirClassesAndArraysTheirMembers)
{
    // A single control must have an object name equal to its accessor, must inherit the expected
    // class, and must report INT_MIN from ControlTable, meaning it is not an array member.
    const auto expectSingle = [](QWidget *control, const char *name, const char *className) {
        ASSERT_NE(control, nullptr) << name;
        EXPECT_EQ(control->objectName(), QLatin1String(name));
        EXPECT_TRUE(control->inherits(className)) << name << " is a " << control->metaObject()->className();
        EXPECT_EQ(ControlTable::indexOf(control), INT_MIN) << name;
    };
// FERROLIN_AFP_CONTROLS expands this for every single control, passing the accessor name and class
// as strings.
#define FERROLIN_EXPECT_SINGLE(name, Class) expectSingle(pane.name(), #name, #Class);
// Expands to nothing, so array members are checked only by the table below, against their exact
// class and index.
#define FERROLIN_EXPECT_ARRAY(name, Class)
    FERROLIN_AFP_CONTROLS(FERROLIN_EXPECT_SINGLE, FERROLIN_EXPECT_ARRAY)
#undef FERROLIN_EXPECT_SINGLE
#undef FERROLIN_EXPECT_ARRAY

    struct Array
    {
        std::function<QWidget *(int)> member;
        int count;
        const char *className;
    };
    // Each entry gives an accessor, the number of members it must answer and the exact class name
    // those members must carry.
    const Array arrays[] = {
        {[this](int i) { return pane.sepMain(i); }, 18, "ccAFPSettingsSepMain"},
        {[this](int i) { return pane.lblSmallInfo(i); }, 32, "ccAFPSettingsLblSmallInfo"},
        {[this](int i) { return pane.lblBigInfo(i); }, 36, "ccAFPSettingsLblBigInfo"},
    };
    for (const Array &array : arrays) {
        for (int index = 0; index < array.count; ++index) {
            QWidget *member = array.member(index);
            ASSERT_NE(member, nullptr) << array.className << " " << index;
            EXPECT_STREQ(member->metaObject()->className(), array.className);
            // An array member must report its own accessor index from ControlTable, e.g.
            // sepMain(9) gives 9.
            EXPECT_EQ(ControlTable::indexOf(member), index);
        }
        // One past the end, a negative index and INT_MIN must all give nullptr rather than a stray
        // member.
        for (int index : {array.count, -1, INT_MIN})
            EXPECT_EQ(array.member(index), nullptr) << array.className << " " << index;
    }
    // The member's own Index field must agree with the accessor argument, too.
    EXPECT_EQ(static_cast<ccAFPSettingsSepMain *>(pane.sepMain(9))->Index, 9);
    EXPECT_EQ(static_cast<ccAFPSettingsLabel *>(pane.lblBigInfo(33))->Index, 33);
    EXPECT_EQ(controls().size(), 198);
    EXPECT_EQ(pane.size(), QSize(700, 450));
    QWidget owner;
    const ccAFPSettings unplaced(&owner);
    // A pane built outside the fixture keeps this default geometry, and the message marks it as
    // valid only until the owner lays it out.
    EXPECT_EQ(unplaced.geometry(), QRect(32, 32, 700, 450)) << "until its owner places it";
}

TEST_F(AFPSettingsFixture, ArrayMembersStandWhereTheirTextsBelong)
{
    // Each array member is checked both by its text and by its place, so a member swapped in the
    // index order would fail here.
    EXPECT_EQ(pane.lblBigInfo(33)->text(), QStringLiteral("Disabled User Authentication Methods (UAMs)"));
    EXPECT_EQ(placeOf(pane.lblBigInfo(33)), (Place{5, 2}));
    EXPECT_EQ(pane.lblSmallInfo(15)->text(), QStringLiteral("Greeting"));
    EXPECT_EQ(placeOf(pane.lblSmallInfo(15)), (Place{1, 0}));
    EXPECT_EQ(placeOf(pane.sepMain(17)), (Place{5, 1}));
    // The doubled ampersand is how Qt shows a literal ampersand in tab text rather than a
    // mnemonic. The non-empty rectangle proves the fourth tab is really laid out in the bar.
    EXPECT_EQ(pane.tabClient()->tabText(3), QStringLiteral("Caches && Logging"));
    EXPECT_FALSE(pane.tabClient()->tabBar()->tabRect(3).isEmpty());
}

TEST_F(AFPSettingsFixture, ExactlyTheTwelveDependentAndPendingControlsStartDisabled)
{
    QStringList disabled;
    // Collects the name of every disabled control and sorts the names, so the comparison does not
    // depend on the order in which controls are listed.
    for (QWidget *control : controls()) {
        if (!control->isEnabled())
            disabled.append(control->objectName());
    }
    disabled.sort();
    EXPECT_EQ(disabled,
              (QStringList{"btnApply", "btnWINSRemoveAddress", "chkSharingidleDisconnectFlagAdminUsers",
                           "chkSharingidleDisconnectFlagGuestUsers", "chkSharingidleDisconnectFlagRegisteredUsers",
                           "chkSharingidleDisconnectFlagUsersWithOpenFiles", "chkSharingloggingAttributesLogCreateDir",
                           "chkSharingloggingAttributesLogCreateFile", "chkSharingloggingAttributesLogDelete",
                           "chkSharingloggingAttributesLogLogin", "chkSharingloggingAttributesLogLogout",
                           "chkSharingloggingAttributesLogOpenFork"}));
    EXPECT_EQ(pane.panMain()->currentIndex(), 0);
    EXPECT_EQ(pane.lstNavigation()->ListIndex(), 0);
    // -1 means the encoding popup starts with no item selected at all.
    EXPECT_EQ(pane.popSharingEncoding()->currentIndex(), -1);
    EXPECT_EQ(pane.chkSharingGuestAccess()->checkState(), Qt::Unchecked);
}

TEST_F(AFPSettingsFixture, LayoutPutsRepresentativeControlsOnTheirPagesAtTheirRectangles)
{
    struct Case
    {
        QWidget *control;
        const char *className;
        Place place;
        QRect rect;
    };
    // Expected rectangles are in pane coordinates. For example, panMain starts at x 150, just
    // right of the 149-wide sidebar and the 1-wide vertical canvas, and its 550 width reaches the
    // pane's 700. Its height of 403 plus the 1-high horizontal canvas leaves the bottom buttons at
    // y 415 with height 23.
    const Case cases[] = {
        {pane.lstNavigation(), "SidebarListbox", {}, {0, 0, 149, 450}},
        {pane.cvsVert(), "CanvasQVR", {}, {149, 0, 1, 450}},
        {pane.panMain(), "QStackedWidget", {}, {150, 0, 550, 403}},
        {pane.cvsHoriz(), "CanvasQVR", {}, {150, 403, 550, 1}},
        {pane.btnUserOpenInAccounts(), "TexturedButtonQVR", {}, {162, 415, 191, 23}},
        {pane.btnDefaults(), "TexturedButtonQVR", {}, {384, 415, 120, 23}},
        {pane.btnApply(), "TexturedButtonQVR", {}, {608, 415, 80, 23}},
        {pane.sepMain(4), "ccAFPSettingsSepMain", {1, 0}, {386, 14, 2, 178}},
        {pane.chkSharingSendGreetingOnce(), "TriStateCheckBox", {1, 0}, {508, 296, 180, 20}},
        {pane.lblPermissionsModel(), "QLabel", {1, 0}, {162, 328, 300, 14}},
        {pane.popSharingPermissionsModel(), "PopupMenuQVR", {1, 0}, {162, 346, 247, 20}},
        {pane.lblBigInfo(0), "ccAFPSettingsLblBigInfo", {2, 0}, {162, 16, 152, 17}},
        {pane.txtSharingMaxThreads(), "TextFieldUndo", {2, 0}, {574, 14, 74, 22}},
        {pane.lblSharingTCPWindowSize(), "QLabel", {2, 0}, {442, 137, 126, 17}},
        {pane.chkSharingSSHTunnel(), "TriStateCheckBox", {2, 0}, {162, 367, 208, 20}},
        {pane.sepMain(8), "ccAFPSettingsSepMain", {3, 0}, {412, 14, 4, 100}},
        {pane.chkSharingidleDisconnectFlagAdminUsers(), "TriStateCheckBox", {3, 0}, {180, 38, 220, 20}},
        {pane.txtSharingIdleDisconnectMsg(), "TextFieldUndo", {3, 0}, {162, 176, 526, 22}},
        {pane.btnSharingActivityLog(), "QPushButton", {4, 0}, {598, 123, 90, 20}},
        {pane.lblSmallInfo(0), "ccAFPSettingsLblSmallInfo", {4, 0}, {162, 203, 428, 14}},
        {pane.txtSharingErrorLogTime(), "TextFieldUndo", {4, 0}, {383, 253, 42, 22}},
        {pane.tabClient(), "QTabWidget", {5, 0}, {162, 10, 526, 381}},
        {pane.chkSharingClient_afp_login_displayGreeting(), "TriStateCheckBox", {5, 1}, {174, 194, 204, 20}},
        {pane.txtSharingClient_afp_host_prefs_version(), "TextFieldUndo", {5, 1}, {174, 258, 42, 22}},
        {pane.lstSharingClient_afp_disabled_uams(), "SidebarListbox", {5, 2}, {174, 257, 271, 99}},
        {pane.btnWINSRemoveAddress(), "UtilityButtonBar", {5, 2}, {207, 356, 32, 23}},
        {pane.cvsWINSBar(), "UtilityButtonBar", {5, 2}, {239, 356, 206, 23}},
        {pane.lblBigInfo(22), "ccAFPSettingsLblBigInfo", {5, 3}, {610, 168, 67, 17}},
        {pane.txtSharingClient_afp_reconnect_max_time(), "TextFieldUndo", {5, 3}, {528, 269, 70, 22}},
        {pane.lblBigInfo(27), "ccAFPSettingsLblBigInfo", {5, 4}, {356, 268, 54, 17}},
        {pane.sepMain(13), "ccAFPSettingsSepMain", {5, 4}, {174, 130, 503, 2}},
    };
    // An empty place makes show change nothing, which suits the sidebar, canvases and bottom
    // buttons that sit outside panMain and are always shown.
    for (const Case &c : cases) {
        ASSERT_NE(c.control, nullptr) << c.className;
        SCOPED_TRACE(c.control->objectName().toStdString());
        // Compares the exact class name, which is stricter than the inherits check in the accessor
        // test.
        EXPECT_STREQ(c.control->metaObject()->className(), c.className);
        EXPECT_EQ(placeOf(c.control), c.place);
        // The place is shown before the visibility check, because controls on hidden pages or tabs
        // report as not visible.
        show(c.place);
        EXPECT_TRUE(c.control->isVisible());
        EXPECT_EQ(paneRect(c.control), c.rect);
    }
}

TEST_F(AFPSettingsFixture, ClientPageOpensOnItsFirstTabAndKeepsTheChosenTab)
{
    // Showing page 5 with tab 0 leaves the tab as it is, so the first check sees the tab the page
    // opens with.
    show({5, 0});
    EXPECT_EQ(pane.tabClient()->currentIndex(), 0);
    EXPECT_TRUE(pane.chkSharingClient_afp_allow_submounts()->isVisible());
    EXPECT_FALSE(pane.lstSharingClient_afp_disabled_uams()->isVisible());
    show({5, 3});
    // Leaves the Client page after choosing its third tab, to prove that the choice survives a
    // trip away.
    show({2, 0});
    EXPECT_FALSE(pane.tabClient()->isVisible());
    show({5, 0});
    // Index 2 is the third tab, chosen earlier. wan_quantum sits on that tab, so seeing it proves
    // the tab is really shown and not only selected.
    EXPECT_EQ(pane.tabClient()->currentIndex(), 2);
    EXPECT_TRUE(pane.txtSharingClient_afp_wan_quantum()->isVisible());
}

TEST_F(AFPSettingsFixture, TabbingThroughTheConnectionTabVisitsItsFieldsRowByRow)
{
    show({5, 3});
    pane.chkSharingClient_afp_reconnect_allow()->setFocus();
    // Starts from the first control of the tab and records the focus after each of 15 Tab presses,
    // giving 16 names. The expected list goes across each row of fields in turn before moving down
    // a row.
    QStringList order{focusName()};
    for (int i = 0; i < 15; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.append(focusName());
    }
    EXPECT_EQ(order,
              (QStringList{"chkSharingClient_afp_reconnect_allow", "chkSharingClient_afp_prefer_IPv4",
                           "txtSharingClient_afp_maxIOToleranceMSecs", "txtSharingClient_afp_minIOToleranceMSecs",
                           "txtSharingClient_afp_active_timeout", "txtSharingClient_afp_maxSingleIOToleranceMSecs",
                           "txtSharingClient_afp_minSingleIOToleranceMSecs", "txtSharingClient_afp_idle_timeout",
                           "txtSharingClient_afp_wan_quantum", "txtSharingClient_afp_wan_threshold",
                           "txtSharingClient_afp_reconnect_interval", "txtSharingClient_afp_maxQuantumNbr",
                           "txtSharingClient_afp_minQuantumNbr", "txtSharingClient_afp_reconnect_max_time",
                           "txtSharingClient_afp_maxQuantumSize", "txtSharingClient_afp_minQuantumSize"}));
}

TEST_F(AFPSettingsFixture, MasksAndLimitsHoldWhatIsTyped)
{
    struct Case
    {
        TextFieldUndo *field;
        Place place;
        const char *typed, *kept;
    };
    // Each case types text into a field and gives what the field must keep. For example,
    // host_prefs_version keeps 5 of 7 digits, debug_level keeps "12" from "1x23", with the letter
    // dropped and only two digits allowed, and reconnectTTLInMin keeps "123456" from "12a34567".
    // The log path and log size keep spaces and letters unchanged.
    const Case cases[] = {
        {pane.txtSharingClient_afp_host_prefs_version(), {5, 1}, "1234567", "12345"},
        {pane.txtSharingClient_afp_wan_quantum(), {5, 3}, "123456789", "12345678"},
        {pane.txtSharingClient_afp_debug_level(), {5, 4}, "1x23", "12"},
        {pane.txtSharingTCPQuantum(), {2, 0}, "123456789", "12345678"},
        {pane.txtSharingreconnectTTLInMin(), {2, 0}, "12a34567", "123456"},
        {pane.txtSharingActivityLogPath(), {4, 0}, "/var/log/afp access.log", "/var/log/afp access.log"},
        {pane.txtSharingErrorLogSize(), {4, 0}, "1000 KB", "1000 KB"},
    };
    for (const Case &c : cases) {
        // The field's place is shown first so it is visible and receives the typed keys.
        show(c.place);
        QTest::keyClicks(c.field, QString::fromLatin1(c.typed));
        EXPECT_EQ(c.field->text(), QString::fromLatin1(c.kept)) << c.field->objectName().toStdString();
    }
}

TEST_F(AFPSettingsFixture, SidebarRowsShowTheirPagesWithTheirIcons)
{
    // Visits the rows out of order, so each row must select its own page whatever page was shown
    // before.
    for (int row : {3, 0, 4, 1, 2}) {
        pane.lstNavigation()->SetListIndex(row);
        EXPECT_EQ(pane.panMain()->currentIndex(), row);
    }
    const char *const names[] = {"picNaviGeneral", "picNaviConnections", "picNaviIdleDisconnect", "picNaviLogging",
                                 "picNaviClient"};
    for (int row = 0; row < 5; ++row) {
        // Both the normal and the 2x picture must match the bundle pair named for that row. The
        // bundle pair is checked non-null first, so two null pictures cannot pass as equal.
        const PictureQVR icon = pane.lstNavigation_GetCustomRowIcon(row);
        const PictureQVR expected = BundlePictures::pair(QString::fromLatin1(names[row]));
        ASSERT_FALSE(expected.isNull()) << names[row];
        EXPECT_EQ(icon.Pic, expected.Pic) << row;
        EXPECT_EQ(icon.Pic2x, expected.Pic2x) << row;
    }
    // Rows just outside the five navigation rows must give a null icon.
    for (int row : {-1, 5})
        EXPECT_TRUE(pane.lstNavigation_GetCustomRowIcon(row).isNull()) << row;
}

TEST_F(AFPSettingsFixture, MasterBoxesGovernOnlyTheirOwnBoxes)
{
    struct Case
    {
        QCheckBox *master;
        Place place;
        QList<QCheckBox *> boxes;
    };
    const Case cases[] = {
        {pane.chkSharingIdleDisconnectOnOff(),
         {3, 0},
         {pane.chkSharingidleDisconnectFlagAdminUsers(), pane.chkSharingidleDisconnectFlagGuestUsers(),
          pane.chkSharingidleDisconnectFlagUsersWithOpenFiles(), pane.chkSharingidleDisconnectFlagRegisteredUsers()}},
        {pane.chkSharingActivityLog(),
         {4, 0},
         {pane.chkSharingloggingAttributesLogCreateFile(), pane.chkSharingloggingAttributesLogOpenFork(),
          pane.chkSharingloggingAttributesLogLogout(), pane.chkSharingloggingAttributesLogDelete(),
          pane.chkSharingloggingAttributesLogCreateDir(), pane.chkSharingloggingAttributesLogLogin()}},
    };
    // Counts the enabled controls, so a master box that enabled anything beyond its own boxes and
    // Apply would change the total.
    const auto enabledCount = [this] {
        int count = 0;
        for (QWidget *control : controls())
            count += control->isEnabled() ? 1 : 0;
        return count;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.master->objectName().toStdString());
        show(c.place);
        // Apply is disabled first so that its enabling by the click can be seen and counted.
        pane.btnApply()->setEnabled(false);
        const int before = enabledCount();
        // Clicks 8 pixels in, at half the height, a point inside the checkbox's own area near its
        // indicator.
        QTest::mouseClick(c.master, Qt::LeftButton, {}, QPoint(8, c.master->height() / 2));
        EXPECT_EQ(c.master->checkState(), Qt::Checked);
        for (QCheckBox *box : c.boxes)
            EXPECT_TRUE(box->isEnabled()) << box->objectName().toStdString();
        EXPECT_TRUE(pane.btnApply()->isEnabled());
        // The increase must be exactly the governed boxes plus Apply.
        EXPECT_EQ(enabledCount(), before + int(c.boxes.size()) + 1) << "only its boxes and Apply";

        // Checks the first box before unchecking the master, so the "states stay" check has a
        // non-default state to look for.
        c.boxes.first()->click();
        QTest::mouseClick(c.master, Qt::LeftButton, {}, QPoint(8, c.master->height() / 2));
        EXPECT_EQ(c.master->checkState(), Qt::Unchecked);
        for (QCheckBox *box : c.boxes)
            EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
        // Disabling a box must not clear its check state.
        EXPECT_EQ(c.boxes.first()->checkState(), Qt::Checked) << "states stay";

        // A partially checked master must also leave its boxes disabled.
        c.master->setCheckState(Qt::PartiallyChecked);
        for (QCheckBox *box : c.boxes)
            EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
    }
}

TEST_F(AFPSettingsFixture, ChooseButtonsPutTheFullPathOfTheChosenFileIntoTheirFields)
{
    show({4, 0});
    struct Case
    {
        QPushButton *button;
        TextFieldUndo *field;
        const char *proposed;
    };
    // Each chooser must propose its own file name in the dialog and write the chosen path into its
    // own field.
    const Case cases[] = {
        {pane.btnSharingActivityLog(), pane.txtSharingActivityLogPath(), "AppleFileServiceAccess.log"},
        {pane.btnSharingErrorLog(), pane.txtSharingErrorLogPath(), "AppleFileServiceError.log"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.proposed);
        c.field->setText(QStringLiteral("/Library/Logs/old.log"));
        pane.btnApply()->setEnabled(false);
        {
            const ModalDialogAnswer<QFileDialog> cancel([&](QFileDialog *dialog) {
                // The dialog's first selected file must carry the proposed name, whatever folder
                // it is in.
                EXPECT_EQ(QFileInfo(dialog->selectedFiles().value(0)).fileName(), QLatin1String(c.proposed));
                dialog->reject();
            });
            c.button->click();
            EXPECT_TRUE(cancel.answered());
        }
        // After a cancel, the field keeps its old path and Apply stays disabled.
        EXPECT_EQ(c.field->text(), QStringLiteral("/Library/Logs/old.log"));
        EXPECT_FALSE(pane.btnApply()->isEnabled());

        // A full path in the home folder, e.g. the home folder followed by
        // "afp-AppleFileServiceAccess.log".
        const QString chosen = QDir::home().filePath(QStringLiteral("afp-%1").arg(QLatin1String(c.proposed)));
        const ModalDialogAnswer<QFileDialog> choose([&](QFileDialog *dialog) {
            // Typed as the user would: the name field has the focus.
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(chosen);
            // The cast reaches accept through QDialog's public interface. Because accept is
            // virtual, the file dialog's own accept still runs and takes the typed name.
            static_cast<QDialog *>(dialog)->accept();
        });
        c.button->click();
        EXPECT_TRUE(choose.answered());
        EXPECT_EQ(c.field->text(), chosen);
        // The field must hold the full path as chosen, not a tilde shortened form of the home
        // folder.
        EXPECT_FALSE(c.field->text().startsWith(QLatin1Char('~')));
        EXPECT_TRUE(pane.btnApply()->isEnabled());
    }
}

TEST_F(AFPSettingsFixture, RemovingUAMsTakesTheSelectedRowsAndFollowsTheSelection)
{
    SidebarListbox *uams = fillUAMs();
    EXPECT_FALSE(pane.btnWINSRemoveAddress()->isEnabled());
    // Selects uam1, uam3 and uam4 out of uam0 to uam4, so removal must handle rows that are not
    // next to each other.
    for (int row : {1, 3, 4})
        uams->SetSelected(row, true);
    EXPECT_TRUE(pane.btnWINSRemoveAddress()->isEnabled());
    pane.btnWINSRemoveAddress()->Push();
    ASSERT_EQ(uams->ListCount(), 2);
    EXPECT_EQ(uams->Cell(0, 0), QStringLiteral("uam0"));
    EXPECT_EQ(uams->Cell(1, 0), QStringLiteral("uam2"));
    EXPECT_TRUE(pane.btnApply()->isEnabled());
    // Once the removed rows are gone, nothing is selected, so the remove button is disabled again.
    EXPECT_FALSE(pane.btnWINSRemoveAddress()->isEnabled());
}

TEST_F(AFPSettingsFixture, DeleteKeysRemoveOnlyWithASelection)
{
    SidebarListbox *uams = fillUAMs();
    // The backspace and delete characters, sent with no row selected, must be refused and must
    // remove nothing.
    for (const QString &key : {QStringLiteral("\x08"), QStringLiteral("\x7f")})
        EXPECT_FALSE(pane.lstSharingClient_afp_disabled_uams_KeyDown(key));
    EXPECT_EQ(uams->ListCount(), 5);
    EXPECT_FALSE(pane.btnApply()->isEnabled());

    uams->SetListIndex(2);
    // Even with a row selected, a key that is not a delete key is refused.
    EXPECT_FALSE(pane.lstSharingClient_afp_disabled_uams_KeyDown(QStringLiteral("a")));
    uams->setFocus();
    // A real Delete key press with uam2 selected removes it, so row 2 now holds uam3.
    QTest::keyClick(uams, Qt::Key_Delete);
    ASSERT_EQ(uams->ListCount(), 4);
    EXPECT_EQ(uams->Cell(2, 0), QStringLiteral("uam3"));
    EXPECT_TRUE(pane.btnApply()->isEnabled());

    pane.btnApply()->setEnabled(false);
    uams->SetListIndex(0);
    // Apply is reset first, so the Backspace removal of uam0 must enable it again.
    QTest::keyClick(uams, Qt::Key_Backspace);
    ASSERT_EQ(uams->ListCount(), 3);
    EXPECT_EQ(uams->Cell(0, 0), QStringLiteral("uam1"));
    EXPECT_TRUE(pane.btnApply()->isEnabled());
}

TEST_F(AFPSettingsFixture, AddedUAMIsAnOpenEmptyCellThatMarksAChangeOnlyWhenTyped)
{
    SidebarListbox *uams = fillUAMs();
    // The add button appends a sixth row whose editable cell opens at once with an editor.
    pane.btnWINSAddAddress()->Push();
    ASSERT_EQ(uams->ListCount(), 6);
    EXPECT_EQ(uams->Cell(5, 0), QString());
    EXPECT_EQ(uams->CellType(5, 0), Listbox::TypeEditable);
    auto *editor = qobject_cast<QLineEdit *>(uams->ActiveCellEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(pane.btnApply()->isEnabled());

    // A row is selected while the editor is open, to prove that delete keys typed in the editor
    // edit the text and do not remove rows.
    uams->SetSelected(1, true);
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("DHX"));
    EXPECT_TRUE(pane.btnApply()->isEnabled());
    // Backspace removes the X. Delete at the end of the text removes nothing, which leaves "DH".
    for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete})
        QTest::keyClick(editor, key);
    EXPECT_EQ(uams->ListCount(), 6) << "keys in the editor remove no row";
    EXPECT_EQ(uams->Cell(5, 0), QStringLiteral("DH"));
}

TEST_F(AFPSettingsFixture, ClickOnTheBarUnderTheListDoesNothing)
{
    SidebarListbox *uams = fillUAMs();
    uams->SetListIndex(1);
    // A click on the bar beside the buttons, with a row selected, must neither remove a row nor
    // mark a change.
    QTest::mouseClick(pane.cvsWINSBar(), Qt::LeftButton, {}, QPoint(100, 10));
    EXPECT_EQ(uams->ListCount(), 5);
    EXPECT_FALSE(pane.btnApply()->isEnabled());
    // The add button's icon must be the bundle's add glyph, and the remove button must have some
    // icon.
    EXPECT_TRUE(pane.btnWINSAddAddress_ProvideIcons().Pic == BundlePictures::pair(QStringLiteral("picGlyphAdd")).Pic);
    EXPECT_FALSE(pane.btnWINSRemoveAddress_ProvideIcons().isNull());
}

TEST_F(AFPSettingsFixture, ReloadLoadsTheLiveSettings)
{
    QSignalSpy loads(&pane, &ccAFPSettings::loadStarted);
    pane.btnReload()->Push();
    // Pushing Reload must emit loadStarted exactly once, with false as its first argument.
    ASSERT_EQ(loads.size(), 1);
    EXPECT_FALSE(loads.at(0).at(0).toBool());
}

// Renders every page and tab under /tmp for a look beside the layout
// tables: run with --gtest_also_run_disabled_tests.
TEST_F(AFPSettingsFixture, DISABLED_RenderPages)
{
    // The four pages without tabs, then each of the four Client tabs, written to files such as
    // /tmp/afp-page5-tab2.png.
    const Place places[] = {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 1}, {5, 2}, {5, 3}, {5, 4}};
    for (const Place &place : places) {
        show(place);
        pane.grab().save(QStringLiteral("/tmp/afp-page%1-tab%2.png").arg(place.page).arg(place.tab));
    }
}

} // namespace

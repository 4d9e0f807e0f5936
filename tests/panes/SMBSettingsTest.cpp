/*
 * Checks the SMB settings pane that SettingsPaneFixture shows fresh for each test. The first group
 * covers layout, enabled state, sidebar paging, typing limits, edit commands, what turns Apply on,
 * the code page combo box, the WINS address list and the reload and accounts buttons. pageOf maps
 * each control to the stacked page that holds it. choose switches pages through the sidebar index,
 * the same path a user's row choice takes. The second group builds the pane through an owner's
 * ControlTable and checks that placing it does not move its controls.
 */
#include "common/pictures/BundlePictures.h"
#include "kit/canvas/CanvasQVR.h"
#include "kit/canvas/TexturedButtonQVR.h"
#include "kit/canvas/UtilityButtonBar.h"
#include "kit/layout/ControlTable.h"
#include "kit/popup/ComboBoxUndo.h"
#include "kit/popup/PopupMenuQVR.h"
#include "kit/sidebar/SidebarListbox.h"
#include "kit/text/EditMenuCommands.h"
#include "kit/text/TextFieldUndo.h"
#include "panes/smb/ccSMBSettings.h"
#include "tests/panes/SettingsPaneFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

namespace {

// The lblBigInfo indices the pane has, in ascending order; the gaps 12, 14, 15, 16 and 23 are
// expected to return null.
constexpr int Members[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 17, 18, 19, 20, 21, 22, 24, 25, 26, 27};
// The subset of Members that are help text: these are expected disabled and not bold, while every
// other member label is enabled and bold.
constexpr int HelpLabels[] = {6, 8, 9, 10, 11, 13, 20, 25, 27};

// A shown SMB pane.
class SMBSettingsFixture : public SettingsPaneFixture<ccSMBSettings>
{
protected:
    // The page (1 to 4) a control stands on, 0 for the pane itself.
    int pageOf(const QWidget *control) const
    {
        // Pages are counted from 1 so that 0 stays free for controls outside the stack.
        // isAncestorOf holds at any depth, so a control nested inside widget(2) gives 3.
        for (int page = 0; page < pane.panMain()->count(); ++page) {
            if (pane.panMain()->widget(page)->isAncestorOf(control))
                return page + 1;
        }
        // Reached for the sidebar, the two lines, the buttons below and panMain itself, because no
        // page is an ancestor of these.
        return 0;
    }

    void choose(int row)
    {
        // A sidebar row's index equals its stack index. processEvents lets the page switch and its
        // show events run before the caller reads visibility or geometry.
        pane.lstNavigation()->SetListIndex(row);
        QApplication::processEvents();
    }
};

TEST_F(SMBSettingsFixture, LayoutPutsRepresentativeControlsOnTheirPagesAtTheirRectangles)
{
    struct Case
    {
        QWidget *control;
        const char *className;
        int page;
        QRect rect;
    };
    // Each rectangle is in pane coordinates. Page 0 marks controls outside the stack, which are
    // placed at the same spot whatever page is shown.
    const Case cases[] = {
        {pane.lstNavigation(), "SidebarListbox", 0, {0, 0, 149, 450}},
        {pane.cvsVert(), "CanvasQVR", 0, {149, 0, 1, 450}},
        {pane.panMain(), "QStackedWidget", 0, {150, 0, 550, 403}},
        {pane.cvsHoriz(), "CanvasQVR", 0, {150, 403, 550, 1}},
        {pane.btnUserOpenInAccounts(), "TexturedButtonQVR", 0, {162, 415, 191, 23}},
        {pane.btnApply(), "TexturedButtonQVR", 0, {608, 415, 80, 23}},
        {pane.lblBigInfo(2), "QLabel", 1, {162, 14, 195, 14}},
        {pane.txtWorkgroup(), "TextFieldUndo", 1, {369, 32, 317, 22}},
        {pane.sepMain(0), "QFrame", 1, {162, 114, 524, 2}},
        {pane.cmbDOSCodePage(), "ComboBoxUndo", 1, {162, 147, 105, 20}},
        {pane.popMasterBrowser(), "PopupMenuQVR", 1, {279, 147, 92, 20}},
        {pane.txtLogLevel(), "TextFieldUndo", 1, {464, 146, 28, 22}},
        {pane.chkSuspendServices(), "TriStateCheckBox", 1, {162, 288, 209, 20}},
        {pane.chkAllowNTLM2Auth(), "TriStateCheckBox", 2, {162, 86, 300, 20}},
        {pane.lblBigInfo(6), "QLabel", 2, {162, 364, 524, 28}},
        {pane.lstWINSServerAddressList(), "SidebarListbox", 3, {162, 134, 259, 234}},
        {pane.btnWINSRemoveAddress(), "UtilityButtonBar", 3, {195, 368, 32, 23}},
        {pane.cvsWINSBar(), "UtilityButtonBar", 3, {227, 368, 194, 23}},
        {pane.lblBigInfo(25), "QLabel", 3, {433, 134, 253, 56}},
        {pane.popServerRole(), "PopupMenuQVR", 4, {162, 338, 376, 20}},
        {pane.lblBigInfo(13), "QLabel", 4, {162, 362, 526, 14}},
    };
    for (const Case &c : cases) {
        // Asserted rather than expected, so a missing accessor stops here instead of being
        // dereferenced; the class name tells which case failed.
        ASSERT_NE(c.control, nullptr) << c.className;
        SCOPED_TRACE(c.control->objectName().toStdString());
        // className is that of the most derived class with its own meta object. This is why both
        // check boxes report TriStateCheckBox, and both the remove button and the WINS bar canvas
        // report UtilityButtonBar.
        EXPECT_STREQ(c.control->metaObject()->className(), c.className);
        EXPECT_EQ(pageOf(c.control), c.page);
        // A page is 1-based while a sidebar row is 0-based, so page 3 needs row 2. Pane-level
        // controls (page 0) are measured with row 0 shown.
        choose(std::max(c.page - 1, 0));
        // The rectangle pairs the control's origin, mapped into the pane, with its size; for
        // example, txtWorkgroup is expected at (369, 32) with size 317 by 22.
        EXPECT_EQ(QRect(c.control->mapTo(&pane, QPoint(0, 0)), c.control->size()), c.rect);
    }
}

TEST_F(SMBSettingsFixture, AccessorsFindEveryControlAndNothingElse)
{
// FERROLIN_SMB_CONTROLS expands this once for each named control, so every accessor gets its own
// check, labelled with its name.
#define FERROLIN_EXPECT_FOUND(name, Class) EXPECT_NE(pane.name(), nullptr) << #name;
    FERROLIN_SMB_CONTROLS(FERROLIN_EXPECT_FOUND)
#undef FERROLIN_EXPECT_FOUND
    for (int index : Members)
        EXPECT_NE(pane.lblBigInfo(index), nullptr) << index;
    // These are the gaps in Members, plus indices past its end (28, 36) and a negative one: each
    // must give null, not some other label.
    for (int index : {12, 14, 15, 16, 23, 28, 36, -1})
        EXPECT_EQ(pane.lblBigInfo(index), nullptr) << index;
    // sepMain holds exactly eight separators, so index 8 is the first one past the end.
    for (int index = 0; index < 8; ++index)
        EXPECT_NE(pane.sepMain(index), nullptr) << index;
    EXPECT_EQ(pane.sepMain(8), nullptr);
    // 71 is the sum of the per-page counts checked below (8 + 22 + 16 + 10 + 15). Each array
    // member counts once.
    EXPECT_EQ(controls().size(), 71);
    // 700 wide is the sidebar (149), the vertical line (1) and the stacked panel (550).
    EXPECT_EQ(pane.size(), QSize(700, 450));
}

TEST_F(SMBSettingsFixture, OnlyApplyAndRemoveStartDisabledAndHelpLabelsDimmed)
{
    QStringList disabled;
    for (QWidget *control : controls()) {
        // Labels are left out because the help labels are disabled on purpose; they are checked
        // separately below.
        if (!qobject_cast<QLabel *>(control) && !control->isEnabled())
            disabled.append(control->objectName());
    }
    // Sorted so the comparison does not depend on the order findChildren returns.
    disabled.sort();
    EXPECT_EQ(disabled, (QStringList{"btnApply", "btnWINSRemoveAddress"}));
    for (int index : Members) {
        const bool isHelp = std::find(std::begin(HelpLabels), std::end(HelpLabels), index) != std::end(HelpLabels);
        EXPECT_EQ(pane.lblBigInfo(index)->isEnabled(), !isHelp) << index;
        EXPECT_EQ(pane.lblBigInfo(index)->font().bold(), !isHelp) << index;
    }
    // Empty before the first load.
    EXPECT_EQ(pane.popServerRole()->currentIndex(), -1);
    // With no load yet, the combo box has neither rows nor edit text, and the WINS list has no
    // rows.
    EXPECT_EQ(pane.cmbDOSCodePage()->currentText(), QString());
    EXPECT_EQ(pane.chkAllowGuests()->checkState(), Qt::Unchecked);
    EXPECT_EQ(pane.lstWINSServerAddressList()->ListCount(), 0);
}

TEST_F(SMBSettingsFixture, EachSidebarRowShowsExactlyItsPagesControls)
{
    const QList<QWidget *> made = controls();
    // Slot 0 counts pane-level controls and slots 1 to 4 count pages, matching pageOf's numbering.
    QList<int> perPage(5, 0);
    for (const QWidget *control : made)
        ++perPage[pageOf(control)];
    EXPECT_EQ(perPage, (QList<int>{8, 22, 16, 10, 15}));
    // The rows are visited out of order, so each switch hides a page that was visible a moment
    // before. Pane-level controls must stay visible throughout.
    for (int row : {2, 0, 3, 1}) {
        choose(row);
        EXPECT_EQ(pane.panMain()->currentIndex(), row);
        for (const QWidget *control : made) {
            const int page = pageOf(control);
            EXPECT_EQ(control->isVisible(), page == 0 || page == row + 1)
                << control->objectName().toStdString() << " on page " << page << ", row " << row;
        }
    }
}

TEST_F(SMBSettingsFixture, ClickingASidebarRowShowsItsPage)
{
    QWidget *rows = pane.lstNavigation()->viewport();
    for (int row : {2, 0, 3}) {
        // Clicks the middle of a row, taking each row as 40 pixels tall; row 2 is hit at y 100.
        QTest::mouseClick(rows, Qt::LeftButton, {}, QPoint(60, row * 40 + 20));
        EXPECT_EQ(pane.lstNavigation()->ListIndex(), row);
        EXPECT_EQ(pane.panMain()->currentIndex(), row);
    }
    // Below the rows: the sidebar keeps its row.
    QTest::mouseClick(rows, Qt::LeftButton, {}, QPoint(60, 300));
    // The click at y 300 falls below the fourth row, which ends at 160. No row is chosen, so page
    // 3 stays shown.
    EXPECT_EQ(pane.panMain()->currentIndex(), 3);
}

TEST_F(SMBSettingsFixture, SidebarRowsHaveTheirIconsAndTheLinesAreSolid)
{
    // The picture names are in sidebar row order.
    const char *const names[] = {"picNaviGeneral", "picNaviSecurity", "picNaviWINS", "picNaviAdvanced"};
    for (int row = 0; row < 4; ++row) {
        // A row's icon is a pair of 1x and 2x pictures; both halves must match the bundle's pair.
        const PictureQVR icon = pane.lstNavigation_GetCustomRowIcon(row);
        const PictureQVR expected = BundlePictures::pair(QString::fromLatin1(names[row]));
        ASSERT_FALSE(expected.isNull()) << names[row];
        EXPECT_EQ(icon.Pic, expected.Pic) << row;
        EXPECT_EQ(icon.Pic2x, expected.Pic2x) << row;
    }
    // Rows outside 0 to 3 have no icon.
    EXPECT_TRUE(pane.lstNavigation_GetCustomRowIcon(-1).isNull());
    EXPECT_TRUE(pane.lstNavigation_GetCustomRowIcon(4).isNull());

    const QRgb dark = pane.palette().color(QPalette::Dark).rgb();
    for (CanvasQVR *line : {pane.cvsVert(), pane.cvsHoriz()}) {
        const QImage image = line->grab().toImage();
        // The grab is in device pixels, so the expected size is scaled by the ratio; every device
        // pixel is then checked.
        ASSERT_EQ(image.size(), line->size() * image.devicePixelRatio());
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                ASSERT_EQ(image.pixel(x, y), dark) << line->objectName().toStdString() << " at " << x << ", " << y;
        }
    }
    EXPECT_EQ(pane.cvsVert()->size(), QSize(1, 450));
    EXPECT_EQ(pane.cvsHoriz()->size(), QSize(550, 1));
}

TEST_F(SMBSettingsFixture, TabbingThroughTheGeneralPageFollowsItsTable)
{
    pane.txtNetBIOSName()->setFocus();
    // focusName climbs past qt_ children, so when the combo box's inner line edit has focus it is
    // reported as cmbDOSCodePage. Ten Tab presses give eleven names.
    QStringList order{focusName()};
    for (int i = 0; i < 10; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.append(focusName());
    }
    EXPECT_EQ(order, (QStringList{"txtNetBIOSName", "txtWorkgroup", "txtServerDescription", "cmbDOSCodePage",
                                  "popMasterBrowser", "txtMaxConnections", "txtLogLevel", "chkAllowGuests",
                                  "chkEnabledServicesDisk", "chkEnabledServicesPrint", "chkSuspendServices"}));
}

TEST_F(SMBSettingsFixture, MasksAndLimitsHoldWhatIsTyped)
{
    struct Case
    {
        TextFieldUndo *field;
        int page;
        const char *typed, *kept;
    };
    // Max connections keeps digits only, up to five, so the trailing 6 is dropped. Log level keeps
    // two digits. The NetBIOS name keeps 15 of the 19 letters. The password server keeps no
    // ":445". The description keeps all it is given.
    const Case cases[] = {
        {pane.txtMaxConnections(), 0, "1a2345x6", "12345"},
        {pane.txtLogLevel(), 0, "1b23", "12"},
        {pane.txtNetBIOSName(), 0, "ABCDEFGHIJKLMNOPQRS", "ABCDEFGHIJKLMNO"},
        {pane.txtPasswordServer(), 1, "192.168.100.200:445", "192.168.100.200"},
        {pane.txtServerDescription(), 0, "Any text: 1 & 2", "Any text: 1 & 2"},
    };
    for (const Case &c : cases) {
        // In this table, page is a 0-based sidebar row, not pageOf's 1-based number.
        choose(c.page);
        QTest::keyClicks(c.field, QString::fromLatin1(c.typed));
        EXPECT_EQ(c.field->text(), QString::fromLatin1(c.kept)) << c.field->objectName().toStdString();
    }
}

TEST_F(SMBSettingsFixture, WorkgroupSwallowsSpacesAndOtherKeysEnableApply)
{
    pane.txtWorkgroup()->setFocus();
    // The refused space leaves the text unchanged, so Apply must stay off; only real changes
    // count.
    QTest::keyClick(pane.txtWorkgroup(), Qt::Key_Space);
    EXPECT_EQ(pane.txtWorkgroup()->text(), QString());
    EXPECT_FALSE(pane.btnApply()->isEnabled());
    QTest::keyClicks(pane.txtWorkgroup(), QStringLiteral("W G"));
    // Only the space between W and G is swallowed, and the two letters that went in turn Apply on.
    EXPECT_EQ(pane.txtWorkgroup()->text(), QStringLiteral("WG"));
    EXPECT_TRUE(pane.btnApply()->isEnabled());
}

TEST_F(SMBSettingsFixture, TextFieldsAnswerTheEditCommands)
{
    // Row 3 shows the page holding the NetBIOS scope field.
    choose(3);
    TextFieldUndo *scope = pane.txtNetBIOSScope();
    scope->setFocus();
    QTest::keyClicks(scope, QStringLiteral("scope"));
    // Run sends the command through the pane to the focused field and returns true when the
    // command was taken.
    EXPECT_TRUE(EditMenuCommands::Run(&pane, QStringLiteral("EditSelectAll")));
    EXPECT_EQ(scope->selectedText(), QStringLiteral("scope"));
    EXPECT_TRUE(EditMenuCommands::Run(&pane, QStringLiteral("EditUndo")));
    // Undo takes back only the last typed character, so each keystroke is its own undo step.
    EXPECT_EQ(scope->text(), QStringLiteral("scop"));
}

TEST_F(SMBSettingsFixture, EveryPlainChangeEnablesApply)
{
    const std::function<void()> changes[] = {
        [this] { pane.txtKerberosRealm()->setText(QStringLiteral("REALM")); },
        [this] { pane.chkSigningRequired()->click(); },
        [this] { pane.chkAllowGuests()->setCheckState(Qt::PartiallyChecked); },
        [this] {
            // The popup has no rows before a load, so one is added first; otherwise
            // setCurrentIndex(0) would change nothing.
            pane.popServerRole()->AddRowWithTagQVR(QStringLiteral("Standalone"), QStringLiteral("Standalone"));
            pane.popServerRole()->setCurrentIndex(0);
        },
        [this] { pane.cmbDOSCodePage()->setEditText(QStringLiteral("850")); },
    };
    for (const auto &change : changes) {
        // Apply is turned off before each change, so every change is shown to turn it on by
        // itself.
        pane.btnApply()->setEnabled(false);
        change();
        EXPECT_TRUE(pane.btnApply()->isEnabled());
    }
}

TEST_F(SMBSettingsFixture, ChoosingACodePageRowPutsItsNumberIntoTheText)
{
    const std::pair<const char *, int> rows[] = {{"Latin (US)", 437},
                                                 {"Win 95 Greek", 737},
                                                 {"Cyrillic (Russian)", 866},
                                                 {"Japanese Shift-JIS", 932},
                                                 {"Traditional Chinese", 950}};
    ComboBoxUndo *codePage = pane.cmbDOSCodePage();
    // Each row stores its code page number as its tag.
    for (const auto &[text, tag] : rows)
        codePage->AddRowWithTagQVR(QString::fromLatin1(text), tag);
    // Adding rows alone does not count as a change.
    EXPECT_FALSE(pane.btnApply()->isEnabled());
    codePage->setCurrentIndex(codePage->findText(QStringLiteral("Cyrillic (Russian)")));
    // Choosing a row puts its tag in the edit text, not its row text: Cyrillic (Russian) shows
    // 866.
    EXPECT_EQ(codePage->currentText(), QStringLiteral("866"));
    EXPECT_TRUE(pane.btnApply()->isEnabled());

    // Typed text is neither completed from the rows nor added as a row.
    codePage->setEditText(QString());
    QTest::keyClicks(codePage, QStringLiteral("Cy"));
    QTest::keyClick(codePage, Qt::Key_Return);
    // "Cy" is the start of a row's text but is not completed to it, and Return adds no row, so
    // count stays at five.
    EXPECT_EQ(codePage->currentText(), QStringLiteral("Cy"));
    EXPECT_EQ(codePage->count(), 5);
}

TEST_F(SMBSettingsFixture, AddedAddressesAreEmptyEditableRowsAndLeaveApplyAlone)
{
    // Row 2 shows the WINS page.
    choose(2);
    SidebarListbox *addresses = pane.lstWINSServerAddressList();
    pane.btnWINSAddAddress()->Push();
    pane.btnWINSAddAddress()->Push();
    ASSERT_EQ(addresses->ListCount(), 2);
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(addresses->Cell(row, 0), QString());
        EXPECT_EQ(addresses->CellType(row, 0), Listbox::TypeEditable);
    }
    // Adding rows selects none of them, and the remove button stays off.
    EXPECT_EQ(addresses->ListIndex(), -1);
    EXPECT_FALSE(pane.btnApply()->isEnabled());

    // The second row is open: what is typed goes into it and is a change.
    QWidget *editor = addresses->ActiveCellEditor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_1);
    EXPECT_EQ(addresses->Cell(1, 0), QStringLiteral("1"));
    EXPECT_EQ(addresses->Cell(0, 0), QString());
    EXPECT_TRUE(pane.btnApply()->isEnabled());

    // Removing the characters again is a change too.
    pane.btnApply()->setEnabled(false);
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(addresses->Cell(1, 0), QString());
    EXPECT_TRUE(pane.btnApply()->isEnabled());
}

TEST_F(SMBSettingsFixture, KeysInAnOpenCellEditorNeverRemoveARow)
{
    choose(2);
    SidebarListbox *addresses = pane.lstWINSServerAddressList();
    addresses->AddRow(QStringList{QStringLiteral("10.0.0.1")});
    // Row 0 is filled and selected before the new row is added, so a stray remove would show as a
    // lost row 0.
    addresses->SetListIndex(0);
    pane.btnWINSAddAddress()->Push();
    QWidget *editor = addresses->ActiveCellEditor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("10"));
    // With "10" typed, Backspace leaves "1", Delete at the end removes nothing, and the second
    // Backspace empties the cell; no key reaches the list's row removal.
    for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Backspace})
        QTest::keyClick(editor, key);
    EXPECT_EQ(addresses->ListCount(), 2);
    EXPECT_EQ(addresses->Cell(0, 0), QStringLiteral("10.0.0.1"));
    EXPECT_EQ(addresses->Cell(1, 0), QString());
}

TEST_F(SMBSettingsFixture, RemovingAddressesFollowsTheSelection)
{
    choose(2);
    SidebarListbox *addresses = pane.lstWINSServerAddressList();
    for (const char *address : {"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4"})
        addresses->AddRow(QStringList{QString::fromLatin1(address)});
    addresses->setFocus();

    // Nothing selected: the button is off and removes nothing, the delete
    // keys are not taken.
    pane.btnWINSRemoveAddress()->Push();
    // The strings are the Backspace (0x08) and Delete (0x7F) characters. The key handler returns
    // false when it does not take a key.
    for (const QString &key : {QStringLiteral("\x08"), QStringLiteral("\x7f")})
        EXPECT_FALSE(pane.lstWINSServerAddressList_KeyDown(key));
    QTest::keyClick(addresses, Qt::Key_Backspace);
    EXPECT_EQ(addresses->ListCount(), 4);
    EXPECT_FALSE(pane.btnApply()->isEnabled());

    // A selected row goes with Backspace or Delete, taken; other keys are not.
    addresses->SetListIndex(1);
    EXPECT_TRUE(pane.btnWINSRemoveAddress()->isEnabled());
    EXPECT_FALSE(pane.lstWINSServerAddressList_KeyDown(QStringLiteral("a")));
    EXPECT_EQ(addresses->ListCount(), 4);
    EXPECT_TRUE(pane.lstWINSServerAddressList_KeyDown(QStringLiteral("\x7f")));
    EXPECT_EQ(addresses->ListCount(), 3);
    EXPECT_TRUE(pane.btnApply()->isEnabled());
    EXPECT_FALSE(pane.btnWINSRemoveAddress()->isEnabled());

    pane.btnApply()->setEnabled(false);
    addresses->SetListIndex(1);
    QTest::keyClick(addresses, Qt::Key_Backspace);
    EXPECT_EQ(addresses->ListCount(), 2);
    EXPECT_EQ(addresses->Cell(1, 0), QStringLiteral("10.0.0.4"));
    EXPECT_TRUE(pane.btnApply()->isEnabled());

    // The button removes the selected row.
    pane.btnApply()->setEnabled(false);
    addresses->SetListIndex(0);
    pane.btnWINSRemoveAddress()->Push();
    EXPECT_EQ(addresses->ListCount(), 1);
    EXPECT_EQ(addresses->Cell(0, 0), QStringLiteral("10.0.0.4"));
    EXPECT_FALSE(pane.btnWINSRemoveAddress()->isEnabled());
    EXPECT_TRUE(pane.btnApply()->isEnabled());
}

TEST_F(SMBSettingsFixture, ButtonsReloadAndOpenNothingElse)
{
    // Debugging is on, so the accounts button's action is written to the log.
    SetDebugging(true);
    QSignalSpy loads(&pane, &ccSMBSettings::loadStarted);
    pane.btnReload()->Push();
    ASSERT_EQ(loads.size(), 1);
    // Reload starts exactly one load, and its single argument is false.
    EXPECT_EQ(loads.at(0).at(0).toBool(), false);
    pane.btnUserOpenInAccounts()->Push();
    // The accounts button only logs a request naming the Network pane, and neither button turns
    // Apply on.
    EXPECT_EQ(log.size(), 1);
    EXPECT_TRUE(log.value(0).contains(QLatin1String("\"Network\"")));
    EXPECT_FALSE(pane.btnApply()->isEnabled());
}

} // namespace

namespace {

using SMBSettingsPlacement = KitFixture;

// The owner's table places the pane at the top left of its page; the
// pages' controls keep their places in the pane.
TEST_F(SMBSettingsPlacement, PlacedByItsOwnerTheControlsKeepTheirPlaces)
{
    // One table row naming the pane, how to make it, and the rectangle the owner gives it.
    static constexpr ControlRow rows[] = {
        {.name = "ccSMBSettings1", .make = ControlTable::make<ccSMBSettings>, .rect = {0, 0, 700, 450}},
    };
    // Until its owner places it, the pane stands where its layout put it.
    EXPECT_EQ(ccSMBSettings().geometry(), QRect(32, 32, 700, 450));
    QWidget page;
    page.resize(700, 450);
    ControlTable::build(&page, {700, 450}, rows);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page, 30000));
    auto *pane = ControlTable::control<ccSMBSettings>(&page, "ccSMBSettings1");
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->geometry(), QRect(0, 0, 700, 450));
    pane->lstNavigation()->SetListIndex(3);
    QApplication::processEvents();
    // With the owner placing the pane at (0, 0), the server role popup stays at (162, 338), just
    // where the first test finds it.
    EXPECT_EQ(pane->popServerRole()->mapTo(pane, QPoint(0, 0)), QPoint(162, 338));
    EXPECT_EQ(pane->panMain()->currentIndex(), 3);
}

} // namespace

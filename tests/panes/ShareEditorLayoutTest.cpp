// The share point editor's form: its pages and tabs, start states, the
// controls' places while the pane grows and shrinks, and the focus order.
#include "kit/layout/ControlFont.h"
#include "kit/text/TextFieldUndo.h"
#include "tests/panes/ShareEditorFixture.h"

#include <QImage>
#include <QTest>

namespace {

// Where a control stands in the pane's coordinates.
QRect inPane(const QWidget *control, const QWidget *pane)
{
    // mapTo gives the control's top-left corner in the pane's coordinates, however deep it sits
    // inside tab pages and groups, so the rect can be compared directly with the design values in
    // the tables below.
    return QRect(control->mapTo(pane, QPoint(0, 0)), control->size());
}

// Writes the pane's picture where FERROLIN_SCREENSHOT_DIR says (to look at
// it beside the control table).
void screenshot(ccShareDetails &pane, const QString &name)
{
    // An unset variable reads as empty, so by default no picture is written; a failed save, for
    // example into a folder that does not exist, is ignored and fails no test.
    const QString dir = qEnvironmentVariable("FERROLIN_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        pane.grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace

// Uses its own pane rather than the fixture's, because the fixture switches the main stack to the
// form page while this test needs the first page, index 0, that a new pane starts on.
TEST(ShareEditorLayout, NewPaneShowsOnlyNoShareSelected)
{
    ccShareDetails pane;
    pane.show();
    QApplication::processEvents();
    EXPECT_EQ(pane.size(), QSize(454, 496));
    EXPECT_EQ(pane.panMain()->currentIndex(), 0);
    QLabel *error = pane.lblError();
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), QStringLiteral("No share selected."));
    EXPECT_TRUE(error->font().bold());
    EXPECT_EQ(error->font().pointSize(), 24);
    EXPECT_TRUE(error->alignment() & Qt::AlignHCenter);
    // The label fills the pane less its margins: 20 + 422 = 442 leaves 12 at the right of 454, and
    // 14 + 470 = 484 leaves 12 at the bottom of 496.
    EXPECT_EQ(inPane(error, &pane), QRect(20, 14, 422, 470));
    // The form's parts live on the other page of the main stack, so none of them may show while
    // page 0 is current; the object name in the message tells which part failed.
    for (QWidget *formPart :
         {static_cast<QWidget *>(pane.grpShareDetails()), static_cast<QWidget *>(pane.btnSaveSharePoint()),
          static_cast<QWidget *>(pane.btnUserOpenInAccounts())})
        EXPECT_FALSE(formPart->isVisible()) << formPart->objectName().toStdString();
    screenshot(pane, QStringLiteral("share-empty"));
}

TEST_F(ShareEditorFixture, FormStartsEmptyWithItsCaptionsAndTheAccessListHidden)
{
    EXPECT_EQ(pane->grpShareDetails()->count(), 4);
    const QStringList tabs = {"Basic", "Macintosh", "Windows", "Advanced"};
    for (int tab = 0; tab < 4; ++tab)
        EXPECT_EQ(pane->grpShareDetails()->tabText(tab), tabs.at(tab));
    EXPECT_EQ(pane->grpShareDetails()->currentIndex(), 0);
    EXPECT_TRUE(saveEnabled()) << "only a fill disables Save";
    EXPECT_EQ(pane->btnSaveSharePoint()->Caption(), QStringLiteral("Save"));
    EXPECT_EQ(pane->btnChooseSharePath()->Caption(), QStringLiteral("Choose..."));
    EXPECT_EQ(pane->btnUserOpenInAccounts()->Caption(), QStringLiteral("Open Sharing Preferences Pane"));
    // Before FillAccountPopups runs, the owner popup has no rows, and index -1 is Qt's value for
    // no current item.
    EXPECT_EQ(pane->popShareOwnerPOSIX()->count(), 0);
    EXPECT_EQ(pane->popShareOwnerPOSIX()->currentIndex(), -1);
    // A name takes at most 255 typed characters; the record name has no limit.
    for (const auto &[field, limit] :
         {std::pair(pane->txtShareNameMacintosh(), 255), std::pair(pane->txtShareNameFTP(), 255),
          std::pair(pane->txtFirstRecordName(), 257)}) {
        // setText with 255 characters fits every field, so the limit only shows when typing: the
        // two typed characters are rejected by a 255 limit, leaving 255, but both are accepted by
        // the record name field, giving 257.
        field->setText(QString(255, u'n'));
        // end(false) moves the cursor to the end without selecting, so the typed characters are
        // appended instead of replacing a selection.
        field->end(false);
        QTest::keyClicks(field, QStringLiteral("nn"));
        EXPECT_EQ(field->text().size(), limit) << field->objectName().toStdString();
        field->clear();
    }

    // The three mode labels start as three zero digits before any share is shown, although a fill
    // can later show a single 0.
    for (QLabel *value : {pane->lblPOSIX(), pane->lblWCM(), pane->lblWDM()}) {
        EXPECT_EQ(value->text(), QStringLiteral("000"));
        EXPECT_FALSE(value->isEnabled());
        EXPECT_TRUE(value->alignment() & Qt::AlignRight);
        EXPECT_EQ(ControlFont::Name(value), ControlFont::SmallSystem);
    }
    for (QLabel *value : {pane->lblAppleMetaNodeLocation(), pane->lblSharePointAccountUUID()})
        EXPECT_EQ(value->text(), QStringLiteral("--"));
    // Each row holds a label, its expected text and whether that text is bold; the indexed
    // accessors can return null, so ASSERT_NE ends the test before a null label would be read.
    const std::tuple<QLabel *, const char *, bool> captions[] = {
        {pane->lblSmallInfo(0), "Name", true},
        {pane->lblSmallInfo(4), "Share Point Group UUID", true},
        {pane->lblBigInfo(0), "Share on FTP as:", false},
        {pane->lblBigInfo(1), "POSIX Permissions", true},
        {pane->lblBigInfo(10), "Directory Mask", true},
        {pane->lblBigInfo(13), "Everyone:", false},
    };
    for (const auto &[label, text, bold] : captions) {
        ASSERT_NE(label, nullptr) << text;
        EXPECT_EQ(label->text(), QString::fromUtf8(text));
        EXPECT_EQ(label->font().bold(), bold) << text;
    }
    EXPECT_TRUE(pane->lblBigInfo(3)->alignment() & Qt::AlignRight) << "row captions are right-aligned";
    EXPECT_NE(pane->sepMain(4), nullptr);

    // The access-control-list group stays hidden, also with its tab shown
    // and a share point filled in.
    pane->grpShareDetails()->setCurrentIndex(1);
    // The fill comes after the access tab is made current, so the hidden check below is made with
    // that tab in front and the record loaded.
    pane->ConfigureForShare(share(makeFolder(QStringLiteral("Projects"))));
    QApplication::processEvents();
    for (QWidget *part :
         {static_cast<QWidget *>(pane->lblBigInfo(2)), static_cast<QWidget *>(pane->sepMain(2)),
          static_cast<QWidget *>(pane->lstAccessControlList()), static_cast<QWidget *>(pane->btnAddUser()),
          static_cast<QWidget *>(pane->btnDeleteUser()), static_cast<QWidget *>(pane->cvsACL())})
        EXPECT_FALSE(part->isVisible()) << part->objectName().toStdString();
    // Add stays enabled and Delete does not, even though neither is visible.
    EXPECT_FALSE(pane->btnDeleteUser()->isEnabled());
    EXPECT_TRUE(pane->btnAddUser()->isEnabled());
    EXPECT_TRUE(pane->cvsPermsOwnerPOSIX()->isVisible());
    EXPECT_FALSE(pane->cvsPermsOwnerPOSIX()->BackdropQVR().isNull()) << "the row icon is set when it opens";
}

TEST_F(ShareEditorFixture, ControlsKeepTheirPlacesAsThePaneGrowsAndShrinks)
{
    struct Place
    {
        int tab;
        QWidget *control;
        QRect design;
        // How the control follows the pane: moves right, moves down,
        // stretches in width, stretches in height.
        bool right, down, wide, high;
    };
    // Each row gives the tab the control lives on, its rect at DesignSize and how it follows a
    // resize. Example: Save at {362, 461, 80, 23} moves right and down, so at a change of 120 x 90
    // it must be at {482, 551, 80, 23}, and at -40 x -30 at {322, 431, 80, 23}.
    const Place places[] = {
        {0, pane->grpShareDetails(), {12, 4, 430, 445}, false, false, true, true},
        {0, pane->txtSharePath(), {24, 367, 406, 38}, false, false, true, true},
        {0, pane->btnChooseSharePath(), {340, 413, 90, 23}, true, true, false, false},
        {0, pane->btnSaveSharePoint(), {362, 461, 80, 23}, true, true, false, false},
        {0, pane->btnUserOpenInAccounts(), {12, 461, 225, 23}, false, true, false, false},
        {0, pane->txtShareNameWindows(), {128, 216, 302, 22}, false, false, true, false},
        {0, pane->cvsShareIcon(), {24, 45, 48, 48}, false, false, false, false},
        {0, pane->cvsIconFTP(), {104, 303, 16, 16}, false, false, false, false},
        {0, pane->sepMain(0), {24, 335, 406, 2}, false, false, true, false},
        {1, pane->popShareOwnerPOSIX(), {170, 77, 203, 20}, false, false, false, false},
        {1, pane->chkFileSetStickyPOSIX(), {170, 270, 203, 20}, false, false, false, false},
        {1, pane->lblPOSIX(), {292, 46, 138, 14}, false, false, true, false},
        {1, pane->cvsPermsEveryonePOSIX(), {77, 247, 16, 16}, false, false, false, false},
        {1, pane->lstAccessControlList(), {24, 327, 406, 87}, false, false, true, true},
        {1, pane->btnAddUser(), {24, 414, 33, 23}, false, true, false, false},
        {2, pane->lblWCM(), {292, 45, 138, 14}, true, false, false, false},
        {2, pane->lblWDM(), {292, 235, 138, 14}, true, false, false, false},
        {2, pane->chkFileEveryoneExecuteWDM(), {302, 368, 75, 20}, false, false, false, false},
        {2, pane->sepMain(4), {131, 252, 299, 2}, false, false, true, false},
        {3, pane->lblSharePointGroupUUID(), {24, 157, 406, 17}, false, false, true, false},
    };
    // Every size is DesignSize plus a change, not the previous size plus a change, so growing and
    // then shrinking on the same pane also checks that the controls come back to their places.
    for (const QSize change : {QSize(0, 0), QSize(120, 90), QSize(-40, -30)}) {
        pane->resize(ccShareDetails::DesignSize + change);
        for (const Place &place : places) {
            // The control's tab is made current before measuring, and processEvents lets the
            // pending layout run, so the rect is read at the new size.
            pane->grpShareDetails()->setCurrentIndex(place.tab);
            QApplication::processEvents();
            const QRect expected(place.design.x() + (place.right ? change.width() : 0),
                                 place.design.y() + (place.down ? change.height() : 0),
                                 place.design.width() + (place.wide ? change.width() : 0),
                                 place.design.height() + (place.high ? change.height() : 0));
            EXPECT_EQ(inPane(place.control, pane.get()), expected)
                << place.control->objectName().toStdString() << " at a change of " << change.width() << " x "
                << change.height();
        }
    }
}

TEST_F(ShareEditorFixture, TabMovesTheFocusOverBasicInTheTableOrder)
{
    // Key clicks only move the focus in an active window; the wait allows up to 30 seconds, and
    // the ASSERT ends the test if the window never becomes active.
    pane->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(pane.get(), 30000));
    pane->txtFirstRecordName()->setFocus();
    // The order starts at the record name field, and each of the eight Tab presses goes to
    // whichever widget holds the focus at that moment, giving nine names to compare.
    QStringList order = {QApplication::focusWidget()->objectName()};
    for (int step = 0; step < 8; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(order, QStringList({"txtFirstRecordName", "chkShareMacintosh", "txtShareNameMacintosh",
                                  "chkShareMacintoshGuests", "chkShareWindows", "txtShareNameWindows",
                                  "chkShareWindowsGuests", "txtShareNameFTP", "txtSharePath"}));
}

// Each tab's drawn icons show their pictures once the tab is shown.
TEST_F(ShareEditorFixture, EveryTabPaintsItsIcons)
{
    // A filled share gives the canvases their pictures; an empty pane could paint blank icons and
    // fail the check for the wrong reason.
    pane->ConfigureForShare(share(makeFolder(QStringLiteral("Projects"))));
    // One list per tab in tab order; the Advanced tab has no icons, so for that tab only its
    // screenshot is taken.
    const QList<QList<CanvasQVR *>> icons = {
        {pane->cvsShareIcon(), pane->cvsIconMac(), pane->cvsIconWin(), pane->cvsIconFTP()},
        {pane->cvsPermsOwnerPOSIX(), pane->cvsPermsGroupPOSIX(), pane->cvsPermsEveryonePOSIX()},
        {pane->cvsPermsOwnerWCM(), pane->cvsPermsGroupWCM(), pane->cvsPermsEveryoneWCM(), pane->cvsPermsOwnerWDM(),
         pane->cvsPermsGroupWDM(), pane->cvsPermsEveryoneWDM()},
        {},
    };
    for (int tab = 0; tab < 4; ++tab) {
        pane->grpShareDetails()->setCurrentIndex(tab);
        QApplication::processEvents();
        for (CanvasQVR *icon : icons.at(tab)) {
            // An icon counts as drawn when any pixel differs from its top-left pixel; a canvas
            // painted in a single colour, such as a blank 16 x 16 one, leaves drawn false. The
            // loops stop at the first differing pixel.
            const QImage picture = icon->grab().toImage();
            const QRgb corner = picture.pixel(0, 0);
            bool drawn = false;
            for (int y = 0; y < picture.height() && !drawn; ++y) {
                for (int x = 0; x < picture.width() && !drawn; ++x)
                    drawn = picture.pixel(x, y) != corner;
            }
            EXPECT_TRUE(drawn) << icon->objectName().toStdString();
        }
        // The files are named share-tab0 to share-tab3, one for each tab.
        screenshot(*pane, QStringLiteral("share-tab%1").arg(tab));
    }
}

TEST_F(ShareEditorFixture, TextEntriesServeTheirEditAndSpeechItems)
{
    // Each of the four name fields must serve select all, undo and both speech items.
    for (TextFieldUndo *field : {pane->txtFirstRecordName(), pane->txtShareNameMacintosh(), pane->txtShareNameWindows(),
                                 pane->txtShareNameFTP()}) {
        for (const char *item : {"EditSelectAll", "EditUndo", "SpeechStartSpeaking", "SpeechStopSpeaking"})
            EXPECT_TRUE(field->HasMenuHandler(QLatin1String(item))) << field->objectName().toStdString() << item;
    }
    // The path field also serves cut, paste and clear, which the list for the name fields does not
    // include.
    for (const char *item : {"EditUndo", "EditPaste", "SpeechStopSpeaking", "EditSelectAll", "SpeechStartSpeaking",
                             "EditCut", "EditClear"})
        EXPECT_TRUE(pane->txtSharePath()->HasMenuHandler(QLatin1String(item))) << item;

    // After the fill the FTP field holds the record's FTP name; RunMenuHandler returns true when
    // the item is handled, and the whole name must then be selected.
    pane->ConfigureForShare(share(makeFolder(QStringLiteral("Projects"))));
    pane->txtShareNameFTP()->setFocus();
    EXPECT_TRUE(pane->txtShareNameFTP()->RunMenuHandler(QStringLiteral("EditSelectAll")));
    EXPECT_EQ(pane->txtShareNameFTP()->selectedText(), QStringLiteral("Projects FTP"));
}

/*
 * Checks where the setup assistant's controls sit, how it looks before and after
 * ConfigureControls, its fonts, its read-only licence, and how it treats the stored options. The
 * tests open the window through the fixture's openAssistant, switch pages with ChangePane, find
 * controls by object name or through the window's accessors, and read preferences back with
 * storedBool. The layout test checks geometry and visibility one page at a time. The option tests
 * set or read preference keys around opening the window and clicking its check boxes.
 */
#include "tests/setup/SetupFixture.h"

#include "kit/canvas/ApplicationIconCanvas.h"
#include "kit/canvas/CanvasQVR.h"
#include "kit/text/HTMLViewerQVR.h"
#include "kit/text/TextAreaUndo.h"

#include <QCheckBox>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>

namespace {

class AssistantLayout : public SetupFixture
{
};

// A control's rectangle in the window's coordinates.
QRect inWindow(const QWidget *control)
{
    // Mapping the origin to the top-level window puts controls nested in the panel and in its
    // pages into one coordinate system. For example, a control at (12, 12) inside a widget placed
    // at (181, 37) reports (193, 49).
    return QRect(control->mapTo(control->window(), QPoint(0, 0)), control->size());
}

// One expected control: its object name, its rectangle in window coordinates, and the page to
// switch to before measuring it.
struct Placed
{
    const char *name;
    QRect rect;
    int page; // the page that shows it
};

TEST_F(AssistantLayout, ControlsStandWhereTheLayoutPutsThem)
{
    // Names ending in "(n)" are the object names of controls in indexed sets; the accessors at the
    // end of the test reach them by that index.
    const Placed controls[] = {
        {"btnForward", {506, 380, 93, 20}, 0},
        {"btnBack", {406, 380, 88, 20}, 1},
        {"lblIntroduction", {41, 60, 128, 17}, 0},
        {"lblReleaseNotes", {41, 85, 128, 17}, 0},
        {"lblLicenseAgreement", {41, 110, 128, 17}, 0},
        {"lblAdditional", {41, 160, 128, 17}, 0},
        {"cvsIntroduction", {23, 63, 11, 11}, 0},
        {"cvsReleaseNotes", {23, 88, 11, 11}, 0},
        {"cvsLicenseAgreement", {23, 113, 11, 11}, 0},
        {"cvsAdditional", {23, 163, 11, 11}, 0},
        {"panMain", {181, 37, 418, 336}, 0},
        {"cvsAppIcon", {354, 49, 64, 64}, 0},
        {"lblApplicationName", {193, 122, 394, 16}, 0},
        {"lblAppVersion", {193, 144, 394, 13}, 0},
        {"lblBigInfo(0)", {193, 170, 394, 48}, 0},
        {"lblBigInfo(1)", {193, 230, 394, 32}, 0},
        {"lblHelpURL", {193, 274, 394, 16}, 0},
        {"htmlPage", {181, 37, 418, 331}, 1},
        {"txtSLA", {181, 37, 418, 331}, 2},
        {"chkDebugEnabled", {193, 49, 394, 20}, 3},
        {"lblSmallInfo(4)", {213, 74, 374, 28}, 3},
        {"chkSUCheckAtStartup", {193, 112, 394, 20}, 3},
        {"lblSUDescrition", {213, 137, 374, 28}, 3},
    };
    wndInitialSetup *assistant = openAssistant();
    EXPECT_EQ(assistant->centralWidget()->size(), QSize(621, 418));
    for (const Placed &c : controls) {
        // The page is switched first and the posted events are run, so the shown page and the
        // controls it hides are settled before the geometry and visibility checks.
        assistant->ChangePane(c.page);
        QApplication::processEvents();
        auto *control = assistant->findChild<QWidget *>(QLatin1String(c.name));
        // A missing object name stops this test here and reports that name.
        ASSERT_NE(control, nullptr) << c.name;
        EXPECT_EQ(inWindow(control), c.rect) << c.name;
        EXPECT_TRUE(control->isVisible()) << c.name;
    }
    // The accessors reach the same controls, the sets by index.
    EXPECT_EQ(assistant->lblBigInfo(1)->objectName(), QStringLiteral("lblBigInfo(1)"));
    EXPECT_EQ(assistant->lblSmallInfo(4)->objectName(), QStringLiteral("lblSmallInfo(4)"));
    // No lblSmallInfo has index 0, so the accessor gives null.
    EXPECT_EQ(assistant->lblSmallInfo(0), nullptr);
}

TEST_F(AssistantLayout, ANewWindowIsHiddenOnPageZeroWithTheLaidOutTexts)
{
    // The window is made without ConfigureControls and without show, so these checks see its
    // constructed state with placeholder texts.
    QPointer<wndInitialSetup> assistant = new wndInitialSetup;
    EXPECT_FALSE(assistant->isVisible());
    EXPECT_EQ(assistant->windowTitle(), QStringLiteral("First Time Setup"));
    EXPECT_EQ(assistant->size(), QSize(621, 418));
    EXPECT_EQ(assistant->panMain()->currentIndex(), 0);
    // The panel has three pages for the four steps; the layout table places htmlPage, not the
    // panel, on page 1.
    EXPECT_EQ(assistant->panMain()->count(), 3);
    EXPECT_FALSE(assistant->btnBack()->isVisibleTo(assistant));
    EXPECT_TRUE(assistant->btnForward()->isVisibleTo(assistant));
    // Until it is configured, the viewer lies at y 427, below the bottom edge of the 418-high
    // window.
    EXPECT_EQ(inWindow(assistant->htmlPage()).topLeft(), QPoint(0, 427));
    EXPECT_EQ(assistant->lblApplicationName()->text(), QStringLiteral("APPLICATION NAME"));
    EXPECT_EQ(assistant->lblAppVersion()->text(), QStringLiteral("Version ^0"));
    EXPECT_FALSE(assistant->chkDebugEnabled()->isChecked());
    EXPECT_FALSE(assistant->chkSUCheckAtStartup()->isChecked());
    EXPECT_TRUE(assistant->lblHelpURL()->text().endsWith(QStringLiteral("/support/")));

    // Close button only; the size is fixed.
    EXPECT_TRUE(assistant->HasCloseBoxQVR());
    EXPECT_FALSE(assistant->HasMinimizeBoxQVR());
    EXPECT_FALSE(assistant->HasMaximizeBoxQVR());
    EXPECT_FALSE(assistant->ResizeableQVR());
    EXPECT_EQ(assistant->minimumSize(), assistant->maximumSize());
    // The reported minimum stays 64 by 64 even though the window's minimum and maximum sizes are
    // equal.
    EXPECT_EQ(QSize(assistant->MinWidth(), assistant->MinHeight()), QSize(64, 64));

    // The viewer was made last and lies above the panel.
    const QObjectList children = assistant->centralWidget()->children();
    // Qt keeps children in creation order and paints later siblings above earlier ones, so the
    // last child is the topmost.
    EXPECT_EQ(children.last(), assistant->htmlPage());
    delete assistant;
}

TEST_F(AssistantLayout, CaptionsAreBoldAndTheLicenceIsReadOnly)
{
    wndInitialSetup *assistant = openAssistant();
    for (int page = 0; page < 4; ++page)
        EXPECT_TRUE(assistant->Caption(page)->font().bold()) << page;
    EXPECT_TRUE(assistant->lblApplicationName()->font().bold());
    EXPECT_FALSE(assistant->lblBigInfo(0)->font().bold());
    EXPECT_TRUE(assistant->lblHelpURL()->font().underline());
    // The design's 12 and 10 points against its regular 13 points.
    EXPECT_GT(assistant->lblBigInfo(0)->font().pointSizeF(), assistant->lblAppVersion()->font().pointSizeF());
    // The captions and the big info texts share one point size, which is larger than the version
    // line's size.
    EXPECT_EQ(assistant->lblBigInfo(0)->font().pointSizeF(), assistant->lblIntroduction()->font().pointSizeF());

    TextAreaUndo *licence = assistant->txtSLA();
    EXPECT_TRUE(licence->isReadOnly());
    // More than five paragraph breaks show that the real licence text was loaded, so the
    // unchanged-text check below cannot pass on an empty field.
    EXPECT_GT(licence->toPlainText().count(QStringLiteral("\n\n")), 5);
    const QString before = licence->toPlainText();
    assistant->ChangePane(2);
    licence->setFocus();
    licence->selectAll();
    // Cut, Delete and typed keys are all tried after Select All; a read-only field must refuse
    // each of them.
    QTest::keyClick(licence, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(licence, Qt::Key_Delete);
    QTest::keyClicks(licence, QStringLiteral("typed"));
    EXPECT_EQ(licence->toPlainText(), before);
}

TEST_F(AssistantLayout, ConfigureControlsFillsFromTheDefaultsAndStoresNothing)
{
    // A version is set so that the "^0" placeholder in the version label is filled; it is cleared
    // at the end so later tests see no version.
    QCoreApplication::setApplicationVersion(QStringLiteral("2.0.0"));
    wndInitialSetup *assistant = openAssistant();
    EXPECT_EQ(assistant->lblApplicationName()->text(), QStringLiteral("Ferrolin 2"));
    EXPECT_EQ(assistant->lblAppVersion()->text(), QStringLiteral("Version 2.0.0"));
    EXPECT_FALSE(assistant->chkDebugEnabled()->isChecked());
    EXPECT_TRUE(assistant->chkSUCheckAtStartup()->isChecked());
    EXPECT_TRUE(assistant->windowTitle().startsWith(QStringLiteral("Ferrolin 2 Setup")));
    EXPECT_TRUE(assistant->isWindowModified());
    EXPECT_EQ(assistant->windowFilePath(), Bundle::root());
    EXPECT_EQ(assistant->CurrentIndex(), 0);
    EXPECT_FALSE(assistant->HasAgreed);
    // Configuring only reads defaults, so none of the three keys exists in the store afterwards.
    for (const char *key : {"ShowDebugMenu", "CheckUpdatesAtStartup", "CompletedInitialSetup"})
        EXPECT_FALSE(storedBool(QLatin1String(key), nullptr)) << key;
    QCoreApplication::setApplicationVersion(QString());
}

TEST_F(AssistantLayout, StoredOptionsFillTheBoxesAndEachToggleStoresAtOnce)
{
    // The options are stored before the window opens so that ConfigureControls reads them into the
    // boxes.
    CorePreferences::SetPrefsValue(QStringLiteral("ShowDebugMenu"), true, false);
    CorePreferences::SetPrefsValue(QStringLiteral("CheckUpdatesAtStartup"), false, false);
    wndInitialSetup *assistant = openAssistant();
    EXPECT_TRUE(assistant->chkDebugEnabled()->isChecked());
    EXPECT_FALSE(assistant->chkSUCheckAtStartup()->isChecked());

    // The boxes are clicked on page 3, where they are visible.
    assistant->ChangePane(3);
    bool value = true;
    QTest::mouseClick(assistant->chkDebugEnabled(), Qt::LeftButton);
    // Each click writes its key at once, with no Continue needed; here the debug menu is turned
    // off and update checks are turned on.
    ASSERT_TRUE(storedBool(QStringLiteral("ShowDebugMenu"), &value));
    EXPECT_FALSE(value);
    QTest::mouseClick(assistant->chkSUCheckAtStartup(), Qt::LeftButton);
    ASSERT_TRUE(storedBool(QStringLiteral("CheckUpdatesAtStartup"), &value));
    EXPECT_TRUE(value);
}

} // namespace

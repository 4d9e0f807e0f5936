/*
 * Walks the assistant through its four pages and checks, page by page, the step markers, the
 * enabled captions, the buttons, the panel and where the release-notes viewer sits. The Looks
 * table gives the expected state of each page, and the walk test checks it after every Continue or
 * Go Back click. Other tests check Return as the default key and how the release notes are read
 * from the bundle on each visit, including when the file is missing or unreadable.
 */
#include "tests/setup/SetupFixture.h"

#include "common/pictures/BundlePictures.h"
#include "kit/canvas/CanvasQVR.h"
#include "kit/text/HTMLViewerQVR.h"

#include <QCheckBox>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>

namespace {

class Navigation : public SetupFixture
{
protected:
    // Which marker picture a canvas shows: "active", "finished", "pending"
    // or "" for none of them.
    static QString markerState(const CanvasQVR *marker)
    {
        // Both the 1x and the 2x picture of the backdrop must match the bundle's pair for a state
        // to be reported.
        const PictureQVR &shown = marker->BackdropQVR();
        const std::pair<const char *, const char *> states[] = {
            {"active", "picSetupActive"}, {"finished", "picSetupFinished"}, {"pending", "picSetupFinishedNot"}};
        for (const auto &[state, picture] : states) {
            const PictureQVR pair = BundlePictures::pair(QLatin1String(picture));
            // Null pairs are skipped so a missing bundle picture can never match a backdrop that
            // has no picture.
            if (!pair.isNull() && shown.Pic == pair.Pic && shown.Pic2x == pair.Pic2x)
                return QLatin1String(state);
        }
        return {};
    }

    static QString markers(const wndInitialSetup *assistant)
    {
        // For example, page 1 gives "finished active pending pending".
        QStringList states;
        for (int page = 0; page < 4; ++page)
            states.append(markerState(assistant->Marker(page)));
        return states.join(QLatin1Char(' '));
    }

    static QString enabledCaptions(const wndInitialSetup *assistant)
    {
        // One digit per caption, '1' for enabled; page 1 gives "1100".
        QString enabled;
        for (int page = 0; page < 4; ++page)
            enabled += assistant->Caption(page)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return enabled;
    }
};

struct PageLook
{
    int page;
    const char *markers;
    const char *captions;
    bool back;
    bool continueIsDefault;
    bool panelVisible;
    int panelValue; // -1: as it was
    QPoint notes;   // htmlPage's top left in the window
};

// On page 0 the viewer lies at (621, 418), the window's own size, so just past its bottom-right
// corner. After leaving page 1 it lies at (-418, -331), its own size negated, so it ends at the
// window's origin. Only page 1 shows it inside the frame at (181, 37).
const PageLook Looks[] = {
    {0, "active pending pending pending", "1000", false, false, true, 0, {621, 418}},
    {1, "finished active pending pending", "1100", true, false, false, -1, {181, 37}},
    {2, "finished finished active pending", "1110", true, false, true, 1, {-418, -331}},
    {3, "finished finished finished active", "1111", true, true, true, 2, {-418, -331}},
};

TEST_F(Navigation, ContinueAndGoBackWalkThePagesAsTheTableSays)
{
    // Page, button -> page; Continue on page 2 has agreed already.
    struct Step
    {
        int from;
        bool forward;
        int to;
    };
    const Step steps[] = {{0, true, 1}, {1, true, 2}, {2, true, 3}, {3, false, 2}, {2, false, 1}, {1, false, 0}};
    wndInitialSetup *assistant = openAssistant();
    // With HasAgreed already set, Continue on page 2 moves on without opening the agreement sheet.
    assistant->HasAgreed = true;
    for (const Step &step : steps) {
        ASSERT_EQ(assistant->CurrentIndex(), step.from);
        QTest::mouseClick(step.forward ? assistant->btnForward() : assistant->btnBack(), Qt::LeftButton);
        QApplication::processEvents();
        const PageLook &look = Looks[step.to];
        const std::string how = "from page " + std::to_string(step.from) + (step.forward ? " Continue" : " Go Back");
        EXPECT_EQ(assistant->CurrentIndex(), look.page) << how;
        EXPECT_EQ(markers(assistant), QLatin1String(look.markers)) << how;
        EXPECT_EQ(enabledCaptions(assistant), QLatin1String(look.captions)) << how;
        EXPECT_EQ(assistant->btnBack()->isVisible(), look.back) << how;
        EXPECT_EQ(assistant->btnForward()->isDefault(), look.continueIsDefault) << how;
        EXPECT_EQ(assistant->btnForward()->text(), QStringLiteral("Continue")) << how;
        EXPECT_TRUE(assistant->btnForward()->isEnabled() && assistant->btnBack()->isEnabled()) << how;
        EXPECT_EQ(assistant->panMain()->isVisible(), look.panelVisible) << how;
        // On page 1 the panel is hidden, so its index is left unchecked.
        if (look.panelValue >= 0) {
            EXPECT_EQ(assistant->panMain()->currentIndex(), look.panelValue) << how;
        }
        EXPECT_EQ(assistant->htmlPage()->mapTo(assistant, QPoint(0, 0)), look.notes) << how;
        // The viewer counts as shown on every page even when it lies outside the window.
        EXPECT_TRUE(assistant->htmlPage()->isVisibleTo(assistant)) << how;
    }
    // Any other page number changes nothing but the number.
    assistant->ChangePane(7);
    EXPECT_EQ(assistant->CurrentIndex(), 7);
    EXPECT_EQ(markers(assistant), QLatin1String(Looks[0].markers));
    // Continue on that page moves nowhere.
    QTest::mouseClick(assistant->btnForward(), Qt::LeftButton);
    EXPECT_EQ(assistant->CurrentIndex(), 7);
}

TEST_F(Navigation, ReturnPressesContinueOnTheLastPageOnly)
{
    wndInitialSetup *assistant = openAssistant();
    assistant->HasAgreed = true;
    // Only page 3 makes Continue the default button, so Return on the earlier pages moves nothing;
    // handled at 0 shows that no sheet or question opened.
    for (int page = 0; page < 3; ++page) {
        assistant->ChangePane(page);
        QWidget *focus = assistant->focusWidget() ? assistant->focusWidget() : assistant;
        QTest::keyClick(focus, Qt::Key_Return);
        EXPECT_EQ(assistant->CurrentIndex(), page);
        EXPECT_EQ(handled, 0);
    }
    assistant->ChangePane(3);
    // Finishing may delete the window, so it is only reached through a guard.
    QPointer<wndInitialSetup> guard(assistant);
    assistant->chkDebugEnabled()->setFocus();
    QTest::keyClick(assistant->chkDebugEnabled(), Qt::Key_Return);
    // Continue on the last page finishes without a question.
    EXPECT_TRUE(!guard || !guard->isVisible());
    bool completed = false;
    ASSERT_TRUE(storedBool(QStringLiteral("CompletedInitialSetup"), &completed));
    EXPECT_TRUE(completed);
    EXPECT_TRUE(recorders->shown.isEmpty());
}

TEST_F(Navigation, EveryVisitToTheReleaseNotesReadsTheFileAgain)
{
    // The notes are written before the window opens; page 1 reads them when it is shown.
    bundle->writeReleaseNotes("<html><body><p>First notes</p></body></html>");
    wndInitialSetup *assistant = openAssistant();
    assistant->ChangePane(1);
    EXPECT_TRUE(assistant->htmlPage()->toPlainText().contains(QStringLiteral("First notes")));
    assistant->ChangePane(2);
    // The file is rewritten while page 2 is showing, so going back to page 1 has to read it again
    // to show the new text.
    bundle->writeReleaseNotes("<html><body><p>Second notes</p></body></html>");
    QTest::mouseClick(assistant->btnBack(), Qt::LeftButton);
    EXPECT_EQ(assistant->CurrentIndex(), 1);
    EXPECT_TRUE(assistant->htmlPage()->toPlainText().contains(QStringLiteral("Second notes")));
    EXPECT_TRUE(recorders->shown.isEmpty());
}

TEST_F(Navigation, MissingOrUnreadableNotesShowTheFixedPageWithoutAMessage)
{
    // Two ways to break the notes: no file at all, or a folder at the file's path.
    const std::function<void()> breakings[] = {
        [this] { QFile::remove(bundle->releaseNotes()); },
        // A folder in the file's place exists but cannot be read as a file.
        [this] {
            QFile::remove(bundle->releaseNotes());
            QDir().mkpath(bundle->releaseNotes());
        },
    };
    for (const auto &breaking : breakings) {
        breaking();
        wndInitialSetup *assistant = openAssistant();
        assistant->ChangePane(1);
        EXPECT_EQ(assistant->htmlPage()->toPlainText().trimmed(), QStringLiteral("Release notes are unavailable."));
        EXPECT_EQ(assistant->CurrentIndex(), 1);
        // The fixed page is held as exactly one temporary page of the viewer.
        EXPECT_EQ(assistant->htmlPage()->TemporaryPages().size(), 1);
        delete assistant;
        // The folder from the second case is removed so that each case starts without one.
        QDir(bundle->releaseNotes()).removeRecursively();
    }
    EXPECT_TRUE(recorders->shown.isEmpty());
}

} // namespace

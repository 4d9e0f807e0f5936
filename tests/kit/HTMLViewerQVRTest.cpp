/*
 * Tests the temporary pages of HTMLViewerQVR. Each LoadTemporaryPageQVR call is expected to write
 * its HTML to a new file in the temporary folder, show it, and remember it until the window
 * holding the viewer is deleted. The fixture points TMPDIR at a per-test folder, shows a window
 * with the viewer as its central widget, and restores TMPDIR after deleting the window.
 */
#include "tests/kit/KitFixture.h"

#include "kit/HTMLViewerQVR.h"
#include "kit/WindowQVR.h"
#include "tests/support/Recorders.h"

#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// When the file cannot be opened the result is "(unreadable)" rather than an empty string, so a
// missing file cannot pass for an empty page.
QString contents(const FolderItem &item)
{
    QFile file(item.path());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("(unreadable)");
}

class HTMLViewerQVRTest : public KitFixture
{
protected:
    void SetUp() override
    {
        KitFixture::SetUp();
        ASSERT_TRUE(temporary.isValid());
        previousTemp = qgetenv("TMPDIR");
        // On Unix Qt takes its temporary folder from TMPDIR, so the page files land in this test's
        // folder and a test can point it elsewhere.
        qputenv("TMPDIR", QFile::encodeName(temporary.path()));
        window = new WindowQVR;
        viewer = new HTMLViewerQVR;
        window->setCentralWidget(viewer);
        window->resize(400, 300);
        window->show();
    }

    void TearDown() override
    {
        // Deleting the window also deletes the viewer, its child, and this happens while TMPDIR
        // still points at the test folder.
        delete window;
        qputenv("TMPDIR", previousTemp);
        KitFixture::TearDown();
    }

    QTemporaryDir temporary;
    QByteArray previousTemp;
    // A QPointer turns null once a test has destroyed the window itself, so the delete in TearDown
    // does nothing then.
    QPointer<WindowQVR> window;
    HTMLViewerQVR *viewer = nullptr;
};

TEST_F(HTMLViewerQVRTest, EveryPageFileGoesWithTheWindow)
{
    viewer->LoadTemporaryPageQVR(QStringLiteral("<p>Version 2.0.1 fixes the SMB pane.</p>"));
    // Empty text still makes a page, giving a second file distinct from the first.
    viewer->LoadTemporaryPageQVR(QString());
    const QList<FolderItem> pages = viewer->TemporaryPages();
    ASSERT_EQ(pages.size(), 2);
    EXPECT_NE(pages.first(), pages.last());
    EXPECT_EQ(contents(pages.first()), QStringLiteral("<p>Version 2.0.1 fixes the SMB pane.</p>"));
    EXPECT_EQ(contents(pages.last()), QString()) << "an empty page is an empty file";
    // section(".", 1) is empty only when the name holds no dot.
    EXPECT_EQ(pages.first().name().section(QLatin1Char('.'), 1), QString()) << "no extension";
    EXPECT_TRUE(viewer->toPlainText().isEmpty()) << "the later page is shown";

    window->close();
    // Closing only queues the window's deletion; handling the posted deferred deletes carries it
    // out before the files are checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(window.isNull());
    EXPECT_FALSE(pages.first().exists());
    EXPECT_FALSE(pages.last().exists());
}

TEST_F(HTMLViewerQVRTest, FirstPageIsShownAndAPageDeletedMeanwhileIsSkippedQuietly)
{
    viewer->LoadTemporaryPageQVR(QStringLiteral("<h1>Notice</h1><p>Maintenance tonight.</p>"));
    EXPECT_TRUE(viewer->toPlainText().contains(QStringLiteral("Maintenance tonight.")));
    // The file is removed behind the viewer's back, and the log is cleared so that only messages
    // from the deletion that follows are counted.
    QFile::remove(viewer->TemporaryPages().first().path());
    log.clear();
    delete window;
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(HTMLViewerQVRTest, LinksAreRaisedNotFollowed)
{
    QSignalSpy newWindow(viewer, &HTMLViewerQVR::NewWindow);
    viewer->LoadTemporaryPageQVR(QStringLiteral("<p><a href=\"https://ferrolin.invalid/download\">link</a></p>"));
    const QUrl shown = viewer->source();
    QTextCursor link = viewer->document()->find(QStringLiteral("link"));
    // Two characters into the word "link" lies inside the anchor, and the centre of the cursor's
    // rectangle gives a point on the text to click.
    link.setPosition(link.selectionStart() + 2);
    const QPoint at = viewer->cursorRect(link).center();
    QTest::mouseClick(viewer->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(newWindow.count(), 1);
    EXPECT_EQ(newWindow.first().first().toUrl(), QUrl(QStringLiteral("https://ferrolin.invalid/download")));
    // An unchanged source shows the viewer did not follow the link.
    EXPECT_EQ(viewer->source(), shown);
}

TEST_F(HTMLViewerQVRTest, NoTemporaryFolderShowsAMessageAndRemembersNothing)
{
    Recorders recorders;
    // The folder is never created, so no page file can be made in it.
    qputenv("TMPDIR", QFile::encodeName(temporary.filePath(QStringLiteral("missing"))));
    viewer->LoadTemporaryPageQVR(QStringLiteral("<p>lost</p>"));
    EXPECT_TRUE(viewer->TemporaryPages().isEmpty());
    ASSERT_EQ(recorders.shown.size(), 1);
    EXPECT_EQ(recorders.shown.first(),
              QStringLiteral("Could not load temporary HTML page because a temporary item could not be allocated on "
                             "the startup disk.\n\nPlease ensure you have permission to write to this disk."));
}

} // namespace

/*
 * Tests HTMLViewerQVR inside a shown 400×300 WindowQVR. The fixture points TMPDIR at a
 * QTemporaryDir, so the page files written by `LoadTemporaryPageQVR` land there, and it restores
 * TMPDIR afterwards. The tests check that each page gets its own file and that all the files are
 * removed when the window goes. They also check that a page is laid out once without the viewport
 * width changing, and that a link click emits `NewWindow` instead of navigating. The last tests
 * check that images and style sheets a page names are not read, and that a missing temporary
 * folder shows one message.
 */
#include "tests/kit/KitFixture.h"

#include "kit/text/HTMLViewerQVR.h"
#include "kit/window/WindowQVR.h"
#include "tests/support/Recorders.h"

#include <QFile>
#include <QImage>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Returns a marker on a failed open, so an unreadable file never matches an expected empty page.
QString contents(const FolderItem &item)
{
    QFile file(item.path());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("(unreadable)");
}

// Counts pixels of exactly one colour. It is used to show that red content from a resource was
// never painted.
int pixelsOf(const QImage &image, const QColor &color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == color ? 1 : 0;
    return count;
}

class HTMLViewerQVRTest : public KitFixture
{
protected:
    void SetUp() override
    {
        KitFixture::SetUp();
        ASSERT_TRUE(temporary.isValid());
        // The previous TMPDIR is saved before it is replaced, so `TearDown` can put it back.
        previousTemp = qgetenv("TMPDIR");
        // TMPDIR is set before the viewer exists, so every page file it writes lands in the
        // temporary folder.
        qputenv("TMPDIR", QFile::encodeName(temporary.path()));
        window = new WindowQVR;
        viewer = new HTMLViewerQVR;
        window->setCentralWidget(viewer);
        window->resize(400, 300);
        window->show();
    }

    void TearDown() override
    {
        // The window may already be gone, since `window` is a QPointer that becomes null when a
        // test destroys it. Deleting null then does nothing.
        delete window;
        qputenv("TMPDIR", previousTemp);
        KitFixture::TearDown();
    }

    QTemporaryDir temporary;
    QByteArray previousTemp;
    QPointer<WindowQVR> window;
    // The viewer becomes the window's central widget, so it is destroyed along with the window.
    HTMLViewerQVR *viewer = nullptr;
};

TEST_F(HTMLViewerQVRTest, EveryPageFileGoesWithTheWindow)
{
    viewer->LoadTemporaryPageQVR(QStringLiteral("<p>Version 2.0.1 fixes the SMB pane.</p>"));
    // Even an empty page is written to its own file.
    viewer->LoadTemporaryPageQVR(QString());
    const QList<FolderItem> pages = viewer->TemporaryPages();
    ASSERT_EQ(pages.size(), 2);
    EXPECT_NE(pages.first(), pages.last());
    EXPECT_EQ(contents(pages.first()), QStringLiteral("<p>Version 2.0.1 fixes the SMB pane.</p>"));
    EXPECT_EQ(contents(pages.last()), QString()) << "an empty page is an empty file";
    // The part of the file name after the first dot is empty, so the name has no extension.
    EXPECT_EQ(pages.first().name().section(QLatin1Char('.'), 1), QString()) << "no extension";
    EXPECT_TRUE(viewer->toPlainText().isEmpty()) << "the later page is shown";

    window->close();
    // Flushing deferred deletions is what lets the closed window be destroyed here. The `ASSERT`
    // checks that before the files are looked at.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(window.isNull());
    EXPECT_FALSE(pages.first().exists());
    EXPECT_FALSE(pages.last().exists());
}

TEST_F(HTMLViewerQVRTest, FirstPageIsShownAndAPageDeletedMeanwhileIsSkippedQuietly)
{
    viewer->LoadTemporaryPageQVR(QStringLiteral("<h1>Notice</h1><p>Maintenance tonight.</p>"));
    EXPECT_TRUE(viewer->toPlainText().contains(QStringLiteral("Maintenance tonight.")));
    QFile::remove(viewer->TemporaryPages().first().path());
    // Clearing the log first means only messages from the window's destruction are counted.
    log.clear();
    delete window;
    EXPECT_TRUE(log.isEmpty());
}

// The viewport's changes of width while the document holds a page, each of
// which lays the start of the page out again.
class WidthChanges : public QObject
{
public:
    // The filter watches the viewport, and returns false so resize events still reach it.
    explicit WidthChanges(HTMLViewerQVR *viewer) : m_viewer(viewer) { viewer->viewport()->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Resizes while the document is empty are setup, not a relayout of a page, so they are not
        // counted.
        if (event->type() == QEvent::Resize && !m_viewer->document()->isEmpty()) {
            const auto *resize = static_cast<QResizeEvent *>(event);
            count += resize->size().width() != resize->oldSize().width() ? 1 : 0;
        }
        return false;
    }

private:
    HTMLViewerQVR *m_viewer;
};

// A page is laid out once, at the width it keeps: a long page's vertical
// scroll bar (also a page of few blocks whose text wraps into many lines) is
// there as it is set rather than added after, and a short page gets none to
// take away after, either of which would lay its start (a table there
// whole) out again.
TEST_F(HTMLViewerQVRTest, APageIsLaidOutOnceAtTheWidthItKeeps)
{
    // A 40-cell table opens each page, whose relayout the test wants to avoid.
    const QString table =
        QStringLiteral("<table><tr>") + QStringLiteral("<td>cell</td>").repeated(40) + QStringLiteral("</tr></table>");
    struct Case
    {
        const char *name;
        QString html;
        bool isLong;
    };
    const Case cases[] = {
        {"long", table + QStringLiteral("<p>line</p>").repeated(500), true},
        {"short", table + QStringLiteral("<p>line</p>"), false},
        {"a wide row of long words",
         QStringLiteral("<table><tr>") + QStringLiteral("<td>cellcellcellcell</td>").repeated(400) +
             QStringLiteral("</tr></table>"),
         false},
        {"long text in a cell four tables deep",
         QStringLiteral("<table><tr><td>").repeated(4) + QStringLiteral("cell ") +
             QStringLiteral("word ").repeated(3000),
         true},
    };
    for (const Case &c : cases) {
        // Each case gets a fresh viewer. Processing events first lets its initial sizing finish
        // before widths are counted.
        HTMLViewerQVR *shown = new HTMLViewerQVR;
        window->setCentralWidget(shown);
        QApplication::processEvents();
        WidthChanges changes(shown);
        shown->LoadTemporaryPageQVR(c.html);
        // No width change means the vertical scroll bar did not appear or vanish after the page
        // was laid out.
        EXPECT_EQ(changes.count, 0) << c.name;
        EXPECT_EQ(shown->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded) << c.name;
        EXPECT_EQ(shown->verticalScrollBar()->isVisible(), c.isLong) << c.name;
        EXPECT_TRUE(shown->toPlainText().trimmed().startsWith(QStringLiteral("cell"))) << c.name;
    }
}

TEST_F(HTMLViewerQVRTest, LinksAreRaisedNotFollowed)
{
    QSignalSpy newWindow(viewer, &HTMLViewerQVR::NewWindow);
    viewer->LoadTemporaryPageQVR(QStringLiteral("<p><a href=\"https://ferrolin.invalid/download\">link</a></p>"));
    const QUrl shown = viewer->source();
    QTextCursor link = viewer->document()->find(QStringLiteral("link"));
    // Moving two characters into the word puts the click point on the anchor text rather than at
    // its edge.
    link.setPosition(link.selectionStart() + 2);
    const QPoint at = viewer->cursorRect(link).center();
    QTest::mouseClick(viewer->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(newWindow.count(), 1);
    EXPECT_EQ(newWindow.first().first().toUrl(), QUrl(QStringLiteral("https://ferrolin.invalid/download")));
    // `source()` is unchanged, so the click did not navigate.
    EXPECT_EQ(viewer->source(), shown);
}

// A page comes from outside: whatever it names, beside it, by path, by file:
// URL, or a device that never ends, is not read; the page itself shows.
TEST_F(HTMLViewerQVRTest, APageReadsNothingItNames)
{
    // A red picture and a red style sheet sit in the temporary folder. Any loading of them would
    // show as red pixels, or in what `resource()` returns.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString picturePath = temporary.filePath(QStringLiteral("picture.png"));
    ASSERT_TRUE(picture.save(picturePath));
    const QString stylePath = temporary.filePath(QStringLiteral("style.css"));
    QFile style(stylePath);
    ASSERT_TRUE(style.open(QIODevice::WriteOnly));
    style.write("p { color: #ff0000 }");
    style.close();
    const QString pictureUrl = QUrl::fromLocalFile(picturePath).toString();

    struct Case
    {
        const char *name;
        QString markup;
        QTextDocument::ResourceType type;
        QString resource;
    };
    const Case cases[] = {
        {"a device", QStringLiteral("<img src=\"/dev/zero\">"), QTextDocument::ImageResource,
         QStringLiteral("/dev/zero")},
        {"a file: URL", QStringLiteral("<img src=\"%1\">").arg(pictureUrl), QTextDocument::ImageResource, pictureUrl},
        {"an absolute path", QStringLiteral("<img src=\"%1\">").arg(picturePath), QTextDocument::ImageResource,
         picturePath},
        {"beside the page", QStringLiteral("<img src=\"picture.png\">"), QTextDocument::ImageResource,
         QStringLiteral("picture.png")},
        {"a background", QStringLiteral("<table background=\"%1\"><tr><td>cell</td></tr></table>").arg(picturePath),
         QTextDocument::ImageResource, picturePath},
        {"a style sheet", QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\"/>"),
         QTextDocument::StyleSheetResource, QStringLiteral("style.css")},
    };
    for (const Case &c : cases) {
        // The paragraphs before and after the markup confirm the page still shows past it.
        viewer->LoadTemporaryPageQVR(QStringLiteral("<p>before</p>") + c.markup + QStringLiteral("<p>after</p>"));
        EXPECT_TRUE(viewer->toPlainText().contains(QStringLiteral("after"))) << c.name;
        // Neither the document nor its painting got the picture or the style.
        EXPECT_EQ(pixelsOf(viewer->grab().toImage(), Qt::red), 0) << c.name;
        // `resource()` returns what the document holds under that name. The checks show it holds
        // neither the picture's size nor the CSS or PNG bytes.
        const QVariant read = viewer->document()->resource(c.type, QUrl(c.resource));
        EXPECT_NE(qvariant_cast<QImage>(read).size(), picture.size()) << c.name;
        EXPECT_FALSE(read.toByteArray().contains("color")) << c.name;
        EXPECT_FALSE(read.toByteArray().contains("PNG")) << c.name;
    }
}

TEST_F(HTMLViewerQVRTest, NoTemporaryFolderShowsAMessageAndRemembersNothing)
{
    Recorders recorders;
    // TMPDIR names a folder that does not exist, so no page file can be created.
    qputenv("TMPDIR", QFile::encodeName(temporary.filePath(QStringLiteral("missing"))));
    viewer->LoadTemporaryPageQVR(QStringLiteral("<p>lost</p>"));
    EXPECT_TRUE(viewer->TemporaryPages().isEmpty());
    ASSERT_EQ(recorders.shown.size(), 1);
    EXPECT_EQ(recorders.shown.first(),
              QStringLiteral("Could not load temporary HTML page because a temporary item could not be allocated on "
                             "the startup disk.\n\nPlease ensure you have permission to write to this disk."));
}

} // namespace

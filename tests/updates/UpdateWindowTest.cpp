/*
 * Tests the update-available window: that opening writes nothing, how its two boxes write
 * preferences at each click, which addresses the download button opens, its default and cancel
 * keys, its layout and frame at the minimum size, and how release notes are rewritten into its
 * page.
 */
#include "kit/text/HTMLViewerQVR.h"
#include "kit/window/DefaultButtons.h"
#include "tests/updates/UpdatesFixture.h"
#include "updates/VorlekUpdates.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace {

using UpdateWindow = UpdatesFixture;

// Shows a window that offers version 2.2.0 with fixed notes; an empty downloadURL leads to the
// fallback to the server's root address.
wndUpdateAvailable *makeWindow(const QString &downloadURL)
{
    auto *window = new wndUpdateAvailable;
    window->downloadURL = downloadURL;
    window->foundVersion = QStringLiteral("2.2.0");
    window->htmlReleaseNotes()->LoadTemporaryPageQVR(VorlekUpdates::ReleaseNotesPage(QStringLiteral("<p>Notes</p>")));
    window->Show(true);
    return window;
}

} // namespace

TEST_F(UpdateWindow, OpeningWritesNothingAndTheBoxesWriteAtTheClick)
{
    // The QPointer becomes null once the window is deleted, which is how the test sees that Ignore
    // closed it.
    QPointer<wndUpdateAvailable> window = makeWindow(QString());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Update Available"));
    EXPECT_EQ(window->lblMessage()->text(),
              QStringLiteral("There is an update for Ferrolin 2 available and ready for download!"));
    // The running version comes from the fixture, which sets 2.1.0.
    EXPECT_EQ(window->lblThixVersionName()->text(), QStringLiteral("This Version: 2.1.0"));
    EXPECT_TRUE(window->chkUpdates()->isChecked());
    EXPECT_FALSE(window->chkDoNotRemind()->isChecked());
    EXPECT_FALSE(Stored(QLatin1String("CheckUpdatesAtStartup")));
    EXPECT_FALSE(Stored(QLatin1String("SoftwareUpdateIgnoreVersion")));

    // Checking do-not-remind stores the offered version and unchecking removes the key; the third
    // click checks the box again before Ignore.
    ClickBox(window->chkDoNotRemind());
    EXPECT_EQ(CorePreferences::GetPrefsStrValue(PreferenceKeys::SoftwareUpdateIgnoreVersion), QStringLiteral("2.2.0"));
    ClickBox(window->chkDoNotRemind());
    EXPECT_FALSE(Stored(QLatin1String("SoftwareUpdateIgnoreVersion")));
    ClickBox(window->chkDoNotRemind());
    // Ignore closes and writes nothing more.
    QTest::mouseClick(window->btnIgnore(), Qt::LeftButton);
    // Pending deferred deletions run now, so a window closed with deleteLater is gone before the
    // check.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(CorePreferences::GetPrefsStrValue(PreferenceKeys::SoftwareUpdateIgnoreVersion), QStringLiteral("2.2.0"));
    EXPECT_TRUE(urls.opened.isEmpty());
}

TEST_F(UpdateWindow, CheckAtLaunchSetsTheFirstPreferencesPaneOneWay)
{
    wndUpdateAvailable *alone = makeWindow(QString());
    ClickBox(alone->chkUpdates());
    EXPECT_TRUE(Stored(QLatin1String("CheckUpdatesAtStartup")));
    EXPECT_FALSE(CorePreferences::GetPrefsBoolValue(PreferenceKeys::CheckUpdatesAtStartup));

    wndPreferences *preferences = OpenPreferences();
    ASSERT_NE(preferences, nullptr);
    QCheckBox *paneBox = preferences->ccSoftwareUpdate1()->chkSUCheckAtStartup();
    EXPECT_FALSE(paneBox->isChecked());
    // With the pane open, checking the window's box again also checks the pane's box, so the
    // window updates an open pane.
    ClickBox(alone->chkUpdates());
    EXPECT_TRUE(paneBox->isChecked());
    EXPECT_TRUE(CorePreferences::GetPrefsBoolValue(PreferenceKeys::CheckUpdatesAtStartup));
    // The pane never changes the window's box.
    ClickBox(paneBox);
    EXPECT_FALSE(CorePreferences::GetPrefsBoolValue(PreferenceKeys::CheckUpdatesAtStartup));
    EXPECT_TRUE(alone->chkUpdates()->isChecked());
}

TEST_F(UpdateWindow, DownloadOpensOnlyAWebAddressAndCloses)
{
    qputenv("FERROLIN_SERVER_URL", "http://127.0.0.1:9");
    const QString home = QStringLiteral("http://127.0.0.1:9/");
    struct Case
    {
        const char *address;
        QString opened;
    };
    const Case cases[] = {
        {"", home},
        {"http://downloads.example/ferrolin.dmg", QStringLiteral("http://downloads.example/ferrolin.dmg")},
        {"HTTPS://downloads.example/f.dmg", QStringLiteral("https://downloads.example/f.dmg")},
        {"file:///etc/passwd", home},
        {"javascript:alert(1)", home},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address);
        urls.opened.clear();
        QPointer<wndUpdateAvailable> window = makeWindow(QString::fromLatin1(c.address));
        QTest::mouseClick(window->btnClose(), Qt::LeftButton);
        EXPECT_EQ(urls.opened, QStringList{c.opened});
        EXPECT_TRUE(window.isNull() || !window->isVisible());
    }
    EXPECT_FALSE(Stored(QLatin1String("SoftwareUpdateIgnoreVersion")));
}

TEST_F(UpdateWindow, ReturnDownloadsAndEscapeIgnores)
{
    qputenv("FERROLIN_SERVER_URL", "http://127.0.0.1:9");
    QPointer<wndUpdateAvailable> window = makeWindow(QString());
    EXPECT_EQ(DefaultButtons::DefaultButton(window), window->btnClose());
    EXPECT_EQ(DefaultButtons::CancelButton(window), window->btnIgnore());
    // The keys go to a check box, so the window's default and cancel buttons must take them, not a
    // focused push button.
    window->chkUpdates()->setFocus();
    QTest::keyClick(window->chkUpdates(), Qt::Key_Escape);
    EXPECT_TRUE(window.isNull() || !window->isVisible());
    EXPECT_TRUE(urls.opened.isEmpty());

    window = makeWindow(QString());
    window->chkUpdates()->setFocus();
    QTest::keyClick(window->chkUpdates(), Qt::Key_Return);
    // Return presses the default download button; with an empty address it opens the server root.
    EXPECT_EQ(urls.opened, QStringList{QStringLiteral("http://127.0.0.1:9/")});
}

TEST_F(UpdateWindow, AtTheSmallestSizeTheFrameLiesOnePixelOutsideTheViewer)
{
    wndUpdateAvailable *window = makeWindow(QString());
    const QSize client = window->centralWidget()->size();
    EXPECT_EQ(client, QSize(550, 500));
    window->resize(window->minimumSize());
    QApplication::processEvents();
    // The minimum client size is 500 by 368, down from the opening size of 550 by 500.
    EXPECT_EQ(window->centralWidget()->size(), QSize(500, 368));
    const QWidget *viewer = window->htmlReleaseNotes();
    EXPECT_EQ(viewer->geometry(), QRect(104, 170, 376, 83));
    EXPECT_EQ(window->btnClose()->geometry().topLeft(), QPoint(376, 328));
    EXPECT_EQ(window->chkUpdates()->geometry().topLeft(), QPoint(104, 265));

    const QImage image = window->grab().toImage();
    image.save(QStringLiteral("/tmp/i31-update-window-min.png"));
    const QRect area(viewer->mapTo(window, QPoint(0, 0)), viewer->size());
    // The frame is drawn in the palette's Dark colour; the outline is the viewer's area grown by
    // one pixel on every side.
    const QRgb frame = window->palette().color(QPalette::Dark).rgb();
    const QRect outline = area.adjusted(-1, -1, 1, 1);
    for (const QPoint &corner :
         {outline.topLeft(), outline.topRight(), outline.bottomLeft(), outline.bottomRight(),
          QPoint(outline.center().x(), outline.top()), QPoint(outline.left(), outline.center().y())})
        EXPECT_EQ(image.pixel(corner), frame) << corner.x() << "," << corner.y();
    // Not two pixels out.
    EXPECT_NE(image.pixel(outline.topLeft() - QPoint(1, 1)), frame);
    // One step inside, the viewer's own pixel must not be the frame colour either, so the frame is
    // exactly one pixel wide.
    EXPECT_NE(image.pixel(outline.topLeft() + QPoint(1, 1)), frame);
}

// The caution text wraps onto most lines at the smallest size: all of it shows.
TEST_F(UpdateWindow, AtTheSmallestSizeTheWholeCautionTextShows)
{
    wndUpdateAvailable *window = makeWindow(QString());
    window->resize(window->minimumSize());
    QApplication::processEvents();
    ASSERT_EQ(window->centralWidget()->size(), QSize(500, 368));
    const QLabel *details = window->lblDetails();
    EXPECT_EQ(details->width(), 376);
    // heightForWidth at the label's width is the height its wrapped text needs; that must fit the
    // label's real height, and the label must end above the version line.
    EXPECT_LE(details->heightForWidth(details->width()), details->height());
    EXPECT_LT(details->geometry().bottom(), window->lblThixVersionName()->geometry().top());
    window->grab().save(QStringLiteral("/tmp/h3-update-window-min.png"));
}

// The window's own page keeps its look (title, style, background); the
// notes inside it are written anew.
TEST_F(UpdateWindow, TheReleaseNotesPageKeepsItsLookAndRewritesTheNotes)
{
    // The notes carry a style attribute and oversized width and colspan values; the page must drop
    // these attributes and keep its own head and body.
    const QString page = VorlekUpdates::ReleaseNotesPage(
        QStringLiteral("<h3 style='color:red'>New</h3><table width=9000><tr><td colspan=3000>x</td></tr></table>"));
    EXPECT_TRUE(page.startsWith(QStringLiteral("<html><head><title>Update Available</title><style type='text/css'>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<body bgcolor='#FFFFFF'>")));
    EXPECT_TRUE(page.endsWith(QStringLiteral("<h3>New</h3><table><tr><td>x</td></tr></table></body></html>")));
}

TEST_F(UpdateWindow, Rendered)
{
    auto *window = makeWindow(QStringLiteral("http://downloads.example/f.dmg"));
    // This test only saves images of the window and the pane; it checks no pixel.
    window->lblCurrentVersion()->setText(QStringLiteral("What's new in version 2.2.0:"));
    window->grab().save(QStringLiteral("/tmp/i31-update-window.png"));
    wndPreferences *preferences = OpenPreferences();
    ASSERT_NE(preferences, nullptr);
    preferences->ccSoftwareUpdate1()->grab().save(QStringLiteral("/tmp/i31-software-update-pane.png"));
}

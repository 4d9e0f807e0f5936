/*
 * Checks the assistant's painted pixels, and the help link's colour and the pages it opens.
 * SetupPainting grabs the window as an image and compares chosen points in window coordinates
 * against the expected fills, the frame colour and the faded large icon; it then reruns the same
 * tests at screen scale 2. HelpLink sends mouse, key, enter and leave events straight to the link
 * label and checks its colour and the URLs that the fixture's recorder received.
 */
#include "tests/setup/SetupFixture.h"
#include "tests/support/GrabbedPixels.h"

#include "common/pictures/BundlePictures.h"
#include "common/pictures/PictureQVR.h"
#include "kit/text/HTMLViewerQVR.h"

#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

namespace {

// The tests of the suite run again on a screen of scale 2 (ScaleTwo).
class SetupPainting : public SetupFixture
{
protected:
    // The current screen scale: 1 normally, 2 during the ScaleTwo rerun.
    static int scale() { return GrabbedPixels::scale(); }

    // Replaces the large icon with one colour at 1x and another at 2x.
    void useTwoColourIcon(const QColor &pic, const QColor &pic2x)
    {
        // The 2x image has twice the size per side, 768 for 384, so each scale shows its own
        // colour.
        QImage one(384, 384, QImage::Format_ARGB32_Premultiplied);
        one.fill(pic);
        QImage two(768, 768, QImage::Format_ARGB32_Premultiplied);
        two.fill(pic2x);
        // Saving overwrites the icon files copied into the bundle; this has to happen before
        // openAssistant, which loads them.
        ASSERT_TRUE(one.save(bundle->resources() + QStringLiteral("/picAppIcon_384x384.png")));
        ASSERT_TRUE(two.save(bundle->resources() + QStringLiteral("/picAppIcon_384x384@2x.png")));
    }

    static QColor faded(const QColor &color)
    {
        // Each channel is raised by 220 and capped at 255; for example (10, 0, 30) becomes (230,
        // 220, 250).
        return QColor(std::min(color.red() + 220, 255), std::min(color.green() + 220, 255),
                      std::min(color.blue() + 220, 255));
    }
};

TEST_F(SetupPainting, BackgroundPageAreaFadedIconAndFrameOnEveryPage)
{
    const QColor pic(10, 0, 30);
    const QColor pic2x(0, 30, 10);
    useTwoColourIcon(pic, pic2x);
    wndInitialSetup *assistant = openAssistant();
    const QColor windowFill(232, 232, 232);
    const QColor pageFill(245, 245, 245);
    const QColor bevel = assistant->palette().color(QPalette::Dark);
    const QColor icon = faded(scale() == 2 ? pic2x : pic);
    const QColor untouched = assistant->palette().color(QPalette::Window);
    // The unpainted-edge checks mean something only if the plain window colour differs from the
    // fill.
    ASSERT_NE(untouched, windowFill);

    struct Point
    {
        const char *what;
        QPoint at;
        QColor color;
    };
    // In window coordinates the icon spans rows 17 to 400, its left edge is checked at column 5,
    // and its last column is 269.
    const Point points[] = {
        {"fill right of the icon", {300, 10}, windowFill},
        {"fill under the frame", {400, 369}, windowFill},
        {"fill at the last painted corner", {619, 416}, windowFill},
        {"last column unpainted", {620, 200}, untouched},
        {"last row unpainted", {300, 417}, untouched},
        {"page area", {590, 365}, pageFill},
        {"frame left", {180, 300}, bevel},
        {"frame right", {599, 300}, bevel},
        {"frame top", {400, 36}, bevel},
        {"frame bottom", {400, 368}, bevel},
        {"page area above the frame's bottom", {400, 367}, pageFill},
        {"above the icon", {5, 16}, windowFill},
        {"icon's top row", {5, 17}, icon},
        {"icon's bottom row", {5, 400}, icon},
        {"under the icon", {5, 401}, windowFill},
        {"icon's right column", {269, 10 + 17}, icon},
        {"right of the icon", {270, 27}, windowFill},
    };
    for (int page = 0; page < 4; ++page) {
        assistant->HasAgreed = true;
        assistant->ChangePane(page);
        const QImage image = assistant->grab().toImage();
        // The grabbed image is the window's 621 by 418 size times the screen scale.
        ASSERT_EQ(image.size(), QSize(621, 418) * scale());
        for (const Point &p : points) {
            // On pages 1 and 2 the viewer or the licence covers the page area, so points inside it
            // are skipped there.
            if ((page == 1 || page == 2) && QRect(181, 37, 418, 331).contains(p.at))
                continue; // the release notes or the licence lie there
            // QColor::name() gives only the RGB hex form, so alpha differences are ignored.
            EXPECT_EQ(GrabbedPixels::pointColor(image, p.at.x(), p.at.y()).name(), p.color.name())
                << p.what << " on page " << page;
        }
    }
}

TEST_F(SetupPainting, ReleaseNotesCoverExactlyThePageAreaInsideTheFrame)
{
    wndInitialSetup *assistant = openAssistant();
    assistant->ChangePane(1);
    const QRect notes(assistant->htmlPage()->mapTo(assistant, QPoint(0, 0)), assistant->htmlPage()->size());
    EXPECT_EQ(notes, QRect(181, 37, 418, 331));
}

TEST_F(SetupPainting, MarkersShowTheirPicturesAtTheWindowsScale)
{
    wndInitialSetup *assistant = openAssistant();
    assistant->ChangePane(1);
    const QImage image = assistant->grab().toImage();
    const QImage active =
        BundlePictures::picture(scale() == 2 ? QStringLiteral("picSetupActive2x") : QStringLiteral("picSetupActive"));
    ASSERT_EQ(active.size(), QSize(11, 11) * scale());
    // The release notes marker at (23, 88): its picture's pixels, where opaque.
    int compared = 0;
    for (int y = 0; y < active.height(); ++y) {
        for (int x = 0; x < active.width(); ++x) {
            const QColor expected = active.pixelColor(x, y);
            // Pixels that are not fully opaque blend with the fill behind them, so they are left
            // out.
            if (expected.alpha() != 255)
                continue;
            // The marker's window position is scaled into image pixels; at scale 2 the marker
            // starts at pixel (46, 176).
            EXPECT_EQ(image.pixelColor(23 * scale() + x, 88 * scale() + y), expected) << x << "," << y;
            ++compared;
        }
    }
    // More than ten compared pixels keep the test from passing on an almost empty picture.
    EXPECT_GT(compared, 10);
}

TEST_F(SetupPainting, ScaleTwo)
{
    // Reruns every SetupPainting test on a screen of scale 2.
    GrabbedPixels::RunAtScaleTwo("SetupPainting.*");
}

class HelpLink : public SetupFixture
{
protected:
    static void send(QWidget *widget, QEvent::Type type, QPoint point)
    {
        // The event's button is always the left one; the held-buttons set includes it only on a
        // press, as after a real release.
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent event(type, point, widget->mapToGlobal(point), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }

    static QColor linkColor(const QLabel *link) { return link->palette().color(QPalette::WindowText); }
};

TEST_F(HelpLink, OtherEventsOnItNeitherTurnItRedNorOpenThePage)
{
    wndInitialSetup *assistant = openAssistant();
    QLabel *link = assistant->lblHelpURL();
    const QPoint at(5, 5);
    QMouseEvent rightPress(QEvent::MouseButtonPress, at, link->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                           Qt::NoModifier);
    QMouseEvent rightRelease(QEvent::MouseButtonRelease, at, link->mapToGlobal(at), Qt::RightButton, Qt::NoButton,
                             Qt::NoModifier);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QEnterEvent enter(at, at, link->mapToGlobal(at));
    QEvent leave(QEvent::Leave);
    for (QEvent *event : std::initializer_list<QEvent *>{&rightPress, &rightRelease, &key, &enter, &leave}) {
        QApplication::sendEvent(link, event);
        // Each event leaves the link blue, (0, 0, 255).
        EXPECT_EQ(linkColor(link), QColor(0, 0, 255)) << event->type();
    }
    EXPECT_TRUE(urls.opened.isEmpty());
    delete assistant;
}

TEST_F(HelpLink, PressTurnsItRedAndAReleaseAnywhereOpensTheSupportPageOnce)
{
    struct Case
    {
        const char *base;
        QStringList opened;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080", {QStringLiteral("http://127.0.0.1:8080/support/")}},
        {"https://ferrolin.invalid", {QStringLiteral("https://ferrolin.invalid/support/")}},
        // Only http and https open.
        {"file:///etc", {}},
    };
    // The variable's old value is saved so it can be restored after the cases.
    const QByteArray old = qgetenv("FERROLIN_SERVER_URL");
    for (const Case &c : cases) {
        qputenv("FERROLIN_SERVER_URL", c.base);
        urls.opened.clear();
        wndInitialSetup *assistant = openAssistant();
        QLabel *link = assistant->lblHelpURL();
        EXPECT_EQ(link->text(), QLatin1String(c.base) + QStringLiteral("/support/"));
        EXPECT_EQ(linkColor(link), QColor(0, 0, 255));
        send(link, QEvent::MouseButtonPress, QPoint(5, 5));
        EXPECT_EQ(linkColor(link), QColor(255, 0, 0)) << c.base;
        EXPECT_TRUE(urls.opened.isEmpty());
        // Released far outside the link.
        send(link, QEvent::MouseButtonRelease, QPoint(-150, 200));
        EXPECT_EQ(urls.opened, c.opened) << c.base;
        EXPECT_EQ(linkColor(link), QColor(0, 0, 255)) << c.base;
        delete assistant;
    }
    qputenv("FERROLIN_SERVER_URL", old);
    // An empty saved value is treated as unset, so the variable is removed instead of left empty.
    if (old.isEmpty())
        qunsetenv("FERROLIN_SERVER_URL");
}

} // namespace

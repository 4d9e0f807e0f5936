#pragma once

#include "common/pictures/PictureQVR.h"
#include "kit/Ticks.h"
#include "tests/kit/KitFixture.h"
#include "tests/support/GrabbedPixels.h"
#include "tests/support/ScriptedBundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

// Drawn controls in a shown, active window, with a tick clock that the test
// sets. Painting is read from grab() by point: at scale 2 a point is 2 x 2
// pixels. The tests of suites whose names end in "Painting" run again in a
// child process on a screen of scale 2 (RunPaintingAtScaleTwo).
class CanvasFixture : public KitFixture
{
protected:
    void SetUp() override
    {
        KitFixture::SetUp();
        Ticks::SetClock([this] { return ticks; });
        window.resize(400, 300);
    }

    void TearDown() override
    {
        Ticks::SetClock({});
        KitFixture::TearDown();
    }

    void showWindow()
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 30000));
    }

    static qint32 scale() { return GrabbedPixels::scale(); }

    // The colour of point (x, y) of a grabbed picture when all of its pixels
    // have that colour; an invalid colour when they differ.
    static QColor pointColor(const QImage &image, int x, int y) { return GrabbedPixels::pointColor(image, x, y); }

    static QImage grabbed(QWidget *widget) { return widget->grab().toImage(); }

    // A picture pair whose 1x picture is all pic and whose 2x picture is all
    // pic2x, so that a grab shows which one was drawn.
    static PictureQVR twoColourPair(int width, int height, const QColor &pic, const QColor &pic2x)
    {
        QImage one(width, height, QImage::Format_ARGB32_Premultiplied);
        one.fill(pic);
        QImage two(2 * width, 2 * height, QImage::Format_ARGB32_Premultiplied);
        two.fill(pic2x);
        return PictureQVR(one, two);
    }

    // A mouse event sent straight to the control, in its coordinates.
    static void send(QWidget *widget, QEvent::Type type, QPoint point, Qt::MouseButtons buttons,
                     Qt::MouseButton button = Qt::NoButton)
    {
        QMouseEvent event(type, point, widget->mapToGlobal(point), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    }

    // The expected colour for scale 1 or for scale 2.
    static QColor byScale(const QColor &one, const QColor &two) { return scale() == 2 ? two : one; }

    qint64 ticks = 1000;
    // What the owner's handlers saw; it outlives the window and its controls.
    QStringList events;
    QWidget window;
};

// A throw-away bundle, the program's bundle while it lives, whose
// Resources hold the pictures a test adds.
class PictureBundle
{
public:
    PictureBundle() { QDir().mkpath(m_dir.filePath(QStringLiteral("Resources"))); }

    QString root() const { return m_dir.path(); }

    // name.png and name@2x.png.
    void add(const QString &name, const PictureQVR &pair)
    {
        const QString resources = m_dir.filePath(QStringLiteral("Resources/")) + name;
        EXPECT_TRUE(pair.Pic.save(resources + QStringLiteral(".png")));
        EXPECT_TRUE(pair.Pic2x.save(resources + QStringLiteral("@2x.png")));
    }

private:
    QTemporaryDir m_dir;
    BundleOverride m_override{m_dir.path()};
};

// Runs the painting tests again on a screen of scale 2.
inline void RunPaintingAtScaleTwo(const char *filter)
{
    GrabbedPixels::RunAtScaleTwo(filter);
}

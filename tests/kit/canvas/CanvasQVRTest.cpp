/*
 * Drives a bare CanvasQVR in the fixture's window with sent and simulated mouse events, enter and
 * leave events and window activation, and checks its MouseIsWithin and MouseIsDown state and the
 * signals it raises to its owner. Handlers record into the fixture's events list, which outlives
 * the canvas. The painting test belongs to a suite ending in Painting, so PaintingAgreesAtScaleTwo
 * reruns it, with the other Painting suites, on a screen of scale 2.
 */
#include "kit/canvas/CanvasQVR.h"

#include "tests/kit/canvas/CanvasFixture.h"

#include <QPainter>
#include <QSignalSpy>

using CanvasQVRTest = CanvasFixture;
using CanvasQVRPainting = CanvasFixture;

TEST_F(CanvasQVRTest, PressesCountInsideUpToTheLastPixel)
{
    auto *canvas = new CanvasQVR(&window);
    canvas->setGeometry(10, 10, 40, 20);
    showWindow();
    // Points on each side of the 40 x 20 area: 39 and 19 are the last pixels inside, 40 and 20
    // already outside, and -1 lies left of or above it.
    const struct
    {
        QPoint point;
        bool within;
    } rows[] = {
        {{0, 0}, true}, {{39, 19}, true}, {{40, 5}, false}, {{-1, 5}, false}, {{5, 20}, false}, {{5, -1}, false},
    };
    for (const auto &row : rows) {
        send(canvas, QEvent::MouseButtonPress, row.point, Qt::LeftButton, Qt::LeftButton);
        EXPECT_EQ(canvas->MouseIsWithin, row.within) << row.point.x() << "," << row.point.y();
        // MouseIsDown is set for any press, inside or not, and cleared by its release.
        EXPECT_TRUE(canvas->MouseIsDown);
        send(canvas, QEvent::MouseButtonRelease, row.point, Qt::NoButton, Qt::LeftButton);
        EXPECT_FALSE(canvas->MouseIsDown);
    }
}

TEST_F(CanvasQVRTest, PressRefusedByItsHandlerStillGetsDragsAndRelease)
{
    auto *canvas = new CanvasQVR(&window);
    canvas->setGeometry(10, 10, 40, 20);
    // The hook returns false to refuse the press, yet the recorded line shows MouseIsDown already
    // true while it runs.
    canvas->MouseDownHook = [&](qint32 x, qint32 y) {
        events << QStringLiteral("down %1,%2 down=%3").arg(x).arg(y).arg(canvas->MouseIsDown);
        return false;
    };
    QObject::connect(canvas, &CanvasQVR::MouseDrag, [&](qint32 x, qint32 y) {
        events << QStringLiteral("drag %1,%2 within=%3").arg(x).arg(y).arg(canvas->MouseIsWithin);
    });
    QObject::connect(canvas, &CanvasQVR::MouseUp, [&](qint32 x, qint32 y) {
        events << QStringLiteral("up %1,%2 down=%3").arg(x).arg(y).arg(canvas->MouseIsDown);
    });
    QObject::connect(canvas, &CanvasQVR::MouseMove,
                     [&](qint32 x, qint32 y) { events << QStringLiteral("move %1,%2").arg(x).arg(y); });
    showWindow();

    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(canvas, QPoint(60, 5));
    EXPECT_TRUE(canvas->MouseIsDown) << "leaving keeps the press";
    QTest::mouseMove(canvas, QPoint(6, 6));
    // The release at 70,30 lies outside, so MouseIsWithin ends false; the following buttonless
    // move at 3,4 sets it true again and comes as a move, not a drag.
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(70, 30));
    EXPECT_FALSE(canvas->MouseIsWithin);
    send(canvas, QEvent::MouseMove, QPoint(3, 4), Qt::NoButton);
    // No move line appears while the button is held: every motion then is a drag, whatever the
    // hook answered.
    EXPECT_EQ(events, QStringList({"down 5,5 down=1", "drag 60,5 within=0", "drag 6,6 within=1", "up 70,30 down=0",
                                   "move 3,4"}));
    EXPECT_TRUE(canvas->MouseIsWithin);
}

// A canvas added to a window that is already active also sees the window
// lose and regain its activation.
TEST_F(CanvasQVRTest, EnterLeaveActivationAndOpenReachTheOwner)
{
    // Each canvas records its five signals under its own prefix, so the late canvas's lines can be
    // told from the first one's.
    const auto makeCanvas = [this](const char *prefix) {
        auto *canvas = new CanvasQVR(&window);
        canvas->setGeometry(10, 10, 40, 20);
        for (auto [signal, name] : {std::pair{&CanvasQVR::MouseEnter, "enter"},
                                    {&CanvasQVR::MouseExit, "exit"},
                                    {&CanvasQVR::Activate, "activate"},
                                    {&CanvasQVR::Deactivate, "deactivate"},
                                    {&CanvasQVR::Open, "open"}})
            QObject::connect(canvas, signal, [this, prefix, name = QString::fromLatin1(name)] {
                events << QString::fromLatin1(prefix) + name;
            });
        return canvas;
    };
    CanvasQVR *canvas = makeCanvas("");
    showWindow();
    // Showing the window raises Open and then Activate, in that order.
    EXPECT_EQ(events, QStringList({"open", "activate"}));
    makeCanvas("late ")->show();

    QEnterEvent enter(QPointF(1, 1), QPointF(11, 11), canvas->mapToGlobal(QPointF(1, 1)));
    QCoreApplication::sendEvent(canvas, &enter);
    EXPECT_TRUE(canvas->MouseIsWithin);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(canvas, &leave);
    EXPECT_FALSE(canvas->MouseIsWithin);
    // mid(2) skips the first canvas's open and activate lines.
    EXPECT_EQ(events.mid(2), QStringList({"late open", "enter", "exit"}));

    events.clear();
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other, 30000));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 30000));
    // Sorted because the order in which the two canvases report is not what is tested.
    events.sort();
    EXPECT_EQ(events, QStringList({"activate", "deactivate", "late activate", "late deactivate"}));

    events.clear();
    window.hide();
    window.show();
    // Hiding and showing again raises no further Open for either canvas.
    EXPECT_EQ(events.filter(QStringLiteral("open")), QStringList()) << "opened once";
}

// The backdrop is centred (half points dropped) under whatever the owner
// paints, from the picture of the screen's scale.
TEST_F(CanvasQVRPainting, BackdropCentredUnderTheOwnersPaint)
{
    auto *canvas = new CanvasQVR(&window);
    // 31 x 20 with a 10 x 6 backdrop: the left is (31 - 10) / 2 = 10 with the half dropped and the
    // top (20 - 6) / 2 = 7, so the backdrop covers points 10 to 19 across and 7 to 12 down.
    canvas->setGeometry(10, 10, 31, 20);
    canvas->setBackdropQVR(twoColourPair(10, 6, Qt::red, Qt::blue));
    int paints = 0;
    QObject::connect(canvas, &CanvasQVR::Paint, [&](QPainter &g) {
        ++paints;
        g.fillRect(0, 0, 2, 2, Qt::green);
    });
    showWindow();
    const QColor backdrop = byScale(Qt::red, Qt::blue);
    QImage image = grabbed(canvas);
    EXPECT_GT(paints, 0);
    EXPECT_EQ(pointColor(image, 10, 7), backdrop);
    EXPECT_EQ(pointColor(image, 19, 12), backdrop);
    EXPECT_NE(pointColor(image, 9, 7), backdrop);
    EXPECT_NE(pointColor(image, 20, 7), backdrop);
    EXPECT_NE(pointColor(image, 10, 13), backdrop);
    // The owner's green 2 x 2 square, drawn through the Paint signal's painter, shows at 1,1.
    EXPECT_EQ(pointColor(image, 1, 1), QColor(Qt::green));

    // An empty picture pair removes the backdrop.
    canvas->setBackdropQVR({});
    image = grabbed(canvas);
    EXPECT_NE(pointColor(image, 15, 10), backdrop) << "no backdrop, nothing drawn";
}

TEST(CanvasScaleTwo, PaintingAgreesAtScaleTwo)
{
    // The filter matches every suite name ending in Painting, so the painting tests of the other
    // canvas files run again too.
    RunPaintingAtScaleTwo("*Painting.*");
}

#include "kit/canvas/CanvasDivider.h"

#include "kit/canvas/UtilityButtonBar.h"
#include "tests/kit/KitRecorders.h"
#include "tests/kit/canvas/CanvasFixture.h"

using CanvasDividerTest = CanvasFixture;
using CanvasDividerPainting = CanvasFixture;

namespace {

const QColor kBorder(0xA5, 0xA5, 0xA5);

QColor gradientStep(int i, int steps)
{
    const int channel = int(252 * (steps - i) / double(steps) + 223 * i / double(steps));
    return QColor(channel, channel, channel);
}

} // namespace

// 10 wide: columns 0 and 9 are the border, 1 to 8 the gradient; without
// the border column 9 is the gradient's dark end and column 0 stays
// unpainted. The grip is the picture of the screen's scale; Paint follows.
TEST_F(CanvasDividerPainting, ClassicGradientBorderAndGrip)
{
    PictureBundle bundle;
    bundle.add(QStringLiteral("picResizeWidget"), twoColourPair(4, 12, Qt::red, Qt::blue));

    auto *divider = new CanvasDivider(&window);
    divider->setGeometry(200, 0, 10, 100);
    int paints = 0;
    QObject::connect(divider, &CanvasQVR::Paint, [&] { ++paints; });
    showWindow();
    QImage image = grabbed(divider);
    EXPECT_GT(paints, 0);
    EXPECT_EQ(pointColor(image, 0, 5), kBorder);
    EXPECT_EQ(pointColor(image, 9, 5), kBorder);
    for (int x = 1; x <= 8; ++x)
        EXPECT_EQ(pointColor(image, x, 5), gradientStep(x, 9)) << x;
    for (const QPoint point : {QPoint(4, 44), QPoint(7, 55)})
        EXPECT_EQ(pointColor(image, point.x(), point.y()), byScale(Qt::red, Qt::blue));
    EXPECT_NE(pointColor(image, 3, 44), byScale(Qt::red, Qt::blue));
    EXPECT_NE(pointColor(image, 4, 56), byScale(Qt::red, Qt::blue));

    divider->setHideBorder(true);
    image = grabbed(divider);
    EXPECT_EQ(pointColor(image, 9, 5), QColor(0xDF, 0xDF, 0xDF));
    EXPECT_EQ(pointColor(image, 0, 5), window.palette().window().color());
}

// Flat fill and grip lines in the palette of an active and enabled
// divider, or the grey one; no Paint reaches the owner.
TEST_F(CanvasDividerPainting, ModernPaletteFollowsActiveAndEnabled)
{
    auto *divider = new CanvasDivider(&window);
    divider->setGeometry(200, 0, 10, 100);
    divider->setDrawModern(true);
    int paints = 0;
    QObject::connect(divider, &CanvasQVR::Paint, [&] { ++paints; });
    showWindow();
    const struct
    {
        bool enabled;
        QColor fill, shade, highlight;
    } rows[] = {{true, QColor(204, 211, 221), QColor(163, 169, 176), QColor(217, 223, 228)},
                {false, QColor(232, 232, 232), QColor(199, 199, 199), QColor(246, 246, 246)}};
    for (const auto &row : rows) {
        divider->setEnabled(row.enabled);
        const QImage image = grabbed(divider);
        EXPECT_EQ(pointColor(image, 2, 50), row.fill);
        EXPECT_EQ(pointColor(image, 4, 50), row.shade);
        EXPECT_EQ(pointColor(image, 5, 50), row.highlight);
        EXPECT_EQ(pointColor(image, 4, 10), row.fill) << "grip lines cover the middle half";
        EXPECT_EQ(pointColor(image, 2, 0), row.shade);
        EXPECT_EQ(pointColor(image, 2, 1), row.highlight);
    }
    EXPECT_EQ(paints, 0);
}

TEST_F(CanvasDividerTest, HideBorderAloneDoesNotRepaint)
{
    QStringList timeline;
    auto *divider = new RecordingCanvasOf<CanvasDivider>(&window, QStringLiteral("div"), true, &timeline);
    divider->setHideBorder(true);
    EXPECT_TRUE(timeline.isEmpty());
    divider->setDrawModern(true);
    EXPECT_EQ(timeline, QStringList({"div:erase"}));
}

// A vertical divider asks for the left that keeps the grabbed point under
// the pointer, following it once the owner has moved it; a horizontal one
// asks for a top from the pointer in the window, less the press point and
// its own height. Nothing else of the mouse reaches the owner.
TEST_F(CanvasDividerTest, DragAsksTheOwnerForANewPosition)
{
    auto *vertical = new CanvasDivider(&window);
    vertical->setGeometry(200, 0, 10, 100);
    auto *horizontal = new CanvasDivider(&window);
    horizontal->setGeometry(0, 150, 100, 10);
    for (CanvasDivider *divider : {vertical, horizontal}) {
        QObject::connect(divider, &CanvasDivider::RequestNewPosition, [this, divider](qint32 position) {
            events << QString::number(position);
            if (divider->width() < divider->height())
                divider->move(position, divider->y());
        });
        QObject::connect(divider, &CanvasQVR::MouseUp, [this] { events << QStringLiteral("up"); });
        QObject::connect(divider, &CanvasQVR::MouseMove, [this] { events << QStringLiteral("move"); });
        QObject::connect(divider, &CanvasQVR::MouseDrag, [this] { events << QStringLiteral("drag"); });
    }
    showWindow();
    EXPECT_EQ(vertical->cursor().shape(), Qt::SplitHCursor);
    EXPECT_EQ(horizontal->cursor().shape(), Qt::SplitVCursor);

    QTest::mousePress(vertical, Qt::LeftButton, {}, QPoint(4, 50));
    QTest::mouseMove(vertical, QPoint(4, 60));
    QTest::mouseMove(vertical, QPoint(-6, 60));
    QTest::mouseMove(vertical, QPoint(9, 60));
    QTest::mouseRelease(vertical, Qt::LeftButton, {}, QPoint(9, 60));
    send(vertical, QEvent::MouseMove, QPoint(3, 3), Qt::NoButton);
    EXPECT_EQ(events, QStringList({"190", "195"}));
    EXPECT_EQ(vertical->x(), 195);

    events.clear();
    ticks += 100;
    QTest::mousePress(horizontal, Qt::LeftButton, {}, QPoint(50, 4));
    QTest::mouseMove(horizontal, QPoint(50, 20));
    QTest::mouseRelease(horizontal, Qt::LeftButton, {}, QPoint(50, 20));
    EXPECT_EQ(events, QStringList({QString::number(150 + 20 - 4 - 10)}));

    events.clear();
    vertical->ExecuteRequestNewPosition(vertical->x());
    EXPECT_EQ(events, QStringList({"195"}));
}

// The bar and the divider share the press rule: a press at most 30 ticks
// after the one before is a double click unless that one was; a double
// click turns dragging off for its press. Qt's double-click report goes
// through the press rule and is then reported once more.
TEST_F(CanvasDividerTest, DoubleClicksOfBarAndDivider)
{
    const struct
    {
        const char *name;
        QList<int> presses;  // ticks after the first press
        bool platformReport; // the last press comes as Qt's double click
        int doubleClicks;
        bool lastPressDrags;
    } rows[] = {
        {"30 apart", {0, 30}, false, 1, false},
        {"31 apart", {0, 31}, false, 0, true},
        {"third quick press", {0, 10, 20}, false, 1, true},
        {"fourth quick press", {0, 10, 20, 30}, false, 2, false},
        {"Qt's double click", {0, 10}, true, 2, false},
        {"Qt's double click, slow", {0, 40}, true, 1, true},
    };
    const std::function<CanvasQVR *(QStringList *)> makers[] = {
        [this](QStringList *moves) {
            auto *bar = new UtilityButtonBar(&window);
            bar->IsResizerHandle = true;
            QObject::connect(bar, &UtilityButtonBar::RequestNewPosition,
                             [moves](qint32 p) { *moves << QString::number(p); });
            return bar;
        },
        [this](QStringList *moves) {
            auto *divider = new CanvasDivider(&window);
            QObject::connect(divider, &CanvasDivider::RequestNewPosition,
                             [moves](qint32 p) { *moves << QString::number(p); });
            return divider;
        },
    };
    showWindow();
    for (const auto &make : makers) {
        for (const auto &row : rows) {
            QStringList moves;
            CanvasQVR *control = make(&moves);
            control->setGeometry(200, 10, 10, 100);
            control->show();
            int doubleClicks = 0;
            QObject::connect(control, &CanvasQVR::DoubleClick, [&] { ++doubleClicks; });
            const qint64 start = ticks += 1000;
            for (qsizetype i = 0; i < row.presses.size(); ++i) {
                ticks = start + row.presses[i];
                const bool last = i == row.presses.size() - 1;
                if (last && row.platformReport)
                    QTest::mouseDClick(control, Qt::LeftButton, {}, QPoint(4, 50));
                else
                    QTest::mousePress(control, Qt::LeftButton, {}, QPoint(4, 50));
                if (last)
                    QTest::mouseMove(control, QPoint(7, 50));
                QTest::mouseRelease(control, Qt::LeftButton, {}, QPoint(7, 50));
            }
            const char *kind = control->metaObject()->className();
            EXPECT_EQ(doubleClicks, row.doubleClicks) << kind << ": " << row.name;
            EXPECT_EQ(!moves.isEmpty(), row.lastPressDrags) << kind << ": " << row.name;
            delete control;
        }
    }
}

#include "kit/canvas/UtilityButtonBar.h"

#include "tests/kit/KitRecorders.h"
#include "tests/kit/canvas/CanvasFixture.h"

using UtilityButtonBarTest = CanvasFixture;
using UtilityButtonBarPainting = CanvasFixture;

namespace {

const QColor kBorder(0xB8, 0xB8, 0xB8);

// A bar as the panes set it up: 23 high, small font, grey borders.
UtilityButtonBar *makeBar(QWidget *window, const QRect &geometry)
{
    auto *bar = new UtilityButtonBar(window);
    bar->setGeometry(geometry);
    bar->TextFont = QStringLiteral("SmallSystem");
    bar->setBorderColor(kBorder);
    return bar;
}

// The colours of a column of points, top to bottom.
QList<QColor> column(const QImage &image, int x, int height, const std::function<QColor(const QImage &, int, int)> &at)
{
    QList<QColor> colours;
    for (int y = 0; y < height; ++y)
        colours << at(image, x, y);
    return colours;
}

QList<QColor> expectedBands(bool topBorder, const QColor &a, const QColor &b, const QColor &c)
{
    QList<QColor> colours;
    if (topBorder)
        colours << kBorder;
    for (int i = 0; i <= 9; ++i) {
        const auto mix = [i](int from, int to) { return int(from * (9 - i) / 9.0 + to * i / 9.0); };
        colours << QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
    }
    while (colours.size() < 23)
        colours << c;
    return colours;
}

} // namespace

TEST_F(UtilityButtonBarPainting, TwoBandsBelowAnOptionalTopBorder)
{
    for (bool topBorder : {false, true}) {
        auto *bar = makeBar(&window, QRect(10, 10, 40, 23));
        bar->HasTopBorder = topBorder;
        showWindow();
        EXPECT_EQ(
            column(grabbed(bar), 20, 23, pointColor),
            expectedBands(topBorder, QColor(0xFE, 0xFE, 0xFE), QColor(0xF6, 0xF6, 0xF6), QColor(0xEB, 0xEB, 0xEB)))
            << "top border " << topBorder;
        delete bar;
    }
}

// Held inside, a button shows the pressed colours; dragged out it is normal
// again; released outside, MouseUp and then Action get the release point.
TEST_F(UtilityButtonBarPainting, ButtonPressedWhileHeldInsideActsOnEveryRelease)
{
    auto *bar = makeBar(&window, QRect(10, 10, 33, 23));
    bar->IsButton = true;
    bar->HasTopBorder = true;
    QObject::connect(bar, &UtilityButtonBar::MouseUp,
                     [this](qint32 x, qint32 y) { events << QStringLiteral("up %1,%2").arg(x).arg(y); });
    QObject::connect(bar, &UtilityButtonBar::Action,
                     [this](qint32 x, qint32 y) { events << QStringLiteral("action %1,%2").arg(x).arg(y); });
    showWindow();
    const QList<QColor> pressed =
        expectedBands(true, QColor(0xC5, 0xC5, 0xC5), QColor(0xC1, 0xC1, 0xC1), QColor(0xBA, 0xBA, 0xBA));
    const QList<QColor> normal =
        expectedBands(true, QColor(0xFE, 0xFE, 0xFE), QColor(0xF6, 0xF6, 0xF6), QColor(0xEB, 0xEB, 0xEB));

    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(column(grabbed(bar), 3, 23, pointColor), pressed);
    QTest::mouseMove(bar, QPoint(50, 40));
    EXPECT_EQ(column(grabbed(bar), 3, 23, pointColor), normal);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(50, 40));
    EXPECT_EQ(events, QStringList({"up 50,40", "action 50,40"}));

    bar->setDrawPressed(true);
    EXPECT_EQ(column(grabbed(bar), 3, 23, pointColor), pressed);
}

// The icon of the screen's scale, centred without a caption, 8 points from
// the left with one; faded when the bar is disabled or its window inactive.
TEST_F(UtilityButtonBarPainting, IconCentredOrBeforeTheCaptionAndFadedWhenNotEnabledOrActive)
{
    auto *centred = makeBar(&window, QRect(10, 10, 33, 23));
    centred->setIcon(twoColourPair(10, 10, Qt::red, Qt::blue));
    auto *captioned = makeBar(&window, QRect(10, 40, 120, 23));
    int asked = 0;
    captioned->ProvideIconsHook = [&] {
        ++asked;
        return twoColourPair(10, 10, Qt::red, Qt::blue);
    };
    captioned->setCaption(QStringLiteral("Reload"));
    showWindow();
    const QColor icon = byScale(Qt::red, Qt::blue);
    const QColor faded = byScale(QColor(255, 150, 150), QColor(150, 150, 255));

    const struct
    {
        UtilityButtonBar *bar;
        QPoint first, last;
    } places[] = {{centred, {11, 6}, {20, 15}}, {captioned, {8, 6}, {17, 15}}};
    const auto expectIcon = [&](const QColor &colour, const char *state) {
        for (const auto &place : places) {
            const QImage image = grabbed(place.bar);
            EXPECT_EQ(pointColor(image, place.first.x(), place.first.y()), colour) << state;
            EXPECT_EQ(pointColor(image, place.last.x(), place.last.y()), colour) << state;
            EXPECT_NE(pointColor(image, place.first.x() - 1, place.first.y()), colour) << state;
            EXPECT_NE(pointColor(image, place.last.x() + 1, place.last.y()), colour) << state;
        }
    };
    expectIcon(icon, "active and enabled");
    EXPECT_GT(asked, 0) << "asked at each paint";

    QWidget holder(&window);
    holder.setGeometry(0, 0, 200, 100);
    centred->setParent(&holder);
    captioned->setParent(&holder);
    holder.show();
    holder.setEnabled(false);
    expectIcon(faded, "disabled");
    holder.setEnabled(true);

    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other, 30000));
    expectIcon(faded, "inactive window");
}

// A pair without pictures, from Icon or from the owner, draws no icon.
TEST_F(UtilityButtonBarPainting, EmptyIconPairDrawsNothing)
{
    auto *bar = makeBar(&window, QRect(10, 10, 33, 23));
    bar->ProvideIconsHook = [] { return PictureQVR(QImage(), QImage()); };
    auto *plain = makeBar(&window, QRect(10, 40, 33, 23));
    showWindow();
    EXPECT_EQ(grabbed(bar), grabbed(plain));
    window.setEnabled(false);
    EXPECT_EQ(grabbed(bar), grabbed(plain));
}

// A left-aligned caption needs a limit above 0: W - 24, one less per side
// border. A centred one is never shortened.
TEST_F(UtilityButtonBarPainting, LeftAlignedCaptionOnlyWithRoomForIt)
{
    const struct
    {
        int width;
        bool left, right, drawn;
    } rows[] = {
        {24, false, false, false}, {25, true, false, false}, {25, false, true, false},
        {26, true, true, false},   {80, false, false, true}, {80, true, true, true},
    };
    showWindow();
    for (const auto &row : rows) {
        UtilityButtonBar *bars[2];
        for (UtilityButtonBar *&bar : bars) {
            bar = makeBar(&window, QRect(10, 10, row.width, 23));
            bar->HasLeftBorder = row.left;
            bar->HasRightBorder = row.right;
            bar->setCaptionAlignment(1);
            bar->show();
        }
        bars[0]->setCaption(QStringLiteral("Reload all"));
        EXPECT_EQ(grabbed(bars[0]) != grabbed(bars[1]), row.drawn) << row.width << row.left << row.right;
        qDeleteAll(std::begin(bars), std::end(bars));
    }
}

// The popup arrow: a black triangle pointing down from row m = H / 2 - 1,
// between columns W - 14 and W - 8, its tip three rows lower.
TEST_F(UtilityButtonBarPainting, PopupArrowAtTheRight)
{
    auto *bar = makeBar(&window, QRect(10, 10, 40, 23));
    bar->IsPopupButton = true;
    showWindow();
    const QImage image = grabbed(bar);
    const int s = scale();
    EXPECT_EQ(pointColor(image, 29, 10), QColor(Qt::black));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != QColor(Qt::black))
                continue;
            EXPECT_TRUE(x >= 26 * s && x < 32 * s && y >= 10 * s && y < 13 * s) << x << "," << y;
        }
    }
}

// Each press is checked for a double click first; the owner's MouseDown
// comes after, its answer changing nothing.
TEST_F(UtilityButtonBarTest, PressRaisesDoubleClickThenMouseDown)
{
    auto *bar = makeBar(&window, QRect(10, 10, 33, 23));
    QObject::connect(bar, &CanvasQVR::DoubleClick,
                     [this](qint32 x, qint32 y) { events << QStringLiteral("double %1,%2").arg(x).arg(y); });
    QObject::connect(bar, &CanvasQVR::MouseUp, [this] { events << QStringLiteral("up"); });
    bar->MouseDownHook = [this](qint32 x, qint32 y) {
        events << QStringLiteral("down %1,%2").arg(x).arg(y);
        return false;
    };
    showWindow();
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(3, 4));
    ticks += 5;
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(5, 6));
    EXPECT_EQ(events, QStringList({"down 3,4", "up", "double 5,6", "down 5,6", "up"}));
}

TEST_F(UtilityButtonBarTest, PushActsOnlyOnButtons)
{
    auto *bar = makeBar(&window, QRect(10, 10, 33, 23));
    QObject::connect(bar, &UtilityButtonBar::Action,
                     [this](qint32 x, qint32 y) { events << QStringLiteral("action %1,%2").arg(x).arg(y); });
    bar->Push();
    EXPECT_TRUE(events.isEmpty());
    bar->IsButton = true;
    bar->Push();
    EXPECT_EQ(events, QStringList({"action 0,0"}));
}

// Only a button repaints on press and release; setters repaint as the
// owner expects them to, without erasing.
TEST_F(UtilityButtonBarTest, WhatRepaints)
{
    QStringList timeline;
    auto *bar = new RecordingBar(&window, QStringLiteral("bar"), true, &timeline);
    bar->setGeometry(10, 10, 33, 23);
    showWindow();
    timeline.clear();
    bar->setBorderColor(Qt::red);
    bar->setCaptionAlignment(1);
    bar->setDrawPressed(false);
    EXPECT_TRUE(timeline.isEmpty()) << timeline.join(' ').toStdString();
    bar->setDrawPressed(true);
    bar->setCaption(QStringLiteral("Add"));
    bar->setIcon({});
    bar->setTextBold(true);
    EXPECT_EQ(timeline, QStringList({"bar:keep", "bar:keep", "bar:keep", "bar:keep"}));
}

// A resizer handle asks for the edge that keeps the grabbed point under the
// pointer: a wide one for a new top, a tall one for a new left; a report
// that leaves it where it is asks nothing. Its cursor is the splitter's.
TEST_F(UtilityButtonBarTest, ResizerHandleAsksToMove)
{
    auto *tall = makeBar(&window, QRect(50, 10, 8, 23));
    auto *wide = makeBar(&window, QRect(10, 100, 60, 10));
    for (UtilityButtonBar *bar : {tall, wide}) {
        bar->IsResizerHandle = true;
        QObject::connect(bar, &UtilityButtonBar::RequestNewPosition,
                         [this](qint32 position) { events << QString::number(position); });
    }
    showWindow();
    EXPECT_EQ(tall->cursor().shape(), Qt::SplitHCursor);
    EXPECT_EQ(wide->cursor().shape(), Qt::SplitVCursor);

    QTest::mousePress(tall, Qt::LeftButton, {}, QPoint(2, 5));
    QTest::mouseMove(tall, QPoint(2, 9));
    QTest::mouseMove(tall, QPoint(6, 9));
    QTest::mouseRelease(tall, Qt::LeftButton, {}, QPoint(6, 9));
    ticks += 100;
    QTest::mousePress(wide, Qt::LeftButton, {}, QPoint(30, 4));
    QTest::mouseMove(wide, QPoint(-20, 1));
    QTest::mouseRelease(wide, Qt::LeftButton, {}, QPoint(-20, 1));
    EXPECT_EQ(events, QStringList({"54", "97"}));
    EXPECT_EQ(tall->pos(), QPoint(50, 10)) << "the owner moves it";
}

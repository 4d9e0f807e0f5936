/*
 * Draws and runs a BusyWheel on its own, without a fixture: one test reads its grabbed picture for
 * spokes around an empty hub, the other shows it and waits for its Step to move. IsTurning is read
 * as the wheel's state; showing starts the turning and hiding stops it.
 */
#include "kit/canvas/BusyWheel.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Pixels of the picture that differ from its corner, the background.
int drawnPixels(const QImage &image)
{
    // The top-left pixel stands for the background; the first test separately checks that the
    // other corners match it.
    const QColor background = image.pixelColor(0, 0);
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            drawn += image.pixelColor(x, y) != background;
    return drawn;
}

TEST(BusyWheel, ItIsAWheelOfSpokesAroundAnEmptyMiddle)
{
    BusyWheel wheel;
    wheel.resize(32, 32);
    const QImage picture = wheel.grab().toImage();
    const int drawn = drawnPixels(picture);
    // Between a tenth and three quarters of the 32 x 32 area, that is more than 102 and fewer than
    // 768 pixels, must differ from the background.
    EXPECT_GT(drawn, picture.width() * picture.height() / 10) << "spokes are drawn";
    EXPECT_LT(drawn, picture.width() * picture.height() * 3 / 4) << "not a filled square";
    const QColor background = picture.pixelColor(0, 0);
    for (const QPoint &empty : {picture.rect().center(), picture.rect().topRight(), picture.rect().bottomLeft(),
                                picture.rect().bottomRight()})
        EXPECT_EQ(picture.pixelColor(empty), background) << "the hub and the corners are empty";
}

TEST(BusyWheel, ItTurnsOnlyWhileShown)
{
    BusyWheel wheel;
    wheel.resize(32, 32);
    EXPECT_FALSE(wheel.IsTurning());
    const QImage before = wheel.grab().toImage();
    wheel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wheel));
    EXPECT_TRUE(wheel.IsTurning());
    // Waits up to 30 seconds for Step to leave zero, so the next grab is taken after the wheel has
    // moved on at least once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return wheel.Step() != 0; }, 30000));
    EXPECT_NE(wheel.grab().toImage(), before) << "another spoke leads";
    wheel.hide();
    EXPECT_FALSE(wheel.IsTurning());
}

} // namespace

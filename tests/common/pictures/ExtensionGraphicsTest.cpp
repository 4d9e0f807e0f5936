/*
 * Checks the ExtensionGraphics drawing and image helpers on in-memory images. Drawing tests run at
 * device pixel ratios 1 and 2 through the Ratio suite and read colours per point with at. Because
 * at requires all of a point's device pixels to agree, anything drawn off the point grid fails.
 * The other tests cover colour blending, zero-size gradients, ScaleQVR sizes and placement,
 * disabled fades, and file icons with their fallback.
 */
#include "common/pictures/ExtensionGraphics.h"
#include "common/pictures/PictureQVR.h"

#include "platform/core/FolderItem.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ExtensionGraphics;

namespace {

// No test draws this colour, so a pixel still this colour was left untouched.
const QColor kPaper(1, 2, 3);

// A canvas of width x height points at the given device pixel ratio.
QImage canvas(int width, int height, int ratio)
{
    QImage image(width * ratio, height * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(kPaper);
    return image;
}

// The colour of the point (x, y) at the canvas's ratio: every device pixel of
// it must agree.
QColor at(const QImage &image, int x, int y)
{
    // At ratio 2, point (3, 5) covers device pixels 6 to 7 across and 10 to 11 down.
    const int ratio = qRound(image.devicePixelRatio());
    const QColor first = image.pixelColor(x * ratio, y * ratio);
    for (int dy = 0; dy < ratio; ++dy)
        for (int dx = 0; dx < ratio; ++dx)
            EXPECT_EQ(image.pixelColor(x * ratio + dx, y * ratio + dy), first) << x << "," << y;
    return first;
}

QImage filled(int width, int height, const QColor &color)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

} // namespace

class Ratio : public ::testing::TestWithParam<int>
{
};

TEST_P(Ratio, GradientEndsOnItsColoursOverTheWholeWidth)
{
    const QColor top(200, 100, 0), bottom(0, 50, 250);
    QImage image = canvas(20, 20, GetParam());
    {
        QPainter g(&image);
        // Ten rows, 5 to 14, are painted for 9 steps: row 5 is step 0 (top) and row 14 is step 9
        // (bottom), in every column tested.
        PaintGradientQVR(g, 0, 9, 5, top, bottom, -1, -1, false);
    }
    for (int x : {0, 10, 19}) {
        EXPECT_EQ(at(image, x, 4), kPaper);
        EXPECT_EQ(at(image, x, 5), top);
        EXPECT_EQ(at(image, x, 14), bottom);
        EXPECT_EQ(at(image, x, 15), kPaper);
    }
    // Line 3 of 9: 6/9 of the top colour and 3/9 of the bottom, fraction dropped.
    EXPECT_EQ(at(image, 0, 8), QColor(133, 83, 83));
}

TEST_P(Ratio, NewGradientStopsOneStepShortOfItsEndColour)
{
    const QColor black(0, 0, 0), end(200, 100, 40);
    QImage image = canvas(12, 6, GetParam());
    {
        QPainter g(&image);
        // Row r of the 4 lies r/4 of the way from black to end, with columns 0 to 9. Row 3 is 3/4,
        // (150, 75, 30), so end itself never appears.
        PaintGradientNewQVR(g, false, 0, 0, 10, 4, black, end, 0);
    }
    EXPECT_EQ(at(image, 0, 0), black);
    EXPECT_EQ(at(image, 9, 1), QColor(50, 25, 10));
    EXPECT_EQ(at(image, 5, 2), QColor(100, 50, 20));
    EXPECT_EQ(at(image, 0, 3), QColor(150, 75, 30));
    EXPECT_EQ(at(image, 0, 4), kPaper) << "height lines only";
    EXPECT_EQ(at(image, 10, 0), kPaper) << "left + width - 1 is the last column";
}

TEST_P(Ratio, HorizontalGradientsMixHueSaturationAndValue)
{
    const QColor red(255, 0, 0), blue(0, 0, 255);
    QImage image = canvas(12, 8, GetParam());
    {
        QPainter g(&image);
        // In this form column left + width (10) is painted and shows blue, unlike the vertical
        // form above, which stops at column 9.
        PaintGradientNewQVR(g, true, 0, 0, 10, 7, red, blue, 0);
    }
    EXPECT_EQ(at(image, 0, 3), red);
    EXPECT_EQ(at(image, 10, 3), blue);
    EXPECT_NEAR(at(image, 5, 0).hsvHue(), 120, 1) << "halfway through the hue numbers: green, not magenta";
    EXPECT_EQ(at(image, 11, 3), kPaper);
}

TEST_P(Ratio, DrawPictureTakesThePictureOfTheScale)
{
    const PictureQVR pair(filled(4, 2, Qt::red), filled(8, 4, Qt::blue));
    for (int scale : {1, 2}) {
        QImage image = canvas(10, 10, GetParam());
        {
            QPainter g(&image);
            // Scale 2 picks Pic2x and scale 1 picks Pic, whatever the canvas ratio. The 8 x 4 blue
            // picture is drawn into 4 x 2 points, the same area as the red one.
            DrawPictureQVR(g, pair, 3, 5, scale);
        }
        const QColor expected = scale == 2 ? QColor(Qt::blue) : QColor(Qt::red);
        EXPECT_EQ(at(image, 3, 5), expected);
        EXPECT_EQ(at(image, 6, 6), expected);
        EXPECT_EQ(at(image, 7, 5), kPaper) << "both cover 4 x 2 points";
        EXPECT_EQ(at(image, 3, 7), kPaper);
    }
}

// A line covers one point across, both ends included, either way round.
TEST_P(Ratio, LinesIncludeBothEnds)
{
    QImage image = canvas(10, 10, GetParam());
    {
        QPainter g(&image);
        // A horizontal line from x 2 to 6, and a vertical line given bottom to top, from y 7 to 1.
        DrawLineQVR(g, 2, 3, 6, 3, Qt::red);
        DrawLineQVR(g, 8, 7, 8, 1, Qt::blue);
    }
    EXPECT_EQ(at(image, 2, 3), QColor(Qt::red));
    EXPECT_EQ(at(image, 6, 3), QColor(Qt::red));
    EXPECT_EQ(at(image, 7, 3), kPaper);
    EXPECT_EQ(at(image, 2, 4), kPaper);
    EXPECT_EQ(at(image, 8, 1), QColor(Qt::blue));
    EXPECT_EQ(at(image, 8, 7), QColor(Qt::blue));
    EXPECT_EQ(at(image, 8, 0), kPaper);
    EXPECT_EQ(at(image, 9, 4), kPaper);
}

INSTANTIATE_TEST_SUITE_P(ExtensionGraphics, Ratio, ::testing::Values(1, 2));

TEST(ExtensionGraphics, ColourStepsDropTheFraction)
{
    const QColor light(252, 252, 252), dark(223, 223, 223);
    const struct
    {
        int step, steps;
        QColor expected;
    } rows[] = {
        {0, 9, light}, {1, 9, QColor(248, 248, 248)}, {9, 9, dark}, {3, 9, QColor(242, 242, 242)}, {4, 0, light},
    };
    // The rows fit (light x (steps - step) + dark x step) / steps with the fraction dropped. At
    // 1/9 that is 2239 / 9 = 248.78, so 248; at 3/9 it is 242.33, so 242. Zero steps gives light.
    for (const auto &row : rows)
        EXPECT_EQ(BlendQVR(light, dark, row.step, row.steps), row.expected) << row.step << "/" << row.steps;
}

TEST(ExtensionGraphics, ZeroDivisorsDrawNothing)
{
    QImage image = canvas(8, 8, 1);
    QPainter g(&image);
    // Each call passes a zero or negative size or step count; comparing with a fresh canvas shows
    // not one pixel changed.
    PaintGradientQVR(g, 0, 0, 0, Qt::red, Qt::blue, 0, -1, false);
    PaintGradientNewQVR(g, false, 0, 0, -1, 0, Qt::red, Qt::blue, 0);
    PaintGradientQVR(g, 0, 5, 0, Qt::red, Qt::blue, 0, 0, true);
    PaintGradientNewQVR(g, true, 0, 0, 0, 5, Qt::red, Qt::blue, 0);
    PaintGradientNewQVR(g, false, 0, 0, -1, -3, Qt::red, Qt::blue, 0);
    g.end();
    EXPECT_EQ(image, canvas(8, 8, 1));
}

TEST(ExtensionGraphics, ScaledSizesAndIdentity)
{
    struct Row
    {
        QSize source, box;
        bool allowEnlarge, center, exactSize;
        QSize result;
    };
    // clang-format off
    const Row rows[] = {
        {{100, 50},  {40, 40}, false, false, false, {40, 20}},
        {{100, 50},  {40, 40}, false, false, true,  {40, 40}},
        {{256, 128}, {16, 16}, false, false, false, {16, 8}},
        {{256, 128}, {32, 32}, false, false, false, {32, 16}},
        {{10, 10},   {20, 20}, true,  false, false, {20, 20}},
        {{10, 10},   {20, 20}, false, true,  true,  {20, 20}},
        {{1000, 1},  {10, 10}, false, false, false, {10, 1}},
        {{1, 1000},  {10, 10}, false, false, false, {1, 10}},
        {{22, 10},   {15, 15}, false, false, false, {15, 6}}, // 15 / 22 x 22 must not floor to 14
    };
    // clang-format on
    for (const Row &row : rows) {
        const QImage result = ScaleQVR(filled(row.source.width(), row.source.height(), Qt::green), row.box.width(),
                                       row.box.height(), row.allowEnlarge, row.center, row.exactSize, false);
        EXPECT_EQ(result.size(), row.result) << row.source.width() << "x" << row.source.height();
    }
    const QImage small = filled(10, 10, Qt::green);
    EXPECT_EQ(ScaleQVR(small, 20, 20, false, true, false, true).cacheKey(), small.cacheKey())
        << "fits without shrinking: the picture itself";
    // A picture already the size of the box comes back as itself under every combination of the
    // four flags.
    for (bool flag : {false, true})
        EXPECT_EQ(ScaleQVR(small, 10, 10, flag, flag, flag, flag).cacheKey(), small.cacheKey());
    EXPECT_TRUE(ScaleQVR(QImage(), 10, 10, true, true, true, true).isNull());
}

TEST(ExtensionGraphics, ExactSizePlacesTheImageAndLeavesTheRestTransparent)
{
    const QImage wide = filled(256, 128, Qt::red);
    // 256 x 128 shrinks to 16 x 8; without centring it sits at the top, so rows 8 onward are
    // transparent.
    const QImage top = ScaleQVR(wide, 16, 16, false, false, true, true);
    EXPECT_EQ(top.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(top.pixelColor(15, 7), QColor(Qt::red));
    EXPECT_EQ(qAlpha(top.pixel(0, 8)), 0);

    // Centred, the 8 rows start at (16 - 8) / 2 = 4, leaving rows 3 and 12 transparent.
    const QImage centred = ScaleQVR(wide, 16, 16, false, true, true, true);
    EXPECT_EQ(qAlpha(centred.pixel(8, 3)), 0);
    EXPECT_EQ(centred.pixelColor(8, 4), QColor(Qt::red));
    EXPECT_EQ(centred.pixelColor(8, 11), QColor(Qt::red));
    EXPECT_EQ(qAlpha(centred.pixel(8, 12)), 0);

    // Not enlarged, the 10 x 10 picture sits at offset (20 - 10) / 2 = 5 and covers pixels 5 to
    // 14.
    const QImage unscaled = ScaleQVR(filled(10, 10, Qt::red), 20, 20, false, true, true, false);
    EXPECT_EQ(qAlpha(unscaled.pixel(4, 4)), 0);
    EXPECT_EQ(unscaled.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(unscaled.pixelColor(14, 14), QColor(Qt::red));
    EXPECT_EQ(qAlpha(unscaled.pixel(15, 15)), 0);
}

TEST(ExtensionGraphics, ScalingKeepsTheMask)
{
    // The left half is opaque blue and the right half transparent; shrinking by 4 must keep that
    // split in the alpha, smoothed or not.
    QImage half = filled(64, 32, Qt::transparent);
    QPainter(&half).fillRect(0, 0, 32, 32, Qt::blue);
    for (bool smooth : {false, true}) {
        const QImage scaled = ScaleQVR(half, 16, 16, false, false, false, smooth);
        ASSERT_EQ(scaled.size(), QSize(16, 8));
        EXPECT_EQ(scaled.pixelColor(2, 4), QColor(Qt::blue));
        EXPECT_EQ(qAlpha(scaled.pixel(13, 4)), 0);
    }
}

TEST(ExtensionGraphics, DisabledFadeLightensColoursAndKeepsAlpha)
{
    QImage picture(2, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(0, 100, 200, 255));
    picture.setPixel(1, 0, qRgba(0, 0, 0, 128));
    const struct
    {
        qint32 level, amount;
    } rows[] = {{0, 150}, {1, 220}, {2, 75}, {3, 150}, {-1, 150}};
    for (const auto &row : rows) {
        // Converting to plain ARGB32 makes pixel() return unpremultiplied values, whatever format
        // the fade returns.
        const QImage faded = MakeDisabledQVR(picture, row.level).convertToFormat(QImage::Format_ARGB32);
        // Each channel rises by amount and stops at 255, so level 2 turns (0, 100, 200) into (75,
        // 175, 255).
        EXPECT_EQ(faded.pixel(0, 0), qRgba(row.amount, qMin(255, 100 + row.amount), 255, 255)) << row.level;
        const QRgb half = faded.pixel(1, 0);
        EXPECT_EQ(qAlpha(half), 128);
        EXPECT_NEAR(qRed(half), row.amount, 2) << "the colour is lightened under the mask, not blended";
    }
    EXPECT_TRUE(MakeDisabledQVR(QImage(), 0).isNull());
}

TEST(ExtensionGraphics, IconPairsOfFilesAndTheirFallback)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("readme.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // An existing empty file gets an icon at 16 points, which is 16 x 16 for Pic and 32 x 32 for
    // Pic2x.
    const PictureQVR icon = IconRetinaQVR(FolderItem(path), 16, {}, false, -1);
    EXPECT_EQ(icon.Pic.size(), QSize(16, 16));
    EXPECT_EQ(icon.Pic2x.size(), QSize(32, 32));

    const FolderItem missing(dir.filePath(QStringLiteral("gone")));
    EXPECT_TRUE(IconRetinaQVR(missing, 16, {}, false, -1).isNull());
    const PictureQVR fallback(filled(3, 3, Qt::red), filled(5, 5, Qt::blue));
    // With a fallback, a missing file yields equal copies of the fallback's two pictures at their
    // own sizes, not scaled to 16.
    const PictureQVR copied = IconRetinaQVR(missing, 16, fallback, false, -1);
    EXPECT_EQ(copied.Pic, fallback.Pic);
    EXPECT_EQ(copied.Pic2x, fallback.Pic2x);
    EXPECT_NE(copied.Pic.cacheKey(), fallback.Pic.cacheKey()) << "copies, not the fallback's own pictures";
}

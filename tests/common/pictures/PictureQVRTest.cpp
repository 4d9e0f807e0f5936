/*
 * Tests PictureQVR, a pair of a 1x picture Pic and a 2x picture Pic2x. The pair fills in a missing
 * resolution. Drawing and text calls take points and act on both pictures, with the 2x coordinates
 * doubled. Fades, mirrors and scales return new pairs, and an empty pair measures zero and draws
 * nothing.
 */
#include "common/pictures/PictureQVR.h"
#include "common/pictures/ExtensionGraphics.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

QImage filled(int width, int height, const QColor &color)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// The rectangle of the pixels that are not transparent.
QRect inked(const QImage &image)
{
    // Each inked pixel widens box by a union; an all-transparent image leaves box null, so isEmpty
    // is true.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

TEST(PictureQVR, MakesTheMissingResolution)
{
    const PictureQVR from1x(filled(32, 32, Qt::red), QImage());
    // The 2x is made by doubling 32 x 32, while width and height are read from the 1x, in points.
    EXPECT_EQ(from1x.Pic2x.size(), QSize(64, 64));
    EXPECT_EQ(from1x.Pic2x.pixelColor(63, 63), QColor(Qt::red));
    EXPECT_EQ(from1x.WidthQVR(), 32);
    EXPECT_EQ(from1x.HeightQVR(), 32);

    const PictureQVR from2x(QImage(), filled(64, 31, Qt::blue));
    // Halving drops the odd row: 31 / 2 gives 15.
    EXPECT_EQ(from2x.Pic.size(), QSize(32, 15));

    const QImage one = filled(10, 10, Qt::red), other = filled(15, 15, Qt::blue);
    // Sizes 10 and 15 are not in a 1:2 ratio, yet neither is resized.
    const PictureQVR given(one, other);
    EXPECT_EQ(given.Pic.cacheKey(), one.cacheKey()) << "given pictures are kept as they are";
    EXPECT_EQ(given.Pic2x.cacheKey(), other.cacheKey());
}

TEST(PictureQVR, EmptyPairMeasuresNothingAndDrawsNothing)
{
    PictureQVR empty{QImage(), QImage()};
    EXPECT_TRUE(empty.isNull());
    EXPECT_EQ(empty.WidthQVR(), 0);
    empty.FillRectQVR(0, 0, 4, 4);
    empty.DrawStringQVR(QStringLiteral("x"), 0, 10, 0, false);
    EXPECT_TRUE(empty.MakeDisabledQVR(0).isNull());
    EXPECT_TRUE(empty.ScaleQVR(4, 4, true, true, true, true).isNull());

    QImage target = filled(8, 8, Qt::white);
    QPainter g(&target);
    ExtensionGraphics::DrawPictureQVR(g, empty, 0, 0, 1);
    PictureQVR only1x(filled(4, 4, Qt::red), QImage());
    // The constructor would make Pic2x from Pic, so it is cleared by hand to leave a pair with
    // only the 1x.
    only1x.Pic2x = QImage();
    ExtensionGraphics::DrawPictureQVR(g, only1x, 0, 0, 2);
    g.end();
    EXPECT_EQ(target, filled(8, 8, Qt::white)) << "no fallback to the other resolution";
}

TEST(PictureQVR, FillsBothResolutions)
{
    PictureQVR pair(filled(10, 10, Qt::transparent), QImage());
    pair.setForeColorQVR(Qt::green);
    pair.FillRectQVR(1, 2, 3, 4);
    // Both pictures start transparent, so inked gives exactly the filled area. That is (1, 2, 3,
    // 4) in points and (2, 4, 6, 8) in 2x pixels, ending at pixel (7, 11).
    EXPECT_EQ(inked(pair.Pic), QRect(1, 2, 3, 4));
    EXPECT_EQ(inked(pair.Pic2x), QRect(2, 4, 6, 8));
    EXPECT_EQ(pair.Pic2x.pixelColor(7, 11), QColor(Qt::green));
    EXPECT_EQ(pair.ForeColorQVR(), QColor(Qt::green));
}

TEST(PictureQVR, TextStateIsInPointsAndDoubledFor2x)
{
    PictureQVR pair(filled(200, 40, Qt::transparent), QImage());
    pair.setTextSizeQVR(11);
    pair.setBoldQVR(true);
    EXPECT_DOUBLE_EQ(pair.TextSizeQVR(), 11);
    EXPECT_EQ(pair.TextFontQVR(), QStringLiteral("System"));
    const int lineHeight = pair.TextHeightQVR();
    EXPECT_GT(lineHeight, 8);
    EXPECT_LT(pair.TextAscentQVR(), lineHeight);
    EXPECT_GT(pair.StringWidthQVR(QStringLiteral("Share Points")), pair.StringWidthQVR(QStringLiteral("Share")));
    // Wrapping at width 30 breaks this text over several lines, so it is taller than one.
    EXPECT_GT(pair.StringHeightQVR(QStringLiteral("one two three four five six"), 30), lineHeight);

    // x 2 and baseline y 20 are in points; the 2x copy draws the same text at double size, within
    // a few pixels of rounding.
    pair.DrawStringQVR(QStringLiteral("Hxg"), 2, 20, 0, false);
    const QRect small = inked(pair.Pic), large = inked(pair.Pic2x);
    ASSERT_FALSE(small.isEmpty());
    EXPECT_NEAR(large.height(), 2 * small.height(), 3);
    EXPECT_NEAR(large.left(), 2 * small.left(), 2);
    EXPECT_LE(small.top(), 20) << "y is the baseline";
    EXPECT_GT(small.bottom(), 20) << "descenders hang below the baseline";
}

TEST(PictureQVR, DisabledCopiesFadeBothResolutions)
{
    QImage opaque = filled(4, 4, QColor(0, 0, 0));
    const PictureQVR pair(opaque, QImage());
    // CreateDisabledQVR lowers alpha from 255 to 105 and keeps colour. MakeDisabledQVR(2) instead
    // lightens colour by 75 and keeps alpha.
    const PictureQVR created = pair.CreateDisabledQVR();
    for (const QImage &picture : {created.Pic, created.Pic2x}) {
        const QColor pixel = picture.pixelColor(1, 1);
        EXPECT_EQ(pixel.alpha(), 105) << "the mask made lighter by 150";
        EXPECT_EQ(pixel.red(), 0) << "colours kept";
    }
    const PictureQVR made = pair.MakeDisabledQVR(2);
    for (const QImage &picture : {made.Pic, made.Pic2x})
        EXPECT_EQ(picture.pixelColor(1, 1), QColor(75, 75, 75));
    EXPECT_EQ(pair.Pic.pixelColor(1, 1), QColor(0, 0, 0)) << "the pair itself is not changed";
}

TEST(PictureQVR, MirrorsAndScalesBothResolutions)
{
    QImage left = filled(4, 2, Qt::transparent);
    QPainter(&left).fillRect(0, 0, 1, 2, Qt::red);
    // The red left column moves to x 3 in Pic. In Pic2x, which was made at double size, it moves
    // to columns 6 to 7.
    const PictureQVR mirrored = PictureQVR(left, QImage()).HMirrorQVR();
    EXPECT_EQ(mirrored.Pic.pixelColor(3, 0), QColor(Qt::red));
    EXPECT_EQ(qAlpha(mirrored.Pic.pixel(0, 0)), 0);
    EXPECT_EQ(mirrored.Pic2x.pixelColor(7, 3), QColor(Qt::red));

    const PictureQVR wide(filled(256, 128, Qt::red), filled(512, 256, Qt::red));
    // Pic is fitted into 16 x 16 and Pic2x into twice that, 32 x 32, each keeping its aspect
    // ratio.
    const PictureQVR icon = wide.ScaleQVR(16, 16, false, false, false, true);
    EXPECT_EQ(icon.Pic.size(), QSize(16, 8));
    EXPECT_EQ(icon.Pic2x.size(), QSize(32, 16));
}

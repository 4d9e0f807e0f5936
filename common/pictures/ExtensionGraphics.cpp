/*
 * Implements painter and picture helpers. Lines are filled rectangles. The two gradient entry
 * points funnel into rowGradient, which mixes in RGB, and columnGradient, which mixes in HSV; both
 * draw every line through DrawLineQVR. Scaling draws into a fresh premultiplied canvas. Brightness
 * and mask changes work pixel by pixel. Pairs are drawn at 1x or 2x. Images built here are
 * premultiplied ARGB32 at pixel ratio 1, so their sizes are in pixels; inputs returned unchanged
 * keep their own format.
 */
#include "common/pictures/ExtensionGraphics.h"

#include "common/files/FolderItemIcons.h"
#include "common/pictures/PictureQVR.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The painter's width in its own coordinates (points), for any device.
qint32 contextWidth(const QPainter &g)
{
    // QImage and QPixmap report their device-independent width: a 200-pixel image at ratio 2 gives
    // 100. Other devices give their plain width, and no device gives 0.
    const QPaintDevice *device = g.device();
    if (const auto *image = dynamic_cast<const QImage *>(device))
        return qRound(image->deviceIndependentSize().width());
    if (const auto *pixmap = dynamic_cast<const QPixmap *>(device))
        return qRound(pixmap->deviceIndependentSize().width());
    return device ? device->width() : 0;
}

int channel(double value)
{
    // Truncates toward zero, then clamps: 255.9 gives 255, and -0.5 gives 0.
    return std::clamp(static_cast<int>(value), 0, 255);
}

QColor mixRgb(const QColor &color1, const QColor &color2, double w1, double w2)
{
    // Alpha is not mixed, so the result is always opaque.
    return QColor(channel(w1 * color1.red() + w2 * color2.red()), channel(w1 * color1.green() + w2 * color2.green()),
                  channel(w1 * color1.blue() + w2 * color2.blue()));
}

QColor mixHsv(const QColor &color1, const QColor &color2, double w1, double w2)
{
    // The hue mixes as a plain number, not around the colour circle.
    const auto hue = [](const QColor &c) { return std::max(0.0f, c.hsvHueF()); };
    const auto unit = [](double v) { return std::clamp(v, 0.0, 1.0); };
    // The hue is clamped like the other channels, and the resulting colour is opaque.
    return QColor::fromHsvF(unit(w1 * hue(color1) + w2 * hue(color2)),
                            unit(w1 * color1.hsvSaturationF() + w2 * color2.hsvSaturationF()),
                            unit(w1 * color1.valueF() + w2 * color2.valueF()));
}

// Rows first ... last at top + i between x1 and x2, weights over divisor.
void rowGradient(QPainter &g, qint32 first, qint32 last, qint32 divisor, qint32 top, qint32 left, qint32 width,
                 const QColor &color1, const QColor &color2)
{
    // The weights divide by divisor, so a zero divisor draws nothing.
    if (divisor == 0)
        return;
    const qint32 x1 = left;
    // x2 is inclusive: width 10 from left 5 ends at 14. Width -1 runs to the painter's width
    // instead.
    const qint32 x2 = width == -1 ? contextWidth(g) : left + width - 1;
    for (qint32 i = first; i <= last; ++i) {
        const double w1 = double(divisor - i) / divisor;
        const double w2 = double(i) / divisor;
        ExtensionGraphics::DrawLineQVR(g, x1, top + i, x2, top + i, mixRgb(color1, color2, w1, w2));
    }
}

// Columns first ... width at left + i from y1 to y2, in hue, saturation and value.
void columnGradient(QPainter &g, qint32 first, qint32 width, qint32 left, qint32 y1, qint32 y2, const QColor &color1,
                    const QColor &color2)
{
    if (width == 0)
        return;
    // i runs to width inclusive, so with first 0 there are width + 1 columns, the last pure
    // color2.
    for (qint32 i = first; i <= width; ++i) {
        const double w1 = double(width - i) / width;
        const double w2 = double(i) / width;
        ExtensionGraphics::DrawLineQVR(g, left + i, y1, left + i, y2, mixHsv(color1, color2, w1, w2));
    }
}

QImage premultiplied(const QImage &picture)
{
    QImage copy = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    copy.setDevicePixelRatio(1.0);
    return copy;
}

} // namespace

namespace ExtensionGraphics {

void DrawLineQVR(QPainter &g, qint32 x1, qint32 y1, qint32 x2, qint32 y2, const QColor &color)
{
    // A QRect made from two points includes both corners, so (3,5)-(3,9) fills one column five
    // pixels tall. Either end may come first.
    g.fillRect(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2))), color);
}

QColor BlendQVR(const QColor &color1, const QColor &color2, qint32 step, qint32 steps)
{
    // With zero steps, color1 comes back with its own alpha; every other step is opaque.
    if (steps == 0)
        return color1;
    return mixRgb(color1, color2, double(steps - step) / steps, double(step) / steps);
}

void PaintGradientQVR(QPainter &g, qint32 first, qint32 height, qint32 top, const QColor &color1, const QColor &color2,
                      qint32 left, qint32 width, bool horizontal)
{
    // Here, vertical lines end at y = height - top - 1, so height acts as a bottom coordinate.
    // Rows run from first through height, with height as the divisor.
    if (horizontal)
        columnGradient(g, first, width, left, top, height - top - 1, color1, color2);
    else
        rowGradient(g, first, height, height, top, left, width, color1, color2);
}

void PaintGradientNewQVR(QPainter &g, bool horizontal, qint32 left, qint32 top, qint32 width, qint32 height,
                         const QColor &color1, const QColor &color2, qint32 first)
{
    // Here, vertical lines span top through top + height. Rows stop at height - 1, so with height
    // 4 the last row weighs color1 1/4 and color2 3/4.
    if (horizontal)
        columnGradient(g, first, width, left, top, top + height, color1, color2);
    else
        rowGradient(g, first, height - 1, height, top, left, width, color1, color2);
}

QImage ScalePictureWithMask(const QImage &picture, qint32 width, qint32 height, bool allowEnlarge, bool center,
                            bool exactSize, bool highQuality)
{
    if (picture.isNull())
        return {};
    const qint32 w = picture.width();
    const qint32 h = picture.height();
    // An exact size match returns the input itself, keeping its format and pixel ratio.
    if (w == width && h == height)
        return picture;
    QSize drawn(w, h);
    // A picture that already fits and may not be enlarged is either returned as it is or, with
    // exactSize, placed unscaled on a canvas.
    if (w <= width && h <= height && !allowEnlarge) {
        if (!exactSize)
            return picture;
    } else {
        // The small allowance keeps a side that the ratio gives exactly (7 / 10
        // x 10) from losing a pixel to rounding.
        const double ratio = std::min(double(width) / std::max(w, 1), double(height) / std::max(h, 1));
        const auto side = [ratio](qint32 length) {
            return std::max(static_cast<qint32>(std::floor(ratio * length + 1e-9)), 1);
        };
        // Fitting 200 x 100 into 50 x 50 gives a ratio of min(0.25, 0.5) = 0.25, so the drawn size
        // is 50 x 25. A 1000 x 1 strip into 10 x 10 keeps a height of 1 rather than 0.
        drawn = QSize(side(w), side(h));
    }
    // A canvas that cannot be made gives a null result.
    QImage canvas(exactSize ? QSize(width, height) : drawn, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return {};
    // A transparent fill leaves the area around the picture clear when exactSize makes the canvas
    // larger.
    canvas.fill(Qt::transparent);
    const QImage scaled = premultiplied(picture).scaled(
        drawn, Qt::IgnoreAspectRatio, highQuality ? Qt::SmoothTransformation : Qt::FastTransformation);
    // Centring halves the spare room and truncates: 7 spare pixels give an offset of 3.
    const QPoint offset = center ? QPoint(static_cast<qint32>((canvas.width() - scaled.width()) / 2.0),
                                          static_cast<qint32>((canvas.height() - scaled.height()) / 2.0))
                                 : QPoint(0, 0);
    QPainter painter(&canvas);
    // Source mode copies the scaled pixels, alpha included, instead of blending them over the
    // canvas.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(offset, scaled);
    return canvas;
}

QImage ScaleQVR(const QImage &picture, qint32 width, qint32 height, bool allowEnlarge, bool center, bool exactSize,
                bool highQuality)
{
    return ScalePictureWithMask(picture, width, height, allowEnlarge, center, exactSize, highQuality);
}

QImage ChangeBrightnessLinear(const QImage &picture, qint32 amount, qint32 maskAmount)
{
    if (picture.isNull())
        return {};
    // Channels are changed unpremultiplied so that the amount applies to the true colour. The
    // result is converted back to premultiplied.
    QImage copy = picture.convertToFormat(QImage::Format_ARGB32);
    copy.setDevicePixelRatio(1.0);
    for (int y = 0; y < copy.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(copy.scanLine(y));
        for (int x = 0; x < copy.width(); ++x) {
            const QRgb p = row[x];
            // With amount 20 and maskAmount 150, the pixel (100, 200, 250, 255) becomes (120, 220,
            // 255, 105).
            row[x] = qRgba(std::clamp(qRed(p) + amount, 0, 255), std::clamp(qGreen(p) + amount, 0, 255),
                           std::clamp(qBlue(p) + amount, 0, 255), std::clamp(qAlpha(p) - maskAmount, 0, 255));
        }
    }
    return copy.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage MakeDisabledQVR(const QImage &picture, qint32 level)
{
    const qint32 amount = level == 1 ? 220 : level == 2 ? 75 : 150;
    return ChangeBrightnessLinear(picture, amount);
}

void DrawPictureQVR(QPainter &g, const PictureQVR &picture, qint32 x, qint32 y, qint32 scale)
{
    // Any scale other than 2 picks the 1x picture, then divides by scale: at scale 3, a 30-pixel
    // picture draws 10 points wide.
    const QImage &chosen = scale == 2 ? picture.Pic2x : picture.Pic;
    if (chosen.isNull())
        return;
    // A scale of 0 or below divides by 1.
    const double divisor = std::max(scale, 1);
    const QRect target(x, y, static_cast<qint32>(chosen.width() / divisor),
                       static_cast<qint32>(chosen.height() / divisor));
    // Smooth scaling is switched on just for this draw and then restored, so the caller's painter
    // keeps its hint.
    const bool smooth = g.testRenderHint(QPainter::SmoothPixmapTransform);
    g.setRenderHint(QPainter::SmoothPixmapTransform);
    g.drawImage(target, chosen, chosen.rect());
    g.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

PictureQVR IconRetinaQVR(const FolderItem &item, qint32 size, const PictureQVR &fallback, bool flag, qint32 source)
{
    QImage pic;
    QImage pic2x;
    // Icons are asked for only when the item exists; otherwise both pictures come from the
    // fallback.
    if (item.exists()) {
        pic = FolderItemExtension::IconQVR(item, size, flag, source);
        pic2x = FolderItemExtension::IconQVR(item, size * 2, flag, source);
    }
    if (pic.isNull())
        pic = fallback.Pic.copy();
    if (pic2x.isNull())
        pic2x = fallback.Pic2x.copy();
    // Without a 1x picture, the result is the empty pair, even when a 2x picture was found.
    if (pic.isNull())
        return {};
    // The constructor converts both pictures to premultiplied and fills a missing 2x by enlarging
    // the 1x.
    return PictureQVR(pic, pic2x);
}

} // namespace ExtensionGraphics

#pragma once

#include <QColor>
#include <QImage>

class FolderItem;
class PictureQVR;
class QPainter;

// Drawing helpers on painters and pictures. A picture is a QImage whose alpha
// channel is its mask; a null QImage is "no picture". Nothing here throws:
// a missing picture draws nothing and gives a null result.
namespace ExtensionGraphics {

// A line one point wide, horizontal or vertical, both ends included: the
// rectangle between the two points filled in color.
void DrawLineQVR(QPainter &g, qint32 x1, qint32 y1, qint32 x2, qint32 y2, const QColor &color);

// Step `step` of `steps` from color1 to color2: per channel color1 x (steps -
// step) / steps + color2 x step / steps, fraction dropped (opaque); color1
// when steps is 0.
QColor BlendQVR(const QColor &color1, const QColor &color2, qint32 step, qint32 steps);

// Fills lines between two colours. With horizontal False (how the program
// uses it) lines y = top + first ... top + height, from x = left to x = left +
// width - 1 (to the painter's width when width is -1), the line at i in
// color1 x (height - i) / height + color2 x i / height per channel, fraction
// dropped: the last line is color2. With horizontal True, vertical lines
// mixed in hue, saturation and value. A zero divisor draws nothing.
void PaintGradientQVR(QPainter &g, qint32 first, qint32 height, qint32 top, const QColor &color1, const QColor &color2,
                      qint32 left, qint32 width, bool horizontal);

// Like PaintGradientQVR, with its own argument order, but lines top + first
// ... top + height - 1 only: the last line stops one step short of color2.
void PaintGradientNewQVR(QPainter &g, bool horizontal, qint32 left, qint32 top, qint32 width, qint32 height,
                         const QColor &color1, const QColor &color2, qint32 first);

// The picture fitted into width x height with its proportions and its mask
// kept, never below one pixel a side. A picture of exactly that size, or one
// that fits without shrinking while allowEnlarge and exactSize are False, is
// returned as it is (no copy). With exactSize the result is width x height
// with the image at the top left, or centred with center; the rest is
// transparent. highQuality scales smoothly, otherwise plainly.
QImage ScalePictureWithMask(const QImage &picture, qint32 width, qint32 height, bool allowEnlarge, bool center,
                            bool exactSize, bool highQuality);
QImage ScaleQVR(const QImage &picture, qint32 width, qint32 height, bool allowEnlarge, bool center, bool exactSize,
                bool highQuality);

// A faded copy for a disabled look: every colour channel raised by 220 for
// level 1, 75 for level 2 and 150 for any other level (clipped at 255); the
// alpha channel is kept.
QImage MakeDisabledQVR(const QImage &picture, qint32 level);

// A copy whose colour channels are raised by amount and whose mask is made
// lighter (the alpha lowered) by maskAmount, each clipped to 0 ... 255.
QImage ChangeBrightnessLinear(const QImage &picture, qint32 amount, qint32 maskAmount = 0);

// Draws the pair's 2x picture when scale is 2, else its 1x picture, at (x, y)
// into its pixel size divided by scale; an empty pair or a missing picture
// draws nothing (no fallback to the other picture).
void DrawPictureQVR(QPainter &g, const PictureQVR &picture, qint32 x, qint32 y, qint32 scale);

// A pair of the item's icon at size and at twice the size (FolderItemExtension::
// IconQVR with flag and source); pictures that cannot be made come from a copy
// of the fallback pair; an empty pair when there is still no 1x picture.
PictureQVR IconRetinaQVR(const FolderItem &item, qint32 size, const PictureQVR &fallback, bool flag, qint32 source);

} // namespace ExtensionGraphics

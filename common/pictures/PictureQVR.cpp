/*
 * Implements PictureQVR, a picture and its double-resolution twin kept in step. The constructor
 * normalises both to premultiplied ARGB32 at pixel ratio 1 and derives whichever side is missing
 * from the other. Drawing methods apply each operation to both sides, doubling coordinates on the
 * 2x side. Text is set in a font built from the pair's font name, size and bold settings;
 * measurements use the scale-1 font. Transforms return new pairs through the constructor, so a
 * missing side is derived again.
 */
#include "common/pictures/PictureQVR.h"

#include "common/pictures/ExtensionGraphics.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>

namespace {

// The alpha drop used by CreateDisabledQVR: an opaque pixel keeps 105 of 255.
constexpr int kDisabledMaskFade = 150;

// A picture that a painter can draw into, at one pixel per pixel.
QImage paintable(const QImage &picture)
{
    if (picture.isNull())
        return picture;
    // A picture already premultiplied is reused without conversion. The copy's ratio is set to 1,
    // so a painter draws into it one pixel per pixel.
    QImage copy = picture.format() == QImage::Format_ARGB32_Premultiplied
                      ? picture
                      : picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    copy.setDevicePixelRatio(1.0);
    return copy;
}

QImage mirrored(const QImage &picture)
{
    // Mirrors left to right only.
    return picture.isNull() ? QImage() : picture.mirrored(true, false);
}

} // namespace

PictureQVR::PictureQVR(const QImage &pic, const QImage &pic2x) : Pic(paintable(pic)), Pic2x(paintable(pic2x))
{
    // An odd side halves upwards, so that the other side alone decides the
    // ratio: 64 x 31 becomes 32 x 15, not 30 x 15.
    if (Pic.isNull() && !Pic2x.isNull())
        Pic = ExtensionGraphics::ScaleQVR(Pic2x, (Pic2x.width() + 1) / 2, (Pic2x.height() + 1) / 2, false, false, false,
                                          false);
    // A lone 1x picture is enlarged to exactly twice its size, with the fast transform.
    if (!Pic.isNull() && Pic2x.isNull())
        Pic2x = ExtensionGraphics::ScaleQVR(Pic, Pic.width() * 2, Pic.height() * 2, true, false, false, false);
}

QFont PictureQVR::font(qint32 scale) const
{
    QFont font = QApplication::font();
    // An empty name or "System" keeps the application's family. "SmallSystem" also keeps it, but
    // its default size is 2 pixels smaller.
    const bool system = m_fontName.isEmpty() || m_fontName == QLatin1String("System");
    const bool small = m_fontName == QLatin1String("SmallSystem");
    if (!system && !small)
        font.setFamily(m_fontName);
    float size = m_textSize;
    // A size of zero or less takes the application font's actual pixel size, as QFontInfo reports
    // it.
    if (size <= 0) {
        const QFontInfo info(QApplication::font());
        size = info.pixelSize() - (small ? 2 : 0);
    }
    // The size is multiplied by scale, so 12 at scale 2 becomes 24 pixels, never fewer than 1.
    font.setPixelSize(qMax(1, qRound(size * scale)));
    font.setBold(m_bold);
    return font;
}

void PictureQVR::drawString(QImage &picture, qint32 scale, const QString &text, qint32 x, qint32 y, qint32 wrapWidth,
                            bool condense) const
{
    if (picture.isNull())
        return;
    QPainter painter(&picture);
    const QFont f = font(scale);
    painter.setFont(f);
    painter.setPen(m_foreColor);
    const QFontMetricsF metrics(f);
    // x and y are in points and mark the baseline; each side draws at the same place in its own
    // resolution.
    const QPointF baseline(x * scale, y * scale);
    const double limit = wrapWidth * scale;
    // A wrap width of 0 or less draws one line. With condense, the line is cut to fit with an
    // ellipsis. Otherwise, the text wraps in a box whose top sits one ascent above the baseline,
    // so the first line lands on y.
    if (wrapWidth <= 0)
        painter.drawText(baseline, text);
    else if (condense)
        painter.drawText(baseline, metrics.elidedText(text, Qt::ElideRight, limit));
    else
        painter.drawText(QRectF(baseline.x(), baseline.y() - metrics.ascent(), limit, 1e6),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
}

void PictureQVR::DrawStringQVR(const QString &text, qint32 x, qint32 y, qint32 wrapWidth, bool condense)
{
    // A null side is skipped inside drawString.
    drawString(Pic, 1, text, x, y, wrapWidth, condense);
    drawString(Pic2x, 2, text, x, y, wrapWidth, condense);
}

void PictureQVR::FillRectQVR(qint32 x, qint32 y, qint32 width, qint32 height)
{
    // The rectangle is in points and doubled on the 2x side; a null side is skipped.
    for (auto [picture, scale] : {std::pair{&Pic, 1}, std::pair{&Pic2x, 2}}) {
        if (picture->isNull())
            continue;
        QPainter painter(picture);
        painter.fillRect(x * scale, y * scale, width * scale, height * scale, m_foreColor);
    }
}

double PictureQVR::StringWidthQVR(const QString &text) const
{
    // Measurements use the scale-1 font, so they are in points.
    return QFontMetricsF(font(1)).horizontalAdvance(text);
}

qint32 PictureQVR::TextHeightQVR() const
{
    return QFontMetrics(font(1)).height();
}

qint32 PictureQVR::StringHeightQVR(const QString &text, qint32 wrapWidth) const
{
    // A wrap width of 0 or less measures in a box 1000000 wide, so the text practically never
    // wraps.
    const QRect limit(0, 0, wrapWidth > 0 ? wrapWidth : 1000000, 1000000);
    return QFontMetrics(font(1)).boundingRect(limit, Qt::TextWordWrap, text).height();
}

qint32 PictureQVR::TextAscentQVR() const
{
    return QFontMetrics(font(1)).ascent();
}

PictureQVR PictureQVR::CreateDisabledQVR() const
{
    using ExtensionGraphics::ChangeBrightnessLinear;
    // Only the mask fades: the colour amount is 0, and alpha is lowered by kDisabledMaskFade.
    return PictureQVR(ChangeBrightnessLinear(Pic, 0, kDisabledMaskFade),
                      ChangeBrightnessLinear(Pic2x, 0, kDisabledMaskFade));
}

PictureQVR PictureQVR::HMirrorQVR() const
{
    return PictureQVR(mirrored(Pic), mirrored(Pic2x));
}

PictureQVR PictureQVR::MakeDisabledQVR(qint32 level) const
{
    return PictureQVR(ExtensionGraphics::MakeDisabledQVR(Pic, level), ExtensionGraphics::MakeDisabledQVR(Pic2x, level));
}

PictureQVR PictureQVR::ScaleQVR(qint32 width, qint32 height, bool allowEnlarge, bool center, bool exactSize,
                                bool highQuality) const
{
    using ExtensionGraphics::ScaleQVR;
    // The 2x side is fitted into twice the box, so both sides keep the same size in points.
    return PictureQVR(ScaleQVR(Pic, width, height, allowEnlarge, center, exactSize, highQuality),
                      ScaleQVR(Pic2x, width * 2, height * 2, allowEnlarge, center, exactSize, highQuality));
}

/*
 * Paints a push button in a dark or a light textured style and keeps its own press state, raising
 * Action only when a press is released over the button. Every setter stores its value and
 * invalidates the control. The first paint decides once, from the height at that moment, whether
 * the button is the small version, and that fixes its face height and caption font from then on. A
 * paint works out the pressed look, draws the face and then the caption, and never raises Paint.
 */
#include "kit/canvas/TexturedButtonQVR.h"

#include "common/core/GlobalMethods.h"
#include "common/core/UniversalExtension.h"
#include "common/pictures/ExtensionGraphics.h"
#include "kit/layout/ControlFont.h"

#include <QPainter>

#include <algorithm>

using ExtensionGraphics::DrawLineQVR;
using ExtensionGraphics::PaintGradientQVR;
using UniversalExtension::ToInt32;

namespace {

constexpr qint32 kNormalHeight = 23;
constexpr qint32 kSmallHeight = 19;
constexpr qint32 kSmallestHeight = 18;
constexpr qint32 kCaptionMargin = 8;

// The colours of one face in its normal and its pressed look.
struct DarkColours
{
    QColor topLine, upperStart, upperEnd, lowerStart, lowerEnd;
};
// Index 0 holds the normal look and index 1 the pressed look, chosen by pressed in the paint
// methods.
const DarkColours kDark[2] = {
    {QColor(0x62, 0x62, 0x62), QColor(0x44, 0x44, 0x44), QColor(0x2B, 0x2B, 0x2B), QColor(0x22, 0x22, 0x22),
     QColor(0x2A, 0x2A, 0x2A)},
    {QColor(0x13, 0x13, 0x13), QColor(0x16, 0x16, 0x16), QColor(0x15, 0x15, 0x15), QColor(0x13, 0x13, 0x13),
     QColor(0x1C, 0x1C, 0x1C)},
};

struct LightColours
{
    QColor topRow, gradientStart, gradientEnd;
};
const LightColours kLight[2] = {
    {QColor(0xFF, 0xFF, 0xFE), QColor(0xFD, 0xFE, 0xFD), QColor(0xBB, 0xB9, 0xB9)},
    {QColor(0x56, 0x54, 0x56), QColor(0x7A, 0x78, 0x7A), QColor(0xB2, 0xB3, 0xB3)},
};

const QColor kOutline(0x6A, 0x6A, 0x6A);
const QColor kDarkBottomLine(0x2F, 0x2F, 0x2F);
// White at 221 on the framework's alpha scale, where 0 is opaque.
const QColor kDarkHighlight(255, 255, 255, 255 - 221);
const QColor kLightDisabledText(0x60, 0x60, 0x60);
const QColor kLightShadow[2] = {QColor(0xDC, 0xDC, 0xDC), QColor(0xC5, 0xC5, 0xC5)};
const QColor kDarkText(0xE5, 0xE5, 0xE5);
const QColor kDarkDisabledText(0x66, 0x66, 0x66);

} // namespace

TexturedButtonQVR::TexturedButtonQVR(QWidget *parent) : CanvasQVR(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void TexturedButtonQVR::set(bool &field, bool on)
{
    field = on;
    Invalidate(EraseBackground);
}

void TexturedButtonQVR::setCaption(const QString &caption)
{
    m_caption = caption;
    Invalidate(EraseBackground);
}

void TexturedButtonQVR::setDrawPressed(bool on)
{
    set(m_drawPressed, on);
}

void TexturedButtonQVR::setTextBold(bool on)
{
    set(m_textBold, on);
}

void TexturedButtonQVR::setTextItalic(bool on)
{
    set(m_textItalic, on);
}

void TexturedButtonQVR::setTextUnderline(bool on)
{
    set(m_textUnderline, on);
}

void TexturedButtonQVR::setDarkButton(bool on)
{
    set(m_darkButton, on);
}

void TexturedButtonQVR::setOnDarkBackground(bool on)
{
    set(m_onDarkBackground, on);
}

void TexturedButtonQVR::Push()
{
    // Raises Action at 0,0 without touching the mouse state or repainting.
    emit Action(0, 0);
}

void TexturedButtonQVR::InitializeControl()
{
    if (m_hasInitialized)
        return;
    // This is decided once: a button first painted under 23 points tall stays small even if it is
    // later made taller.
    m_smallVersion = height() < kNormalHeight;
    m_hasInitialized = true;
}

qint32 TexturedButtonQVR::faceHeight() const
{
    if (!m_smallVersion)
        return kNormalHeight;
    // A small button is 18 tall only when it already is exactly 18; any other height becomes 19,
    // so 20 and 12 both give 19.
    return height() == kSmallestHeight ? kSmallestHeight : kSmallHeight;
}

// ---- painting

void TexturedButtonQVR::Event_Paint(QPainter &g)
{
    InitializeControl();
    if (width() < 1 || height() < 1)
        return;
    const qint32 h = faceHeight();
    // The button keeps its height whatever the layout or the owner sets.
    if (height() != h)
        resize(width(), h);
    // The pressed look shows while the pointer is held down inside the button, and always while
    // DrawPressed is set.
    const bool pressed = (m_mouseIn && m_mousePressed) || m_drawPressed;
    const bool enabled = IsActiveQVR() && isEnabled();
    if (m_darkButton)
        paintDarkFace(g, h, pressed);
    else
        paintLightFace(g, h, pressed);
    paintCaption(g, h, pressed, enabled);
}

void TexturedButtonQVR::paintDarkFace(QPainter &g, qint32 h, bool pressed) const
{
    const DarkColours &c = kDark[pressed ? 1 : 0];
    const qint32 w = width();
    g.save();
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(Qt::black);
    // The black rounded body is one row shorter than the face, which leaves the bottom row for the
    // translucent highlight line.
    g.drawRoundedRect(QRectF(0, 0, w, h - 1), 3, 3);
    g.restore();
    DrawLineQVR(g, 2, 1, w - 3, 1, c.topLine);
    const qint32 half = h / 2;
    PaintGradientQVR(g, 0, half - 2, 2, c.upperStart, c.upperEnd, 1, w - 2, false);
    PaintGradientQVR(g, 0, h - half - 4, half, c.lowerStart, c.lowerEnd, 1, w - 2, false);
    DrawLineQVR(g, 2, h - 3, w - 3, h - 3, kDarkBottomLine);
    // Qt draws translucent colours everywhere, so the opaque greys that
    // stand in for this line elsewhere (OnDarkBackground) are never needed.
    DrawLineQVR(g, 3, h - 1, w - 4, h - 1, kDarkHighlight);
}

// The face is drawn at the screen's resolution into a picture of its own,
// cut to the rounded shape, and placed on rows 1 to h - 2.
void TexturedButtonQVR::paintLightFace(QPainter &g, qint32 h, bool pressed) const
{
    const LightColours &c = kLight[pressed ? 1 : 0];
    const qint32 s = ScaleQVR();
    const qint32 w = width();
    // The image is s times the logical size, and drawing it into the h - 2 rows below scales it
    // down, so it stays sharp on high-density screens; s 2, w 80 and h 23 give 160 by 42 pixels.
    QImage face(s * w, s * (h - 2), QImage::Format_ARGB32_Premultiplied);
    // If the image could not be made, only the outline is drawn.
    if (!face.isNull()) {
        const qint32 p = face.width();
        const qint32 q = face.height();
        QImage shape(face.size(), QImage::Format_ARGB32_Premultiplied);
        shape.fill(Qt::transparent);
        {
            QPainter shapePainter(&shape);
            shapePainter.setRenderHint(QPainter::Antialiasing);
            shapePainter.setPen(Qt::NoPen);
            shapePainter.setBrush(Qt::black);
            shapePainter.drawRoundedRect(QRectF(0, 0, p, q), 4 * s, 4 * s);
        }
        face.fill(Qt::transparent);
        QPainter facePainter(&face);
        DrawLineQVR(facePainter, 0, 0, p - 1, 0, c.topRow);
        ExtensionGraphics::PaintGradientNewQVR(facePainter, false, 0, 1, p, q - 1, c.gradientStart, c.gradientEnd, 0);
        // DestinationIn keeps the face only where the shape is opaque, which cuts its corners to
        // the rounded rectangle of radius 4 points.
        facePainter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        facePainter.drawImage(0, 0, shape);
        facePainter.end();
        g.drawImage(QRect(0, 1, w, h - 2), face);
    }
    g.save();
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(kOutline, 1));
    g.setBrush(Qt::NoBrush);
    // The outline is offset by half a point so the 1-point pen falls on whole pixel rows and draws
    // crisply.
    g.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 4, 4);
    g.restore();
}

void TexturedButtonQVR::paintCaption(QPainter &g, qint32 h, bool pressed, bool enabled) const
{
    const QString &name = m_smallVersion ? ControlFont::SmallSystem : ControlFont::System;
    QFont font = ControlFont::Font(this, name, GlobalMethods::Win32FixFontSize(name, 0));
    g.setRenderHint(QPainter::Antialiasing);
    g.setFont(font);
    const QFontMetrics plain = g.fontMetrics();
    // The baseline centres the plain font's line height in the face, one point higher for the
    // small version: h 23, height 15 and ascent 12 give 4 + 12 = 16.
    const qint32 y = ToInt32((h - plain.height()) / 2.0 + plain.ascent()) - (m_smallVersion ? 1 : 0);
    if (m_caption.isEmpty())
        return;
    font.setBold(m_textBold);
    font.setItalic(m_textItalic);
    font.setUnderline(m_textUnderline);
    g.setFont(font);
    const QFontMetrics metrics = g.fontMetrics();
    const qint32 w = width();
    // The caption is centred but never placed closer than 8 points to the left edge; a caption
    // wider than w - 16 is cut short on the right.
    const qint32 x = std::max(kCaptionMargin, ToInt32((w - metrics.horizontalAdvance(m_caption)) / 2.0));
    const qint32 limit = w - 2 * kCaptionMargin;
    // A button 16 points wide or narrower gets no caption.
    if (limit <= 0)
        return;
    const QString text = metrics.elidedText(m_caption, Qt::ElideRight, limit);
    // Only enabled light buttons get a one-point drop shadow, which is darker when the button is
    // pressed.
    if (!m_darkButton && enabled) {
        g.setPen(kLightShadow[pressed ? 1 : 0]);
        g.drawText(QPoint(x, y + 1), text);
    }
    if (m_darkButton)
        g.setPen(enabled ? kDarkText : kDarkDisabledText);
    else
        g.setPen(enabled ? palette().color(QPalette::Active, QPalette::WindowText) : kLightDisabledText);
    g.drawText(QPoint(x, y), text);
}

// ---- mouse: the button keeps its own press state and passes nothing on

bool TexturedButtonQVR::outside(qint32 x, qint32 y) const
{
    // The right and bottom limits include width and height themselves, one point wider than
    // CanvasQVR's own inside test.
    return x < 0 || y < 0 || x > width() || y > height();
}

bool TexturedButtonQVR::Event_MouseDown(qint32, qint32)
{
    m_mousePressed = true;
    m_mouseIn = true;
    // The control repaints at once, so the pressed look shows before this method returns.
    Refresh(true);
    return true;
}

void TexturedButtonQVR::Event_MouseDrag(qint32 x, qint32 y)
{
    const bool in = !outside(x, y);
    // The control repaints only when the pointer crosses the edge, not at every step of the drag.
    if (in == m_mouseIn)
        return;
    m_mouseIn = in;
    Refresh(true);
}

void TexturedButtonQVR::Event_MouseUp(qint32 x, qint32 y)
{
    m_mousePressed = false;
    m_mouseIn = !outside(x, y);
    Refresh(true);
    // Releasing outside cancels the press: the look returns to normal and Action is not raised.
    if (m_mouseIn)
        emit Action(x, y);
}

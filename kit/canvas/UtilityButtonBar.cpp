/*
 * Paints and drives one segment of the strip. Each paint resolves the icon pair and builds the
 * font from TextFont, TextSize and the style flags. It then draws the background bands, the popup
 * arrow, the icon, the caption and the border lines in that order, so later parts draw over
 * earlier ones and the caption starts where the icon ends. The mouse handlers keep the press point
 * and repaint a button while it is held. On a resizer handle they turn drags into
 * RequestNewPosition. A button bar emits Action on every release and on Push.
 */
#include "kit/canvas/UtilityButtonBar.h"

#include "common/core/UniversalExtension.h"
#include "common/pictures/BundlePictures.h"
#include "common/pictures/ExtensionGraphics.h"
#include "kit/layout/ControlFont.h"

#include <QPainter>

using UniversalExtension::ToInt32;

namespace {

// The two background bands: a gradient from a to b over ten rows, then c.
struct Look
{
    QColor a, b, c;
};

const Look kNormal{QColor(0xFE, 0xFE, 0xFE), QColor(0xF6, 0xF6, 0xF6), QColor(0xEB, 0xEB, 0xEB)};
const Look kPressed{QColor(0xC5, 0xC5, 0xC5), QColor(0xC1, 0xC1, 0xC1), QColor(0xBA, 0xBA, 0xBA)};

constexpr qint32 kGradientRows = 10;
constexpr qint32 kIconLeft = 8;

} // namespace

UtilityButtonBar::UtilityButtonBar(QWidget *parent) : CanvasQVR(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void UtilityButtonBar::setCaption(const QString &caption)
{
    m_caption = caption;
    Invalidate(false);
}

void UtilityButtonBar::setTextItalic(bool on)
{
    m_textItalic = on;
    Invalidate(false);
}

void UtilityButtonBar::setTextUnderline(bool on)
{
    m_textUnderline = on;
    Invalidate(false);
}

void UtilityButtonBar::setTextBold(bool on)
{
    m_textBold = on;
    Invalidate(false);
}

void UtilityButtonBar::setDrawPressed(bool on)
{
    if (on == m_drawPressed)
        return;
    m_drawPressed = on;
    Invalidate(false);
}

void UtilityButtonBar::setIcon(const PictureQVR &icon)
{
    m_icon = icon;
    Invalidate(false);
}

void UtilityButtonBar::Push()
{
    if (IsButton)
        emit Action(0, 0);
}

// ---- painting

void UtilityButtonBar::resolveIcons()
{
    // The resizer handle comes first and always shows the bundled resizer picture, even when Icon
    // is set. Icon comes next, then the owner's hook. The hook is asked again at every paint, so
    // its answer can change between paints.
    if (IsResizerHandle)
        m_paintIcon = BundlePictures::pair(QStringLiteral("picBorderlessResizer"));
    else if (!m_icon.isNull())
        m_paintIcon = m_icon;
    else
        m_paintIcon = ProvideIconsHook ? ProvideIconsHook() : PictureQVR();
    // A pair without pictures has nothing to fade: no icon in either state.
    m_paintIconDisabled = m_paintIcon.isNull() ? PictureQVR() : m_paintIcon.MakeDisabledQVR(0);
}

void UtilityButtonBar::Event_Paint(QPainter &g)
{
    resolveIcons();
    if (width() < 1 || height() < 1)
        return;
    QFont font = ControlFont::Font(this, TextFont, TextSize);
    font.setBold(m_textBold);
    font.setItalic(m_textItalic);
    font.setUnderline(m_textUnderline);
    g.setFont(font);
    // The bar looks pressed while it is held and the pointer is still within it, so dragging out
    // shows the resting look. DrawPressed forces the pressed look in any case.
    paintBackground(g, (MouseIsWithin && MouseIsDown) || m_drawPressed);
    if (IsPopupButton)
        paintArrow(g);
    const bool normal = IsActiveQVR() && isEnabled();
    // paintIcon must run first because it answers the caption's offset t, which is 0 for a centred
    // or missing icon.
    paintCaption(g, paintIcon(g, normal), normal);
    paintBorders(g);
}

void UtilityButtonBar::paintBackground(QPainter &g, bool pressed) const
{
    const Look &look = pressed ? kPressed : kNormal;
    const qint32 z = HasTopBorder ? 1 : 0;
    const qint32 w = width();
    ExtensionGraphics::PaintGradientQVR(g, 0, kGradientRows - 1, z, look.a, look.b, -1, w + 2, false);
    const qint32 lowerTop = z + kGradientRows;
    // The flat band fills from x -1 to the last column and from lowerTop to the bottom row. For
    // example, height 20 without a top border fills rows 10 to 19, and a bar of 10 rows or fewer
    // has no flat band.
    if (lowerTop <= height() - 1)
        g.fillRect(QRect(QPoint(-1, lowerTop), QPoint(w, height() - 1)), look.c);
}

void UtilityButtonBar::paintArrow(QPainter &g) const
{
    const qint32 w = width();
    const qint32 m = ToInt32(height() / 2.0 - 1);
    // A downward triangle 6 wide and 3 tall, with its tip 11 from the right edge; width 100 gives
    // corners at x 86 and 92 and the tip at 89.
    const QPoint corners[] = {{w - 14, m}, {w - 8, m}, {w - 11, m + 3}};
    g.save();
    g.setPen(Qt::NoPen);
    g.setBrush(Qt::black);
    g.drawPolygon(corners, 3);
    g.restore();
}

qint32 UtilityButtonBar::paintIcon(QPainter &g, bool normal) const
{
    const PictureQVR &pair = normal ? m_paintIcon : m_paintIconDisabled;
    if (pair.isNull())
        return 0;
    const qint32 y = ToInt32((height() - pair.HeightQVR()) / 2.0);
    // With a caption the icon sits 8 from the left and t is its width plus 8, e.g. 24 for a
    // 16-wide icon. Without a caption the icon is centred and t is 0.
    if (!m_caption.isEmpty()) {
        ExtensionGraphics::DrawPictureQVR(g, pair, kIconLeft, y, ScaleQVR());
        return pair.WidthQVR() + kIconLeft;
    }
    ExtensionGraphics::DrawPictureQVR(g, pair, ToInt32((width() - pair.WidthQVR()) / 2.0), y, ScaleQVR());
    return 0;
}

void UtilityButtonBar::paintCaption(QPainter &g, qint32 t, bool normal) const
{
    if (m_caption.isEmpty())
        return;
    const qint32 w = width();
    const QFontMetrics metrics = g.fontMetrics();
    // A top border without a bottom one makes the text area one row taller, which moves the
    // centred text down by about half a row.
    const qint32 textHeight = height() + (HasTopBorder && !HasBottomBorder ? 1 : 0);
    const qint32 baseline = ToInt32((textHeight - metrics.height()) / 2.0 + metrics.ascent());
    g.setPen(palette().color(normal ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const auto condensed = [&](qint32 x, qint32 limit) {
        if (limit > 0)
            g.drawText(QPoint(x, baseline), metrics.elidedText(m_caption, Qt::ElideRight, limit));
    };
    if (IsPopupButton) {
        condensed(t + 8, w - 14);
    } else if (m_captionAlignment == 1) {
        const qint32 left = HasLeftBorder ? 1 : 0;
        const qint32 right = HasRightBorder ? 1 : 0;
        // A left-aligned caption starts 12 from the left without an icon, or 4 past the icon, and
        // one more behind a left border. For example, t 24 with a left border gives x 29, and
        // width 100 with both borders leaves 74 for the text.
        condensed((t == 0 ? 12 : t + 4) + left, w - 24 - left - right);
    } else {
        const qint32 shift = (HasLeftBorder ? 1 : 0) - (HasRightBorder ? 1 : 0);
        // A centred caption is centred over the whole width, moved right by t, and shifted one
        // right for a left border or one left for a right border. It is never cut: width 100, text
        // 40, no icon and a left border only give x 31.
        const qint32 x = ToInt32(shift + (w - metrics.horizontalAdvance(m_caption)) / 2.0 + t);
        g.drawText(QPoint(x, baseline), m_caption);
    }
}

void UtilityButtonBar::paintBorders(QPainter &g) const
{
    const qint32 right = width() - 1;
    const qint32 bottom = height() - 1;
    const struct
    {
        bool on;
        qint32 x1, y1, x2, y2;
    } borders[] = {
        {HasTopBorder, 0, 0, right, 0},
        {HasLeftBorder, 0, 0, 0, bottom},
        {HasRightBorder, right, 0, right, bottom},
        {HasBottomBorder, 0, bottom, right, bottom},
    };
    for (const auto &border : borders) {
        if (border.on)
            ExtensionGraphics::DrawLineQVR(g, border.x1, border.y1, border.x2, border.y2, m_borderColor);
    }
}

// ---- mouse

void UtilityButtonBar::Event_Open()
{
    // The cursor is chosen once, at open: a bar wider than tall splits up and down, any other
    // splits sideways.
    if (IsResizerHandle)
        setCursor(height() < width() ? Qt::SplitVCursor : Qt::SplitHCursor);
    CanvasQVR::Event_Open();
}

bool UtilityButtonBar::Event_MouseDown(qint32 x, qint32 y)
{
    m_xMouseDown = x;
    m_yMouseDown = y;
    // When m_clicks counts this press as a double click, Event_DoubleClick runs before the base
    // class sees the press.
    if (m_clicks.Press())
        Event_DoubleClick(x, y);
    if (IsButton)
        Refresh(false);
    return CanvasQVR::Event_MouseDown(x, y);
}

void UtilityButtonBar::Event_MouseDrag(qint32 x, qint32 y)
{
    // A button takes precedence over a resizer handle.
    if (IsButton)
        Refresh(false);
    else if (IsResizerHandle && m_clicks.iDownMode == 0)
        askToMove(x, y);
    CanvasQVR::Event_MouseDrag(x, y);
}

// The edge that keeps the point grabbed at the press under the pointer, in
// the window's coordinates; a wide bar moves up and down, any other sideways.
void UtilityButtonBar::askToMove(qint32 x, qint32 y)
{
    // For example, a wide bar grabbed 3 rows below its top, with the pointer at window row 203,
    // asks for 200. The request is sent only when it differs from the bar's current position.
    const QPoint pointer = mapTo(window(), QPoint(x, y));
    const bool wide = height() < width();
    const qint32 position = wide ? pointer.y() - m_yMouseDown : pointer.x() - m_xMouseDown;
    if (position != (wide ? this->y() : this->x()))
        emit RequestNewPosition(position);
}

void UtilityButtonBar::Event_MouseUp(qint32 x, qint32 y)
{
    if (!IsButton) {
        CanvasQVR::Event_MouseUp(x, y);
        return;
    }
    Refresh(false);
    CanvasQVR::Event_MouseUp(x, y);
    // Action carries the release point in the bar's own coordinates, whether or not the pointer is
    // still over the bar.
    emit Action(x, y);
}

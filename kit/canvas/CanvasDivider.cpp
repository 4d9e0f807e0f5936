/*
 * Draws the divider between a list and its editor and turns drags into RequestNewPosition requests
 * without ever moving itself. The orientation is read from the current shape each time: wider than
 * tall means horizontal. Presses go through Clicks, which decides double clicks and, while a
 * double-click press is held, blocks drag requests. Painting takes either the classic gradient
 * path, which then raises Paint, or the modern flat path, which does not.
 */
#include "kit/canvas/CanvasDivider.h"

#include "common/core/UniversalExtension.h"
#include "common/pictures/BundlePictures.h"
#include "common/pictures/ExtensionGraphics.h"

#include <QContextMenuEvent>
#include <QPainter>

using ExtensionGraphics::DrawLineQVR;
using UniversalExtension::ToInt32;

namespace {

const QColor kLight(252, 252, 252);
const QColor kDark(223, 223, 223);
const QColor kBorder(165, 165, 165);

// The modern palette, by whether the divider is active and enabled.
struct ModernColours
{
    QColor fill, shade, highlight;
};
const ModernColours kModernActive{QColor(204, 211, 221), QColor(163, 169, 176), QColor(217, 223, 228)};
const ModernColours kModernInactive{QColor(232, 232, 232), QColor(199, 199, 199), QColor(246, 246, 246)};

} // namespace

CanvasDivider::CanvasDivider(QWidget *parent) : CanvasQVR(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void CanvasDivider::setDrawModern(bool on)
{
    m_drawModern = on;
    Invalidate(EraseBackground);
}

void CanvasDivider::ExecuteRequestNewPosition(qint32 position)
{
    emit RequestNewPosition(position);
}

void CanvasDivider::Event_Open()
{
    // The cursor is set only at open, so a divider reshaped later from vertical to horizontal
    // keeps its first cursor.
    setCursor(horizontal() ? Qt::SplitVCursor : Qt::SplitHCursor);
    CanvasQVR::Event_Open();
}

// ---- mouse

bool CanvasDivider::Event_MouseDown(qint32 x, qint32 y)
{
    // The double click is raised before the press point is stored, so a handler sees the previous
    // press's coordinates in xMouseDown and yMouseDown.
    if (Clicks.Press())
        Event_DoubleClick(x, y);
    xMouseDown = x;
    yMouseDown = y;
    return true;
}

// The edge that keeps the point grabbed at the press under the pointer. A
// horizontal divider measures in its window and offers a new top less its
// own height.
void CanvasDivider::Event_MouseDrag(qint32 x, qint32 y)
{
    // A press taken as a double click sends no position requests until the next single press.
    if (Clicks.iDownMode != 0)
        return;
    if (!horizontal()) {
        // The control's left plus the local x gives the pointer in the parent, and subtracting the
        // grabbed offset gives the new left: left 200, pressed at 3 and dragged to 10 asks for
        // 207.
        const qint32 position = this->x() + x - xMouseDown;
        if (position != this->x())
            emit RequestNewPosition(position);
        return;
    }
    // With the pointer at window y 300, grabbed 2 points down a 6-point bar, the divider asks for
    // 292.
    const qint32 position = mapTo(window(), QPoint(x, y)).y() - yMouseDown - height();
    if (position != this->y())
        emit RequestNewPosition(position);
}

void CanvasDivider::Event_MouseUp(qint32, qint32) {}

void CanvasDivider::Event_MouseEnter() {}

void CanvasDivider::Event_MouseExit() {}

void CanvasDivider::Event_MouseMove(qint32, qint32) {}

void CanvasDivider::contextMenuEvent(QContextMenuEvent *event)
{
    // No menu, here or in the controls behind the divider.
    event->accept();
}

// ---- painting

void CanvasDivider::Event_Paint(QPainter &g)
{
    if (m_drawModern) {
        paintModern(g);
        return;
    }
    paintClassic(g);
    CanvasQVR::Event_Paint(g);
}

void CanvasDivider::paintClassic(QPainter &g) const
{
    const qint32 w = width();
    const qint32 h = height();
    const bool vertical = w <= h;
    // A vertical divider is shaded column by column from 1 to w - 1, and a horizontal one row by
    // row from 1 to h - 2; each blends from light to dark over those steps.
    const qint32 steps = vertical ? w - 1 : h - 2;
    for (qint32 i = 1; i <= steps; ++i) {
        const QColor colour = ExtensionGraphics::BlendQVR(kLight, kDark, i, steps);
        if (vertical)
            DrawLineQVR(g, i, 0, i, h, colour);
        else
            DrawLineQVR(g, -1, i, w + 1, i, colour);
    }
    if (!m_hideBorder) {
        if (vertical) {
            DrawLineQVR(g, 0, 0, 0, h, kBorder);
            DrawLineQVR(g, w - 1, 0, w - 1, h, kBorder);
        } else {
            DrawLineQVR(g, -1, 0, w + 1, 0, kBorder);
            DrawLineQVR(g, -1, h - 1, w + 1, h - 1, kBorder);
        }
    }
    const PictureQVR grip = BundlePictures::pair(QStringLiteral("picResizeWidget"));
    // The grip is centred, then nudged one point right on a vertical divider or one point down on
    // a horizontal one.
    const qint32 x = ToInt32(w / 2.0 - grip.WidthQVR() / 2.0 + (vertical ? 1 : 0));
    const qint32 y = ToInt32(h / 2.0 - grip.HeightQVR() / 2.0 + (vertical ? 0 : 1));
    ExtensionGraphics::DrawPictureQVR(g, grip, x, y, ScaleQVR());
}

void CanvasDivider::paintModern(QPainter &g) const
{
    const ModernColours &c = IsActiveQVR() && isEnabled() ? kModernActive : kModernInactive;
    const qint32 w = width();
    const qint32 h = height();
    g.fillRect(0, 0, w, h, c.fill);
    // Three pairs of shade and highlight lines, at x 4/5, 7/8 and 10/11, span half of the height
    // below the top two rows and are centred there: for h 22 the length is 10 and the lines run
    // from 7 to 17.
    const qint32 length = ToInt32((h - 2) / 2.0);
    const qint32 top = ToInt32((h - 2 - length) / 2.0 + 2);
    const qint32 bottom = ToInt32((h - 2 - length) / 2.0 + 2 + length);
    for (qint32 k : {0, 3, 6}) {
        DrawLineQVR(g, k + 4, top, k + 4, bottom, c.shade);
        DrawLineQVR(g, k + 5, top, k + 5, bottom, c.highlight);
    }
    DrawLineQVR(g, 0, 0, w - 1, 0, c.shade);
    DrawLineQVR(g, 0, 1, w - 1, 1, c.highlight);
}

/*
 * Makers and helpers that the settings panes share. The three segment makers differ only in two
 * flags passed to one helper. The free functions serve the panes' delete handlers and paint hooks.
 */
#include "panes/SettingsPaneParts.h"

#include "kit/canvas/UtilityButtonBar.h"
#include "kit/sidebar/SidebarListbox.h"
#include "records/EventLoopYield.h"

#include <QPainter>

namespace SettingsPaneParts {

namespace {

constexpr char16_t Backspace = 8;
constexpr char16_t ForwardDelete = 127;

// Right and bottom borders are always drawn, so neighbouring segments meet on one line; only the
// Add segment draws a left border.
QWidget *segment(QWidget *parent, bool isButton, bool hasLeftBorder)
{
    auto *bar = new UtilityButtonBar(parent);
    bar->IsButton = isButton;
    bar->HasLeftBorder = hasLeftBorder;
    bar->HasRightBorder = true;
    bar->HasBottomBorder = true;
    bar->TextFont = QStringLiteral("SmallSystem");
    bar->setBorderColor(QColor(184, 184, 184));
    bar->EraseBackground = false;
    return bar;
}

} // namespace

QWidget *AddSegment(QWidget *parent, const ControlRow &)
{
    return segment(parent, true, true);
}

QWidget *RemoveSegment(QWidget *parent, const ControlRow &)
{
    return segment(parent, true, false);
}

QWidget *FillerSegment(QWidget *parent, const ControlRow &)
{
    return segment(parent, false, false);
}

bool RemoveSelectedRows(SidebarListbox *list, bool yieldEach)
{
    bool removed = false;
    // Walking down from the last row keeps the numbers of unvisited rows valid: with rows 1 and 3
    // of 0–3 selected, removing 3 leaves row 1 where it was.
    for (qint32 row = list->ListCount() - 1; row >= 0; --row) {
        if (!list->Selected(row))
            continue;
        list->RemoveRow(row);
        removed = true;
        if (yieldEach)
            EventLoopYield::turn();
    }
    return removed;
}

bool IsDeleteKey(const QString &key)
{
    // Only the first character is tested; an empty key is never a delete key.
    return !key.isEmpty() && (key.at(0).unicode() == Backspace || key.at(0).unicode() == ForwardDelete);
}

void PaintLine(const QWidget *pane, QPainter &g)
{
    // The painter's window is the whole area it paints, so the line fills its canvas.
    g.fillRect(g.window(), pane->palette().color(QPalette::Dark));
}

} // namespace SettingsPaneParts

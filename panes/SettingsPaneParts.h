#pragma once

#include "kit/canvas/CanvasQVR.h"
#include "kit/layout/ControlTable.h"

class QPainter;
class SidebarListbox;

// What the settings panes share: the rows of their frames and of the small
// button bars under their lists, and the work of the handlers that act
// alike on every pane.
namespace SettingsPaneParts {

// One segment of the strip under an editable list: light borders all round
// but the top, the left one only on the first segment; a button segment
// raises Action, the last one is a plain filler.
QWidget *AddSegment(QWidget *parent, const ControlRow &row);
QWidget *RemoveSegment(QWidget *parent, const ControlRow &row);
QWidget *FillerSegment(QWidget *parent, const ControlRow &row);

// A one-pixel line of the frame, painted by the pane.
constexpr ControlRow LineCanvas(const char *name, ControlRow::Rect rect, int tab, ControlRow::Hook paint)
{
    return {.name = name, .make = ControlTable::make<CanvasQVR>, .rect = rect, .tabIndex = tab, .hooks = {paint}};
}

// A button of the bar under the pages.
constexpr ControlRow BottomButton(const char *name, const char *text, ControlRow::Rect rect, int tab,
                                  ControlRow::Hook action = nullptr, bool enabled = true,
                                  AnchorLayout::Locks locks = AnchorLayout::LockTopLeft)
{
    return {.name = name,
            .make = ControlTable::TexturedButton,
            .rect = rect,
            .locks = locks,
            .caption = text,
            .tabIndex = tab,
            .enabled = enabled,
            .hooks = {action}};
}

// Removes the list's selected rows from the last to the first, so the rows
// still to visit keep their numbers; with yieldEach the event loop runs
// (without user input) after each row. True when any row went.
bool RemoveSelectedRows(SidebarListbox *list, bool yieldEach);

// Backspace or forward delete, the keys that remove a list's selected rows.
bool IsDeleteKey(const QString &key);

// Fills what the painter paints in the pane's dark bevel colour.
void PaintLine(const QWidget *pane, QPainter &g);

} // namespace SettingsPaneParts

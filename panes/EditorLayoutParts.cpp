/*
 * Makers for ControlTable rows: each takes the parent and the row, builds or adjusts one control
 * and returns it for the table to place. Both bar makers share one helper and differ only in
 * whether the segment is a button.
 */
#include "panes/EditorLayoutParts.h"

#include "kit/canvas/TexturedButtonQVR.h"
#include "kit/canvas/UtilityButtonBar.h"
#include "kit/layout/ControlFont.h"

#include <QLabel>

namespace {

UtilityButtonBar *bar(QWidget *parent, bool button)
{
    auto *bar = new UtilityButtonBar(parent);
    bar->TextFont = ControlFont::SmallSystem;
    bar->setBorderColor(QColor(184, 184, 184));
    bar->HasLeftBorder = true;
    bar->HasBottomBorder = true;
    // Only the filler, the bar's last segment, closes the row with a right border.
    bar->HasRightBorder = !button;
    bar->IsButton = button;
    return bar;
}

} // namespace

namespace EditorLayoutParts {

QWidget *SaveButton(QWidget *parent, const ControlRow &row)
{
    QWidget *button = ControlTable::TexturedButton(parent, row);
    // The cast assumes that ControlTable::TexturedButton makes a TexturedButtonQVR.
    static_cast<TexturedButtonQVR *>(button)->EraseBackground = false;
    return button;
}

QWidget *SelectableLabel(QWidget *parent, const ControlRow &row)
{
    auto *label = static_cast<QLabel *>(ControlTable::Label(parent, row));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QWidget *BarButton(QWidget *parent, const ControlRow &)
{
    return bar(parent, true);
}

QWidget *BarFiller(QWidget *parent, const ControlRow &)
{
    return bar(parent, false);
}

} // namespace EditorLayoutParts

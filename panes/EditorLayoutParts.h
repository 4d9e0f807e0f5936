#pragma once

#include "kit/layout/ControlTable.h"

// The kinds of control that the record editors' layouts share: the Save
// button, the selectable value labels and the bar row under an edited list
// (add and remove buttons, then a filler), with its light border lines.
namespace EditorLayoutParts {

// A row placed on tab `tab` of the editor's tab panel ("grpShareDetails" in
// all three editors), or on page `page` of its page panel "panMain".
constexpr ControlRow OnTab(int tab, ControlRow row)
{
    row.parent = "grpShareDetails";
    row.page = tab;
    return row;
}

constexpr ControlRow OnPage(int page, ControlRow row)
{
    row.parent = "panMain";
    row.page = page;
    return row;
}

// The empty page's only control, "No … selected.": bold 24-point text
// centred across the top of its label, which grows with the editor. All
// three editors place it alike; only the label's height differs.
constexpr ControlRow EmptyPageLabel(const char *caption, int height)
{
    return OnPage(1, {.name = "lblError",
                      .make = ControlTable::Label,
                      .rect = {20, 14, 422, height},
                      .locks = AnchorLayout::LockAll,
                      .caption = caption,
                      .font = "System",
                      .textSize = 24,
                      .tabIndex = 0,
                      .bold = true,
                      .alignment = Qt::AlignHCenter | Qt::AlignTop});
}

// A textured button that does not erase its background.
QWidget *SaveButton(QWidget *parent, const ControlRow &row);
// A plain-text label whose text can be selected and copied.
QWidget *SelectableLabel(QWidget *parent, const ControlRow &row);
// A bar segment with left and bottom borders that raises Action.
QWidget *BarButton(QWidget *parent, const ControlRow &row);
// The passive segment that ends the bar row, bordered on the right too.
QWidget *BarFiller(QWidget *parent, const ControlRow &row);

} // namespace EditorLayoutParts

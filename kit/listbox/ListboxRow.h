#pragma once

// The list's own storage of a row and its cells; only the list's code
// includes this.
#include "kit/listbox/Listbox.h"

#include <QString>

struct Listbox::CellState
{
    QString text;
    bool checked = false;
    qint32 type = TypeDefault;
    qint32 alignment = AlignDefault;
    qint32 alignmentOffset = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::unique_ptr<ListboxTag> tag;
};

struct Listbox::Row
{
    // Cells are made as they are written; a missing one reads as empty.
    std::vector<CellState> cells;
    std::unique_ptr<ListboxTag> tag;
    bool selected = false;
    bool folder = false;
    bool expanded = false;
    qint32 indent = 0;
};

struct Listbox::ColumnState
{
    // -1 shares the room that the fixed widths leave.
    qint32 width = -1;
    qint32 alignment = AlignDefault;
    qint32 sortDirection = 1;
    qint32 minWidth = -1;
    qint32 maxWidth = -1;
    bool userResizable = true;
    QString heading;
};

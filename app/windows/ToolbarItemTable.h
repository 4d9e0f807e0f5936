#pragma once

#include "kit/window/CrossToolbarItemQVR.h"

#include <QList>
#include <QStringList>

#include <span>

// One toolbar item as a window's design table gives it: enabled, not
// pushed, no tag; the icon is the bundle picture pair of that name.
struct ToolbarItemRow
{
    const char *identifier;
    const char *caption;
    const char *picture; // nullptr: no icon
    qint32 style;
};

namespace ToolbarItemTable {

QList<CrossToolbarItemQVR> Items(std::span<const ToolbarItemRow> rows);
// The picture names of the rows that have one.
QStringList PictureNames(std::span<const ToolbarItemRow> rows);

} // namespace ToolbarItemTable

#pragma once

#include "kit/listbox/Listbox.h"

#include <QVariant>

// The record of one cell of a SidebarListbox, kept in the list's cell tag:
// the drawn check box flag and the program's own cell tag.
class SidebarListboxCellData : public ListboxTag
{
public:
    SidebarListboxCellData() = default;
    SidebarListboxCellData(const QVariant &tag, bool hasCheckbox) : HasCheckbox(hasCheckbox), Tag(tag) {}

    bool HasCheckbox = false;
    QVariant Tag;
};

#pragma once

#include "common/pictures/PictureQVR.h"
#include "kit/listbox/Listbox.h"

#include <QColor>
#include <QVariant>

// The record of one row of a SidebarListbox, kept in the list's row tag: the
// row's kind, picture, badge and text colour, and the program's own row tag.
class SidebarListboxData : public ListboxTag
{
public:
    SidebarListboxData(bool isHeader, const PictureQVR &picture, qint32 rowType, const QVariant &rowTag,
                       bool isEntireListHeader)
        : RowIsHeader(isHeader), RowPicture(picture), RowType(rowType), RowTag(rowTag),
          RowIsEntireListHeader(isEntireListHeader)
    {
    }

    // A group heading that is never selected.
    bool RowIsHeader = false;
    // Empty for no picture.
    PictureQVR RowPicture;
    // 0 a row, 1 a folder row.
    qint32 RowType = 0;
    QVariant RowTag;
    bool RowShowCount = false;
    QVariant RowCountBoxValue;
    // Used while UseAltRowTextColor is True.
    QColor RowTextColor = QColor(0, 0, 0);
    bool UseAltRowTextColor = false;
    bool RowIsEntireListHeader = false;
    // Kept with the row; the list reads neither.
    bool HasCheckBox = false;
    bool IsChecked = false;
    // Indent level of column 0.
    qint32 RowLevel = 0;
};

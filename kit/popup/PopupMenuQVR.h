#pragma once

#include "kit/popup/ComboBoxRows.h"

#include <QComboBox>
#include <QIcon>
#include <QVariant>

class PictureQVR;

// The popup menu of the panes: rows with a tag (the item data) and an
// optional icon, and selection of the row whose tag or text equals a stored
// value. Its Change is QComboBox::currentIndexChanged.
class PopupMenuQVR : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;

    // Appends a row with its tag; a picture pair gives the row an icon of its
    // 1x and 2x pictures at the 1x size. The selected row stays as it was
    // (none stays none).
    void AddRowWithTagQVR(const QString &text, const QVariant &tag, const PictureQVR *picture = nullptr);
    // Appends rows with their tags, in order, in one step; the selected row
    // stays as it was.
    void AddRowsWithTagsQVR(const QList<ComboBoxRows::TaggedRow> &rows);

    // Selects the first row whose tag (byTag) or text equals value (tags by
    // VariantEquality, texts ignoring case). Else, with searchFallback, the
    // first row that equals fallback, or none; without it, fallback is an
    // index: -1 and -2 select none, and so does one outside the rows.
    void SetPopupSelectionQVR(const QVariant &value, bool byTag, const QVariant &fallback, bool searchFallback);

    // The row's icon at 16 x 16 points; a null icon throws
    // std::invalid_argument and changes nothing.
    void PopMenuIconQVR(int index, const QIcon &icon);

    // The icon of a picture pair: the 1x picture, and the 2x picture for
    // screens of twice the density.
    static QIcon IconOf(const PictureQVR &picture);

private:
    int FindRow(const QVariant &value, bool byTag) const;
};

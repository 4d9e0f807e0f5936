/*
 * Adds tagged rows to a combo box, optionally with an icon built from a 1x and a 2x picture, and
 * selects a row by tag or text. Rows go in through ComboBoxRows::append, so adding them changes
 * neither the selected row nor raises signals.
 */
#include "kit/popup/PopupMenuQVR.h"

#include "common/pictures/PictureQVR.h"
#include "kit/VariantEquality.h"
#include "kit/popup/ComboBoxRows.h"

#include <QPixmap>

#include <stdexcept>

namespace {

constexpr int IconPoints = 16;

} // namespace

void PopupMenuQVR::AddRowWithTagQVR(const QString &text, const QVariant &tag, const PictureQVR *picture)
{
    ComboBoxRows::append(*this, {{text, tag}});
    if (!picture || picture->isNull())
        return;
    // The icon size applies to the whole box, so it follows the 1x size of the last picture added.
    setIconSize(QSize(picture->WidthQVR(), picture->HeightQVR()));
    // count() - 1 is the row just appended.
    setItemIcon(count() - 1, IconOf(*picture));
}

void PopupMenuQVR::AddRowsWithTagsQVR(const QList<ComboBoxRows::TaggedRow> &rows)
{
    ComboBoxRows::append(*this, rows);
}

QIcon PopupMenuQVR::IconOf(const PictureQVR &picture)
{
    QIcon icon;
    if (!picture.Pic.isNull())
        icon.addPixmap(QPixmap::fromImage(picture.Pic));
    if (!picture.Pic2x.isNull()) {
        QPixmap doubled = QPixmap::fromImage(picture.Pic2x);
        // A ratio of 2 makes the 2x picture draw at the 1x size on double-density screens.
        doubled.setDevicePixelRatio(2);
        icon.addPixmap(doubled);
    }
    return icon;
}

int PopupMenuQVR::FindRow(const QVariant &value, bool byTag) const
{
    for (int row = 0; row < count(); ++row) {
        const bool matches = byTag ? VariantEquality::Equal(itemData(row), value)
                                   : itemText(row).compare(value.toString(), Qt::CaseInsensitive) == 0;
        if (matches)
            return row;
    }
    return -1;
}

void PopupMenuQVR::SetPopupSelectionQVR(const QVariant &value, bool byTag, const QVariant &fallback,
                                        bool searchFallback)
{
    int row = FindRow(value, byTag);
    // Example: value not found, searchFallback false and fallback 2 with 5 rows selects row 2; a
    // fallback of 7 or -2 selects none.
    if (row < 0 && searchFallback)
        row = FindRow(fallback, byTag);
    else if (row < 0)
        row = fallback.toInt();
    setCurrentIndex(row >= 0 && row < count() ? row : -1);
}

void PopupMenuQVR::PopMenuIconQVR(int index, const QIcon &icon)
{
    if (icon.isNull())
        throw std::invalid_argument("PopMenuIconQVR: the icon is nil");
    // This icon size applies to the whole box, not to this row alone.
    setIconSize(QSize(IconPoints, IconPoints));
    setItemIcon(index, icon);
}

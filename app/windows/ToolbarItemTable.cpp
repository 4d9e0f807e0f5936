/*
 * Turns a window's constant toolbar rows into the toolbar kit's items and lists their icon names;
 * both functions keep the rows' order and read nothing else.
 */
#include "app/windows/ToolbarItemTable.h"

#include "common/pictures/BundlePictures.h"

namespace ToolbarItemTable {

QList<CrossToolbarItemQVR> Items(std::span<const ToolbarItemRow> rows)
{
    QList<CrossToolbarItemQVR> items;
    for (const ToolbarItemRow &row : rows) {
        // A row with no picture name gets a default-constructed picture instead of a bundle
        // lookup.
        const PictureQVR icon = row.picture ? BundlePictures::pair(QString::fromUtf8(row.picture)) : PictureQVR();
        items.append(CrossToolbarItemQVR(QString::fromUtf8(row.identifier), QString::fromUtf8(row.caption), QVariant(),
                                         icon, row.style, true, false));
    }
    return items;
}

QStringList PictureNames(std::span<const ToolbarItemRow> rows)
{
    QStringList names;
    for (const ToolbarItemRow &row : rows) {
        if (row.picture)
            names.append(QLatin1String(row.picture));
    }
    return names;
}

} // namespace ToolbarItemTable

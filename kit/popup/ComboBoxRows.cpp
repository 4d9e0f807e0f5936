/*
 * Appends tagged rows to a combo box with its signals blocked, then puts back the index it had
 * before, so -1 stays -1. A QStandardItemModel takes all rows in one appendRows call; any other
 * model gets one addItem per row.
 */
#include "kit/popup/ComboBoxRows.h"

#include <QSignalBlocker>
#include <QStandardItemModel>

namespace ComboBoxRows {

void append(QComboBox &box, const QList<TaggedRow> &rows)
{
    const int selected = box.currentIndex();
    const QSignalBlocker quiet(&box);
    auto *model = qobject_cast<QStandardItemModel *>(box.model());
    if (!model) {
        for (const TaggedRow &row : rows)
            box.addItem(row.text, row.tag);
    } else if (!rows.isEmpty()) {
        QList<QStandardItem *> items;
        items.reserve(rows.size());
        for (const TaggedRow &row : rows) {
            auto *item = new QStandardItem(row.text);
            if (row.tag.isValid())
                item->setData(row.tag, Qt::UserRole);
            items.append(item);
        }
        model->invisibleRootItem()->appendRows(items);
    }
    box.setCurrentIndex(selected);
}

} // namespace ComboBoxRows

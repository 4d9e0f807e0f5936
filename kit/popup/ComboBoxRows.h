#pragma once

#include <QComboBox>
#include <QList>
#include <QString>
#include <QVariant>

// Rows added to a combo box in one step: a single insertion into its model,
// so that the box, its list and its completer take in thousands of rows at
// once rather than row by row.
namespace ComboBoxRows {

// A row's text and its tag (the item data).
struct TaggedRow
{
    QString text;
    QVariant tag;
};

// Appends the rows in order. The selected row stays as it was (none stays
// none) and the box raises no signal.
void append(QComboBox &box, const QList<TaggedRow> &rows);

} // namespace ComboBoxRows

/*
 * Keeps a PrintedValues::Filled pair in the tag of a row's cell 0: the value the row held when it
 * was filled and dscl's printed text. carries and written pass that pair, with what the row holds
 * now, to PrintedValues, which decides. carry tags the last row, so it must run right after that
 * row is added.
 */
#include "panes/PrintedRows.h"

#include "records/PrintedValues.h"

namespace {

QString held(SidebarListbox *list, qint32 row, PrintedRows::Holds holds)
{
    return holds == PrintedRows::Holds::Tag ? list->RowTag(row).toString() : list->Cell(row, 0);
}

// What the row was filled with; nothing for a row added later.
PrintedValues::Filled filledOf(SidebarListbox *list, qint32 row)
{
    // A row without such a tag yields a default-constructed Filled, which is what QVariant::value
    // returns when it cannot convert.
    return list->CellTag(row, 0).value<PrintedValues::Filled>();
}

} // namespace

namespace PrintedRows {

void carry(SidebarListbox *list, Holds holds, const QString &printed)
{
    const qint32 row = list->LastIndex();
    list->SetCellTag(row, 0, QVariant::fromValue(PrintedValues::Filled{held(list, row, holds), {printed}}));
}

bool carries(SidebarListbox *list, qint32 row, Holds holds)
{
    return PrintedValues::carries(held(list, row, holds), filledOf(list, row));
}

QStringList written(SidebarListbox *list, Holds holds)
{
    QStringList values;
    const qint32 count = list->ListCount();
    for (qint32 row = 0; row < count; ++row)
        values += PrintedValues::written(held(list, row, holds), filledOf(list, row));
    return values;
}

} // namespace PrintedRows

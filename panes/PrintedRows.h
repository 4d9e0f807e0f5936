#pragma once

#include "kit/sidebar/SidebarListbox.h"

#include <QString>
#include <QStringList>

// The rows of an editor's list that were filled from a record: each keeps,
// beside what it shows (in its cell tag), the value dscl printed for the
// entry it was filled from, and a save writes that value while the row
// still holds what it was filled with. A removed row takes its value with
// it; a row added later carries none.
namespace PrintedRows {

// What a list's save reads of a row: its tag or its text.
enum class Holds { Tag, Text };

// Lets the list's last row carry printed, dscl's text of its entry.
void carry(SidebarListbox *list, Holds holds, const QString &printed);

// Whether the row still carries its printed value.
bool carries(SidebarListbox *list, qint32 row, Holds holds);

// The values a save writes, row by row: a row's printed value while it
// carries one, else what the row holds.
QStringList written(SidebarListbox *list, Holds holds);

} // namespace PrintedRows

/*
 * Raises a line edit's maximum length to the largest value an int holds.
 */
#include "kit/text/LineEntryLength.h"

#include <QLineEdit>

#include <limits>

namespace LineEntryLength {

void TakeAnyText(QLineEdit &entry)
{
    entry.setMaxLength(std::numeric_limits<int>::max());
}

} // namespace LineEntryLength

/*
 * Decides which values to write for a field: those printed at load, or the field's current text.
 */
#include "records/PrintedValues.h"

namespace PrintedValues {

bool carries(const QString &current, const Filled &filled)
{
    // An edited field, or one filled with nothing printed, no longer carries its printed values.
    return !filled.printed.isEmpty() && current == filled.shown;
}

QStringList written(const QString &current, const Filled &filled)
{
    return carries(current, filled) ? filled.printed : QStringList{current};
}

QStringList valuesOf(const QMap<QString, QStringList> &printed, const char *attribute, const QString &text)
{
    return printed.value(QString::fromLatin1(attribute), QStringList{text});
}

QStringList optionalValuesOf(const QMap<QString, QStringList> &printed, const char *attribute, const QString &text)
{
    // An empty text for an attribute the record never printed yields no values rather than one
    // empty string.
    if (text.isEmpty() && !printed.contains(QString::fromLatin1(attribute)))
        return {};
    return valuesOf(printed, attribute, text);
}

} // namespace PrintedValues

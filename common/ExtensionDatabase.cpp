/*
 * Reads a SQL field as text, checking byte-array values for UTF-8 and converting every other value
 * type with QVariant::toString.
 */
#include "common/ExtensionDatabase.h"

#include "common/core/UniversalExtension.h"

namespace ExtensionDatabase {

QString StringValueQVR(const QSqlField &field)
{
    const QVariant value = field.value();
    if (field.isNull() || !value.isValid() || value.isNull())
        return {};
    if (value.typeId() == QMetaType::QByteArray)
        return UniversalExtension::EnsureUTF8EncodingQVR(value.toByteArray());
    return value.toString();
}

} // namespace ExtensionDatabase

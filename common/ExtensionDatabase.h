#pragma once

#include <QSqlField>
#include <QString>

// Reading fields of database query results.
namespace ExtensionDatabase {

// The field's value as text; "" for NULL, for no value and for a field that
// is not there (a default QSqlField). Bytes are read as UTF-8 where valid.
QString StringValueQVR(const QSqlField &field);

} // namespace ExtensionDatabase

#pragma once

#include "platform/core/PlistValue.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

// Conversions between the program's variant values and the property-list
// values that the preferences store keeps. Both recurse through lists and
// dictionaries, so a dictionary preference is stored and read as one value.
namespace CorePreferences {

// bool -> Boolean, double -> real, qint32 -> integer, float -> real, QString
// -> string, a list -> array, QByteArray -> data, QVariantMap -> dictionary.
// Anything else (a date, a 64-bit integer, nil, ...) has no property-list
// form: nil, and left out of the list or dictionary that holds it.
PlistValue ValueAsCFQVR(const QVariant &value);

// The other way: string -> QString, integer -> qint32, real -> double,
// Boolean -> bool, dictionary -> QVariantMap, array -> QVariantList, date ->
// QDateTime, data -> QByteArray. Nil gives an invalid QVariant and a line in
// the debug log.
QVariant ValueAsFwkQVR(const PlistValue &value);

// The XML property-list text of the dictionary.
QString FwkDictToNativeStr(const QVariantMap &dictionary);

} // namespace CorePreferences

/*
 * Converts between QVariant values and property-list values in both directions, recursing through
 * lists and dictionaries with the two helpers here, which call back into ValueAsCFQVR for each
 * element. Elements with no property-list form are dropped rather than failing the whole
 * container. FwkDictToNativeStr chains that conversion with XML output.
 */
#include "common/prefs/CorePreferencesConversions.h"

#include "common/core/CoreFoundationExtension.h"
#include "common/core/DebugLog.h"
#include "common/core/UniversalExtension.h"

namespace {

bool holdsList(const QVariant &value)
{
    // Strings, byte arrays and maps can also convert to a list, so they are excluded here.
    return value.canConvert<QVariantList>() && value.typeId() != QMetaType::QString &&
           value.typeId() != QMetaType::QByteArray && value.typeId() != QMetaType::QVariantMap;
}

PlistValue arrayAsCF(const QVariant &value)
{
    PlistValue array = PlistValue::array();
    for (const QVariant &element : UniversalExtension::ArrayValueQVR(value)) {
        const PlistValue converted = CorePreferences::ValueAsCFQVR(element);
        // A nil element is skipped, so a list holding 1, a date and 2 becomes an array of two.
        if (!converted.isNil())
            array.append(converted);
    }
    return array;
}

PlistValue dictionaryAsCF(const QVariantMap &dictionary)
{
    PlistValue result = PlistValue::dictionary();
    for (auto entry = dictionary.cbegin(); entry != dictionary.cend(); ++entry) {
        const PlistValue converted = CorePreferences::ValueAsCFQVR(entry.value());
        if (!converted.isNil())
            result.insert(entry.key(), converted);
    }
    return result;
}

} // namespace

namespace CorePreferences {

PlistValue ValueAsCFQVR(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return PlistValue::fromBoolean(value.toBool());
    case QMetaType::Double:
    case QMetaType::Float:
        return PlistValue::fromReal(value.toDouble());
    case QMetaType::Int:
        return PlistValue::fromInteger(value.toInt());
    case QMetaType::QString:
        return PlistValue::fromString(value.toString());
    case QMetaType::QByteArray:
        return PlistValue::fromData(value.toByteArray());
    case QMetaType::QVariantMap:
        return dictionaryAsCF(value.toMap());
    default:
        // A LongLong or QDateTime has no case and is not a list, so it becomes nil.
        return holdsList(value) ? arrayAsCF(value) : PlistValue();
    }
}

QVariant ValueAsFwkQVR(const PlistValue &value)
{
    switch (value.kind()) {
    case PlistValue::Kind::String:
        return value.string();
    case PlistValue::Kind::Integer:
        // Narrowed through double and UniversalExtension::ToInt32.
        return UniversalExtension::ToInt32(double(value.integer()));
    case PlistValue::Kind::Real:
        return value.real();
    case PlistValue::Kind::Boolean:
        return value.boolean();
    case PlistValue::Kind::Dictionary: {
        QVariantMap dictionary;
        for (const QString &key : value.keys())
            dictionary.insert(key, ValueAsFwkQVR(value.value(key)));
        return dictionary;
    }
    case PlistValue::Kind::Array: {
        QVariantList list;
        for (const PlistValue &item : value.items())
            list.append(ValueAsFwkQVR(item));
        return list;
    }
    case PlistValue::Kind::Date:
        return CoreFoundationExtension::ToFwkDateQVR(value);
    case PlistValue::Kind::Data:
        return value.data();
    // Nil falls out of the switch to the log line and the invalid result.
    case PlistValue::Kind::Nil:
        break;
    }
    DebugLog::write(QStringLiteral("Unhandled FwkDictFromCFDict() of type: ") + value.typeDescription());
    return {};
}

QString FwkDictToNativeStr(const QVariantMap &dictionary)
{
    // The dictionary is wrapped as a QVariant and converted whole; toXml is called without a
    // problem pointer.
    return QString::fromUtf8(ValueAsCFQVR(dictionary).toXml());
}

} // namespace CorePreferences

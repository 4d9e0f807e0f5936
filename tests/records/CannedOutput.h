#pragma once

#include "platform/core/PlistValue.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>

// dscl -readall output made by hand: an array of record dictionaries whose
// values are arrays of strings.
namespace CannedOutput {

using Attributes = std::initializer_list<std::pair<const char *, QStringList>>;

inline PlistValue record(Attributes attributes)
{
    PlistValue dictionary = PlistValue::dictionary();
    for (const auto &[key, values] : attributes) {
        PlistValue array = PlistValue::array();
        for (const QString &value : values)
            array.append(PlistValue::fromString(value));
        dictionary.insert(QString::fromLatin1(key), array);
    }
    return dictionary;
}

inline QByteArray text(const QList<PlistValue> &elements)
{
    return PlistValue::array(elements).toXml();
}

} // namespace CannedOutput

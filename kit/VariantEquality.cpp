/*
 * Decides whether two variants are equal by sorting each one into empty, text or number and
 * choosing a comparison for the pair. Equal tries the cases in a fixed order, so emptiness is
 * settled before any type test, and Qt's own comparison is used only when no other case matches.
 */
#include "kit/VariantEquality.h"

#include "common/core/UniversalExtension.h"

namespace {

bool isEmpty(const QVariant &value)
{
    // An invalid variant and a valid variant that holds null both count as empty.
    return !value.isValid() || value.isNull();
}

bool isText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString;
}

bool isInteger(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::SChar:
        return true;
    default:
        return false;
    }
}

bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return isInteger(value);
    }
}

bool numbersEqual(const QVariant &a, const QVariant &b)
{
    // Two signed integers compare as 64-bit values, so large values that doubles would round
    // together stay apart; any other pair, unsigned ones included, compares as doubles.
    if (isInteger(a) && isInteger(b))
        return a.toLongLong() == b.toLongLong();
    return a.toDouble() == b.toDouble();
}

bool textEqualsNumber(const QVariant &text, const QVariant &number)
{
    double value = 0;
    // A text that IsNumber rejects is unequal to every number; otherwise the parsed value is
    // compared as a double, so "42" equals the integer 42.
    return UniversalExtension::IsNumber(text.toString(), &value) && value == number.toDouble();
}

} // namespace

namespace VariantEquality {

bool Equal(const QVariant &a, const QVariant &b)
{
    if (isEmpty(a) || isEmpty(b))
        return isEmpty(a) && isEmpty(b);
    if (isNumber(a) && isNumber(b))
        return numbersEqual(a, b);
    if (isText(a) && isText(b))
        return a.toString().compare(b.toString(), Qt::CaseInsensitive) == 0;
    if (isText(a) && isNumber(b))
        return textEqualsNumber(a, b);
    if (isNumber(a) && isText(b))
        return textEqualsNumber(b, a);
    return a == b;
}

} // namespace VariantEquality

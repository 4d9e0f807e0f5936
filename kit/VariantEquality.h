#pragma once

#include <QVariant>

// Equality of row tags (popup menus, combo boxes, lists): two numbers are
// equal by value, two texts ignoring the case of letters, and a text that
// holds a number's decimal form ("42", "-3", "2.5") equals that number. Two
// empty (null) tags are equal; an empty tag equals nothing else. Other pairs
// compare as Qt compares the two variants.
namespace VariantEquality {

bool Equal(const QVariant &a, const QVariant &b);

} // namespace VariantEquality

#pragma once

#include <QStringView>

// The named character references of HTML ("&amp;", "&rarr;", and the
// legacy ones a browser takes without ";", such as "&nbsp").
namespace HTMLNamedReferences {

// The longest name, its ";" included.
constexpr qsizetype LongestName = 32;

// The characters that name (as written after "&", with its ";" where it has
// one) stands for, or an empty view when it is not a reference.
QStringView Characters(QStringView name);

} // namespace HTMLNamedReferences

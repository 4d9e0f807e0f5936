#pragma once

#include <QStringView>

#include <string>

// Keys for ordering texts without regard to case. Two keys compare exactly
// as QString::compare(a, b, Qt::CaseInsensitive) orders their texts, but at
// the cost of a plain comparison: a sort of thousands of texts folds each
// text once instead of at every comparison.
namespace CaselessKey {

using Key = std::u32string;

// One value per UTF-16 unit of the text: the unit's case folding, a low
// surrogate after a high one standing for their whole character folded.
Key of(QStringView text);

} // namespace CaselessKey

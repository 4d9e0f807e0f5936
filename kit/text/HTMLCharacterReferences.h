#pragma once

#include <QString>

// Character references as a browser reads them: "&#65;", "&#x41;" (also
// without ";"; 128-159 as the characters of the Windows code page they
// stood for, 0, surrogates and numbers past Unicode as U+FFFD) and the
// named ones of the HTML standard, the legacy names also without ";".
namespace HTMLCharacterReferences {

// In an attribute's value, a legacy name without ";" followed by a letter,
// a digit or "=" is not a reference (it is likely part of an address).
enum class Context { Text, Attribute };

// The reference that text starts with (at its "&"): appends the characters
// it stands for to out and gives how many characters of text it takes, 0
// when text does not start with one.
qsizetype Read(QStringView text, Context context, QString &out);

} // namespace HTMLCharacterReferences

#pragma once

#include "platform/core/PlistValue.h"

#include <QDateTime>
#include <QString>

// One property-list value as a Boolean, a number, a date or a text. A kind a
// conversion cannot handle gives a neutral result (False, 0, the empty text)
// and, only when showError is set, first a plain message describing the value.
namespace CoreFoundationExtension {

// Text: the Boolean rule of GlobalMethods::CBool; number: not 0; Boolean: its
// value. key names the value in the message.
bool ToBooleanQVR(const PlistValue &value, const QString &key, bool showError);

// Text: its leading number (0 when none); number: its value; Boolean: 1 or 0.
double ToDoubleQVR(const PlistValue &value, const QString &key, bool showError);

// The date's GMT calendar fields (whole seconds) in a date that keeps the
// machine's current GMT offset, so the fields read as the GMT time. A null
// date for a value that is not a date.
QDateTime ToFwkDateQVR(const PlistValue &value);

// Text: itself; integer: decimal; real: at most two decimals ("2", "3.14");
// Boolean: "Yes"/"No"; date: "YYYY-MM-DD HH:MM:SS" in GMT; data: upper-case
// hexadecimal bytes joined by spaces. Other kinds give the empty text, or
// "[" type description "]" with bracketUnknown. key is not used.
QString ToStringQVR(const PlistValue &value, const QString &key, bool showError, bool bracketUnknown);

} // namespace CoreFoundationExtension

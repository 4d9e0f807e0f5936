#pragma once

#include <QDateTime>
#include <QString>

// Date texts: GMT time stamps, the compact ISO 8601 form and the friendly
// date-and-time text shown to the user.
namespace ExtensionDate {

// "2013-05-01T10:00:05.000Z": the moment in GMT, the year at least four digits.
QString GMTTimeStampQVR(const QDateTime &date);

// Reads such a stamp (each field the number its piece starts with, 0 when
// none; out-of-range fields roll over) as a GMT time and gives that moment at
// the machine's current GMT offset. A null QDateTime for the empty text only:
// any other text gives a date (year 0, also when none is found, is 1 BC).
QDateTime GMTTimeStampToLocalDateQVR(const QString &text);

// "20130501T100005Z": the moment in GMT.
QString ToISO8601QVR(const QDateTime &date);

// The date in the locale's abbreviated form ("Wed, May 1, 2013"); with
// withTime, a blank and the short ("12:00 PM") or long ("12:00:05 PM") time.
// Uses the default QLocale, which is the user's unless set otherwise.
QString NiceDateQVR(const QDateTime &date, bool shortTime, bool withTime);

} // namespace ExtensionDate

#include "common/ExtensionDate.h"

#include "common/core/UniversalExtension.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

qint32 field(const QStringList &pieces, int index)
{
    return index < pieces.size() ? UniversalExtension::ToInt32(UniversalExtension::LeadingNumber(pieces[index])) : 0;
}

// The locale's long date pattern with the day and month names shortened:
// "dddd, MMMM d, yyyy" becomes "ddd, MMM d, yyyy".
QString abbreviatedDatePattern(const QLocale &locale)
{
    return locale.dateFormat(QLocale::LongFormat)
        .replace(QStringLiteral("dddd"), QStringLiteral("ddd"))
        .replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
}

// The locale's long time pattern without its time-zone field.
QString longTimePattern(const QLocale &locale)
{
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b"));
    return locale.timeFormat(QLocale::LongFormat).remove(zone).trimmed();
}

} // namespace

namespace ExtensionDate {

QString GMTTimeStampQVR(const QDateTime &date)
{
    const QDateTime gmt = date.toUTC();
    const QDate day = gmt.date();
    const QTime time = gmt.time();
    return QStringLiteral("%1-%2-%3T%4:%5:%6.000Z")
        .arg(day.year(), 4, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'))
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'));
}

QDateTime GMTTimeStampToLocalDateQVR(const QString &text)
{
    if (text.isEmpty())
        return {};
    const QStringList parts = text.split(QLatin1Char('T'));
    const QStringList day = parts.value(0).split(QLatin1Char('-'));
    const QStringList time = parts.value(1).split(QLatin1Char(':'));
    // Every text but the empty one gives a date: a year of 0, also when no
    // number was found, is the year before year 1 (which Qt numbers -1).
    const qint32 year = field(day, 0);
    const QDateTime gmt = QDateTime(QDate(year == 0 ? -1 : year, 1, 1), QTime(0, 0), Qt::UTC)
                              .addMonths(field(day, 1) - 1)
                              .addDays(field(day, 2) - 1)
                              .addSecs(qint64(field(time, 0)) * 3600 + qint64(field(time, 1)) * 60 + field(time, 2));
    return gmt.toOffsetFromUtc(QDateTime::currentDateTime().offsetFromUtc());
}

QString ToISO8601QVR(const QDateTime &date)
{
    return date.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

QString NiceDateQVR(const QDateTime &date, bool shortTime, bool withTime)
{
    const QLocale locale;
    QString text = locale.toString(date.date(), abbreviatedDatePattern(locale));
    if (withTime)
        text += QLatin1Char(' ') + locale.toString(date.time(), shortTime ? locale.timeFormat(QLocale::ShortFormat)
                                                                          : longTimePattern(locale));
    return text;
}

} // namespace ExtensionDate

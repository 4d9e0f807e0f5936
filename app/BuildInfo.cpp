#include "app/BuildInfo.h"

#include <QLocale>

namespace BuildInfo {

QString Version()
{
    return QStringLiteral(FERROLIN_VERSION);
}

QDateTime BuildDate()
{
    // __DATE__ pads a one-digit day with a space: "Dec  3 2026".
    const QString text = QStringLiteral(__DATE__ " " __TIME__).simplified();
    return QLocale::c().toDateTime(text, QStringLiteral("MMM d yyyy hh:mm:ss"));
}

} // namespace BuildInfo

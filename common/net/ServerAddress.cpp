/*
 * Gives the server base URL: the environment variable first, else the build setting, with every
 * trailing slash chopped.
 */
#include "common/net/ServerAddress.h"

namespace ServerAddress {

QString BaseURL()
{
    QString url = qEnvironmentVariable("FERROLIN_SERVER_URL");
    if (url.isEmpty())
        url = QStringLiteral(FERROLIN_SERVER_URL);
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

} // namespace ServerAddress

#include "kit/UrlOpener.h"

#include "common/core/DebugLog.h"

#include <QDesktopServices>

namespace UrlOpener {

bool IsOpenable(const QUrl &url, Mail mail)
{
    if (!url.isValid() || url.isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    return mail == Mail::Allowed && scheme == QLatin1String("mailto");
}

bool Open(const QUrl &url, Mail mail)
{
    if (!IsOpenable(url, mail)) {
        DebugLog::write(QStringLiteral("Refused to open a link of scheme \"%1\".").arg(url.scheme()));
        return false;
    }
    return QDesktopServices::openUrl(url);
}

} // namespace UrlOpener

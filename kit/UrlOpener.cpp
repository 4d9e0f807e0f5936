#include "kit/UrlOpener.h"

#include "common/core/DebugLog.h"
#include "kit/MailAddress.h"

#include <QDesktopServices>

namespace {

// What Open hands to the desktop for url: a web link as it is, a mail link
// rebuilt from its one address alone; an empty URL for any other.
QUrl handedOn(const QUrl &url, UrlOpener::Mail mail)
{
    if (!url.isValid() || url.isEmpty())
        return QUrl();
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return url.host().isEmpty() ? QUrl() : url;
    if (mail != UrlOpener::Mail::Allowed || scheme != QLatin1String("mailto"))
        return QUrl();
    const QString address = url.path();
    return MailAddress::IsOne(address) ? QUrl(MailAddress::Link(address), QUrl::StrictMode) : QUrl();
}

} // namespace

namespace UrlOpener {

bool IsOpenable(const QUrl &url, Mail mail)
{
    return !handedOn(url, mail).isEmpty();
}

bool Open(const QUrl &url, Mail mail)
{
    const QUrl handed = handedOn(url, mail);
    if (handed.isEmpty()) {
        DebugLog::write(QStringLiteral("Refused to open a link of scheme \"%1\".").arg(url.scheme()));
        return false;
    }
    return QDesktopServices::openUrl(handed);
}

} // namespace UrlOpener

/*
 * Forwards reply text and error codes to the form's callbacks; when a callback is unset, the event
 * is dropped.
 */
#include "bugreport/ReportSocket.h"

void ReportSocket::PageReceived(const QString & /*url*/, qint32 /*httpStatus*/, const Headers & /*headers*/,
                                const QString &content)
{
    if (onPage)
        onPage(content);
}

void ReportSocket::Error(qint32 code)
{
    if (onError)
        onError(code);
}

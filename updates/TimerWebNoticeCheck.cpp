/*
 * Repeating timer whose every timeout asks CoreApplication for one web-notice request; it runs
 * only once its owner starts it.
 */
#include "updates/TimerWebNoticeCheck.h"

#include "updates/CoreApplicationUpdates.h"

TimerWebNoticeCheck::TimerWebNoticeCheck(QObject *parent) : QTimer(parent)
{
    setInterval(PeriodMilliseconds);
    setSingleShot(false);
    connect(this, &QTimer::timeout, this, [] { CoreApplication::CheckForWebNotices(); });
}

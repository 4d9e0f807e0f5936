#pragma once

#include <QTimer>

// The repeating web-notice poll: every 6 hours it sends one notice request
// (CoreApplication::CheckForWebNotices).
class TimerWebNoticeCheck : public QTimer
{
    Q_OBJECT
public:
    static constexpr qint32 PeriodMilliseconds = 21600000;

    explicit TimerWebNoticeCheck(QObject *parent = nullptr);
};

#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

// Every URL handed to the desktop (install it with
// QDesktopServices::setUrlHandler(scheme, &recorder, "open")).
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QStringList opened;

public slots:
    void open(const QUrl &url) { opened.append(url.toString()); }
};

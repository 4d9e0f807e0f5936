/*
 * Writes each debug line to standard error, to a system-log file under the system root when that
 * file's folder exists, and to an optional observer. One mutex serialises the writes and the
 * observer swaps, so lines from several threads never interleave. The observer runs while the lock
 * is held, so it must not call write or setObserver itself.
 */
#include "common/core/DebugLog.h"

#include "platform/core/SystemRoot.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>
#include <QSysInfo>

#include <cstdio>
#include <unistd.h>

namespace {

QMutex &logMutex()
{
    // The mutex is a function-local static, so it is built on first use wherever that happens.
    static QMutex mutex;
    return mutex;
}

DebugLog::Observer &observer()
{
    static DebugLog::Observer current;
    return current;
}

QString processName()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Ferrolin") : name;
}

// The system log keeps one entry per line, so line ends inside a message
// become spaces there.
void appendToSystemLog(const QString &line)
{
    const QString path = SystemRoot::path(QStringLiteral("/private/var/log/system.log"));
    // Nothing is written when the log's folder is missing; opening in append mode creates the file
    // itself.
    if (!QFileInfo(QFileInfo(path).path()).isDir())
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    const QString stamp = QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("MMM dd HH:mm:ss"));
    QString flat = line;
    // "\r\n" is replaced first, so a CR-LF pair becomes one space and not two.
    flat.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\r'), QLatin1Char(' '));
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    file.write(QStringLiteral("%1 %2 %3[%4]: %5\n")
                   .arg(stamp, QSysInfo::machineHostName(), processName())
                   .arg(::getpid())
                   .arg(flat)
                   .toUtf8());
}

} // namespace

namespace DebugLog {

void write(const QString &line)
{
    QMutexLocker lock(&logMutex());
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    std::fflush(stderr);
    appendToSystemLog(line);
    // The observer is tested under the same lock that setObserver takes, so it cannot be replaced
    // between the test and the call.
    if (observer())
        observer()(line);
}

void setObserver(Observer watcher)
{
    QMutexLocker lock(&logMutex());
    observer() = std::move(watcher);
}

} // namespace DebugLog

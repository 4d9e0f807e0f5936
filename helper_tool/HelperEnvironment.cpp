/*
 * Sets up where the helper finds the simulated system. prepare always points the bundle at the
 * folder three levels above the executable. Only when pkexec started the helper does it read the
 * root-owned configuration file, check the file's owner and mode, and pass the named folder to
 * checkSystemRoot, which walks from that folder up to the trusted top. The checked root is then
 * set for this process and exported to the tools it starts. lockWait accepts a caller's override
 * of the 30 s wait only outside pkexec.
 */
#include "helper_tool/HelperEnvironment.h"

#include "platform/core/Bundle.h"
#include "platform/core/SystemRoot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

bool startedThroughPolkit()
{
    // Only whether the variable exists counts, not its value; pkexec sets it for the program it
    // starts.
    return qEnvironmentVariableIsSet("PKEXEC_UID");
}

// The configured root: the file must belong to root and be writable by root
// alone, and name an existing absolute folder.
QString configuredSystemRoot(QString *error)
{
    const QByteArray file(HelperEnvironment::kSystemRootFile);
    struct stat info;
    // lstat does not follow links, so a symbolic link at the configuration path fails the
    // regular-file test and is refused.
    if (::lstat(file.constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
        *error = QStringLiteral("The system root is not configured in %1.").arg(QLatin1String(file));
        return {};
    }
    // A root-owned file with mode 0644 passes; 0664 fails because of S_IWGRP.
    if (info.st_uid != 0 || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        *error = QStringLiteral("%1 must belong to root and be writable by root alone.").arg(QLatin1String(file));
        return {};
    }
    QFile config(QString::fromLatin1(file));
    // A file that cannot be opened gives an empty root, which fails the leading-slash test below.
    // trimmed drops the file's trailing newline.
    const QString root = config.open(QIODevice::ReadOnly) ? QString::fromUtf8(config.readAll()).trimmed() : QString();
    if (!root.startsWith(QLatin1Char('/')) || !QFileInfo(root).isDir()) {
        *error = QStringLiteral("%1 does not name an existing folder.").arg(QLatin1String(file));
        return {};
    }
    if (!HelperEnvironment::checkSystemRoot(root, error))
        return {};
    return root;
}

} // namespace

namespace HelperEnvironment {

std::chrono::milliseconds lockWait()
{
    constexpr std::chrono::milliseconds kLockWait{30000};
    bool set = false;
    const int given = qEnvironmentVariableIntValue("FERROLIN_HELPER_LOCK_WAIT_MS", &set);
    // An unset, unparsable or negative value keeps 30 s, and so does any value under pkexec, whose
    // caller controls the environment.
    return set && given >= 0 && !startedThroughPolkit() ? std::chrono::milliseconds(given) : kLockWait;
}

bool checkSystemRoot(const QString &folder, QString *error, const QString &trusted)
{
    const QString top = QDir::cleanPath(trusted);
    QString walked = QDir::cleanPath(folder);
    // The separator keeps top "/srv" from accepting "/srvx". A top of "/" already ends in one, so
    // every absolute path passes.
    if (walked != top && !walked.startsWith(top == QLatin1String("/") ? top : top + QLatin1Char('/'))) {
        *error = QStringLiteral("The system root %1 does not lie in %2.").arg(folder, trusted);
        return false;
    }
    // For "/srv/a" with top "/", this checks "/srv/a", then "/srv", then "/", and the top is
    // checked before the loop returns.
    for (;;) {
        struct stat info;
        QString problem;
        if (::lstat(QFile::encodeName(walked).constData(), &info) != 0)
            problem = QString::fromLocal8Bit(std::strerror(errno));
        else if (S_ISLNK(info.st_mode))
            problem = QStringLiteral("it is a symbolic link");
        else if (!S_ISDIR(info.st_mode))
            problem = QStringLiteral("it is not a folder");
        else if (info.st_uid != 0)
            problem = QStringLiteral("it does not belong to root");
        else if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
            problem = QStringLiteral("others than root may write in it");
        if (!problem.isEmpty()) {
            *error = QStringLiteral("The system root %1 is not safe: %2: %3.").arg(folder, walked, problem);
            return false;
        }
        if (walked == top)
            return true;
        walked = QFileInfo(walked).path();
    }
}

bool prepare(QString *error)
{
    Bundle::setRoot(QCoreApplication::applicationDirPath() + QStringLiteral("/../../.."));
    if (!startedThroughPolkit())
        return true;
    const QString root = configuredSystemRoot(error);
    if (root.isEmpty())
        return false;
    SystemRoot::setRoot(root);
    // Exported so that each tool the helper starts sees the same checked root as this process.
    qputenv("FERROLIN_SYSTEM_ROOT", root.toUtf8());
    return true;
}

} // namespace HelperEnvironment

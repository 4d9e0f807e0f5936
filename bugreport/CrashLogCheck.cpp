/*
 * Runs the start-up check for reports left by an earlier crash. candidates lists the program's
 * report files in the folder, oldest first. CrashLogCheck deletes every one of them, reading only
 * the newest, and shows that one through offer when it is recent, non-empty and of this version.
 * ageClock replaces the clock only for the age test.
 */
#include "bugreport/BugReporter.h"

#include "bugreport/SystemCrashReporter.h"
#include "bugreport/ccBugReporter.h"
#include "bugreport/wndBugReporter.h"
#include "common/files/FolderItemTextFiles.h"
#include "common/prefs/CorePreferences.h"
#include "shell/GlobalLocalization.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <sys/stat.h>

#include <algorithm>

namespace {

constexpr qint64 kMostAgeSeconds = 1209600; // 14 days
const QString kVersionLabel = QStringLiteral("Version: ");

std::function<QDateTime()> &ageClock()
{
    static std::function<QDateTime()> current;
    return current;
}

QDateTime now()
{
    // An empty function means the real local clock.
    return ageClock() ? ageClock()() : QDateTime::currentDateTime();
}

struct Candidate
{
    QString path;
    qint64 modified; // seconds since 1970
};

// The program's own reports in the folder: regular files (a link is never
// one) whose whole name has the report form.
QList<Candidate> candidates(const QString &folder)
{
    QList<Candidate> found;
    const QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QString path = folder + QLatin1Char('/') + name;
        struct stat info
        {
        };
        if (!SystemCrashReporter::IsReportName(name) || ::lstat(QFile::encodeName(path).constData(), &info) != 0 ||
            !S_ISREG(info.st_mode))
            continue;
        found.append({path, qint64(info.st_mtime)});
    }
    // Oldest first by modification second; the sort is stable, so equal times keep the listing
    // order and the last one counts as newest.
    std::stable_sort(found.begin(), found.end(),
                     [](const Candidate &a, const Candidate &b) { return a.modified < b.modified; });
    return found;
}

// The version a report names: the word after its first "Version: ", up to
// the next such label; empty when it names none.
std::optional<QString> versionToken(const QString &text)
{
    // Case-insensitive search. Example: the header line "Version:         <v> (<v>)" leaves "<v>
    // (<v>)" after trimming, then the first space-separated word, "<v>".
    const qsizetype first = text.indexOf(kVersionLabel, 0, Qt::CaseInsensitive);
    if (first < 0)
        return std::nullopt;
    const qsizetype start = first + kVersionLabel.size();
    const qsizetype next = text.indexOf(kVersionLabel, start, Qt::CaseInsensitive);
    QString token = text.mid(start, next < 0 ? -1 : next - start).trimmed();
    token = token.section(QLatin1Char(' '), 0, 0);
    return token.section(QLatin1Char('\n'), 0, 0);
}

void offer(const QString &crashLog)
{
    auto *window = new wndBugReporter;
    ccBugReporter *form = window->myBugReporter();
    form->TheCrashLog = crashLog;
    // FromCrash stays false although a crash log is attached; ShowModal blocks until the window
    // closes.
    form->FromCrash = false;
    form->lblBigBoldInfo()->setText(GlobalLocalization::LocalizeQVR(QStringLiteral("^0 crashed last time it was used!"),
                                                                    CorePreferences::ProductNameWithMajorVersion));
    form->lblShortHelp()->setText(QStringLiteral("Please report this error so we can fix it in the future. Fill out "
                                                 "the form below as completely as possible."));
    form->HideFeatureID();
    form->btnCloseDone()->setText(QStringLiteral("Ignore"));
    form->ConfigureControls();
    window->ShowModal();
}

} // namespace

namespace BugReporter {

void SetCrashLogClock(std::function<QDateTime()> clockFunction)
{
    ageClock() = std::move(clockFunction);
}

void CrashLogCheck()
{
    QList<Candidate> reports = candidates(SystemCrashReporter::ReportsFolder());
    if (reports.isEmpty())
        return;
    // Older reports are deleted unread.
    const Candidate newest = reports.takeLast();
    for (const Candidate &older : std::as_const(reports))
        QFile::remove(older.path);

    // Example: with modified 1000, a report is still offered at now 1210600 and deleted at
    // 1210601.
    if (newest.modified + kMostAgeSeconds < now().toSecsSinceEpoch()) {
        QFile::remove(newest.path);
        return;
    }
    EncodedText text;
    const bool read =
        FolderItemExtension::ReadContentsSmartQVR(FolderItem(newest.path), text, std::nullopt, false, true, true);
    // Removed whether or not the read worked, so a report is offered at most once.
    QFile::remove(newest.path);
    const QString crashLog = read ? text.toString() : QString();
    if (crashLog.isEmpty())
        return;
    const std::optional<QString> version = versionToken(crashLog);
    // A report naming no version is still offered; one naming another version is not shown.
    if (version && version->compare(QCoreApplication::applicationVersion(), Qt::CaseInsensitive) != 0)
        return;
    offer(crashLog);
}

} // namespace BugReporter

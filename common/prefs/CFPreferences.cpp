/*
 * Keeps each domain's unsaved changes in memory and lays them over the domain file on every read.
 * Synchronising a domain takes the folder lock, reads the file afresh, applies only the changed
 * keys and replaces the file whole, so keys written by another writer in between survive. A file
 * that cannot be used reads as an empty dictionary, is logged once per size and modification time,
 * and is moved aside before the first write replaces it.
 */
#include "common/prefs/CFPreferences.h"

#include "common/core/DebugLog.h"
#include "platform/core/FolderLock.h"
#include "platform/core/SafeFileReplace.h"
#include "platform/core/UserFolders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>

namespace {

// Shared by domainFile and copyApplicationList, so every listed id maps back to the same file
// name.
const QString FileSuffix = QStringLiteral(".plist");

// Changes not yet written, per domain: key -> value, nil for a removal.
QHash<QString, QMap<QString, PlistValue>> &pendingChanges()
{
    // Lives for the whole process; a domain's entry stays until that domain is written
    // successfully.
    static QHash<QString, QMap<QString, PlistValue>> changes;
    return changes;
}

struct DomainFile
{
    // Missing when there is no file; Usable only when the whole file parsed to a dictionary.
    enum class State { Missing, Usable, Damaged } state = State::Missing;
    PlistValue dictionary = PlistValue::dictionary();
    QString problem;
};

DomainFile readDomain(const QString &path)
{
    DomainFile domain;
    QFile file(path);
    if (!file.exists())
        return domain;
    // Damaged from here on, so every early return below leaves the file marked unusable with its
    // problem text.
    domain.state = DomainFile::State::Damaged;
    if (!file.open(QIODevice::ReadOnly)) {
        domain.problem = file.errorString();
        return domain;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        domain.problem = file.errorString();
        return domain;
    }
    if (bytes.isEmpty()) {
        domain.problem = QStringLiteral("the file is empty");
        return domain;
    }
    const PlistValue root = PlistValue::parse(bytes, &domain.problem);
    // A nil root means the parse failed; the problem text is the one parse was given to fill.
    if (root.isNil())
        return domain;
    if (root.kind() != PlistValue::Kind::Dictionary) {
        domain.problem = QStringLiteral("its root is a %1, not a dictionary").arg(root.typeDescription());
        return domain;
    }
    domain.state = DomainFile::State::Usable;
    domain.dictionary = root;
    return domain;
}

// One report per state of a damaged file, not one per read.
void reportDamage(const QString &path, const DomainFile &domain)
{
    static QSet<QString> reported;
    const QFileInfo info(path);
    // Keyed by path, size and modification time: the same damaged file read again logs nothing,
    // but once it is rewritten to 120 bytes instead of 80, or touched, it is reported anew.
    const QString stamp = path + QLatin1Char('|') + QString::number(info.size()) + QLatin1Char('|') +
                          QString::number(info.lastModified().toMSecsSinceEpoch());
    if (reported.contains(stamp))
        return;
    reported.insert(stamp);
    DebugLog::write(QStringLiteral("CFPreferencesMBS: The preferences file %1 cannot be used (%2); "
                                   "its values read as missing.")
                        .arg(path, domain.problem));
}

DomainFile readReported(const QString &path)
{
    const DomainFile domain = readDomain(path);
    if (domain.state == DomainFile::State::Damaged)
        reportDamage(path, domain);
    return domain;
}

// Moves the damaged file to a name of its own, never over another file.
bool keepDamagedFile(const QString &path)
{
    const QString base =
        path + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int attempt = 1;; ++attempt) {
        // The first try uses the plain time-stamped name, the second appends -2, the third -3, and
        // so on while names collide.
        const QString kept = attempt == 1 ? base : base + QLatin1Char('-') + QString::number(attempt);
        // RENAME_NOREPLACE fails with EEXIST instead of replacing an existing file; any other
        // error ends the attempt, and the write, with false.
        if (::renameat2(AT_FDCWD, QFile::encodeName(path).constData(), AT_FDCWD, QFile::encodeName(kept).constData(),
                        RENAME_NOREPLACE) == 0) {
            DebugLog::write(
                QStringLiteral("CFPreferencesMBS: The unusable preferences file %1 was kept as %2.").arg(path, kept));
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
}

bool writeDomain(const QString &applicationId, const QMap<QString, PlistValue> &changes)
{
    const QString path = CFPreferences::domainFile(applicationId);
    // The same lock as the defaults command's: writers of the folder's
    // domains take turns, so none writes back an older copy over another's.
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    const FolderLock lock(QFileInfo(path).path(), LOCK_EX);
    if (!lock.held())
        return false;
    // Read again under the lock so the merge starts from what is on disk now, not from an earlier
    // read.
    DomainFile domain = readReported(path);
    if (domain.state == DomainFile::State::Damaged) {
        if (!keepDamagedFile(path))
            return false;
        // The damaged content is dropped; the domain restarts from an empty dictionary plus the
        // changes.
        domain.dictionary = PlistValue::dictionary();
    }
    for (auto change = changes.cbegin(); change != changes.cend(); ++change) {
        // A nil change removes the key; anything else replaces or adds it.
        if (change.value().isNil())
            domain.dictionary.remove(change.key());
        else
            domain.dictionary.insert(change.key(), change.value());
    }
    QString problem;
    const QByteArray bytes = domain.dictionary.toXml(&problem);
    // Empty bytes are how toXml reports failure; the caller then keeps the changes pending.
    if (bytes.isEmpty()) {
        DebugLog::write(QStringLiteral("CFPreferencesMBS: The preferences of %1 cannot be written: %2")
                            .arg(applicationId, problem));
        return false;
    }
    // Mode 0600: the file is readable and writable by its owner only.
    return SafeFileReplace::replace(path, bytes, 0600).ok();
}

} // namespace

namespace CFPreferences {

QString domainFile(const QString &applicationId)
{
    return UserFolders::preferences() + QLatin1Char('/') + applicationId + FileSuffix;
}

PlistValue copyAppValue(const QString &key, const QString &applicationId)
{
    // Pending changes win over the file; a pending nil is returned as is, so a removed key reads
    // as absent before it is written.
    const QMap<QString, PlistValue> pending = pendingChanges().value(applicationId);
    if (pending.contains(key))
        return pending.value(key);
    // A missing or damaged file gives the empty default dictionary, so the value is nil.
    return readReported(domainFile(applicationId)).dictionary.value(key);
}

void setMultiple(const QList<QPair<QString, PlistValue>> &keysToSet, const QStringList &keysToRemove,
                 const QString &applicationId)
{
    QMap<QString, PlistValue> &pending = pendingChanges()[applicationId];
    for (const auto &[key, value] : keysToSet)
        pending.insert(key, value);
    // Removals come after sets, so a key in both lists ends up removed.
    for (const QString &key : keysToRemove)
        pending.insert(key, PlistValue());
}

void setAppValue(const QString &key, const PlistValue &value, const QString &applicationId)
{
    setMultiple({{key, value}}, {}, applicationId);
}

bool synchronize(const QString &applicationId, bool anyUser, bool anyHost)
{
    Q_UNUSED(anyUser);
    Q_UNUSED(anyHost);
    // The key list is copied before the loop, so removing written domains while iterating does not
    // disturb it.
    const QStringList domains = applicationId.isEmpty() ? pendingChanges().keys() : QStringList{applicationId};
    bool allWritten = true;
    for (const QString &domain : domains) {
        const auto pending = pendingChanges().constFind(domain);
        if (pending == pendingChanges().cend() || pending->isEmpty())
            continue;
        // Only a written domain drops its changes; a failed one keeps them for the next call and
        // makes the result false.
        if (writeDomain(domain, *pending))
            pendingChanges().remove(domain);
        else
            allWritten = false;
    }
    return allWritten;
}

QStringList copyApplicationList()
{
    QStringList ids;
    const QStringList files =
        QDir(UserFolders::preferences()).entryList({QLatin1Char('*') + FileSuffix}, QDir::Files, QDir::Name);
    for (const QString &file : files)
        ids.append(file.chopped(FileSuffix.size()));
    return ids;
}

} // namespace CFPreferences

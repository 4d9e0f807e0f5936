/*
 * Stores the records of one local directory node as plist files in a folder under the system root.
 * Each public operation checks the record name, opens and flocks the node folder (shared to read,
 * exclusive to change), finds the record's file in that open folder and then loads, writes or
 * unlinks it relative to that descriptor. A record is found by its exact file name, by the name
 * taken from any file name in any letter case, or by any name listed in its "name" attribute.
 * update runs a caller's change on a copy of the attributes and writes only when something
 * differs, moving the file when the first name changes.
 */
#include "platform/tools/DirectoryNode.h"

#include "platform/core/FolderLock.h"
#include "platform/core/PlistText.h"
#include "platform/core/RecordFiles.h"
#include "platform/core/SystemRoot.h"
#include "platform/tools/SafeFile.h"

#include <QFile>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char *NodeNames[] = {"Users", "Groups", "SharePoints"};
constexpr char NodePrefix[] = "/Local/Default/";
// sizeof counts the terminating zero, so ".plist" takes 6 bytes and a name may have 249.
constexpr int MaxNameBytes = 255 - int(sizeof ".plist" - 1);

PlistValue stringArray(const QString &text)
{
    return PlistValue::array({PlistValue::fromString(text)});
}

QString shownName(const QByteArray &fileName)
{
    return PlistText::fromUtf8(fileName);
}

} // namespace

// A record without a "name" attribute, or with an empty one, is named by its file, so the list
// always has at least one entry and constFirst is valid.
QStringList DirectoryNode::Record::names() const
{
    QStringList result;
    for (const PlistValue &value : attributes.value(QStringLiteral("name")).items())
        result.append(value.string());
    if (result.isEmpty())
        result.append(RecordFiles::recordName(fileName));
    return result;
}

bool DirectoryNode::open(const QString &nameOrPath, DirectoryNode *node, QString *error)
{
    QString name = nameOrPath;
    // The path prefix is stripped in any letter case, else one leading "/", then one trailing "/":
    // "/local/default/users/" and "/Users" both give "Users".
    if (name.startsWith(QLatin1String(NodePrefix), Qt::CaseInsensitive))
        name = name.mid(int(sizeof NodePrefix - 1));
    else if (name.startsWith(QLatin1Char('/')))
        name = name.mid(1);
    if (name.endsWith(QLatin1Char('/')))
        name.chop(1);
    for (const char *known : NodeNames) {
        if (name.compare(QLatin1String(known), Qt::CaseInsensitive) == 0) {
            // The table's spelling is kept, so name(), path() and folder() do not depend on how
            // the caller wrote it.
            node->m_name = QLatin1String(known);
            return true;
        }
    }
    *error = QStringLiteral("unknown directory node \"%1\"").arg(nameOrPath);
    return false;
}

bool DirectoryNode::checkRecordName(const QString &name, QString *error)
{
    QString problem;
    // The checks run in this order and only the first failing one is reported.
    if (name.isEmpty())
        problem = QStringLiteral("is empty");
    else if (name == QLatin1String(".") || name == QLatin1String(".."))
        problem = QStringLiteral("is not a name");
    else if (name.toUtf8().size() > MaxNameBytes)
        problem = QStringLiteral("is longer than %1 bytes").arg(MaxNameBytes);
    else if (name.contains(QLatin1Char('/')))
        problem = QStringLiteral("contains \"/\"");
    else if (std::any_of(name.begin(), name.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        problem = QStringLiteral("contains a control character");
    if (problem.isEmpty())
        return true;
    *error = QStringLiteral("invalid record name \"%1\": it %2").arg(name, problem);
    return false;
}

QString DirectoryNode::folder() const
{
    // The folder uses the lowercased node name, "users" for "Users".
    return SystemRoot::path(QStringLiteral("/var/db/dslocal/nodes/Default/") + m_name.toLower());
}

bool DirectoryNode::load(int folder, const QByteArray &fileName, Record *record, QString *error) const
{
    QByteArray bytes;
    QString problem;
    PlistValue attributes;
    const QString shown = this->folder() + QLatin1Char('/') + shownName(fileName);
    if (SafeFile::readAt(folder, fileName, shown, &bytes, &problem)) {
        attributes = PlistValue::parse(bytes, &problem);
        // A parse failure leaves attributes nil with its reason in problem; a parsed value of
        // another kind gets its own reason, and both end in the error below.
        if (!attributes.isNil() && attributes.kind() != PlistValue::Kind::Dictionary)
            problem = QStringLiteral("its top level is not a dictionary");
    }
    if (attributes.kind() != PlistValue::Kind::Dictionary) {
        *error = QStringLiteral("the record \"%1\" in %2 cannot be read: %3")
                     .arg(RecordFiles::recordName(fileName), path(), problem);
        return false;
    }
    // The record is filled only on success, so a failed load leaves the caller's record as it was.
    record->fileName = fileName;
    record->attributes = attributes;
    return true;
}

QByteArray DirectoryNode::findFile(int folder, const QString &name) const
{
    const QByteArray exact = RecordFiles::fileName(name);
    struct stat info;
    // The exact file name is checked with lstat semantics, so any entry of that name, even a link,
    // is taken as the record.
    if (::fstatat(folder, exact.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0)
        return exact;
    // A case-insensitive match against the name each file name gives comes second; the costlier
    // alias search below loads every file.
    const QList<RecordFiles::Item> files = RecordFiles::list(folder);
    for (const RecordFiles::Item &file : files) {
        if (RecordFiles::recordName(file.name).compare(name, Qt::CaseInsensitive) == 0)
            return file.name;
    }
    // A second short name of a record (an alias).
    for (const RecordFiles::Item &file : files) {
        Record record;
        QString ignored;
        // Files that fail to load are skipped here instead of failing the search.
        if (load(folder, file.name, &record, &ignored) && record.names().contains(name, Qt::CaseInsensitive))
            return file.name;
    }
    return {};
}

int DirectoryNode::openLocked(int operation, bool create, QString *error, bool *missing) const
{
    SafeFile::Descriptor fd(SafeFile::openFolder(QFile::encodeName(folder()), create, error));
    *missing = fd.get() < 0 && errno == ENOENT;
    if (fd.get() >= 0 && !FolderLock::lock(fd.get(), operation)) {
        *error = QStringLiteral("%1: cannot lock %2: %3").arg(path(), folder(), SafeFile::lastError());
        return -1;
    }
    // release hands the descriptor, and with it the lock, to the caller, whose Descriptor frees
    // both.
    return fd.release();
}

// The file of the record in the locked folder; "" with a message when there
// is no such record (*missing set).
QByteArray DirectoryNode::recordFile(int folder, const QString &name, QString *error, bool *missing) const
{
    // With no folder (-1) every name is reported as a missing record.
    const QByteArray file = folder >= 0 ? findFile(folder, name) : QByteArray();
    if (missing)
        *missing = file.isEmpty();
    if (file.isEmpty())
        *error = QStringLiteral("no record \"%1\" in %2").arg(name, path());
    return file;
}

bool DirectoryNode::readAll(QList<Record> *records, QString *error, QStringList *passedOver) const
{
    records->clear();
    passedOver->clear();
    bool missing = false;
    const SafeFile::Descriptor folder(openLocked(LOCK_SH, false, error, &missing));
    if (folder.get() < 0)
        return missing; // a node without records
    for (const RecordFiles::Item &file : RecordFiles::list(folder.get())) {
        if (!file.regular) {
            passedOver->append(
                QStringLiteral("%1/%2: not a regular file; passed over").arg(this->folder(), shownName(file.name)));
            continue;
        }
        Record record;
        // One unreadable record fails the whole listing, with its message in *error.
        if (!load(folder.get(), file.name, &record, error))
            return false;
        records->append(record);
    }
    // Sorting is by first name in any letter case; stable_sort keeps the folder's listing order
    // for names that compare equal.
    std::stable_sort(records->begin(), records->end(), [](const Record &a, const Record &b) {
        return a.names().constFirst().compare(b.names().constFirst(), Qt::CaseInsensitive) < 0;
    });
    return true;
}

bool DirectoryNode::read(const QString &name, Record *record, QString *error, bool *missing) const
{
    if (missing)
        *missing = false;
    if (!checkRecordName(name, error))
        return false;
    bool absent = false;
    const SafeFile::Descriptor folder(openLocked(LOCK_SH, false, error, &absent));
    // A missing folder still goes on so recordFile reports the record as missing rather than
    // failing without *missing.
    if (folder.get() < 0 && !absent)
        return false;
    const QByteArray file = recordFile(folder.get(), name, error, missing);
    return !file.isEmpty() && load(folder.get(), file, record, error);
}

bool DirectoryNode::update(const QString &name, IfMissing ifMissing, const Change &change, QString *error) const
{
    if (!checkRecordName(name, error))
        return false;
    bool absent = false;
    // The folder is made only when a missing record may be created.
    const SafeFile::Descriptor folder(openLocked(LOCK_EX, ifMissing == IfMissing::Create, error, &absent));
    if (folder.get() < 0 && !absent)
        return false;
    bool missing = false;
    const QByteArray file = recordFile(folder.get(), name, error, &missing);
    Record record;
    const bool created = file.isEmpty();
    if (!created) {
        if (!load(folder.get(), file, &record, error))
            return false;
    } else if (ifMissing == IfMissing::Fail || folder.get() < 0) {
        // Reached for a missing record under Fail, with the "no record" message recordFile set, or
        // when the folder could not be made.
        return false;
    } else {
        record.fileName = RecordFiles::fileName(name);
        record.attributes = PlistValue::dictionary();
        record.attributes.insert(QStringLiteral("name"), stringArray(name));
        if (generatesUID()) {
            // Users and groups get a fresh UUID in upper case, without braces; SharePoints get
            // none.
            const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
            record.attributes.insert(QStringLiteral("generateduid"), stringArray(uid));
        }
    }
    // The copy taken before the change is what the no-change test, the name check and the file
    // move compare with.
    const Record before = record;
    // A record named by its file alone shows the change that name, as
    // printed, and gains the attribute only when its names change.
    const QString namesKey = QStringLiteral("name");
    const PlistValue printedNames = stringArray(before.names().constFirst());
    const bool namedByFile = !record.attributes.contains(namesKey);
    // The change sees the file-derived name as if stored, so it can read or edit the names like
    // any other attribute.
    if (namedByFile)
        record.attributes.insert(namesKey, printedNames);
    if (!change(record.attributes, error))
        return false;
    // An untouched file-derived name is removed again, so such a record file keeps having no
    // "name" attribute.
    if (namedByFile && record.attributes.value(namesKey) == printedNames)
        record.attributes.remove(namesKey);
    // An existing record whose attributes did not change is not rewritten; a new record is always
    // written.
    if (!created && record.attributes == before.attributes)
        return true;
    QString problem;
    // An empty serialization is taken as a failure, with its reason in problem.
    const QByteArray bytes = record.attributes.toXml(&problem);
    if (bytes.isEmpty()) {
        *error = QStringLiteral("the record \"%1\" in %2 cannot be written: %3").arg(name, path(), problem);
        return false;
    }
    // Names are checked only when they changed, so an existing clash or alias never blocks an
    // unrelated change.
    if (record.attributes.value(namesKey) != before.attributes.value(namesKey) &&
        !checkNewNames(folder.get(), before, record.attributes.value(namesKey), error))
        return false;
    const QStringList names = record.names();
    // A record's file is named by its first name: a new first name moves it.
    const QByteArray target =
        names.constFirst() == before.names().constFirst() ? record.fileName : RecordFiles::fileName(names.constFirst());
    // A moved record keeps its file's owner and mode.
    struct stat old;
    // The old file's status is taken only for a move, to give the new file the same owner and
    // mode.
    const bool moved = !created && target != record.fileName &&
                       ::fstatat(folder.get(), record.fileName.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (!SafeFile::writeAt(folder.get(), target, this->folder() + QLatin1Char('/') + shownName(target), bytes, error,
                           moved ? &old : nullptr))
        return false;
    // After a move the old file is unlinked; if that fails, the new file is unlinked again so the
    // record does not sit in two files.
    if (created || target == record.fileName || ::unlinkat(folder.get(), record.fileName.constData(), 0) == 0)
        return true;
    *error = QStringLiteral("%1: cannot rename \"%2\": %3").arg(path(), name, SafeFile::lastError());
    ::unlinkat(folder.get(), target.constData(), 0);
    return false;
}

bool DirectoryNode::checkNewNames(int folder, const Record &record, const PlistValue &names, QString *error) const
{
    // An empty names array would leave the record with no name for its file, so it is refused.
    if (names.count() == 0) {
        *error = QStringLiteral("a record needs a name");
        return false;
    }
    for (const PlistValue &value : names.items()) {
        const QString name = value.string();
        if (!checkRecordName(name, error))
            return false;
        // findFile matches names in any letter case, so "Admin" clashes with another record's
        // "admin"; the record's own file is not a clash.
        const QByteArray holder = findFile(folder, name);
        if (!holder.isEmpty() && holder != record.fileName) {
            *error = QStringLiteral("%1: a record named \"%2\" already exists").arg(path(), name);
            return false;
        }
    }
    return true;
}

bool DirectoryNode::remove(const QString &name, QString *error, bool *missing) const
{
    if (missing)
        *missing = false;
    if (!checkRecordName(name, error))
        return false;
    bool absent = false;
    const SafeFile::Descriptor folder(openLocked(LOCK_EX, false, error, &absent));
    if (folder.get() < 0 && !absent)
        return false;
    const QByteArray file = recordFile(folder.get(), name, error, missing);
    if (file.isEmpty())
        return false;
    // The file is unlinked without being loaded, so an unreadable record can still be deleted.
    if (::unlinkat(folder.get(), file.constData(), 0) != 0) {
        *error = QStringLiteral("%1: cannot delete \"%2\": %3").arg(path(), name, SafeFile::lastError());
        return false;
    }
    return true;
}

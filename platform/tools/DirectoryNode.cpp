#include "platform/tools/DirectoryNode.h"

#include "platform/core/FolderLock.h"
#include "platform/core/SystemRoot.h"
#include "platform/tools/SafeFile.h"

#include <QFile>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char *NodeNames[] = {"Users", "Groups", "SharePoints"};
constexpr char NodePrefix[] = "/Local/Default/";
constexpr char Suffix[] = ".plist";
constexpr int MaxNameBytes = 255 - int(sizeof Suffix - 1);

QString baseName(const QString &fileName)
{
    return fileName.chopped(int(sizeof Suffix - 1));
}

// An item of a node folder named like a record file.
struct RecordFile
{
    QString name;
    bool regular = false; // false for a link, FIFO, device or socket
};

// The record files in an open folder, sorted by name: every item but a
// folder, so that a link in the record's place is refused when read.
QList<RecordFile> recordFiles(int folder)
{
    QList<RecordFile> files;
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *entries = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!entries) {
        if (listed >= 0)
            ::close(listed);
        return files;
    }
    while (const dirent *entry = ::readdir(entries)) {
        const QString name = QFile::decodeName(entry->d_name);
        struct stat info;
        if (name.endsWith(QLatin1String(Suffix)) && ::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            !S_ISDIR(info.st_mode))
            files.append({name, S_ISREG(info.st_mode)});
    }
    ::closedir(entries);
    std::sort(files.begin(), files.end(), [](const RecordFile &a, const RecordFile &b) { return a.name < b.name; });
    return files;
}

PlistValue stringArray(const QString &text)
{
    return PlistValue::array({PlistValue::fromString(text)});
}

} // namespace

QStringList DirectoryNode::Record::names() const
{
    QStringList result;
    for (const PlistValue &value : attributes.value(QStringLiteral("name")).items())
        result.append(value.string());
    if (result.isEmpty())
        result.append(baseName(fileName));
    return result;
}

bool DirectoryNode::open(const QString &nameOrPath, DirectoryNode *node, QString *error)
{
    QString name = nameOrPath;
    if (name.startsWith(QLatin1String(NodePrefix), Qt::CaseInsensitive))
        name = name.mid(int(sizeof NodePrefix - 1));
    else if (name.startsWith(QLatin1Char('/')))
        name = name.mid(1);
    if (name.endsWith(QLatin1Char('/')))
        name.chop(1);
    for (const char *known : NodeNames) {
        if (name.compare(QLatin1String(known), Qt::CaseInsensitive) == 0) {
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
    return SystemRoot::path(QStringLiteral("/var/db/dslocal/nodes/Default/") + m_name.toLower());
}

bool DirectoryNode::load(int folder, const QString &fileName, Record *record, QString *error) const
{
    QByteArray bytes;
    QString problem;
    PlistValue attributes;
    const QString shown = this->folder() + QLatin1Char('/') + fileName;
    if (SafeFile::readAt(folder, QFile::encodeName(fileName), shown, &bytes, &problem)) {
        attributes = PlistValue::parse(bytes, &problem);
        if (!attributes.isNil() && attributes.kind() != PlistValue::Kind::Dictionary)
            problem = QStringLiteral("its top level is not a dictionary");
    }
    if (attributes.kind() != PlistValue::Kind::Dictionary) {
        *error = QStringLiteral("the record \"%1\" in %2 cannot be read: %3").arg(baseName(fileName), path(), problem);
        return false;
    }
    record->fileName = fileName;
    record->attributes = attributes;
    return true;
}

QString DirectoryNode::findFile(int folder, const QString &name) const
{
    const QString exact = name + QLatin1String(Suffix);
    struct stat info;
    if (::fstatat(folder, QFile::encodeName(exact).constData(), &info, AT_SYMLINK_NOFOLLOW) == 0)
        return exact;
    const QList<RecordFile> files = recordFiles(folder);
    for (const RecordFile &file : files) {
        if (baseName(file.name).compare(name, Qt::CaseInsensitive) == 0)
            return file.name;
    }
    // A second short name of a record (an alias).
    for (const RecordFile &file : files) {
        Record record;
        QString ignored;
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
    return fd.release();
}

// The file of the record in the locked folder; "" with a message when there
// is no such record (*missing set).
QString DirectoryNode::recordFile(int folder, const QString &name, QString *error, bool *missing) const
{
    const QString file = folder >= 0 ? findFile(folder, name) : QString();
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
    for (const RecordFile &file : recordFiles(folder.get())) {
        if (!file.regular) {
            passedOver->append(QStringLiteral("%1/%2: not a regular file; passed over").arg(this->folder(), file.name));
            continue;
        }
        Record record;
        if (!load(folder.get(), file.name, &record, error))
            return false;
        records->append(record);
    }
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
    if (folder.get() < 0 && !absent)
        return false;
    const QString file = recordFile(folder.get(), name, error, missing);
    return !file.isEmpty() && load(folder.get(), file, record, error);
}

bool DirectoryNode::update(const QString &name, IfMissing ifMissing, const Change &change, QString *error) const
{
    if (!checkRecordName(name, error))
        return false;
    bool absent = false;
    const SafeFile::Descriptor folder(openLocked(LOCK_EX, ifMissing == IfMissing::Create, error, &absent));
    if (folder.get() < 0 && !absent)
        return false;
    bool missing = false;
    const QString file = recordFile(folder.get(), name, error, &missing);
    Record record;
    bool changed = false;
    if (!file.isEmpty()) {
        if (!load(folder.get(), file, &record, error))
            return false;
    } else if (ifMissing == IfMissing::Fail || folder.get() < 0) {
        return false;
    } else {
        record.fileName = name + QLatin1String(Suffix);
        record.attributes = PlistValue::dictionary();
        record.attributes.insert(QStringLiteral("name"), stringArray(name));
        if (generatesUID()) {
            const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
            record.attributes.insert(QStringLiteral("generateduid"), stringArray(uid));
        }
        changed = true;
    }
    const PlistValue before = record.attributes;
    if (!change(record.attributes, error))
        return false;
    if (!changed && record.attributes == before)
        return true;
    QString problem;
    const QByteArray bytes = record.attributes.toXml(&problem);
    if (bytes.isEmpty()) {
        *error = QStringLiteral("the record \"%1\" in %2 cannot be written: %3").arg(name, path(), problem);
        return false;
    }
    return SafeFile::writeAt(folder.get(), QFile::encodeName(record.fileName),
                             this->folder() + QLatin1Char('/') + record.fileName, bytes, error);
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
    const QString file = recordFile(folder.get(), name, error, missing);
    if (file.isEmpty())
        return false;
    if (::unlinkat(folder.get(), QFile::encodeName(file).constData(), 0) != 0) {
        *error = QStringLiteral("%1: cannot delete \"%2\": %3").arg(path(), name, SafeFile::lastError());
        return false;
    }
    return true;
}

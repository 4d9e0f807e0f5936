#include "platform/tools/DirectoryNode.h"

#include "platform/core/FolderLock.h"
#include "platform/core/SystemRoot.h"
#include "platform/tools/SafeFile.h"

#include <QDir>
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
constexpr char Suffix[] = ".plist";
constexpr int MaxNameBytes = 255 - int(sizeof Suffix - 1);

QString baseName(const QString &fileName)
{
    return fileName.chopped(int(sizeof Suffix - 1));
}

QStringList recordFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*") + QLatin1String(Suffix)},
                                  QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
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

bool DirectoryNode::load(const QString &fileName, Record *record, QString *error) const
{
    QByteArray bytes;
    QString problem;
    PlistValue attributes;
    if (SafeFile::read(folder() + QLatin1Char('/') + fileName, &bytes, &problem)) {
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

QString DirectoryNode::findFile(const QString &name) const
{
    const QString exact = name + QLatin1String(Suffix);
    struct stat info;
    if (::lstat(QFile::encodeName(folder() + QLatin1Char('/') + exact).constData(), &info) == 0)
        return exact;
    const QStringList files = recordFiles(folder());
    for (const QString &file : files) {
        if (baseName(file).compare(name, Qt::CaseInsensitive) == 0)
            return file;
    }
    // A second short name of a record (an alias).
    for (const QString &file : files) {
        Record record;
        QString ignored;
        if (load(file, &record, &ignored) && record.names().contains(name, Qt::CaseInsensitive))
            return file;
    }
    return {};
}

// The file of the record while the node is locked; "" with a message when
// there is no such record (*missing set) or the node could not be locked.
QString DirectoryNode::lockedFile(const QString &name, bool lockHeld, QString *error, bool *missing) const
{
    const QString file = lockHeld ? findFile(name) : QString();
    const bool absent = lockHeld ? file.isEmpty() : !QFileInfo::exists(folder());
    if (missing)
        *missing = absent;
    if (absent)
        *error = QStringLiteral("no record \"%1\" in %2").arg(name, path());
    else if (!lockHeld)
        *error = QStringLiteral("%1: cannot lock %2: %3").arg(path(), folder(), SafeFile::lastError());
    return file;
}

bool DirectoryNode::readAll(QList<Record> *records, QString *error) const
{
    records->clear();
    if (!QFileInfo::exists(folder()))
        return true; // a node without records
    const FolderLock lock(folder(), LOCK_SH);
    if (!lock.held()) {
        *error = QStringLiteral("%1: cannot lock %2: %3").arg(path(), folder(), SafeFile::lastError());
        return false;
    }
    for (const QString &file : recordFiles(folder())) {
        Record record;
        if (!load(file, &record, error))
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
    const FolderLock lock(folder(), LOCK_SH);
    const QString file = lockedFile(name, lock.held(), error, missing);
    return !file.isEmpty() && load(file, record, error);
}

bool DirectoryNode::update(const QString &name, IfMissing ifMissing, const Change &change, QString *error) const
{
    if (!checkRecordName(name, error))
        return false;
    if (ifMissing == IfMissing::Create && !QDir().mkpath(folder())) {
        *error = QStringLiteral("%1: cannot create %2").arg(path(), folder());
        return false;
    }
    const FolderLock lock(folder(), LOCK_EX);
    bool missing = false;
    const QString file = lockedFile(name, lock.held(), error, &missing);
    Record record;
    bool changed = false;
    if (!file.isEmpty()) {
        if (!load(file, &record, error))
            return false;
    } else if (ifMissing == IfMissing::Fail || !missing || !lock.held()) {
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
    return SafeFile::write(folder() + QLatin1Char('/') + record.fileName, bytes, error);
}

bool DirectoryNode::remove(const QString &name, QString *error, bool *missing) const
{
    if (missing)
        *missing = false;
    if (!checkRecordName(name, error))
        return false;
    const FolderLock lock(folder(), LOCK_EX);
    const QString file = lockedFile(name, lock.held(), error, missing);
    if (file.isEmpty())
        return false;
    if (::unlink(QFile::encodeName(folder() + QLatin1Char('/') + file).constData()) != 0) {
        *error = QStringLiteral("%1: cannot delete \"%2\": %3").arg(path(), name, SafeFile::lastError());
        return false;
    }
    return true;
}

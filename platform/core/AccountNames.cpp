#include "platform/core/AccountNames.h"

#include "platform/core/PlistValue.h"
#include "platform/core/RecordFiles.h"
#include "platform/core/RegularFile.h"
#include "platform/core/SystemRoot.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <optional>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

// A change of the folder made within this time of an index build may carry
// the same time stamp as the folder the build saw (file times advance by
// clock ticks): such an index serves that one lookup and is built again.
constexpr qint64 kRacyNanoseconds = 100'000'000;

struct Kind
{
    const char *folder; // node folder below the directory store
    const char *key;    // native attribute of the number
    const char *noun;
};

constexpr Kind Users{"users", "uid", "user"};
constexpr Kind Groups{"groups", "gid", "group"};

qint64 nanoseconds(const timespec &time)
{
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

qint64 now()
{
    timespec time;
    ::clock_gettime(CLOCK_REALTIME, &time);
    return nanoseconds(time);
}

// The node folder's identity and last change; equal stamps, same records.
struct Stamp
{
    QString folder;
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    qint64 modified = 0;
    qint64 changed = 0;

    static Stamp of(const QString &folder)
    {
        Stamp stamp;
        stamp.folder = folder;
        struct stat info;
        if (::stat(QFile::encodeName(folder).constData(), &info) == 0 && S_ISDIR(info.st_mode)) {
            stamp.exists = true;
            stamp.device = info.st_dev;
            stamp.inode = info.st_ino;
            stamp.modified = nanoseconds(info.st_mtim);
            stamp.changed = nanoseconds(info.st_ctim);
        }
        return stamp;
    }
    bool operator==(const Stamp &other) const
    {
        return folder == other.folder && exists == other.exists && device == other.device && inode == other.inode &&
               modified == other.modified && changed == other.changed;
    }
};

// Calls visit with the name and bytes of each record file of the node
// folder, in name order. Only regular files are read, each opened in the
// folder without following a link and without blocking (RegularFile): a
// FIFO, device or link named like a record is passed over with a debug line.
template <typename Visit> void forEachRecordFile(const QString &folder, Visit visit)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    for (const RecordFiles::Item &file : RecordFiles::list(fd)) {
        QByteArray bytes;
        const RegularFile::Outcome outcome = RegularFile::readAt(fd, file.name, &bytes);
        if (outcome == RegularFile::Outcome::Read)
            visit(file.name, bytes);
        else if (outcome != RegularFile::Outcome::Missing)
            qDebug("Account names: %s/%s is not a regular file that can be read; passed over.", qUtf8Printable(folder),
                   file.name.constData());
    }
    ::close(fd);
}

// The accounts of one node by id and by name.
struct Index
{
    QHash<quint32, QString> nameById;              // the first record (by file name) of each id
    QHash<QString, std::optional<quint32>> byName; // every name in lower case; nullopt: no number

    static Index build(const QString &folder, const char *key)
    {
        Index index;
        forEachRecordFile(folder, [&](const QByteArray &file, const QByteArray &bytes) {
            const PlistValue record = PlistValue::parse(bytes);
            if (record.kind() != PlistValue::Kind::Dictionary)
                return;
            QStringList names;
            for (const PlistValue &name : record.value(QStringLiteral("name")).items())
                names.append(name.string());
            if (names.isEmpty())
                names.append(RecordFiles::recordName(file));
            bool numeric = false;
            const qint64 number = record.value(QLatin1String(key)).at(0).string().trimmed().toLongLong(&numeric);
            // -2 is 4294967294, as for the Mac's nobody; -1 would tell chown to
            // leave the id as it is, so it counts as no number.
            std::optional<quint32> id;
            if (numeric && number != -1)
                id = quint32(number);
            if (id && !index.nameById.contains(*id))
                index.nameById.insert(*id, names.first());
            for (const QString &name : std::as_const(names)) {
                if (!index.byName.contains(name.toLower()))
                    index.byName.insert(name.toLower(), id);
            }
        });
        return index;
    }
};

class NodeIndex
{
public:
    explicit NodeIndex(const Kind &kind) : m_kind(kind) {}

    std::optional<QString> name(quint32 id)
    {
        QMutexLocker lock(&m_mutex);
        const Index &index = current();
        const auto found = index.nameById.constFind(id);
        return found == index.nameById.cend() ? std::nullopt : std::optional<QString>(*found);
    }

    // nullopt: no such name; an inner nullopt: the account has no number.
    std::optional<std::optional<quint32>> id(const QString &name)
    {
        QMutexLocker lock(&m_mutex);
        const Index &index = current();
        const auto found = index.byName.constFind(name.toLower());
        return found == index.byName.cend() ? std::nullopt : std::optional<std::optional<quint32>>(*found);
    }

private:
    const Index &current()
    {
        const QString folder =
            SystemRoot::path(QStringLiteral("/var/db/dslocal/nodes/Default/") + QLatin1String(m_kind.folder));
        const Stamp stamp = Stamp::of(folder);
        if (m_built && stamp == m_stamp)
            return m_index;
        const qint64 started = now();
        m_index = stamp.exists ? Index::build(folder, m_kind.key) : Index();
        m_stamp = stamp;
        m_built = stamp.modified < started - kRacyNanoseconds && stamp.changed < started - kRacyNanoseconds;
        return m_index;
    }

    const Kind &m_kind;
    QMutex m_mutex;
    Stamp m_stamp;
    bool m_built = false;
    Index m_index;
};

NodeIndex &users()
{
    static NodeIndex index(Users);
    return index;
}

NodeIndex &groups()
{
    static NodeIndex index(Groups);
    return index;
}

std::optional<QString> hostUserName(uid_t id)
{
    const passwd *entry = ::getpwuid(id);
    return entry ? std::optional<QString>(QString::fromUtf8(entry->pw_name)) : std::nullopt;
}

std::optional<QString> hostGroupName(gid_t id)
{
    const group *entry = ::getgrgid(id);
    return entry ? std::optional<QString>(QString::fromUtf8(entry->gr_name)) : std::nullopt;
}

std::optional<quint32> hostUserId(const QByteArray &name)
{
    const passwd *entry = ::getpwnam(name.constData());
    return entry ? std::optional<quint32>(entry->pw_uid) : std::nullopt;
}

std::optional<quint32> hostGroupId(const QByteArray &name)
{
    const group *entry = ::getgrnam(name.constData());
    return entry ? std::optional<quint32>(entry->gr_gid) : std::nullopt;
}

template <typename Id> QString nameOf(NodeIndex &node, Id id, std::optional<QString> (*host)(Id))
{
    if (const std::optional<QString> name = node.name(quint32(id)))
        return *name;
    if (const std::optional<QString> name = host(id))
        return *name;
    return QString::number(quint32(id));
}

template <typename Id>
bool idOf(NodeIndex &node, const Kind &kind, const QString &name, Id *id, QString *error,
          std::optional<quint32> (*host)(const QByteArray &))
{
    if (name.isEmpty()) {
        *error = QStringLiteral("no %1 name").arg(QLatin1String(kind.noun));
        return false;
    }
    if (const auto account = node.id(name)) {
        if (!*account) {
            *error = QStringLiteral("the %1 \"%2\" has no number in the directory").arg(QLatin1String(kind.noun), name);
            return false;
        }
        *id = Id(**account);
        return true;
    }
    const QByteArray bytes = QFile::encodeName(name);
    if (!bytes.contains('\0')) {
        if (const std::optional<quint32> found = host(bytes)) {
            *id = Id(*found);
            return true;
        }
    }
    const bool digits =
        std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    bool numeric = false;
    const uint number = name.toUInt(&numeric);
    if (digits && numeric) {
        *id = Id(number);
        return true;
    }
    *error = QStringLiteral("unknown %1 \"%2\"").arg(QLatin1String(kind.noun), name);
    return false;
}

} // namespace

namespace AccountNames {

QString userName(uid_t id)
{
    return nameOf<uid_t>(users(), id, hostUserName);
}

QString groupName(gid_t id)
{
    return nameOf<gid_t>(groups(), id, hostGroupName);
}

bool userId(const QString &name, uid_t *id, QString *error)
{
    return idOf(users(), Users, name, id, error, hostUserId);
}

bool groupId(const QString &name, gid_t *id, QString *error)
{
    return idOf(groups(), Groups, name, id, error, hostGroupId);
}

} // namespace AccountNames

#include "platform/tools/AccountNames.h"

#include "platform/tools/DirectoryNode.h"

#include <QFile>

#include <grp.h>
#include <pwd.h>

namespace {

struct Kind
{
    const char *node; // directory node of the accounts
    const char *key;  // native attribute of their number
    const char *noun;
};

constexpr Kind User{"Users", "uid", "user"};
constexpr Kind Group{"Groups", "gid", "group"};

// hostLookup(name, &id) asks the host's own databases.
template <typename Id, typename Lookup>
bool resolve(const Kind &kind, const QString &name, Id *id, QString *error, Lookup hostLookup)
{
    bool numeric = false;
    const uint number = name.toUInt(&numeric);
    if (numeric) {
        *id = Id(number);
        return true;
    }
    if (!DirectoryNode::checkRecordName(name, error))
        return false;
    DirectoryNode node;
    DirectoryNode::Record record;
    bool missing = false;
    if (!DirectoryNode::open(QLatin1String(kind.node), &node, error))
        return false;
    if (node.read(name, &record, error, &missing)) {
        // Signed 32-bit as the Mac stores it ("-2" for nobody), applied as the
        // same bits of the host's id; -1 would mean "leave it as it is".
        bool ok = false;
        const qint32 number = record.attributes.value(QLatin1String(kind.key)).at(0).string().toInt(&ok);
        if (!ok || number == -1)
            *error = QStringLiteral("the %1 \"%2\" has no usable number in the directory")
                         .arg(QLatin1String(kind.noun), name);
        else
            *id = Id(quint32(number));
        return ok && number != -1;
    }
    if (!missing)
        return false;
    if (hostLookup(QFile::encodeName(name).constData(), id))
        return true;
    *error = QStringLiteral("unknown %1 \"%2\"").arg(QLatin1String(kind.noun), name);
    return false;
}

} // namespace

namespace AccountNames {

bool userId(const QString &name, uid_t *id, QString *error)
{
    return resolve(User, name, id, error, [](const char *n, uid_t *out) {
        const passwd *entry = ::getpwnam(n);
        if (entry)
            *out = entry->pw_uid;
        return entry != nullptr;
    });
}

bool groupId(const QString &name, gid_t *id, QString *error)
{
    return resolve(Group, name, id, error, [](const char *n, gid_t *out) {
        const group *entry = ::getgrnam(n);
        if (entry)
            *out = entry->gr_gid;
        return entry != nullptr;
    });
}

} // namespace AccountNames

#include "platform/core/RunningAccount.h"

#include "platform/core/PlistValue.h"

#include <QDir>
#include <QSaveFile>
#include <QUuid>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace {

constexpr char Nodes[] = "/var/db/dslocal/nodes/Default/";

struct Account
{
    QString name;
    QString realName;
    QString id;
    QString groupId;
};

PlistValue texts(const QStringList &values)
{
    PlistValue array = PlistValue::array();
    for (const QString &value : values)
        array.append(PlistValue::fromString(value));
    return array;
}

QString first(const PlistValue &record, const QString &key)
{
    return record.value(key).at(0).string();
}

bool save(const QString &path, const PlistValue &record, QString *error)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(record.toXml()) >= 0 && file.commit())
        return true;
    *error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
    return false;
}

// Every record file of one node folder, by path.
QMap<QString, PlistValue> records(const QString &folder)
{
    QMap<QString, PlistValue> result;
    for (const QString &name : QDir(folder).entryList({QStringLiteral("*.plist")}, QDir::Files))
        result.insert(folder + QLatin1Char('/') + name, PlistValue::readFile(folder + QLatin1Char('/') + name));
    return result;
}

// True when a record of the folder has the name or the number.
bool taken(const QMap<QString, PlistValue> &existing, const QString &name, const QString &numberKey,
           const QString &number)
{
    for (const PlistValue &record : existing) {
        if (first(record, QStringLiteral("name")).compare(name, Qt::CaseInsensitive) == 0 ||
            first(record, numberKey) == number)
            return true;
    }
    return false;
}

// Adds a record of the account unless its name or number is in use; *uid
// is the new record's generated UID, or "" when none was added.
bool addRecord(const QString &folder, const QString &name, const QString &numberKey, const QString &number,
               const QList<QPair<QString, QStringList>> &attributes, QString *uid, QString *error)
{
    uid->clear();
    if (taken(records(folder), name, numberKey, number))
        return true;
    const QString generated = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    PlistValue record = PlistValue::dictionary();
    record.insert(QStringLiteral("name"), texts({name}));
    record.insert(numberKey, texts({number}));
    record.insert(QStringLiteral("generateduid"), texts({generated}));
    for (const auto &attribute : attributes)
        record.insert(attribute.first, texts(attribute.second));
    if (!save(folder + QLatin1Char('/') + name + QStringLiteral(".plist"), record, error))
        return false;
    *uid = generated;
    return true;
}

bool joinAdmin(const QString &groups, const QString &login, const QString &uid, QString *error)
{
    const QString path = groups + QStringLiteral("/admin.plist");
    PlistValue admin = PlistValue::readFile(path);
    if (admin.kind() != PlistValue::Kind::Dictionary)
        return true; // no admin group in this template
    for (const auto &[key, value] :
         {qMakePair(QStringLiteral("users"), login), qMakePair(QStringLiteral("groupmembers"), uid)}) {
        PlistValue values = admin.value(key).kind() == PlistValue::Kind::Array ? admin.value(key) : PlistValue::array();
        values.append(PlistValue::fromString(value));
        admin.insert(key, values);
    }
    return save(path, admin, error);
}

// The template's share points name Mac paths inside the root; on this
// machine a share point names a host folder.
bool placeSharePoints(const QString &root, QString *error)
{
    const QMap<QString, PlistValue> shares = records(root + QLatin1String(Nodes) + QStringLiteral("sharepoints"));
    for (auto it = shares.cbegin(); it != shares.cend(); ++it) {
        PlistValue record = it.value();
        const QString macPath = first(record, QStringLiteral("directory_path"));
        if (!macPath.startsWith(QLatin1Char('/')))
            continue;
        const QString hostPath = QDir::cleanPath(root + macPath);
        record.insert(QStringLiteral("directory_path"), texts({hostPath}));
        if (!QDir().mkpath(hostPath) || !save(it.key(), record, error))
            return false;
    }
    return true;
}

Account runningAccount()
{
    const passwd *user = ::getpwuid(::getuid());
    const QString name = user ? QString::fromUtf8(user->pw_name) : QStringLiteral("user");
    const QString gecos = user ? QString::fromUtf8(user->pw_gecos).section(QLatin1Char(','), 0, 0) : QString();
    return {name, gecos.isEmpty() ? name : gecos, QString::number(::getuid()), QString::number(::getgid())};
}

} // namespace

namespace RunningAccount {

bool fillIn(const QString &root, QString *error)
{
    const Account account = runningAccount();
    const QString users = root + QLatin1String(Nodes) + QStringLiteral("users");
    const QString groups = root + QLatin1String(Nodes) + QStringLiteral("groups");
    const group *primary = ::getgrgid(::getgid());
    const QString groupName = primary ? QString::fromUtf8(primary->gr_name) : account.name;
    if (!QDir().mkpath(users) || !QDir().mkpath(groups)) {
        *error = QStringLiteral("Cannot create the directory folders under %1").arg(root);
        return false;
    }
    QString uid;
    QString groupUid;
    const bool added = addRecord(users, account.name, QStringLiteral("uid"), account.id,
                                 {{QStringLiteral("realname"), {account.realName}},
                                  {QStringLiteral("gid"), {account.groupId}},
                                  {QStringLiteral("home"), {QStringLiteral("/Users/") + account.name}},
                                  {QStringLiteral("shell"), {QStringLiteral("/bin/bash")}},
                                  {QStringLiteral("authentication_authority"),
                                   {QStringLiteral(";ShadowHash;HASHLIST:<SALTED-SHA512-PBKDF2>")}},
                                  {QStringLiteral("passwd"), {QStringLiteral("********")}}},
                                 &uid, error) &&
                       addRecord(groups, groupName, QStringLiteral("gid"), account.groupId,
                                 {{QStringLiteral("realname"), {groupName}}, {QStringLiteral("users"), {account.name}}},
                                 &groupUid, error);
    if (!added || (!uid.isEmpty() && !joinAdmin(groups, account.name, uid, error)) || !placeSharePoints(root, error))
        return false;
    const QString home = QStringLiteral("/Users/") + account.name + QStringLiteral("/Library/");
    for (const QString &folder :
         {QStringLiteral("/Applications"), QStringLiteral("/var/db/samba"),
          home + QStringLiteral("Logs/DiagnosticReports"), home + QStringLiteral("Application Support/AddressBook")}) {
        if (!QDir().mkpath(root + folder)) {
            *error = QStringLiteral("Cannot create %1").arg(root + folder);
            return false;
        }
    }
    return true;
}

} // namespace RunningAccount

/*
 * Fills a template's local directory under root with records for the user running the program.
 * fillIn creates the users and groups folders, then writes in turn the user record, the primary
 * group, the admin membership and the rewritten share points, and last creates a few folders under
 * root. joinAdmin needs the generated UID that placeUser reads back from the user record, so this
 * order matters. Each record is read with PlistValue::readFile, changed as a dictionary and saved
 * as XML through QSaveFile. The first failure stops the run and leaves its message in *error.
 */
#include "platform/core/RunningAccount.h"

#include "platform/core/PlistValue.h"
#include "platform/core/SystemInformation.h"

#include <QDir>
#include <QSaveFile>
#include <QUuid>

#include <unistd.h>

namespace {

// Appended to root; the trailing slash lets the folder names follow directly.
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
    // Attributes are kept as arrays of texts, and this reads the first text.
    return record.value(key).at(0).string();
}

bool save(const QString &path, const PlistValue &record, QString *error)
{
    QSaveFile file(path);
    // QSaveFile writes a temporary file that commit() renames over the path, so a record is
    // replaced whole or not at all.
    if (file.open(QIODevice::WriteOnly) && file.write(record.toXml()) >= 0 && file.commit())
        return true;
    *error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
    return false;
}

// Every record file of one node folder, by path.
QMap<QString, PlistValue> records(const QString &folder)
{
    QMap<QString, PlistValue> result;
    // QDir::Files takes regular files and links to them; a file that cannot be read becomes nil in
    // the map.
    for (const QString &name : QDir(folder).entryList({QStringLiteral("*.plist")}, QDir::Files))
        result.insert(folder + QLatin1Char('/') + name, PlistValue::readFile(folder + QLatin1Char('/') + name));
    return result;
}

PlistValue newRecord(const QString &name, const QList<QPair<QString, QStringList>> &attributes)
{
    PlistValue record = PlistValue::dictionary();
    record.insert(QStringLiteral("name"), texts({name}));
    // A fresh UUID in uppercase, without braces, in 8-4-4-4-12 form.
    record.insert(QStringLiteral("generateduid"),
                  texts({QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()}));
    for (const auto &attribute : attributes)
        record.insert(attribute.first, texts(attribute.second));
    return record;
}

// The account's user record: the template's record of that name given the
// account's id, or a new one. *uid is its generated UID.
bool placeUser(const QString &users, const Account &account, QString *uid, QString *error)
{
    const QString path = users + QLatin1Char('/') + account.name + QStringLiteral(".plist");
    PlistValue record = PlistValue::readFile(path);
    // A missing or unreadable file, or one that is not a dictionary, gets a new record. An
    // existing record keeps all its attributes, and only its uid is replaced below.
    if (record.kind() != PlistValue::Kind::Dictionary) {
        const QString home = QStringLiteral("/Users/") + account.name;
        record = newRecord(account.name, {{QStringLiteral("realname"), {account.realName}},
                                          {QStringLiteral("gid"), {account.groupId}},
                                          {QStringLiteral("home"), {home}},
                                          {QStringLiteral("shell"), {QStringLiteral("/bin/bash")}},
                                          {QStringLiteral("authentication_authority"),
                                           {QStringLiteral(";ShadowHash;HASHLIST:<SALTED-SHA512-PBKDF2>")}},
                                          {QStringLiteral("passwd"), {QStringLiteral("********")}}});
    }
    // insert replaces the value in place, so the uid keeps its position among the keys.
    record.insert(QStringLiteral("uid"), texts({account.id}));
    *uid = first(record, QStringLiteral("generateduid"));
    return save(path, record, error);
}

// The account's primary group, unless the template has a group of that
// name or number.
bool placeGroup(const QString &groups, const QString &name, const Account &account, QString *error)
{
    const QMap<QString, PlistValue> existing = records(groups);
    for (const PlistValue &record : existing) {
        // Names are compared without regard to case, but the gid text must match exactly, so
        // "0501" does not match "501".
        if (first(record, QStringLiteral("name")).compare(name, Qt::CaseInsensitive) == 0 ||
            first(record, QStringLiteral("gid")) == account.groupId)
            return true;
    }
    const PlistValue record = newRecord(name, {{QStringLiteral("realname"), {name}},
                                               {QStringLiteral("gid"), {account.groupId}},
                                               {QStringLiteral("users"), {account.name}}});
    return save(groups + QLatin1Char('/') + name + QStringLiteral(".plist"), record, error);
}

bool joinAdmin(const QString &groups, const QString &login, const QString &uid, QString *error)
{
    const QString path = groups + QStringLiteral("/admin.plist");
    PlistValue admin = PlistValue::readFile(path);
    if (admin.kind() != PlistValue::Kind::Dictionary)
        return true; // no admin group in this template
    for (const auto &[key, value] :
         {qMakePair(QStringLiteral("users"), login), qMakePair(QStringLiteral("groupmembers"), uid)}) {
        // A missing or non-array attribute starts a new list. The list is changed as its own value
        // and inserted back into the record.
        PlistValue values = admin.value(key).kind() == PlistValue::Kind::Array ? admin.value(key) : PlistValue::array();
        // A member already present is skipped, so running fillIn twice adds nothing twice.
        if (values.items().contains(PlistValue::fromString(value)))
            continue;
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
        // Only absolute paths are rewritten; relative or empty ones are left as they are.
        if (!macPath.startsWith(QLatin1Char('/')))
            continue;
        // For example, root /tmp/t and /Shared give /tmp/t/Shared; cleanPath folds doubled slashes
        // and dot segments.
        const QString hostPath = QDir::cleanPath(root + macPath);
        record.insert(QStringLiteral("directory_path"), texts({hostPath}));
        // The host folder is created before its record is saved. The first failure stops the loop,
        // and share points already rewritten stay rewritten.
        if (!QDir().mkpath(hostPath) || !save(it.key(), record, error))
            return false;
    }
    return true;
}

Account runningAccount()
{
    // Login name, full name, and the process's real uid and gid as decimal text.
    return {SystemInformation::LoginName(), SystemInformation::UserName(), QString::number(::getuid()),
            QString::number(::getgid())};
}

} // namespace

namespace RunningAccount {

bool fillIn(const QString &root, QString *error)
{
    const Account account = runningAccount();
    const QString users = root + QLatin1String(Nodes) + QStringLiteral("users");
    const QString groups = root + QLatin1String(Nodes) + QStringLiteral("groups");
    // mkpath also creates root and every missing folder above users and groups.
    if (!QDir().mkpath(users) || !QDir().mkpath(groups)) {
        *error = QStringLiteral("Cannot create the directory folders under %1").arg(root);
        return false;
    }
    QString uid;
    if (!placeUser(users, account, &uid, error) ||
        !placeGroup(groups, SystemInformation::PrimaryGroupName(), account, error) ||
        !joinAdmin(groups, account.name, uid, error) || !placeSharePoints(root, error))
        return false;
    // The same /Users/<login> home that a new user record is given.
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

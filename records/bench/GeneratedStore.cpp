/*
 * Builds a synthetic local directory store in the dslocal folder layout, with kUsers users,
 * kGroups groups and kShares share points, each record one XML property list file, and points the
 * program at it. useStore sets the bundle root and FERROLIN_SYSTEM_ROOT, then generates the store
 * only when the users folder is empty. Records refer to one another through generated UIDs that
 * depend only on a kind and an index, so a group or share can name a user or group without any
 * lookup.
 */
#include "records/bench/GeneratedStore.h"

#include "platform/core/Bundle.h"
#include "platform/core/PlistValue.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace GeneratedStore {

namespace {

// kind fills the first 8 hex digits and i the last 12, then everything is uppercased; kind 2 with
// i 26 gives "00000002-0000-4000-8000-00000000001A". Users use kind 1 and groups kind 2.
QString uid(int kind, int i)
{
    return QStringLiteral("%1-0000-4000-8000-%2")
        .arg(kind, 8, 16, QLatin1Char('0'))
        .arg(i, 12, 16, QLatin1Char('0'))
        .toUpper();
}

void writeRecord(const QString &folder, const QString &name,
                 const QList<std::pair<const char *, QStringList>> &attributes)
{
    // Every attribute, the record name included under "name", is written as an array of strings
    // even when it has one value; a write failure aborts the run through qFatal.
    PlistValue record = PlistValue::dictionary();
    record.insert(QStringLiteral("name"), PlistValue::array({PlistValue::fromString(name)}));
    for (const auto &[key, values] : attributes) {
        PlistValue array = PlistValue::array();
        for (const QString &value : values)
            array.append(PlistValue::fromString(value));
        record.insert(QString::fromLatin1(key), array);
    }
    QFile file(folder + QLatin1Char('/') + name + QStringLiteral(".plist"));
    if (!file.open(QIODevice::WriteOnly) || file.write(record.toXml()) < 0)
        qFatal("cannot write %s", qPrintable(file.fileName()));
}

// The store of a busy server, in the Mac's own layout under root.
void generateStore(const QString &root)
{
    const QString base = root + QStringLiteral("/var/db/dslocal/nodes/Default/");
    for (const char *node : {"users", "groups", "sharepoints"})
        QDir().mkpath(base + QLatin1String(node));
    for (int i = 0; i < kUsers; ++i) {
        const QString name = QStringLiteral("user%1").arg(i, 5, 10, QLatin1Char('0'));
        writeRecord(base + QStringLiteral("users"), name,
                    {{"realname", {QStringLiteral("User Number %1").arg(i)}},
                     {"uid", {QString::number(1000 + i)}},
                     {"gid", {QStringLiteral("20")}},
                     {"home", {QStringLiteral("/Users/") + name}},
                     {"shell", {QStringLiteral("/bin/bash")}},
                     {"generateduid", {uid(1, i)}},
                     {"authentication_authority",
                      {QStringLiteral(";ShadowHash;HASHLIST:<SALTED-SHA512-PBKDF2>"),
                       QStringLiteral(";Kerberosv5;;%1@LKDC:SHA1.0;").arg(name)}},
                     {"passwd", {QStringLiteral("********")}},
                     {"picture", {QStringLiteral("/Library/User Pictures/Animals/Eagle.tif")}},
                     {"hint", {QString()}},
                     {"_writers_passwd", {name}},
                     {"_writers_realname", {name}},
                     {"_writers_picture", {name}}});
    }
    for (int i = 0; i < kGroups; ++i) {
        const QString name = QStringLiteral("group%1").arg(i, 5, 10, QLatin1Char('0'));
        QStringList members;
        // Five consecutive user names, wrapping at kUsers: group 3 lists user00021 to user00025.
        for (int m = 0; m < 5; ++m)
            members.append(QStringLiteral("user%1").arg((i * 7 + m) % kUsers, 5, 10, QLatin1Char('0')));
        // Each group nests the next one and the last nests group 0, so the nested groups form one
        // cycle; groupmembers names users i and i+1 by UID, wrapping at kUsers.
        writeRecord(base + QStringLiteral("groups"), name,
                    {{"realname", {QStringLiteral("Group Number %1").arg(i)}},
                     {"gid", {QString::number(1000 + i)}},
                     {"generateduid", {uid(2, i)}},
                     {"passwd", {QStringLiteral("*")}},
                     {"users", members},
                     {"groupmembers", {uid(1, i % kUsers), uid(1, (i + 1) % kUsers)}},
                     {"nestedgroups", {uid(2, (i + 1) % kGroups)}},
                     {"comment", {QStringLiteral("Generated group")}}});
    }
    for (int i = 0; i < kShares; ++i) {
        const QString name = QStringLiteral("Share %1").arg(i, 4, 10, QLatin1Char('0'));
        // sharepoint_group_id equals the generateduid of group i, so share i links group i; the
        // share name holds a space, which also goes into the file name and the directory path.
        writeRecord(base + QStringLiteral("sharepoints"), name,
                    {{"directory_path", {QStringLiteral("/Volumes/Data/") + name}},
                     {"afp_name", {name}},
                     {"afp_shared", {QStringLiteral("1")}},
                     {"afp_guestaccess", {QStringLiteral("0")}},
                     {"smb_name", {name}},
                     {"smb_shared", {QStringLiteral("1")}},
                     {"smb_guestaccess", {QStringLiteral("0")}},
                     {"smb_createmask", {QStringLiteral("644")}},
                     {"smb_directorymask", {QStringLiteral("755")}},
                     {"ftp_name", {name}},
                     {"sharepoint_group_id", {uid(2, i)}}});
    }
}

} // namespace

void useStore(int argc, char *argv[])
{
    Bundle::setRoot(QStringLiteral(FERROLIN_BENCH_BUNDLE_DIR));
    // Static so the temporary folder lives, and is removed, with the program rather than with this
    // call; its path is used only when no root is given as argv[1].
    static QTemporaryDir temporary;
    const QString root = QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path()).absolutePath();
    qputenv("FERROLIN_SYSTEM_ROOT", root.toUtf8());
    // An existing, filled store is reused as it stands, so a root generated with other counts
    // keeps its old records.
    if (QDir(root + QStringLiteral("/var/db/dslocal/nodes/Default/users")).isEmpty()) {
        std::printf("Generating %d users, %d groups and %d share points in %s\n", kUsers, kGroups, kShares,
                    qPrintable(root));
        generateStore(root);
    }
}

} // namespace GeneratedStore

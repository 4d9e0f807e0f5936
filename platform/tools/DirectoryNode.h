#pragma once

#include "platform/core/PlistValue.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// One record node of the local directory (/Local/Default/Users, Groups or
// SharePoints), kept as the Mac keeps it: one property-list file per record,
// <root>/var/db/dslocal/nodes/Default/<users|groups|sharepoints>/<name>.plist,
// each a dictionary from native attribute names to arrays of values.
//
// Readers hold a shared and writers an exclusive flock on the node folder;
// a record file is only ever replaced whole by renaming a new copy over it,
// so a reader never sees half a record. The folder is opened once, one
// component after the other from the system root's folder without following
// a link, and every record file is opened, written and deleted in it.
class DirectoryNode
{
public:
    struct Record
    {
        QByteArray fileName;   // "<name>.plist", its bytes as the folder lists them
        PlistValue attributes; // native key -> array of values
        QStringList names() const;
    };

    // The record's attributes as they are changed: native key -> array.
    using Change = std::function<bool(PlistValue &attributes, QString *error)>;
    enum class IfMissing { Fail, Create };

    // A node by its path ("/Local/Default/Users") or bare name ("Users"),
    // letter case ignored. False with a message for any other name.
    static bool open(const QString &nameOrPath, DirectoryNode *node, QString *error);

    // Record names must be non-empty, at most 249 bytes of UTF-8 (the file
    // name adds ".plist"), hold no "/" and no control character, and not be
    // "." or "..".
    static bool checkRecordName(const QString &name, QString *error);

    QString name() const { return m_name; }                                     // "Users"
    QString path() const { return QStringLiteral("/Local/Default/") + m_name; } // "/Local/Default/Users"
    QString recordType() const { return QStringLiteral("dsRecTypeStandard:") + m_name; }
    QString folder() const; // host folder of the record files
    bool generatesUID() const { return m_name != QLatin1String("SharePoints"); }

    // Every record, sorted by name. Fails, naming the record, when one
    // record file cannot be read: a record is never left out silently. An
    // item named like a record file that is no regular file (a link, FIFO,
    // device or socket) holds no record: it is passed over, unopened, with a
    // line in *passedOver.
    bool readAll(QList<Record> *records, QString *error, QStringList *passedOver) const;
    // One record by any of its names (letter case ignored). *missing is
    // set when there is no such record.
    bool read(const QString &name, Record *record, QString *error, bool *missing = nullptr) const;
    // Applies the change to the record under the exclusive lock and writes
    // the record back when it changed. A missing record fails, or starts as
    // a new record named `name` (with a generated UID for users and groups).
    // A change of the record's names ("name") is refused when a name is not
    // valid or another record has it (in any letter case); a new first name
    // moves the record to the file of that name, so a record is renamed
    // whole, with every attribute it holds.
    bool update(const QString &name, IfMissing ifMissing, const Change &change, QString *error) const;
    // Deletes the record; a record file that cannot be read can be deleted.
    bool remove(const QString &name, QString *error, bool *missing = nullptr) const;

private:
    // The node's folder, opened from the system root without following a
    // link and locked; -1 with a message, *missing set when it does not
    // exist. With `create` a missing folder is made.
    int openLocked(int operation, bool create, QString *error, bool *missing) const;
    QByteArray findFile(int folder, const QString &name) const;
    QByteArray recordFile(int folder, const QString &name, QString *error, bool *missing) const;
    bool load(int folder, const QByteArray &fileName, Record *record, QString *error) const;
    bool checkNewNames(int folder, const Record &record, const PlistValue &names, QString *error) const;
    QString m_name;
};

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The names by which a user or group record of the local directory can be
// referred to: what the name lookup reads of each record. The group and user
// records implement it (for groups, the generated UID is GenerateUID).
class DirectoryRecordNames
{
public:
    virtual ~DirectoryRecordNames() = default;
    virtual QString GeneratedUIDForLookup() const = 0; // "" when the record has none
    virtual QString RealNameForLookup() const = 0;     // "" when the record has none
    virtual QStringList RecordNamesForLookup() const = 0;
};

// Pointers to the records of a list, in order, for the lookup.
template <class Record> QList<const DirectoryRecordNames *> DirectoryRecordPointers(const QList<Record> &records)
{
    QList<const DirectoryRecordNames *> pointers;
    pointers.reserve(records.size());
    for (const Record &record : records)
        pointers.append(&record);
    return pointers;
}

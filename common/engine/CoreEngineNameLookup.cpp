/*
 * Searches all groups before any user, so when a group and a user share a name the lookup always
 * gives the group. Within each list, the first matching record in list order wins.
 */
#include "common/engine/CoreEngineNameLookup.h"

namespace {

bool sameName(const QString &first, const QString &second)
{
    return first.compare(second, Qt::CaseInsensitive) == 0;
}

bool isNamed(const DirectoryRecordNames &record, const QString &name)
{
    if (sameName(record.GeneratedUIDForLookup(), name) || sameName(record.RealNameForLookup(), name))
        return true;
    const QStringList shortNames = record.RecordNamesForLookup();
    return std::any_of(shortNames.cbegin(), shortNames.cend(),
                       [&name](const QString &shortName) { return sameName(shortName, name); });
}

const DirectoryRecordNames *firstNamed(const QList<const DirectoryRecordNames *> &records, const QString &name)
{
    for (const DirectoryRecordNames *record : records) {
        // Null pointers in the list are skipped.
        if (record && isNamed(*record, name))
            return record;
    }
    return nullptr;
}

} // namespace

namespace CoreEngine {

const DirectoryRecordNames *FindUserOrGroupQVR(const QString &name, const QList<const DirectoryRecordNames *> &groups,
                                               const QList<const DirectoryRecordNames *> &users)
{
    // Rejecting the empty name here also means a record's empty UID or real name can never match.
    if (name.isEmpty())
        return nullptr;
    if (const DirectoryRecordNames *group = firstNamed(groups, name))
        return group;
    return firstNamed(users, name);
}

} // namespace CoreEngine

#include "records/PrintedValues.h"

#include <QHash>
#include <QList>

namespace PrintedValues {

QStringList asPrinted(const QStringList &current, const QStringList &shown, const QStringList &printed)
{
    // The printed values not taken yet, by the entry shown for them, first
    // shown first: lists of thousands of members stay one pass.
    QHash<QString, QList<qsizetype>> untaken;
    for (qsizetype i = shown.size() - 1; i >= 0; --i) {
        if (i < printed.size())
            untaken[shown.at(i)].append(i);
    }
    QStringList written;
    written.reserve(current.size());
    for (const QString &entry : current) {
        const auto found = untaken.find(entry);
        if (found == untaken.end() || found->isEmpty()) {
            written.append(entry);
            continue;
        }
        written.append(printed.at(found->takeLast()));
    }
    return written;
}

QString asPrinted(const QString &current, const QString &shown, const QStringList &printed)
{
    return asPrinted(QStringList{current}, QStringList{shown}, printed).constFirst();
}

} // namespace PrintedValues

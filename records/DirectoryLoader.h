#pragma once

#include "platform/core/PlistValue.h"
#include "records/EventLoopYield.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <variant>

// How one attribute of a directory record fills one field of a record of
// type R: a text, a flag, a number or a list of texts, or (for a value that
// needs more than a conversion, such as a photo) a function given the whole
// value array.
template <class R> struct DirectoryAttribute
{
    using Decoder = void (*)(R &record, const PlistValue &values);
    const char *key;
    std::variant<QString R::*, bool R::*, qint32 R::*, QStringList R::*, Decoder> field;
};

// The attribute table of one record type. Keys match without regard to case.
template <class R> class DirectoryAttributeTable
{
public:
    DirectoryAttributeTable(std::initializer_list<DirectoryAttribute<R>> rows) : m_rows(rows)
    {
        for (qsizetype i = 0; i < m_rows.size(); ++i)
            m_index.insert(QString::fromLatin1(m_rows.at(i).key).toCaseFolded(), i);
    }

    const DirectoryAttribute<R> *find(const QString &key) const
    {
        const auto it = m_index.constFind(key.toCaseFolded());
        return it == m_index.cend() ? nullptr : &m_rows.at(*it);
    }

private:
    QList<DirectoryAttribute<R>> m_rows;
    QHash<QString, qsizetype> m_index;
};

// What a loader fixes besides its attribute table.
struct DirectoryNode
{
    QString path;          // "/Local/Default/Users"
    QString failureHeader; // first paragraph of the failure message
    // Keys that may hold several values without a diagnostic; with
    // reportMultiValued false no key is reported.
    QStringList listKeys;
    bool reportMultiValued = false;
};

// Reads the records of one node of the local directory: one run of
// "dscl -plist localhost -readall <node>" as the user, its output parsed as a
// property-list array, one record per record dictionary. Runs on the main
// thread and lets the event loop turn during long loads; a load asked for
// while another one runs (from an event handled meanwhile) is refused.
namespace DirectoryLoader {

// Runs dscl for the node; the tool's status, its output in *output.
qint32 readNode(const QString &nodePath, QString *output);

// The records of a run's output: the root array of record dictionaries, or
// nil when the status is not 0 (after the failure message has been shown),
// when the output is no property list, or when its root is not an array.
PlistValue recordArray(const DirectoryNode &node, qint32 status, const QString &output);

// Writes the value array of an attribute that should hold one value to
// standard error, with secret values masked.
void reportMultiValued(const QString &key, const PlistValue &values);

// Field conversions of the loaders.
QString toText(const PlistValue &value);
bool toBoolean(const PlistValue &value);
qint32 toInt32(const PlistValue &value);

// Whether a load is running; the guard of a running load.
bool busy();
class BusyGuard
{
public:
    BusyGuard();
    ~BusyGuard();
    BusyGuard(const BusyGuard &) = delete;
    BusyGuard &operator=(const BusyGuard &) = delete;
};

template <class R>
void setField(R &record, const DirectoryAttribute<R> &row, const PlistValue &values, EventLoopYield &yield)
{
    const PlistValue first = values.at(0);
    std::visit(
        [&](auto field) {
            using Field = decltype(field);
            if constexpr (std::is_same_v<Field, QString R::*>) {
                record.*field = toText(first);
            } else if constexpr (std::is_same_v<Field, bool R::*>) {
                record.*field = toBoolean(first);
            } else if constexpr (std::is_same_v<Field, qint32 R::*>) {
                record.*field = toInt32(first);
            } else if constexpr (std::is_same_v<Field, QStringList R::*>) {
                for (const PlistValue &value : values.items()) {
                    (record.*field).append(toText(value));
                    yield();
                }
            } else {
                field(record, values);
            }
        },
        row.field);
}

template <class R>
R readRecord(const PlistValue &dictionary, const DirectoryNode &node, const DirectoryAttributeTable<R> &table,
             EventLoopYield &yield)
{
    R record;
    const QStringList keys = dictionary.keys();
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const PlistValue values = dictionary.at(int(i));
        if (values.kind() == PlistValue::Kind::Array && values.count() > 0) {
            const QString &key = keys.at(i);
            if (node.reportMultiValued && values.count() > 1 && !node.listKeys.contains(key, Qt::CaseInsensitive))
                reportMultiValued(key, values);
            if (const DirectoryAttribute<R> *row = table.find(key))
                setField(record, *row, values, yield);
        }
        yield();
    }
    return record;
}

// Appends one record per record dictionary of a run's output to records and
// returns true, or returns false and adds nothing.
template <class R>
bool fill(QList<R> &records, const DirectoryNode &node, const DirectoryAttributeTable<R> &table, qint32 status,
          const QString &output)
{
    const PlistValue root = recordArray(node, status, output);
    if (root.isNil())
        return false;
    EventLoopYield yield;
    const int count = root.count();
    records.reserve(records.size() + count);
    for (int i = 0; i < count; ++i) {
        const PlistValue element = root.at(i);
        if (element.kind() == PlistValue::Kind::Dictionary)
            records.append(readRecord(element, node, table, yield));
        yield();
    }
    return true;
}

// A load from the status and output of a dscl run: refused (false, records
// untouched) while another load runs; else records is emptied when asked and
// the output filled in as above.
template <class R>
bool load(QList<R> &records, const DirectoryNode &node, const DirectoryAttributeTable<R> &table, bool emptyFirst,
          qint32 status, const QString &output)
{
    if (busy())
        return false;
    BusyGuard guard;
    if (emptyFirst)
        records.clear();
    return fill(records, node, table, status, output);
}

// One load of the node: the tool is run, then its output loaded as above.
template <class R>
bool load(QList<R> &records, const DirectoryNode &node, const DirectoryAttributeTable<R> &table, bool emptyFirst)
{
    if (busy())
        return false;
    QString output;
    qint32 status = 0;
    {
        BusyGuard guard;
        status = readNode(node.path, &output);
    }
    return load(records, node, table, emptyFirst, status, output);
}

} // namespace DirectoryLoader

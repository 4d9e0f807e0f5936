#pragma once

#include "common/core/RecordDigest.h"
#include "common/prefs/GlobalMethodsDebugging.h"
#include "platform/core/PlistValue.h"
#include "records/DirectoryLoadWatch.h"
#include "records/DirectoryReadAhead.h"
#include "records/EventLoopYield.h"
#include "records/PackedAttributes.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <variant>

// How one attribute of a directory record fills one field of a record of
// type R: a text, a flag, a number or a list of texts, or (for a value that
// needs more than a conversion, such as a photo) a function given the whole
// value array.
template <class R> struct DirectoryAttribute
{
    using Decoder = void (*)(R &record, const QList<PlistValue> &values);
    const char *key;
    std::variant<QString R::*, bool R::*, qint32 R::*, QStringList R::*, Decoder> field;
};

// The attribute table of one record type. A key matches only as the table
// writes it: a key in another letter case is another attribute, which fills
// no field.
template <class R> class DirectoryAttributeTable
{
public:
    DirectoryAttributeTable(std::initializer_list<DirectoryAttribute<R>> rows) : m_rows(rows)
    {
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            m_index.insert(QByteArray(m_rows.at(i).key), i);
            m_byName.append(i);
        }
        std::sort(m_byName.begin(), m_byName.end(),
                  [this](qsizetype a, qsizetype b) { return qstricmp(m_rows.at(a).key, m_rows.at(b).key) < 0; });
    }

    // The row of a key, or -1.
    qsizetype row(const QByteArray &key) const { return m_index.value(key, -1); }
    const DirectoryAttribute<R> &at(qsizetype row) const { return m_rows.at(row); }
    qsizetype size() const { return m_rows.size(); }
    // The rows' keys as written, in the table's order.
    QStringList keys() const
    {
        QStringList result;
        for (const DirectoryAttribute<R> &row : m_rows)
            result.append(QLatin1String(row.key));
        return result;
    }

    // The fingerprint of a loaded record from the texts kept for its rows
    // (TableSink), over every attribute of the table in the order of their
    // names; empty when nothing was kept (a record not loaded).
    RecordDigest::Fingerprint fingerprint(const PackedAttributes &kept) const
    {
        if (!kept.isLoaded())
            return {};
        const QList<QStringList> texts = byRow(kept);
        RecordDigest digest;
        QStringList names;
        for (const qsizetype row : m_byName) {
            names.append(QLatin1String(m_rows.at(row).key));
            digest.addAttribute(names.last(), texts.at(row));
        }
        return {names, digest.result()};
    }

    // The kept attributes that hold texts, each with its texts, in the order
    // of their names.
    QList<std::pair<QString, QStringList>> attributes(const PackedAttributes &kept) const
    {
        const QList<QStringList> texts = byRow(kept);
        QList<std::pair<QString, QStringList>> result;
        for (const qsizetype row : m_byName) {
            if (!texts.at(row).isEmpty())
                result.append({QLatin1String(m_rows.at(row).key), texts.at(row)});
        }
        return result;
    }

    // The kept texts of the attribute of that key, in the order printed.
    QStringList texts(const PackedAttributes &kept, const char *key) const
    {
        const qsizetype found = row(QByteArray(key));
        return found < 0 ? QStringList() : byRow(kept).at(found);
    }

    // The texts of a row kept under the row's number (TableSink).
    static void keep(PackedAttributes &kept, qsizetype row, const QStringList &texts)
    {
        const QChar name{char16_t(row)};
        kept.append(QStringView(&name, 1), texts);
    }

private:
    // The kept texts by row.
    QList<QStringList> byRow(const PackedAttributes &kept) const
    {
        QList<QStringList> texts(m_rows.size());
        for (const auto &[name, values] : kept.unpacked())
            texts[name.at(0).unicode()] += values;
        return texts;
    }

    QList<DirectoryAttribute<R>> m_rows;
    QHash<QByteArray, qsizetype> m_index;
    QList<qsizetype> m_byName; // rows in the order of their keys, any letter case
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
// property-list array, one record per record dictionary. The run and the
// parsing happen aside while the event loop keeps turning; a load asked for
// while another one reads (from an event handled meanwhile: a save, a
// removal) waits until that reading has ended, then runs.
namespace DirectoryLoader {

// Receives the record dictionaries of a parsed output, in order.
class RecordSink
{
public:
    virtual ~RecordSink() = default;
    // At most count records follow.
    virtual void expect(qsizetype /*count*/) {}
    virtual void beginRecord() = 0;
    // The row of the attribute table for a key, or -1.
    virtual qsizetype row(const QByteArray &key) const = 0;
    // A known attribute with its values (at least one).
    virtual void setField(qsizetype row, const QList<PlistValue> &values) = 0;
    // The same for values that are all texts: as printed, and as the
    // record's fields show them (shownTexts; the same list when no text
    // holds a CR).
    virtual void setTexts(qsizetype row, const QStringList &printed, const QStringList & /*shown*/)
    {
        setField(row, valuesOf(printed));
    }
    // Every attribute of the record begun last printed with an array of
    // values, also an empty one, in the order printed, whether the table
    // knows it or not, when takesPrinted.
    virtual void addPrinted(const QString & /*key*/, const QStringList & /*texts*/) {}
    virtual bool takesPrinted() const { return false; }
    // The record begun last as dscl printed it: its dictionary, or a property
    // list whose root array holds it (printedAttributes reads either).
    virtual void addRecordText(QByteArrayView /*text*/) {}
    // Whether addRecordText keeps the text: a text that has to be made is
    // made only then.
    virtual bool keepsRecordText() const { return false; }
    // Forgets the records handed over so far.
    virtual void discard() {}

protected:
    static QList<PlistValue> valuesOf(const QStringList &texts)
    {
        QList<PlistValue> values;
        values.reserve(texts.size());
        for (const QString &text : texts)
            values.append(PlistValue::fromString(text));
        return values;
    }
};

// Parses dscl's output and hands every record dictionary of its root array
// to sink (straight from the text when it has the plain shape dscl writes,
// else through the full property-list parser); elements that are no
// dictionary are passed over, and so are attributes whose value is not a
// non-empty array (but for addPrinted, which takes an empty one too). False, with nothing kept in the sink, when the
// output is no property list or its root is not an array. Attributes holding several values that the node does not
// expect are reported on standard error.
bool parseRecords(const QByteArray &output, const DirectoryNode &node, RecordSink &sink);

// Every attribute of a record text (RecordSink::addRecordText) printed with
// an array of values, also an empty one, with its values, in the order
// printed.
QList<std::pair<QString, QStringList>> printedAttributes(const QByteArray &recordText);

// Shows the node's failure message for a failed dscl run, its output as the
// tool wrote it (the message shows its line ends normalised).
void showFailure(const DirectoryNode &node, qint32 status, const QByteArray &output);

// The values as a record's fields take them: texts with their line ends
// (CR LF, a lone CR) normalised to LF. A record keeps the values as printed
// for what its saves check and put back.
QList<PlistValue> shownValues(const QList<PlistValue> &values);
QStringList shownTexts(const QStringList &texts);

// Writes the value array of an attribute that should hold one value to
// standard error, with secret values masked.
void reportMultiValued(const QString &key, const QList<PlistValue> &values);

// Field conversions of the loaders, of any value and of a text value.
QString toText(const PlistValue &value);
bool toBoolean(const PlistValue &value);
qint32 toInt32(const PlistValue &value);
bool textToBoolean(const QString &text);
qint32 textToInt32(const QString &text);

// Whether a load is reading the directory (its tool run and parsing, aside
// from the main thread).
bool busy();
// Turns the event loop (user input waiting) until no other load is reading,
// then counts this one as reading until endReading(), which the reading
// itself calls last.
void beginReading();
void endReading();

// Runs dscl for the node: the tool's status, its output as it wrote it in
// *output, line ends unchanged, as the helper tool reads a record when it
// checks a save against what was loaded. A missing tool goes to the debug
// log when debugging is true; the caller reads that switch on the main
// thread, as the preferences store may be written there while this runs
// aside.
qint32 readNode(const QString &nodePath, QByteArray *output, bool debugging);

// Builds records of type R from the attribute table.
template <class R> class TableSink : public RecordSink
{
public:
    explicit TableSink(const DirectoryAttributeTable<R> &table) : m_table(table) {}

    void expect(qsizetype count) override { records.reserve(records.size() + count); }
    void beginRecord() override
    {
        if constexpr (keepsMapped) {
            // Each record's block starts with the room the one before took.
            if (!records.isEmpty()) {
                records.last().Kept.squeeze();
                m_keptRoom = records.last().Kept.blockSize();
            }
        }
        records.emplaceBack();
        if constexpr (keepsMapped)
            records.last().Kept.beginLoaded(m_keptRoom);
    }
    void discard() override { records.clear(); }
    void addRecordText(QByteArrayView text) override
    {
        if constexpr (keepsText)
            records.last().Printed = text.toByteArray();
    }
    bool keepsRecordText() const override { return keepsText; }
    qsizetype row(const QByteArray &key) const override { return m_table.row(key); }
    void setField(qsizetype row, const QList<PlistValue> &values) override
    {
        R &record = records.last();
        if constexpr (keepsMapped) {
            QStringList texts;
            for (const PlistValue &value : values)
                texts.append(value.string());
            keep(record, row, texts);
        }
        const QList<PlistValue> shown = shownValues(values);
        std::visit(
            [&](auto field) {
                using Field = decltype(field);
                if constexpr (std::is_same_v<Field, QString R::*>)
                    record.*field = toText(shown.first());
                else if constexpr (std::is_same_v<Field, bool R::*>)
                    record.*field = toBoolean(shown.first());
                else if constexpr (std::is_same_v<Field, qint32 R::*>)
                    record.*field = toInt32(shown.first());
                else if constexpr (std::is_same_v<Field, QStringList R::*>)
                    for (const PlistValue &value : shown)
                        (record.*field).append(toText(value));
                else
                    field(record, shown);
            },
            m_table.at(row).field);
    }
    void setTexts(qsizetype row, const QStringList &printed, const QStringList &texts) override
    {
        R &record = records.last();
        keep(record, row, printed);
        std::visit(
            [&](auto field) {
                using Field = decltype(field);
                if constexpr (std::is_same_v<Field, QString R::*>)
                    record.*field = texts.first();
                else if constexpr (std::is_same_v<Field, bool R::*>)
                    record.*field = textToBoolean(texts.first());
                else if constexpr (std::is_same_v<Field, qint32 R::*>)
                    record.*field = textToInt32(texts.first());
                else if constexpr (std::is_same_v<Field, QStringList R::*>)
                    record.*field += texts;
                else
                    field(record, valuesOf(texts));
            },
            m_table.at(row).field);
    }

    QList<R> records;

private:
    static constexpr bool keepsText = requires(R & record) { record.Printed = QByteArray(); };
    // Records whose saves check the attributes the table maps keep their texts.
    static constexpr bool keepsMapped = requires(R & record) { record.Kept; };

    static void keep(R &record, qsizetype row, const QStringList &texts)
    {
        if constexpr (keepsMapped)
            DirectoryAttributeTable<R>::keep(record.Kept, row, texts);
    }

    const DirectoryAttributeTable<R> &m_table;
    qsizetype m_keptRoom = 0;
};

// One load of the node, with run giving dscl's status and output (run
// aside, on a thread of its own), after any other load's reading has ended.
// records is emptied when asked; a failed run shows its message and gives
// false, output that is no record array gives false; else one record per
// record dictionary is appended to records and the result is true.
template <class R>
bool load(QList<R> &records, const DirectoryNode &node, const DirectoryAttributeTable<R> &table, bool emptyFirst,
          const std::function<qint32(QByteArray *output)> &run)
{
    DirectoryLoadWatch &watch = DirectoryLoadWatch::current();
    watch.loadStarted();
    beginReading();
    // The records of an earlier load are let go aside too: thousands of
    // them take a while.
    QList<R> earlier;
    if (emptyFirst || records.isEmpty())
        earlier.swap(records);
    qint32 status = 0;
    QByteArray output;
    TableSink<R> sink(table);
    bool parsed = false;
    EventLoopYield::whileRunning([&] {
        const struct Ending
        {
            ~Ending() { endReading(); }
        } ending;
        // The new records take the room of the earlier ones.
        earlier.clear();
        sink.records.swap(earlier);
        status = run(&output);
        parsed = status == 0 && watch.parse(output, node, sink);
    });
    if (status != 0)
        showFailure(node, status, output);
    if (parsed && records.isEmpty())
        records = std::move(sink.records);
    else if (parsed)
        records.append(std::move(sink.records));
    watch.loadEnded();
    return parsed;
}

// One load that runs dscl, or takes the run a read-ahead started for the
// node.
template <class R>
bool load(QList<R> &records, const DirectoryNode &node, const DirectoryAttributeTable<R> &table, bool emptyFirst)
{
    if (const DirectoryReadAhead::Run run = DirectoryReadAhead::take(node.path))
        return load(records, node, table, emptyFirst, run);
    const bool debugging = GlobalMethods::DebuggingEnabledQVR();
    return load(records, node, table, emptyFirst,
                [&](QByteArray *output) { return readNode(node.path, output, debugging); });
}

// One load from the status and output of a dscl run that already happened.
template <class R>
bool load(QList<R> &records, const DirectoryNode &node, const DirectoryAttributeTable<R> &table, bool emptyFirst,
          qint32 status, const QByteArray &output)
{
    return load(records, node, table, emptyFirst, [&](QByteArray *out) {
        *out = output;
        return status;
    });
}

} // namespace DirectoryLoader

/*
 * Parses dscl's property-list output into RecordSink calls and keeps the one flag that lets a
 * single load read at a time. parseRecords first tries DirectoryOutputReader on the plain text
 * and, if that fails, discards what the sink got and re-reads with libplist. On that path
 * readRecord feeds each record dictionary through beginRecord, addPrinted, row and setField.
 * Attributes holding several values that the node does not expect go to standard error through
 * reportMultiValued. beginReading and endReading guard s_reading with a mutex and a condition, and
 * the to* helpers convert values for TableSink's fields.
 */
#include "records/DirectoryLoader.h"

#include "commands/TaskExecQVR.h"
#include "common/core/CoreFoundationExtension.h"
#include "common/core/GlobalMethods.h"
#include "common/core/UniversalExtension.h"
#include "common/core/UserMessages.h"
#include "platform/core/PlistText.h"
#include "platform/core/SecretAttributes.h"
#include "platform/core/ToolProcess.h"
#include "records/DirectoryOutputReader.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QWaitCondition>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <plist/plist.h>

namespace DirectoryLoader {

namespace {

// Whether a load's reading runs; only the main thread starts one.
QMutex s_readingMutex;
// Woken by endReading, so a waiting beginReading rechecks s_reading without waiting out its slice.
QWaitCondition s_readingEnded;
// True from beginReading to endReading; read and written only under s_readingMutex.
bool s_reading = false;

// Deleter for unique_ptr<void> over libplist nodes, since plist_t is a void pointer.
struct PlistFree
{
    void operator()(void *node) const { plist_free(plist_t(node)); }
};

// One value of the output. dscl writes text; any other kind goes through the
// property-list value layer.
PlistValue scalar(plist_t node)
{
    // Strings are read in place. Any other node kind is written out as XML and parsed back by
    // PlistValue.
    if (plist_get_node_type(node) == PLIST_STRING) {
        uint64_t length = 0;
        const char *text = plist_get_string_ptr(node, &length);
        return PlistValue::fromString(PlistText::fromUtf8(QByteArrayView(text, qsizetype(length))));
    }
    char *xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(node, &xml, &length);
    const PlistValue value = PlistValue::parse(QByteArray(xml, qsizetype(length)));
    plist_to_xml_free(xml);
    return value;
}

QList<PlistValue> values(plist_t array, uint32_t count)
{
    QList<PlistValue> list;
    list.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        list.append(scalar(plist_array_get_item(array, i)));
    return list;
}

// Which attributes holding several values are reported: when the node
// reports any, all but its list keys, each as written.
struct SeveralValues
{
    explicit SeveralValues(const DirectoryNode &node) : reported(node.reportMultiValued)
    {
        for (const QString &key : node.listKeys)
            expected.append(key.toUtf8());
    }
    // Example: with reportMultiValued true and listKeys {"memberUid"}, a two-value "cn" is
    // reported but "memberUid" is not; with it false, nothing is reported.
    bool reports(const QByteArray &key) const { return reported && !expected.contains(key); }

    bool reported;
    QByteArrayList expected;
};

void readAttribute(const char *key, plist_t item, const SeveralValues &severalValues, RecordSink &sink)
{
    // A value that is not an array is ignored entirely, including for addPrinted.
    if (plist_get_node_type(item) != PLIST_ARRAY)
        return;
    const uint32_t count = plist_array_get_size(item);
    // An empty array reaches only addPrinted; setField is never called with no values.
    if (count == 0) {
        if (sink.takesPrinted())
            sink.addPrinted(PlistText::fromUtf8(key), {});
        return;
    }
    QStringList texts;
    for (const PlistValue &value : values(item, count))
        texts.append(value.string());
    if (sink.takesPrinted())
        sink.addPrinted(PlistText::fromUtf8(key), texts);
    // Wraps the key without copying; the key stays alive until readRecord frees it after this call
    // returns.
    const QByteArray keyBytes = QByteArray::fromRawData(key, qsizetype(std::strlen(key)));
    // On this fallback path a report goes out straight away, and only for more than one value.
    if (count > 1 && severalValues.reports(keyBytes))
        reportMultiValued(PlistText::fromUtf8(key), values(item, count));
    // A key the table does not know gives -1 and fills no field.
    const qsizetype row = sink.row(keyBytes);
    if (row >= 0)
        sink.setField(row, values(item, count));
}

void readRecord(plist_t dictionary, const SeveralValues &severalValues, RecordSink &sink)
{
    sink.beginRecord();
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(dictionary, &it);
    for (;;) {
        char *key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(dictionary, it, &key, &item);
        // The iteration ends when no item comes back; the key is freed on that last step as on
        // every other.
        if (!item) {
            free(key);
            break;
        }
        if (key)
            readAttribute(key, item, severalValues, sink);
        free(key);
    }
    free(it);
}

// A property list whose root array holds a copy of the record dictionary.
QByteArray recordText(plist_t dictionary)
{
    const std::unique_ptr<void, PlistFree> array(plist_new_array());
    plist_array_append_item(plist_t(array.get()), plist_copy(dictionary));
    char *xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(plist_t(array.get()), &xml, &length);
    QByteArray text(xml, qsizetype(length));
    plist_to_xml_free(xml);
    return text;
}

// Collects every attribute printed, known or not.
class PrintedSink : public RecordSink
{
public:
    void beginRecord() override {}
    qsizetype row(const QByteArray & /*key*/) const override { return -1; }
    void setField(qsizetype /*row*/, const QList<PlistValue> & /*values*/) override {}
    void addPrinted(const QString &key, const QStringList &texts) override { attributes.append({key, texts}); }
    bool takesPrinted() const override { return true; }
    // Clears whatever a failed plain read handed over, so the fallback does not list an attribute
    // twice.
    void discard() override { attributes.clear(); }

    QList<std::pair<QString, QStringList>> attributes;
};

// Whole numbers are what the directory stores; anything else is cut towards
// zero and kept inside the range of the field.
qint32 int32Of(double value)
{
    const double number = std::trunc(value);
    if (std::isnan(number))
        return 0;
    if (number <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    if (number >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    return qint32(number);
}

// A number as the directory stores it, an optional minus sign and at most
// nine digits, read without the general conversion; nothing for any other
// text.
std::optional<qint32> plainInteger(const QString &text)
{
    // Examples: "-42" gives -42, while "", "-", "+5" and ten-digit texts give nothing. Nine digits
    // at most stay below 10^9, so the sum cannot overflow.
    const qsizetype start = text.startsWith(u'-') ? 1 : 0;
    if (text.size() == start || text.size() - start > 9)
        return std::nullopt;
    qint32 number = 0;
    for (qsizetype i = start; i < text.size(); ++i) {
        const char16_t digit = text.at(i).unicode();
        if (digit < u'0' || digit > u'9')
            return std::nullopt;
        number = number * 10 + (digit - u'0');
    }
    return start == 1 ? -number : number;
}

} // namespace

bool busy()
{
    const QMutexLocker lock(&s_readingMutex);
    return s_reading;
}

void beginReading()
{
    QMutexLocker lock(&s_readingMutex);
    // The mutex is released while the event loop turns so that endReading can take it. The wait is
    // bounded by one slice so the loop keeps turning, and the flag is rechecked every round.
    while (s_reading) {
        lock.unlock();
        EventLoopYield::sliced();
        lock.relock();
        if (s_reading)
            s_readingEnded.wait(&s_readingMutex, QDeadlineTimer(EventLoopYield::kSliceMs));
    }
    s_reading = true;
}

void endReading()
{
    const QMutexLocker lock(&s_readingMutex);
    s_reading = false;
    // Wakes every waiter; each one rechecks the flag under the mutex before taking it.
    s_readingEnded.wakeAll();
}

qint32 readNode(const QString &nodePath, QByteArray *output, bool debugging)
{
    // Returns the tool's status; the raw output is written to *output.
    return GlobalMethods::TaskExecQVR(
        QStringLiteral("/usr/bin/dscl"),
        {QStringLiteral("-plist"), QStringLiteral("localhost"), QStringLiteral("-readall"), nodePath}, *output, false,
        debugging);
}

bool parseRecords(const QByteArray &output, const DirectoryNode &node, RecordSink &sink)
{
    // A byte order mark is no part of the text.
    const QByteArrayView xml = output.startsWith("\xEF\xBB\xBF") ? QByteArrayView(output).sliced(3) : output;
    // Empty output gives false without calling the sink.
    if (xml.isEmpty())
        return false;
    // The multi-valued reports wait until the plain reading has succeeded,
    // so that a reading given up does not report twice.
    QList<std::pair<QString, QStringList>> reports;
    const SeveralValues severalValues(node);
    DirectoryOutputReader::MultiValued report;
    // Without reporting, report stays default and the reader gets no callback.
    if (severalValues.reported)
        report = [&reports](const QString &key, const QStringList &texts) { reports.append({key, texts}); };
    const bool plain = DirectoryOutputReader::read(xml, sink, severalValues.expected, report);
    if (plain) {
        // Deferred reports are sent only now, each text turned into a string value.
        for (const auto &[key, texts] : std::as_const(reports)) {
            QList<PlistValue> values;
            for (const QString &text : texts)
                values.append(PlistValue::fromString(text));
            reportMultiValued(key, values);
        }
        return true;
    }
    // Drops anything the failed plain read handed over before the libplist read starts.
    sink.discard();
    plist_t parsed = nullptr;
    plist_from_xml(xml.constData(), uint32_t(xml.size()), &parsed);
    // Frees the parsed root on every return below; parsed stays null when the text is no property
    // list.
    const std::unique_ptr<void, PlistFree> root(parsed);
    if (!parsed || plist_get_node_type(parsed) != PLIST_ARRAY)
        return false;
    const uint32_t count = plist_array_get_size(parsed);
    // Only an upper bound, because elements that are not dictionaries are skipped.
    sink.expect(count);
    for (uint32_t i = 0; i < count; ++i) {
        const plist_t element = plist_array_get_item(parsed, i);
        if (element && plist_get_node_type(element) == PLIST_DICT) {
            readRecord(element, severalValues, sink);
            // The record text is built only when the sink keeps it.
            if (sink.keepsRecordText())
                sink.addRecordText(recordText(element));
        }
    }
    return true;
}

QList<std::pair<QString, QStringList>> printedAttributes(const QByteArray &recordText)
{
    // A bare dictionary is wrapped into a plist document with an array root; any other text is
    // parsed as given.
    const QByteArray document = recordText.startsWith("<dict")
                                    ? "<plist version=\"1.0\"><array>" + recordText + "</array></plist>"
                                    : recordText;
    PrintedSink sink;
    // A default node reports nothing to standard error. The result is ignored, so text that is no
    // property list yields an empty list.
    parseRecords(document, DirectoryNode(), sink);
    return sink.attributes;
}

void showFailure(const DirectoryNode &node, qint32 status, const QByteArray &output)
{
    UserMessages::ShowMessage(node.failureHeader, QStringLiteral("Code: ") + QString::number(status) +
                                                      QStringLiteral("\nMessage: ") +
                                                      QString::fromUtf8(ToolProcess::normalizedLineEnds(output)));
}

QList<PlistValue> shownValues(const QList<PlistValue> &values)
{
    QList<PlistValue> shown = values;
    for (PlistValue &value : shown) {
        // Only string values holding a CR are replaced; every other value is kept as it is.
        if (value.kind() == PlistValue::Kind::String && value.string().contains(u'\r'))
            value = PlistValue::fromString(ToolProcess::normalizedLineEnds(value.string()));
    }
    return shown;
}

QStringList shownTexts(const QStringList &texts)
{
    QStringList shown = texts;
    for (QString &text : shown) {
        if (text.contains(u'\r'))
            text = ToolProcess::normalizedLineEnds(text);
    }
    return shown;
}

void reportMultiValued(const QString &key, const QList<PlistValue> &values)
{
    // A secret key prints eight asterisks for every value; the count and the type descriptions are
    // still shown.
    const bool masked = SecretAttributes::isSecret(key);
    // Example: key "cn" with two values prints a header with count = 2, then lines "\t0 :
    // <type>{contents = "..."}" and "\t1 : ...", then ")}".
    QString text = QStringLiteral("<CFArray>{key = %1, count = %2, values = (\n").arg(key).arg(values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        text += QStringLiteral("\t%1 : <%2>{contents = \"%3\"}\n")
                    .arg(i)
                    .arg(values.at(i).typeDescription(), masked ? QStringLiteral("********") : toText(values.at(i)));
    }
    text += QStringLiteral(")}\n");
    std::fputs(text.toUtf8().constData(), stderr);
}

QString toText(const PlistValue &value)
{
    return CoreFoundationExtension::ToStringQVR(value, QString(), false, false);
}

bool toBoolean(const PlistValue &value)
{
    return CoreFoundationExtension::ToBooleanQVR(value, QString(), false);
}

qint32 toInt32(const PlistValue &value)
{
    // Converts through a double, then cuts towards zero and clamps into the qint32 range.
    return int32Of(CoreFoundationExtension::ToDoubleQVR(value, QString(), false));
}

bool textToBoolean(const QString &text)
{
    // "0" and "1", what the directory holds almost always, without the
    // general conversion.
    if (text.size() == 1 && (text.front() == u'0' || text.front() == u'1'))
        return text.front() == u'1';
    return GlobalMethods::CBool(QVariant(text));
}

qint32 textToInt32(const QString &text)
{
    // The quick digit path is tried first; any other text goes through LeadingNumber, then is cut
    // and clamped by int32Of.
    if (const std::optional<qint32> number = plainInteger(text))
        return *number;
    return int32Of(UniversalExtension::LeadingNumber(text));
}

} // namespace DirectoryLoader

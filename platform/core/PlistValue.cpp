/*
 * Holds a property-list value: a kind plus either one scalar in a QVariant or a list of items,
 * which for a dictionary runs parallel to its keys. parse() takes bytes through size checks and
 * PlistShape::check before any reading. It then tries PlainPlistReader and falls back to libplist,
 * whose tree fromNode converts. Writing first checks the whole value with writable(). XML then
 * comes from PlistXmlWriter, and binary from a libplist tree that toNode builds.
 */
#include "platform/core/PlistValue.h"

#include "platform/core/PlainPlistReader.h"
#include "platform/core/PlistShape.h"
#include "platform/core/PlistText.h"
#include "platform/core/PlistXmlWriter.h"

#include <QFile>
#include <QHash>
#include <QTimeZone>
#include <QVariant>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <plist/plist.h>

// Seconds between the Unix epoch and 2001-01-01 00:00:00 UTC, the property
// list date origin.
static constexpr qint64 kPlistEpochOffset = 978307200;

// Arrays use only items; dictionaries keep keys, items and index in step, with insert and remove
// updating all three.
class PlistData : public QSharedData
{
public:
    PlistValue::Kind kind = PlistValue::Kind::Nil;
    QVariant scalar;
    QList<PlistValue> items;         // array items, or dictionary values
    QStringList keys;                // dictionary keys, parallel to items
    QHash<QString, qsizetype> index; // each key's place in keys

    // -1 when the key is absent.
    qsizetype indexOf(const QString &key) const { return index.value(key, -1); }
};

// A default value is Nil, and parse and the readers return it as their failure value.
PlistValue::PlistValue() : d(new PlistData) {}
PlistValue::PlistValue(Kind kind) : d(new PlistData)
{
    d->kind = kind;
}
PlistValue::PlistValue(const PlistValue &other) = default;
PlistValue &PlistValue::operator=(const PlistValue &other) = default;
PlistValue::~PlistValue() = default;

PlistValue PlistValue::fromString(const QString &text)
{
    PlistValue v(Kind::String);
    v.d->scalar = text;
    return v;
}

PlistValue PlistValue::fromInteger(qint64 number)
{
    PlistValue v(Kind::Integer);
    v.d->scalar = number;
    return v;
}

PlistValue PlistValue::fromReal(double number)
{
    PlistValue v(Kind::Real);
    v.d->scalar = number;
    return v;
}

PlistValue PlistValue::fromBoolean(bool flag)
{
    PlistValue v(Kind::Boolean);
    v.d->scalar = flag;
    return v;
}

PlistValue PlistValue::fromDate(const QDateTime &moment)
{
    PlistValue v(Kind::Date);
    v.d->scalar = moment.toUTC();
    return v;
}

PlistValue PlistValue::fromData(const QByteArray &bytes)
{
    PlistValue v(Kind::Data);
    v.d->scalar = bytes;
    return v;
}

PlistValue PlistValue::array(const QList<PlistValue> &items)
{
    PlistValue v(Kind::Array);
    v.d->items = items;
    return v;
}

PlistValue PlistValue::dictionary()
{
    return PlistValue(Kind::Dictionary);
}

PlistValue::Kind PlistValue::kind() const
{
    return d->kind;
}
// Each accessor gives its type's empty value when the kind differs, so integer() of a string is 0.
QString PlistValue::string() const
{
    return d->kind == Kind::String ? d->scalar.toString() : QString();
}
qint64 PlistValue::integer() const
{
    return d->kind == Kind::Integer ? d->scalar.toLongLong() : 0;
}
double PlistValue::real() const
{
    return d->kind == Kind::Real ? d->scalar.toDouble() : 0.0;
}
bool PlistValue::boolean() const
{
    return d->kind == Kind::Boolean && d->scalar.toBool();
}
QDateTime PlistValue::date() const
{
    return d->kind == Kind::Date ? d->scalar.toDateTime() : QDateTime();
}
QByteArray PlistValue::data() const
{
    return d->kind == Kind::Data ? d->scalar.toByteArray() : QByteArray();
}

// Counts a dictionary's values as well, and at() reaches them by position in key order; writable()
// relies on this.
int PlistValue::count() const
{
    return int(d->items.size());
}
PlistValue PlistValue::at(int index) const
{
    return index >= 0 && index < d->items.size() ? d->items.at(index) : PlistValue();
}

// Empty for a dictionary even though count() is not zero there.
QList<PlistValue> PlistValue::items() const
{
    return d->kind == Kind::Array ? d->items : QList<PlistValue>();
}

// Ignored on anything but an array.
void PlistValue::append(const PlistValue &item)
{
    if (d->kind == Kind::Array)
        d->items.append(item);
}

QStringList PlistValue::keys() const
{
    return d->keys;
}
bool PlistValue::contains(const QString &key) const
{
    return d->index.contains(key);
}

PlistValue PlistValue::value(const QString &key) const
{
    const qsizetype i = d->indexOf(key);
    return i < 0 ? PlistValue() : d->items.at(i);
}

// Ignored on anything but a dictionary. Replacing a value keeps the key's place, while a new key
// goes last.
void PlistValue::insert(const QString &key, const PlistValue &item)
{
    if (d->kind != Kind::Dictionary)
        return;
    const qsizetype i = d->indexOf(key);
    if (i >= 0) {
        d->items[i] = item;
        return;
    }
    d->index.insert(key, d->keys.size());
    d->keys.append(key);
    d->items.append(item);
}

// Later entries move down one place, so each of their index entries is rewritten. Removing "a"
// from a, b, c gives b → 0 and c → 1.
void PlistValue::remove(const QString &key)
{
    const qsizetype i = d->indexOf(key);
    if (i < 0)
        return;
    d->keys.removeAt(i);
    d->items.removeAt(i);
    d->index.remove(key);
    for (qsizetype later = i; later < d->keys.size(); ++later)
        d->index[d->keys.at(later)] = later;
}

// Indexed by the kind's integer value, so the entries must follow the order of Kind; Integer and
// Real share one name.
QString PlistValue::typeDescription() const
{
    static const char *const names[] = {"CFNull", "CFString", "CFNumber", "CFNumber",    "CFBoolean",
                                        "CFDate", "CFData",   "CFArray",  "CFDictionary"};
    return QString::fromLatin1(names[int(d->kind)]);
}

// Indexed by kind in the same order as the names above.
int PlistValue::typeId() const
{
    // The type ids of Core Foundation on Mac OS X 10.9.
    static const int ids[] = {16, 7, 22, 22, 21, 42, 20, 19, 18};
    return ids[int(d->kind)];
}

// Keys and items are compared in order, so two dictionaries holding the same pairs in another
// order differ. The index is not compared, since it follows the keys.
bool PlistValue::operator==(const PlistValue &other) const
{
    return d->kind == other.d->kind && d->scalar == other.d->scalar && d->keys == other.d->keys &&
           d->items == other.d->items;
}

// ---- libplist conversion ----------------------------------------------------

namespace {

// What libplist read, as a value; nil with the reason for a kind the program
// never stores (a UID, for one) or a text holding a NUL, so that a rewrite
// can never drop or cut what it did not understand.
PlistValue fromNode(plist_t node, int depth, QString *problem);

// qstrnlen stops at the first NUL, so a shorter count means a NUL inside. "ab\0c" with length 4
// gives 2 and is refused.
PlistValue textOf(plist_t node, QString *problem)
{
    uint64_t length = 0;
    const char *text = plist_get_string_ptr(node, &length);
    if (!text || qstrnlen(text, length) != length) {
        *problem = QStringLiteral("a text holds a NUL character");
        return {};
    }
    return PlistValue::fromString(PlistText::fromUtf8(QByteArrayView(text, qsizetype(length))));
}

// The first nil child ends the whole conversion; the child has already set *problem.
PlistValue arrayOf(plist_t node, int depth, QString *problem)
{
    PlistValue array = PlistValue::array();
    const uint32_t size = plist_array_get_size(node);
    for (uint32_t i = 0; i < size; ++i) {
        const PlistValue item = fromNode(plist_array_get_item(node, i), depth + 1, problem);
        if (item.isNil())
            return {};
        array.append(item);
    }
    return array;
}

// Each key is freed once converted, and the iterator is freed on both exits.
PlistValue dictionaryOf(plist_t node, int depth, QString *problem)
{
    PlistValue dict = PlistValue::dictionary();
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(node, &it);
    for (;;) {
        char *key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, it, &key, &item);
        if (!item)
            break;
        const QString name = PlistText::fromUtf8(key);
        free(key);
        const PlistValue value = fromNode(item, depth + 1, problem);
        if (value.isNil()) {
            free(it);
            return {};
        }
        dict.insert(name, value);
    }
    free(it);
    // libplist keeps keys apart by their bytes, which may read as one text
    // where they are not UTF-8: a value would be lost.
    if (dict.count() != int(plist_dict_get_size(node))) {
        *problem = QStringLiteral("two of its keys read as the same text");
        return {};
    }
    return dict;
}

// The top value has depth 0 and each container adds one. Past MaxDepth the result is nil.
PlistValue fromNode(plist_t node, int depth, QString *problem)
{
    if (depth > PlistShape::MaxDepth) {
        *problem = QStringLiteral("it is nested more than %1 levels deep").arg(PlistShape::MaxDepth);
        return {};
    }
    switch (plist_get_node_type(node)) {
    case PLIST_STRING:
        return textOf(node, problem);
    case PLIST_UINT: {
        uint64_t n = 0;
        plist_get_uint_val(node, &n);
        // Stored as qint64. toNode casts back to uint64, which restores the same bits.
        return PlistValue::fromInteger(qint64(n));
    }
    case PLIST_REAL: {
        double n = 0;
        plist_get_real_val(node, &n);
        return PlistValue::fromReal(n);
    }
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return PlistValue::fromBoolean(b != 0);
    }
    case PLIST_DATE: {
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        // sec counts from the 2001 origin, and the microseconds are truncated to milliseconds. sec
        // = 0 with usec = 1500 gives 978307200001 ms.
        const qint64 ms = (kPlistEpochOffset + sec) * 1000 + usec / 1000;
        return PlistValue::fromDate(QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()));
    }
    case PLIST_DATA: {
        char *bytes = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &bytes, &length);
        // QByteArray copies the bytes, so freeing libplist's buffer afterwards is fine.
        const QByteArray data(bytes, qsizetype(length));
        free(bytes);
        return PlistValue::fromData(data);
    }
    case PLIST_ARRAY:
        return arrayOf(node, depth, problem);
    case PLIST_DICT:
        return dictionaryOf(node, depth, problem);
    case PLIST_UID:
        *problem = QStringLiteral("it holds a UID, which is not stored here");
        return {};
    default:
        *problem = QStringLiteral("it holds a value of an unknown kind");
        return {};
    }
}

// Whether the value can be written as it is: no nil inside a container,
// no NUL in a text or key, nesting within the bound the reader accepts.
bool writable(const PlistValue &value, int depth, QString *problem)
{
    const auto hasNul = [](const QString &text) { return text.contains(QChar(0)); };
    if (depth > PlistShape::MaxDepth) {
        *problem = QStringLiteral("it is nested more than %1 levels deep").arg(PlistShape::MaxDepth);
        return false;
    }
    switch (value.kind()) {
    case PlistValue::Kind::Nil:
        *problem = QStringLiteral("it holds an empty value");
        return false;
    case PlistValue::Kind::String:
        if (hasNul(value.string())) {
            *problem = QStringLiteral("a text holds a NUL character");
            return false;
        }
        return true;
    case PlistValue::Kind::Array:
    // An array's keys are empty, so the key test only bites for dictionaries. count() and at()
    // then walk the items of either kind.
    case PlistValue::Kind::Dictionary: {
        const QStringList keys = value.keys();
        if (std::any_of(keys.begin(), keys.end(), hasNul)) {
            *problem = QStringLiteral("a key holds a NUL character");
            return false;
        }
        for (int i = 0; i < value.count(); ++i) {
            if (!writable(value.at(i), depth + 1, problem))
                return false;
        }
        return true;
    }
    // Numbers, booleans, dates and data are always writable.
    default:
        return true;
    }
}

// Each child node is handed to its parent by append or set_item, and the caller frees the root.
// Nil gives nullptr, which checkWritable rules out before any call.
plist_t toNode(const PlistValue &value)
{
    switch (value.kind()) {
    case PlistValue::Kind::String:
        // The temporary QByteArray lives until the end of the full expression, so constData stays
        // valid through the call.
        return plist_new_string(value.string().toUtf8().constData());
    case PlistValue::Kind::Integer:
        return plist_new_uint(uint64_t(value.integer()));
    case PlistValue::Kind::Real:
        return plist_new_real(value.real());
    case PlistValue::Kind::Boolean:
        return plist_new_bool(value.boolean());
    case PlistValue::Kind::Date: {
        const qint64 ms = value.date().toMSecsSinceEpoch() - kPlistEpochOffset * 1000;
        // Seconds are floored, so the microsecond part is never negative. For ms = -1, sec is -1
        // and usec is (-1 + 1000) * 1000 = 999000.
        const qint64 sec = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
        return plist_new_date(int32_t(sec), int32_t((ms - sec * 1000) * 1000));
    }
    case PlistValue::Kind::Data: {
        const QByteArray bytes = value.data();
        return plist_new_data(bytes.constData(), uint64_t(bytes.size()));
    }
    case PlistValue::Kind::Array: {
        plist_t array = plist_new_array();
        for (const PlistValue &item : value.items())
            plist_array_append_item(array, toNode(item));
        return array;
    }
    case PlistValue::Kind::Dictionary: {
        plist_t dict = plist_new_dict();
        for (const QString &key : value.keys())
            plist_dict_set_item(dict, key.toUtf8().constData(), toNode(value.value(key)));
        return dict;
    }
    case PlistValue::Kind::Nil:
        break;
    }
    return nullptr;
}

// Whether the value can be written, with the reason in *error when not.
bool checkWritable(const PlistValue &value, QString *error)
{
    QString problem;
    if (writable(value, 0, &problem))
        return true;
    if (error)
        *error = QStringLiteral("The value cannot be written as a property list: %1.").arg(problem);
    return false;
}

void setError(QString *error, const QString &message)
{
    if (error)
        *error = message;
}

} // namespace

QByteArray PlistValue::toXml(QString *error) const
{
    return checkWritable(*this, error) ? PlistXmlWriter::write(*this) : QByteArray();
}

// The output is copied into a QByteArray before both libplist buffers are freed.
QByteArray PlistValue::toBinary(QString *error) const
{
    if (!checkWritable(*this, error))
        return {};
    plist_t node = toNode(*this);
    char *out = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &out, &length);
    const QByteArray bytes(out, qsizetype(length));
    plist_to_bin_free(out);
    plist_free(node);
    return bytes;
}

// Only bytes that pass PlistShape::check reach either reader. Empty or all-space input and input
// too long for libplist's 32-bit length are refused first.
PlistValue PlistValue::parse(const QByteArray &bytes, QString *error)
{
    if (bytes.trimmed().isEmpty()) {
        setError(error, QStringLiteral("The property list is empty."));
        return {};
    }
    if (bytes.size() > std::numeric_limits<uint32_t>::max()) {
        setError(error, QStringLiteral("The property list is too large."));
        return {};
    }
    QString problem;
    if (!PlistShape::check(bytes, &problem)) {
        setError(error, QStringLiteral("The data is not a property list: %1.").arg(problem));
        return {};
    }
    // libplist reads only what the plain reader returns nil for.
    if (PlistValue plain = PlainPlistReader::read(bytes); !plain.isNil())
        return plain;
    plist_t node = nullptr;
    plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &node);
    if (!node) {
        setError(error, QStringLiteral("The data is not a valid property list."));
        return {};
    }
    PlistValue value = fromNode(node, 0, &problem);
    plist_free(node);
    if (value.isNil())
        setError(error, QStringLiteral("The data is not a property list: %1.").arg(problem));
    return value;
}

// A parse error is prefixed with the path; a failed open reports the path and QFile's error.
PlistValue PlistValue::readFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
        return {};
    }
    QString parseError;
    PlistValue value = parse(file.readAll(), &parseError);
    if (value.isNil())
        setError(error, QStringLiteral("%1: %2").arg(path, parseError));
    return value;
}

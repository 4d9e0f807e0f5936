#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>

class PlistData;

// One property-list value (the stand-in for the Core Foundation property-list
// objects): text, integer, real, Boolean, date, data, array or dictionary.
// A default-constructed value is nil. Dictionaries keep their keys in the
// order they were read or inserted; keys match exactly.
class PlistValue
{
public:
    enum class Kind { Nil, String, Integer, Real, Boolean, Date, Data, Array, Dictionary };

    PlistValue();
    PlistValue(const PlistValue &other);
    PlistValue &operator=(const PlistValue &other);
    ~PlistValue();

    static PlistValue fromString(const QString &text);
    static PlistValue fromInteger(qint64 number);
    static PlistValue fromReal(double number);
    static PlistValue fromBoolean(bool flag);
    static PlistValue fromDate(const QDateTime &moment);
    static PlistValue fromData(const QByteArray &bytes);
    static PlistValue array(const QList<PlistValue> &items = {});
    static PlistValue dictionary();

    Kind kind() const;
    bool isNil() const { return kind() == Kind::Nil; }

    // Scalars; each gives its neutral value for another kind.
    QString string() const;
    qint64 integer() const;
    double real() const;
    bool boolean() const;
    QDateTime date() const; // UTC
    QByteArray data() const;

    // Arrays.
    int count() const; // items of an array, entries of a dictionary
    PlistValue at(int index) const;
    QList<PlistValue> items() const;
    void append(const PlistValue &item);

    // Dictionaries.
    QStringList keys() const;
    bool contains(const QString &key) const;
    PlistValue value(const QString &key) const;              // nil when absent
    void insert(const QString &key, const PlistValue &item); // replaces in place or appends
    void remove(const QString &key);

    // For diagnostics: the Core Foundation type name ("CFString") and id.
    QString typeDescription() const;
    int typeId() const;

    // Serialisation: libplist reads both forms and writes the binary one;
    // the XML one is written as libplist writes it (PlistXmlWriter), and
    // read as libplist reads it straight into a value when it holds only
    // dictionaries, arrays and texts in the plain form (PlainPlistReader).
    // parse() takes the XML or the binary form; an empty, corrupt or unreadable input gives nil and a message, as
    // does one nested too deep, holding a NUL in a text or key, a dictionary
    // two of whose keys read as the same text (bytes that are not UTF-8), or
    // a kind of value this class does not keep (a UID). The writers give empty
    // bytes and a message for a value with nil inside or a NUL in a text or key.
    QByteArray toXml(QString *error = nullptr) const;
    QByteArray toBinary(QString *error = nullptr) const;
    static PlistValue parse(const QByteArray &bytes, QString *error = nullptr);
    static PlistValue readFile(const QString &path, QString *error = nullptr);

    bool operator==(const PlistValue &other) const;
    bool operator!=(const PlistValue &other) const { return !(*this == other); }

private:
    explicit PlistValue(Kind kind);
    QSharedDataPointer<PlistData> d;
};

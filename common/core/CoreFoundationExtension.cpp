/*
 * Converts one property-list value to a Boolean, a number, a date or a text by switching on its
 * kind. Small helpers read an integer or a real as a double, dump bytes as hexadecimal and build
 * the failure message. A kind a conversion does not handle falls to the default branch, which
 * shows the message only when asked and then returns a neutral value. ToStringQVR formats dates
 * through ToFwkDateQVR, so both give the same GMT fields.
 */
#include "common/core/CoreFoundationExtension.h"

#include "common/core/GlobalMethods.h"
#include "common/core/UniversalExtension.h"
#include "common/core/UserMessages.h"

#include <QTimeZone>

namespace CoreFoundationExtension {

namespace {

using Kind = PlistValue::Kind;

// The message for a value the conversion could not handle.
void showUnconvertible(const PlistValue &value, const QString &headline)
{
    // The XML part is cut to its first 512 characters, however large the value is.
    UserMessages::ShowPlain(headline + QStringLiteral("\n\nType: ") + value.typeDescription() +
                            QStringLiteral("\nType ID: ") + QString::number(value.typeId()) +
                            QStringLiteral("\nXML: ") + QString::fromUtf8(value.toXml()).left(512));
}

QString keyedHeadline(const QString &key, const char *target, const char *function)
{
    if (key.isEmpty())
        return QStringLiteral("CFObjectMBS.%1() was not able to convert an object to a %2.")
            .arg(QLatin1String(function), QLatin1String(target));
    return QStringLiteral("Failed to convert the CFObject \"%1\" into a %2").arg(key, QLatin1String(target));
}

double numberOf(const PlistValue &value)
{
    // Every kind other than Integer is read as a real, so callers pass only Integer or Real
    // values.
    return value.kind() == Kind::Integer ? double(value.integer()) : value.real();
}

QString hexBytes(const QByteArray &bytes)
{
    QStringList pairs;
    pairs.reserve(bytes.size());
    // Each byte is cast to unsigned first, so 0xAB prints as "AB" and not as a negative number;
    // HexPadQVR turns "5" into "05".
    for (const char byte : bytes)
        pairs.append(UniversalExtension::HexPadQVR(QString::number(quint8(byte), 16).toUpper()));
    return pairs.join(QLatin1Char(' '));
}

} // namespace

bool ToBooleanQVR(const PlistValue &value, const QString &key, bool showError)
{
    switch (value.kind()) {
    case Kind::String:
        return GlobalMethods::CBool(value.string());
    case Kind::Integer:
    case Kind::Real:
        // A number is True when it is not zero, so 0.5 gives True.
        return GlobalMethods::CBool(numberOf(value));
    case Kind::Boolean:
        return value.boolean();
    default:
        if (showError)
            showUnconvertible(value, keyedHeadline(key, "boolean", "ToBooleanQVR"));
        return false;
    }
}

double ToDoubleQVR(const PlistValue &value, const QString &key, bool showError)
{
    switch (value.kind()) {
    case Kind::String:
        // A text gives its leading number, so "12abc" gives 12 and "abc" gives 0.
        return UniversalExtension::LeadingNumber(value.string());
    case Kind::Integer:
    case Kind::Real:
        return numberOf(value);
    case Kind::Boolean:
        return value.boolean() ? 1.0 : 0.0;
    default:
        if (showError)
            showUnconvertible(value, keyedHeadline(key, "double", "ToDoubleQVR"));
        return 0.0;
    }
}

QDateTime ToFwkDateQVR(const PlistValue &value)
{
    if (value.kind() != Kind::Date || !value.date().isValid())
        return QDateTime();
    // The UTC fields are kept and labelled with the local offset, so 12:00 GMT on a machine at
    // UTC+2 becomes 12:00 at +02:00, not 14:00; milliseconds are dropped.
    const QDateTime gmt = value.date().toUTC();
    const QTime time = gmt.time();
    // The offset is the machine's offset at the moment of the call, not at the date, so across a
    // daylight-saving change it can differ from the date's own offset.
    const int offset = QDateTime::currentDateTime().offsetFromUtc();
    return QDateTime(gmt.date(), QTime(time.hour(), time.minute(), time.second()), QTimeZone(offset));
}

QString ToStringQVR(const PlistValue &value, const QString &key, bool showError, bool bracketUnknown)
{
    Q_UNUSED(key);
    switch (value.kind()) {
    case Kind::String:
        return value.string();
    case Kind::Integer:
        return QString::number(value.integer());
    case Kind::Real:
        // -1 selects automatic decimals: 2.0 gives "2", 3.14159 gives "3.14" and 2.5 gives "2.5".
        return UniversalExtension::ToStringQVR(value.real(), false, -1);
    case Kind::Boolean:
        return UniversalExtension::ToEnglishQVR(value.boolean());
    case Kind::Date: {
        const QDateTime date = ToFwkDateQVR(value);
        // Only an invalid date reaches the empty branch, because the kind here is always Date.
        return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
    }
    case Kind::Data:
        return hexBytes(value.data());
    default:
        if (showError)
            showUnconvertible(
                value, QStringLiteral("CFObjectMBS.ToStringQVR() was not able to convert an object to a string."));
        // Without bracketUnknown, an unhandled kind gives the empty text, the same as an empty
        // string value.
        return bracketUnknown ? QLatin1Char('[') + value.typeDescription() + QLatin1Char(']') : QString();
    }
}

} // namespace CoreFoundationExtension

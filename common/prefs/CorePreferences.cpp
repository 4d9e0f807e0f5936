/*
 * Holds only whether Load has run and the dictionary of registered defaults; every stored value is
 * read from and written to the preferences service on demand. Getters go through lookUp, which
 * chooses between the stored value and the default, then coerce the result to their type. Setters
 * go through setOrRemove to AppSetKeyQVR or AppRemoveKeyQVR, each of which synchronises the domain
 * before returning. SetPrefsDefaultValue needs the defaults dictionary that Load or
 * EnsurePreferenceDefaults creates.
 */
#include "common/prefs/CorePreferences.h"

#include "common/core/DebugLog.h"
#include "common/core/GlobalMethods.h"
#include "common/core/UniversalExtension.h"
#include "common/prefs/CFPreferences.h"
#include "common/prefs/CorePreferencesConversions.h"
#include "common/prefs/LocalPreferences.h"
#include "common/prefs/PreferenceKeys.h"

#include <QCoreApplication>

namespace {

struct StoreState
{
    bool hasInitialized = false;
    // Empty optional until Load or EnsurePreferenceDefaults; an engaged but empty map means no
    // defaults registered yet.
    std::optional<QVariantMap> preferenceDefaults;
};

StoreState &state()
{
    static StoreState store;
    return store;
}

QString domainOrOwn(const QString &domain)
{
    return domain.isEmpty() ? CorePreferences::ApplicationId : domain;
}

// The getter chain: nothing before Load(); else the stored value when
// `usable` accepts it, else the registered default, else nothing.
QVariant lookUp(const QString &key, const QString &domain, bool (*usable)(const QVariant &))
{
    // Until Load finishes every getter sees nothing, including the defaults registered during Load
    // itself.
    if (!state().hasInitialized)
        return {};
    const QVariant stored = CorePreferences::AppGetKeyQVR(domainOrOwn(domain), key);
    // A stored value the predicate rejects is treated like a missing one, so the default takes its
    // place.
    if (stored.isValid() && usable(stored))
        return stored;
    if (state().preferenceDefaults)
        return state().preferenceDefaults->value(key);
    return {};
}

bool anyValue(const QVariant &)
{
    return true;
}

// A number, or text that reads wholly as one.
bool numberOf(const QVariant &value, double *number)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::LongLong:
        *number = value.toDouble();
        return true;
    case QMetaType::QString:
        // Text counts only when UniversalExtension::IsNumber accepts it; it is given the number to
        // fill.
        return UniversalExtension::IsNumber(value.toString(), number);
    // A Bool, a list or a dictionary is not a number here.
    default:
        return false;
    }
}

bool isNumeric(const QVariant &value)
{
    double ignored;
    return numberOf(value, &ignored);
}

bool isDictionary(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantMap;
}

void setOrRemove(const QString &key, const QVariant &value, bool remove)
{
    if (remove)
        CorePreferences::AppRemoveKeyQVR(CorePreferences::ApplicationId, key);
    else
        CorePreferences::AppSetKeyQVR(CorePreferences::ApplicationId, key, value);
}

} // namespace

namespace CorePreferences {

void Load()
{
    if (state().hasInitialized)
        return;
    // The defaults dictionary must exist before the setup calls below register into it.
    state().preferenceDefaults = QVariantMap();
    SetupGlobalDefaults();
    LocalPreferences::SetupLocalDefaults();
    Synchronize();
    // Only from here do getters return stored values, so LoadLocalPreferences below reads the real
    // settings.
    state().hasInitialized = true;
    LocalPreferences::LoadLocalPreferences();
    // Written on every start; remove is false, so the key is set, not removed.
    SetPrefsValue(PreferenceKeys::NSApplicationShowExceptions, true, false);
}

void Save()
{
    SetPrefsValue(PreferenceKeys::LastVersion, QCoreApplication::applicationVersion());
    SetPrefsValue(PreferenceKeys::LastSKU, ProductNameWithMajorVersion);
    LocalPreferences::SaveLocalPreferences();
    Synchronize();
}

void Synchronize()
{
    // On failure SynchronizeQVR has already logged, and the pending changes are still in memory
    // for the second attempt below.
    if (SynchronizeQVR(ApplicationId, false, true))
        return;
    // The standard user defaults of the process are the same domain here:
    // one more try.
    if (!CFPreferences::synchronize(ApplicationId, false, true))
        DebugLog::write(QStringLiteral("NSUserDefaultsMBS: Failed to synchronize preferences between RAM and disk."));
}

void SetupGlobalDefaults()
{
    using namespace PreferenceKeys;
    const std::pair<QLatin1String, QVariant> defaults[] = {
        {CheckUpdatesAtStartup, true},
        {WebNoticesCheckEnabled, true},
        {CompletedInitialSetup, false},
        {ShowUnsupportedWarning, true},
        {ShowDebugMenu, false},
        {EnableLiveSearch, true},
        {ProxyPort, qint32(80)},
        {ResolveFileLocationsExtensively, false},
        {SoftwareUpdateLastMsg, QStringLiteral("Not checked.")},
    };
    for (const auto &[key, value] : defaults)
        SetPrefsDefaultValue(key, value);
}

bool HasInitialized()
{
    return state().hasInitialized;
}

bool HasPreferenceDefaults()
{
    return state().preferenceDefaults.has_value();
}

void EnsurePreferenceDefaults()
{
    if (!state().preferenceDefaults)
        state().preferenceDefaults = QVariantMap();
}

void Unload()
{
    state() = {};
}

void SetPrefsDefaultValue(const QString &key, const QVariant &value)
{
    // Asserts in debug builds; in release builds a call before the dictionary exists is dropped
    // without a trace.
    Q_ASSERT(state().preferenceDefaults);
    if (state().preferenceDefaults)
        state().preferenceDefaults->insert(key, value);
}

QString GetPrefsStrValue(const QString &key)
{
    return lookUp(key, QString(), anyValue).toString();
}

bool GetPrefsBoolValue(const QString &key, const QString &domain)
{
    const QVariant value = lookUp(key, domain, anyValue);
    // A stored or default Bool is returned as is; text or a number goes through CBool, and
    // anything else, including no value, is false.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    double ignored;
    return (value.typeId() == QMetaType::QString || numberOf(value, &ignored)) && GlobalMethods::CBool(value);
}

double GetPrefsNumberValue(const QString &key)
{
    double number = 0;
    // A stored true or a dictionary is rejected by isNumeric and the default is used; a default
    // that is not numeric either gives 0.
    return numberOf(lookUp(key, QString(), isNumeric), &number) ? number : 0;
}

std::optional<QVariantMap> GetPrefsDictionaryValue(const QString &key)
{
    const QVariant value = lookUp(key, QString(), isDictionary);
    if (!isDictionary(value))
        return std::nullopt;
    return value.toMap();
}

QDateTime GetPrefsDateValue(const QString &key, const QDateTime &defaultValue, const QString &domain)
{
    const QVariant value = lookUp(key, domain, anyValue);
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    double seconds = 0;
    // Only a missing value with no default falls back to defaultValue; a stored value that is not
    // numeric gives the epoch.
    if (!value.isValid())
        return defaultValue;
    // Example: a stored 86400.5 gives the epoch plus one day and 500 ms.
    return DateFromTotalSeconds(numberOf(value, &seconds) ? seconds : 0);
}

QByteArray GetPrefsBinaryValue(const QString &key)
{
    const QVariant value = lookUp(key, QString(), anyValue);
    // Text is returned as its UTF-8 bytes.
    return value.typeId() == QMetaType::QString ? value.toString().toUtf8() : value.toByteArray();
}

void SetPrefsValue(const QString &key, const QString &text)
{
    setOrRemove(key, text, text.isEmpty());
}

void SetPrefsValue(const QString &key, bool value, bool remove)
{
    setOrRemove(key, value, remove);
}

void SetPrefsValue(const QString &key, double value, bool remove)
{
    setOrRemove(key, value, remove);
}

void SetPrefsValue(const QString &key, const QDateTime &date)
{
    // An invalid date removes the key; the 0.0 beside it is never written.
    setOrRemove(key, date.isValid() ? TotalSeconds(date) : 0.0, !date.isValid());
}

void SetPrefsBinaryValue(const QString &key, const QByteArray &bytes)
{
    setOrRemove(key, bytes, bytes.isEmpty());
}

void SetPrefsDictionaryValue(const QString &key, const std::optional<QVariantMap> &dictionary)
{
    setOrRemove(key, dictionary ? QVariant(*dictionary) : QVariant(), !dictionary);
}

double TotalSeconds(const QDateTime &date)
{
    // Milliseconds to seconds with the fraction kept: 1500 ms gives 1.5.
    return double(date.toMSecsSinceEpoch()) / 1000.0;
}

QDateTime DateFromTotalSeconds(double seconds)
{
    // Back to whole milliseconds, truncating toward zero: 1.5 gives 1500 ms, 1.0004 gives 1000 ms.
    return QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000.0));
}

QVariant AppGetKeyQVR(const QString &applicationId, const QString &key)
{
    const PlistValue value = CFPreferences::copyAppValue(key, applicationId);
    // A nil value maps to an invalid QVariant before conversion, so absent keys never reach the
    // conversion's log line.
    return value.isNil() ? QVariant() : ValueAsFwkQVR(value);
}

bool AppSetKeyQVR(const QString &applicationId, const QString &key, const QVariant &value)
{
    CFPreferences::setAppValue(key, ValueAsCFQVR(value), applicationId);
    // The change is written at once, so a set stays only in memory when that write fails.
    return SynchronizeQVR(applicationId, false, true);
}

bool AppRemoveKeyQVR(const QString &applicationId, const QString &key)
{
    CFPreferences::setMultiple({}, {key}, applicationId);
    return SynchronizeQVR(applicationId, false, true);
}

bool SynchronizeQVR(const QString &applicationId, bool anyUser, bool anyHost)
{
    if (CFPreferences::synchronize(applicationId, anyUser, anyHost))
        return true;
    DebugLog::write(QStringLiteral("CFPreferencesMBS: Failed to synchronize preferences between RAM and disk."));
    return false;
}

} // namespace CorePreferences

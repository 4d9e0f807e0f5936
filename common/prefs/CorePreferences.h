#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// The only way the program reads and writes its own settings: the per-user
// preferences domain com.vorleksw.Ferrolin. Typed reads fall back to the
// defaults registered by Load(), then to a fixed result; every write is on
// disk when the setter returns. Nothing of the stored values is kept here:
// every read asks the preferences service afresh. Main thread only.
namespace CorePreferences {

inline const QString ApplicationId = QStringLiteral("com.vorleksw.Ferrolin");
// The product name with its major version.
inline const QString ProductNameWithMajorVersion = QStringLiteral("Ferrolin 2");

// Life cycle. Load() once at start-up (a second call does nothing); Save()
// at quit, after the windows are closed.
void Load();
void Save();
void Synchronize();
void SetupGlobalDefaults();

// The store's state: loaded, and whether the defaults dictionary exists.
bool HasInitialized();
bool HasPreferenceDefaults();
// Installs an empty defaults dictionary when there is none yet.
void EnsurePreferenceDefaults();
// Tests only: back to the state at process start (not loaded, no defaults).
void Unload();

// Registers a default (in memory only); valid once Load() has made the
// defaults dictionary.
void SetPrefsDefaultValue(const QString &key, const QVariant &value);

// Getters: the stored value, else the registered default, else "", false,
// 0, none or the given default. Before Load() always the fixed result. An
// empty domain is the program's own.
QString GetPrefsStrValue(const QString &key);
bool GetPrefsBoolValue(const QString &key, const QString &domain = QString());
// A stored value counts only when numeric (a number, or text that is one).
double GetPrefsNumberValue(const QString &key);
// A stored value counts only when it is a dictionary.
std::optional<QVariantMap> GetPrefsDictionaryValue(const QString &key);
QDateTime GetPrefsDateValue(const QString &key, const QDateTime &defaultValue, const QString &domain = QString());
QByteArray GetPrefsBinaryValue(const QString &key);

// Setters, each written and synchronised before it returns, also before
// Load(). Empty text, remove, an invalid date, empty bytes or no dictionary
// remove the key instead.
void SetPrefsValue(const QString &key, const QString &text);
void SetPrefsValue(const QString &key, bool value, bool remove);
void SetPrefsValue(const QString &key, double value, bool remove);
void SetPrefsValue(const QString &key, const QDateTime &date);
void SetPrefsBinaryValue(const QString &key, const QByteArray &bytes);
void SetPrefsDictionaryValue(const QString &key, const std::optional<QVariantMap> &dictionary);

// A date stored as a number: its seconds since 1970-01-01 00:00 UTC.
double TotalSeconds(const QDateTime &date);
QDateTime DateFromTotalSeconds(double seconds);

// The preferences service, for the getters and setters above.
QVariant AppGetKeyQVR(const QString &applicationId, const QString &key);
bool AppSetKeyQVR(const QString &applicationId, const QString &key, const QVariant &value);
bool AppRemoveKeyQVR(const QString &applicationId, const QString &key);
// Writes the domain to disk; false (and a line in the debug log) on failure.
bool SynchronizeQVR(const QString &applicationId, bool anyUser, bool anyHost);

} // namespace CorePreferences

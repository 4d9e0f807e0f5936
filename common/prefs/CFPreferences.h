#pragma once

#include "platform/core/PlistValue.h"

#include <QString>
#include <QStringList>

// The stand-in for the Core Foundation preferences service: each application
// domain is one XML property list <preferences folder>/<application id>.plist
// holding a dictionary. Values set are kept in memory until the domain is
// synchronised, which writes them with a safe replacement (a reader sees the
// old file or the new one, never half a file).
//
// A domain file that cannot be used (unreadable, empty, corrupt, or not a
// dictionary) reads as holding nothing and is reported in the debug log once
// per state of the file. Before anything is written to that domain, the
// damaged file is kept under a new name beside it and that is logged too, so
// no damaged file is overwritten silently.
namespace CFPreferences {

// The value of the key; nil when it has none.
PlistValue copyAppValue(const QString &key, const QString &applicationId);

// Sets the keys to their values and removes the others (a nil value removes
// its key too), in memory until the next synchronise.
void setMultiple(const QList<QPair<QString, PlistValue>> &keysToSet, const QStringList &keysToRemove,
                 const QString &applicationId);
void setAppValue(const QString &key, const PlistValue &value, const QString &applicationId);

// Writes the domain's changes to disk; an empty application id writes every
// domain with changes. The preferences kept here are per user and for any
// host, so the two flags choose nothing. False when a file could not be
// written; the changes then stay in memory for the next try.
bool synchronize(const QString &applicationId, bool anyUser, bool anyHost);

// The application ids that have a domain file.
QStringList copyApplicationList();

// The host path of the domain's file.
QString domainFile(const QString &applicationId);

} // namespace CFPreferences

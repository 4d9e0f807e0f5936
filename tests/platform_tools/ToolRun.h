#pragma once

#include "platform/core/PlistValue.h"

#include <QByteArray>
#include <QProcess>
#include <QStringList>

// One run of a staged stand-in tool, as the helper runs it: the program
// from the bundle's Platform/bin, the environment of the test (and so its
// temporary system root).
struct ToolRun
{
    int status = -1;
    QByteArray out;
    QByteArray err;

    static ToolRun run(const QString &tool, const QStringList &arguments);
    // Starts the tool without waiting (for runs side by side).
    static QProcess *start(const QString &tool, const QStringList &arguments);
};

// Whether chown can give files away here: as root, or under fakeroot as
// scripts/run and CI arrange.
bool mayChangeOwners();

// "dscl localhost <arguments>"
ToolRun dscl(const QStringList &arguments);

// The records of a node as -plist -readall shows them, by record name;
// fails the test when the tool fails or prints no array.
QMap<QString, PlistValue> readAll(const QString &node);

// The values of one shown attribute as texts.
QStringList values(const PlistValue &record, const QString &key);

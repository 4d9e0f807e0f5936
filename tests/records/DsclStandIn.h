#pragma once

#include "platform/core/Bundle.h"
#include "platform/core/PlistValue.h"

#include <QProcess>
#include <QStringList>

// The dscl stand-in of the staged bundle, run on the system root the test
// set up.
namespace DsclStandIn {

// Runs it with the arguments; its exit status.
inline int run(const QStringList &arguments)
{
    QProcess process;
    process.start(Bundle::path(QStringLiteral("Platform/bin/dscl")), arguments);
    process.waitForFinished();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// The values of the record's attribute (its key's last part, exactly) as
// dscl -plist -read prints them.
inline QStringList printed(const QString &path, const QString &attribute)
{
    QProcess process;
    process.start(Bundle::path(QStringLiteral("Platform/bin/dscl")),
                  {QStringLiteral("-plist"), QStringLiteral("localhost"), QStringLiteral("-read"), path});
    process.waitForFinished();
    const PlistValue record = PlistValue::parse(process.readAllStandardOutput());
    QStringList texts;
    for (const QString &key : record.keys()) {
        if (key.section(QLatin1Char(':'), -1) == attribute) {
            for (const PlistValue &value : record.value(key).items())
                texts.append(value.string());
        }
    }
    return texts;
}

} // namespace DsclStandIn

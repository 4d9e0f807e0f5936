/*
 * Implements the helpers declared in ToolRun.h. They launch a tool from the bundle's Platform/bin,
 * collect its exit status and output, and read directory records through dscl as property lists
 * keyed by record name. dscl and readAll build on run, and values reads single attributes from the
 * records that readAll returns.
 */
#include "tests/platform_tools/ToolRun.h"

#include "platform/core/Bundle.h"

#include <gtest/gtest.h>
#include <unistd.h>

bool mayChangeOwners()
{
    // Under fakeroot geteuid also reports 0, so that case counts as well.
    return ::geteuid() == 0;
}

// The caller owns the returned process and must delete it. A tool that fails to start is not
// reported here; it only shows once the caller waits.
QProcess *ToolRun::start(const QString &tool, const QStringList &arguments)
{
    auto *process = new QProcess;
    process->start(Bundle::path(QStringLiteral("Platform/bin/") + tool), arguments);
    return process;
}

// status stays -1 unless the tool exits normally within 30 s. A timeout, crash or failed start
// therefore fails any check for 0, while whatever output was produced is still returned.
ToolRun ToolRun::run(const QString &tool, const QStringList &arguments)
{
    QProcess *process = start(tool, arguments);
    ToolRun result;
    if (process->waitForFinished(30000) && process->exitStatus() == QProcess::NormalExit)
        result.status = process->exitCode();
    result.out = process->readAllStandardOutput();
    result.err = process->readAllStandardError();
    delete process;
    return result;
}

ToolRun dscl(const QStringList &arguments)
{
    // "localhost" goes ahead of the caller's arguments, so callers pass only the command and its
    // operands.
    return ToolRun::run(QStringLiteral("dscl"), QStringList{QStringLiteral("localhost")} + arguments);
}

QMap<QString, PlistValue> readAll(const QString &node)
{
    // -plist comes before the node name, so dscl prints XML that PlistValue can parse.
    const ToolRun run = ToolRun::run(QStringLiteral("dscl"), {QStringLiteral("-plist"), QStringLiteral("localhost"),
                                                              QStringLiteral("-readall"), node});
    // EXPECT, not ASSERT, lets the function still return a map, likely empty, while the test is
    // marked failed.
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    const PlistValue array = PlistValue::parse(run.out);
    EXPECT_EQ(array.kind(), PlistValue::Kind::Array) << run.out.toStdString();
    QMap<QString, PlistValue> records;
    // Records are keyed by their first record name. One without a name keys under the empty
    // string, and a later record with the same name replaces the earlier one.
    for (const PlistValue &record : array.items())
        records.insert(values(record, QStringLiteral("dsAttrTypeStandard:RecordName")).value(0), record);
    return records;
}

QStringList values(const PlistValue &record, const QString &key)
{
    QStringList texts;
    // Each value of the attribute's array is collected in printed order as text.
    for (const PlistValue &value : record.value(key).items())
        texts.append(value.string());
    return texts;
}

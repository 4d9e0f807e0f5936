// dscl and defaults killed at any moment while they write: every file still
// parses, no write they acknowledged is lost, and the next write leaves no
// temporary file behind.
#include "tests/platform_tools/ToolRun.h"
#include "tests/support/TempSystem.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

namespace {

const QString Groups = QStringLiteral("/Local/Default/Groups");

// Pairs a started writer process with the value it was asked to write, so the value is credited
// only to that process; killLoop deletes the process once it has finished.
struct Writer
{
    QProcess *process;
    QString value;
};

// Runs rounds of writers side by side, kills about half of them after a
// random moment, and gives the values of those that ended with status 0.
QStringList killLoop(const std::function<QProcess *(const QString &value)> &start)
{
    QStringList acknowledged;
    // A fixed seed, so the same writers are killed after the same delays on every run.
    QRandomGenerator random(13);
    QElapsedTimer clock;
    clock.start();
    // At most 10 rounds of 8 writers, and no new round once 4 seconds have passed.
    for (int round = 0; round < 10 && clock.elapsed() < 4000; ++round) {
        QList<Writer> writers;
        for (int i = 0; i < 8; ++i) {
            const QString value = QStringLiteral("w%1_%2").arg(round).arg(i);
            writers.append({start(value), value});
        }
        for (const Writer &writer : std::as_const(writers)) {
            // Each writer is killed with chance one half, after a delay of 0 to 14999
            // microseconds; the delays add up, so later writers in a round tend to be killed
            // later.
            if (random.bounded(2) == 0) {
                QThread::usleep(random.bounded(15000));
                writer.process->kill();
            }
        }
        for (const Writer &writer : std::as_const(writers)) {
            writer.process->waitForFinished(30000);
            // A killed process ends with CrashExit, so it is not counted even if its write had
            // already reached the file.
            if (writer.process->exitStatus() == QProcess::NormalExit && writer.process->exitCode() == 0)
                acknowledged.append(writer.value);
            delete writer.process;
        }
    }
    return acknowledged;
}

QStringList leftovers(const QString &folder)
{
    // The hidden temporary files named ".*.fl-partial" that a write leaves behind if it is killed.
    return QDir(folder).entryList({QStringLiteral(".*.fl-partial")}, QDir::Files | QDir::Hidden);
}

} // namespace

TEST(KillLoop, DsclKeepsEveryAcknowledgedAppend)
{
    TempSystem system;
    const QString group = Groups + QStringLiteral("/busy");
    ASSERT_EQ(dscl({"-create", group}).status, 0);
    const QStringList acknowledged = killLoop([&group](const QString &value) {
        return ToolRun::start("dscl", {"localhost", "-append", group, "GroupMembership", value});
    });
    // If no writer finished, the checks below would pass without testing anything.
    EXPECT_FALSE(acknowledged.isEmpty());
    // A clean write after all the kills, which must remove any temporary files the killed writers
    // left.
    ASSERT_EQ(dscl({"-append", group, "GroupMembership", "last"}).status, 0);
    const QStringList members = values(readAll(Groups).value("busy"), "dsAttrTypeStandard:GroupMembership");
    for (const QString &value : acknowledged)
        EXPECT_TRUE(members.contains(value)) << value.toStdString();
    EXPECT_EQ(leftovers(system.path("/var/db/dslocal/nodes/Default/groups")), QStringList());
}

TEST(KillLoop, DefaultsKeepsEveryAcknowledgedKey)
{
    TempSystem system;
    const QString domain = system.path("/Library/Preferences/com.example.killed");
    const QStringList acknowledged = killLoop([&domain](const QString &value) {
        return ToolRun::start("defaults", {"write", domain, value, value});
    });
    EXPECT_FALSE(acknowledged.isEmpty());
    ASSERT_EQ(ToolRun::run("defaults", {"write", domain, "last", "x"}).status, 0);
    const PlistValue dict = PlistValue::readFile(domain + ".plist");
    ASSERT_EQ(dict.kind(), PlistValue::Kind::Dictionary);
    for (const QString &value : acknowledged)
        EXPECT_EQ(dict.value(value).string(), value);
    EXPECT_EQ(leftovers(system.path("/Library/Preferences")), QStringList());
}

/*
 * Checks DebugLog::write. Each message goes unchanged to the Recorders observer and is appended to
 * the system log under a TempSystem root, with a date, host, process name and pid prefix. When the
 * log folder is missing, no log file is created.
 */
#include "common/core/DebugLog.h"

#include "tests/support/Recorders.h"
#include "tests/common/TestFiles.h"
#include "tests/support/TempSystem.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(DebugLog, LinesGoToTheSystemLogWithTheUsualPrefix)
{
    TempSystem system;
    const QString log = system.path(QStringLiteral("/private/var/log/system.log"));
    const QByteArray before = TestFiles::read(log);
    Recorders recorders;

    DebugLog::write(QStringLiteral("first line"));
    DebugLog::write(QStringLiteral("a message\n\nover lines"));

    EXPECT_EQ(recorders.log, (QStringList{QStringLiteral("first line"), QStringLiteral("a message\n\nover lines")}));
    // Only the bytes added after the test began are compared. Line breaks inside a message become
    // spaces, so the two messages give two lines plus the empty piece after the final newline.
    const QStringList added = QString::fromUtf8(TestFiles::read(log).mid(before.size())).split(QLatin1Char('\n'));
    ASSERT_EQ(added.size(), 3);
    const QRegularExpression prefix(
        QStringLiteral("^[A-Z][a-z]{2} [ 0-9]\\d \\d\\d:\\d\\d:\\d\\d \\S+ \\S+\\[%1\\]: ").arg(::getpid()));
    EXPECT_TRUE(prefix.match(added[0]).hasMatch()) << added[0].toStdString();
    EXPECT_TRUE(added[0].endsWith(QLatin1String(": first line")));
    EXPECT_TRUE(added[1].endsWith(QLatin1String(": a message  over lines")));
    EXPECT_EQ(added[2], QString());
}

TEST(DebugLog, NoSystemLogFolderMeansStandardErrorOnly)
{
    TempSystem system;
    QFile::remove(system.path(QStringLiteral("/private/var/log/system.log")));
    ASSERT_TRUE(QDir(system.path(QStringLiteral("/private/var/log"))).removeRecursively());
    DebugLog::write(QStringLiteral("only on standard error"));
    EXPECT_FALSE(QFile::exists(system.path(QStringLiteral("/private/var/log/system.log"))));
}

} // namespace

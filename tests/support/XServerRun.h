#pragma once

#include "tests/support/XvfbRun.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

// For the tests that need a real X server (window stacking, activation and
// placement, which the offscreen platform does not do): the test runs again
// in a child process of this executable, on the xcb platform under Xvfb on a
// display of its own (safe under ctest -j), with only this test selected.
//
//     if (!XServerRun::OnXServer())
//         return;
//     ... the test's body, which runs in the child ...
namespace XServerRun {

// Set in the child's environment; the test sandbox then keeps the xcb
// platform.
inline constexpr char ChildVariable[] = "FERROLIN_TEST_ON_X";

// Runs the current test in the child and takes over its result; skips the
// test when xvfb-run is not installed.
inline void RunCurrentTestInChild()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfb.isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed";
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QStringLiteral("--gtest_filter=%1.%2")
                               .arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(ChildVariable), QStringLiteral("1"));
    QTemporaryDir authority;
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(xvfb, XvfbRunArguments(authority, QCoreApplication::applicationFilePath(), {filter}));
    if (!child.waitForFinished(240000)) {
        child.kill();
        child.waitForFinished();
        FAIL() << "the run under Xvfb did not end";
    }
    const QString output = QString::fromLocal8Bit(child.readAll());
    const bool passed = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
                        output.contains(QStringLiteral("[  PASSED  ] 1 test."));
    EXPECT_TRUE(passed) << "the run under Xvfb:\n" << output.toStdString();
}

// True in the child, on the X server: the test goes on. False here, after
// the child has run the test (or the test was skipped).
inline bool OnXServer()
{
    if (qEnvironmentVariableIsSet(ChildVariable)) {
        EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        return true;
    }
    RunCurrentTestInChild();
    return false;
}

} // namespace XServerRun

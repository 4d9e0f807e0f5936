#include "tests/support/TestSandbox.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Every test executable runs on the offscreen platform with the build's
// staged bundle and, unless a test makes its own, a throw-away system root,
// preferences folder and home, so nothing touches the host's real files.
int main(int argc, char *argv[])
{
    QTemporaryDir sandbox;
    TestSandbox::Prepare(sandbox);
    QApplication app(argc, argv);
    TestSandbox::UseStagedBundle();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

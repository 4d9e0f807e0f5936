#include "app/App.h"
#include "tests/support/TestSandbox.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// The app tests run inside the program's own application object.
int main(int argc, char *argv[])
{
    QTemporaryDir sandbox;
    TestSandbox::Prepare(sandbox);
    App app(argc, argv);
    TestSandbox::UseStagedBundle();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

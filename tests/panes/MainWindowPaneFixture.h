#pragma once

#include "app/windows/wndMain.h"
#include "common/prefs/CorePreferences.h"
#include "tests/support/AuthorizationScope.h"
#include "tests/support/Recorders.h"
#include "tests/support/TempSystem.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

// A fresh simulated Mac, every message recorded, and a shown main window
// whose list pane under test (LoadPane) has loaded the directory.
class MainWindowPaneFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CorePreferences::Unload();
        CorePreferences::Load();
        window = new wndMain;
        window->resize(700, 485);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window, 30000));
        LoadPane();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        delete window.data();
        CorePreferences::Unload();
    }

    virtual void LoadPane() = 0;

    TempSystem system;
    Recorders recorder;
    AuthorizationScope authorization;
    QPointer<wndMain> window;
};

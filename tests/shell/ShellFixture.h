#pragma once

#include "common/prefs/CorePreferences.h"
#include "tests/support/TempSystem.h"
#include "tests/support/TestPrinters.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

#include <gtest/gtest.h>

// One system root for the executable, a fresh preferences store for each
// test, and no window left open after it.
class ShellFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir preferences(system().preferences());
        preferences.removeRecursively();
        preferences.mkpath(QStringLiteral("."));
        CorePreferences::Unload();
        CorePreferences::Load();
    }

    void TearDown() override
    {
        for (QWidget *window : QApplication::topLevelWidgets())
            window->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CorePreferences::Unload();
    }

    static TempSystem &system()
    {
        static TempSystem shared;
        return shared;
    }
};

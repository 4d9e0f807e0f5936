#pragma once

#include "tests/kit/KitFixture.h"
#include "tests/support/Recorders.h"

#include <QApplication>
#include <QWidget>

// The kit's fixture (a fresh preferences store per test), the messages shown
// recorded, and every window a test left open closed and deleted after it.
class WindowsFixture : public KitFixture
{
protected:
    void TearDown() override
    {
        for (QWidget *window : QApplication::topLevelWidgets())
            window->close();
        KitFixture::TearDown();
    }

    static void SetNumber(const char *key, double value)
    {
        CorePreferences::SetPrefsValue(QString::fromUtf8(key), value, false);
    }
    static double Number(const char *key) { return CorePreferences::GetPrefsNumberValue(QString::fromUtf8(key)); }

    Recorders recorders;
};

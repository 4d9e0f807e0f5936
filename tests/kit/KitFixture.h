#pragma once

#include "common/core/DebugLog.h"
#include "common/prefs/CorePreferences.h"
#include "tests/support/TempSystem.h"
#include "tests/support/TestPrinters.h"

#include <QApplication>
#include <QDir>
#include <QPoint>
#include <QRect>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QPoint &point, std::ostream *out)
{
    *out << "QPoint(" << point.x() << ", " << point.y() << ")";
}

inline void PrintTo(const QRect &rect, std::ostream *out)
{
    *out << "QRect(" << rect.x() << ", " << rect.y() << ", " << rect.width() << ", " << rect.height() << ")";
}

// One system root for all the tests here (they only read it), a fresh
// preferences store for each test, the debug log recorded, debugging mode
// off unless the test turns it on.
class KitFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static TempSystem shared;
        QDir preferences(shared.preferences());
        preferences.removeRecursively();
        preferences.mkpath(QStringLiteral("."));
        CorePreferences::Unload();
        CorePreferences::Load();
        DebugLog::setObserver([this](const QString &line) { log.append(line); });
    }

    void TearDown() override
    {
        DebugLog::setObserver(nullptr);
        // Windows closed by a test go with their deferred deletion.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CorePreferences::Unload();
    }

    static void SetDebugging(bool on) { CorePreferences::SetPrefsValue(QStringLiteral("ShowDebugMenu"), on, false); }

    QStringList log;
};

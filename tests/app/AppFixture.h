#pragma once

#include "app/App.h"
#include "app/Startup.h"
#include "app/StartupServices.h"
#include "app/windows/wndMain.h"
#include "common/core/DebugLog.h"
#include "common/core/GlobalMethods.h"
#include "common/prefs/CorePreferences.h"
#include "kit/window/WindowOrder.h"
#include "platform/core/Bundle.h"
#include "platform/core/PlistValue.h"
#include "shell/CoreApplicationMsgBox.h"
#include "tests/support/TempSystem.h"
#include "tests/support/TestSandbox.h"
#include "updates/CoreApplicationUpdates.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <optional>

// Catches the URLs the program opens.
class AppUrlRecorder : public QObject
{
    Q_OBJECT
public:
    QStringList opened;

public slots:
    void open(const QUrl &url) { opened.append(url.toString()); }
};

// A fresh system root and preferences folder per test, the probes of a
// healthy machine, and everything the program says recorded: the messages
// (header and description), the debug log, and the exit status the quit
// path ends with. No windows survive a test.
class AppFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CorePreferences::Unload();
        CoreApplication::ResetUpdateObjects();
        CoreApplication::SetNetworkTest([] { return true; });
        CoreApplication::SetMessageSink([this](const QString &header, const QString &description) {
            messages.append(description.isEmpty() ? header : header + QStringLiteral("\n\n") + description);
        });
        DebugLog::setObserver([this](const QString &line) { log.append(line); });
        App::Instance()->SetExit([this](int status) { exits.append(status); });
        Startup::Probes() = HealthyMachine();
        StartupServices::RunSetupAssistant = nullptr;
        // No request leaves the machine.
        qputenv("FERROLIN_SERVER_URL", "http://127.0.0.1:9");
    }

    void TearDown() override
    {
        QList<QPointer<QWidget>> windows;
        for (QWidget *window : QApplication::topLevelWidgets())
            windows.append(window);
        for (const QPointer<QWidget> &window : windows)
            delete window.data();
        CoreApplication::SetMessageSink(nullptr);
        DebugLog::setObserver(nullptr);
        CoreApplication::SetNetworkTest(nullptr);
        CoreApplication::ResetUpdateObjects();
        TestSandbox::UseStagedBundle();
        qunsetenv("FERROLIN_SERVER_URL");
    }

    static StartupProbes HealthyMachine()
    {
        StartupProbes probes;
        probes.startupVolume = [] { return StartupProbes::Volume{50000000000, QStringLiteral("Macintosh HD")}; };
        probes.executableFound = [] { return true; };
        probes.buildDate = [] { return QDateTime::currentDateTimeUtc(); };
        probes.quickTimeInstalled = [] { return false; };
        return probes;
    }

    // The running system's version under the root.
    void SetSystemVersion(const QString &version)
    {
        const QString file = system.path(QStringLiteral("/System/Library/CoreServices/SystemVersion.plist"));
        PlistValue info = PlistValue::readFile(file);
        info.insert(QStringLiteral("ProductVersion"), PlistValue::fromString(version));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(info.toXml());
    }

    static void SetPreference(const char *key, bool value)
    {
        CorePreferences::SetPrefsValue(QLatin1String(key), value, false);
    }

    // The stored value of a key in the preferences file, as a person would
    // find it on disk.
    std::optional<PlistValue> StoredPreference(const char *key) const
    {
        const PlistValue domain =
            PlistValue::readFile(system.preferences() + QStringLiteral("/com.vorleksw.Ferrolin.plist"));
        if (!domain.contains(QLatin1String(key)))
            return std::nullopt;
        return domain.value(QLatin1String(key));
    }

    static wndMain *MainWindow()
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            auto *main = qobject_cast<wndMain *>(window);
            if (main && !main->ClosedForSureQVR)
                return main;
        }
        return nullptr;
    }

    // Runs start-up as the open event does and lets the main window reach
    // its place.
    void RunStartup()
    {
        App::Instance()->Event_Open();
        if (wndMain *main = MainWindow()) {
            EXPECT_TRUE(QTest::qWaitFor([main] { return !main->PositionWindow_Waiting4Resize; }, 30000));
        }
    }

    TempSystem system;
    QStringList messages;
    QStringList log;
    QList<int> exits;
};

#pragma once

#include "app/windows/wndMain.h"
#include "common/prefs/PreferenceKeys.h"
#include "shell/menuMain.h"
#include "tests/app_windows/WindowsFixture.h"

#include <QAction>
#include <QMenuBar>
#include <QPointer>
#include <QSize>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <ostream>

inline void PrintTo(const QSize &size, std::ostream *out)
{
    *out << size.width() << " x " << size.height();
}

// A main window opened as the application opens it (toolbar, then the
// positioning's end), with every pane load recorded in order as
// "share:<select>", "users:…", "groups:…", "afp:<defaults>", "smb:…",
// together with whether the window was visible then, and the pages the
// panel passed through.
class MainWindowFixture : public WindowsFixture
{
protected:
    wndMain *MakeMain()
    {
        window = new wndMain;
        const auto record = [this](const char *pane, const QString &argument) {
            loads.append(QString::fromUtf8(pane) + QLatin1Char(':') + argument);
            visibleAtLoad.append(window->isVisible());
        };
        QObject::connect(window->ccSharePoints1(), &ccSharePoints::loadStarted, window,
                         [=](const QString &select) { record("share", select); });
        QObject::connect(window->ccUserSettings1(), &ccUsers::loadStarted, window,
                         [=](const QString &select) { record("users", select); });
        QObject::connect(window->ccGroupSettings1(), &ccGroups::loadStarted, window,
                         [=](const QString &select) { record("groups", select); });
        QObject::connect(window->ccSharingSettings1(), &ccAFPSettings::loadStarted, window,
                         [=](bool defaults) { record("afp", QString::number(defaults)); });
        QObject::connect(window->ccSMBSettings1(), &ccSMBSettings::loadStarted, window,
                         [=](bool defaults) { record("smb", QString::number(defaults)); });
        QObject::connect(window->panMain(), &PagePanel::Change, window,
                         [this] { pages.append(window->panMain()->Value()); });
        return window;
    }

    // Made, toolbar built, positioned and shown as at start-up.
    wndMain *OpenMain()
    {
        MakeMain();
        window->ToolbarInitialize();
        window->PositionWindow_Waiting4Resize = true;
        window->PositioningComplete();
        return window;
    }

    // Runs action once from inside the next animated switch: queued when the
    // panel turns to the blank page shown while the window resizes, it runs
    // at the first turn of the switch's event loop, however long the
    // animation takes.
    void duringTheSwitch(const std::function<void()> &action)
    {
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(window->panMain(), &PagePanel::Change, window, [this, connection, action] {
            if (!window->IsSwitching())
                return;
            QObject::disconnect(*connection);
            QTimer::singleShot(0, window, action);
        });
    }

    QAction *Item(const char *name) const { return window->findChild<QAction *>(QString::fromUtf8(name)); }
    // The menu bar's enabling pass, as before a menu opens.
    void EnablingPass() { menuMain::Instance().EnableMenuItems(qobject_cast<QMenuBar *>(window->menuWidget())); }
    // Chooses the item as the user would: after the enabling pass.
    void Choose(const char *name)
    {
        EnablingPass();
        Item(name)->trigger();
    }

    static void StoreMainState(const QVariantMap &state)
    {
        CorePreferences::SetPrefsDictionaryValue(PreferenceKeys::WindowMain, state);
    }

    QPointer<wndMain> window;
    QStringList loads;
    QList<bool> visibleAtLoad;
    QList<qint32> pages;
};

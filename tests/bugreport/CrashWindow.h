#pragma once

#include "bugreport/ccBugReporter.h"
#include "bugreport/wndBugReporter.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

// The crash window once it is up, or nullptr.
inline wndBugReporter *crashWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<wndBugReporter *>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

// While it lives: calls look(window) once a crash window shows, then closes
// it with the form's left button.
class CrashWindowWatcher
{
public:
    explicit CrashWindowWatcher(std::function<void(wndBugReporter *)> look)
    {
        // The poll holds itself weakly: only the watcher owns it.
        std::weak_ptr<std::function<void()>> poll = m_poll;
        *m_poll = [look = std::move(look), poll, watching = m_watching] {
            if (!*watching)
                return;
            if (wndBugReporter *window = crashWindow()) {
                *watching = false;
                look(window);
                window->myBugReporter()->btnCloseQuitLeft()->click();
            } else {
                QTimer::singleShot(10, *poll.lock());
            }
        };
        QTimer::singleShot(0, *m_poll);
    }
    ~CrashWindowWatcher() { *m_watching = false; }

private:
    std::shared_ptr<bool> m_watching = std::make_shared<bool>(true);
    std::shared_ptr<std::function<void()>> m_poll = std::make_shared<std::function<void()>>();
};

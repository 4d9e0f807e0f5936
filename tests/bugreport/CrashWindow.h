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

// Calls look(window) once a crash window shows, then closes it with the
// form's left button.
inline void whenCrashWindowShows(const std::function<void(wndBugReporter *)> &look)
{
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [look, poll] {
        if (wndBugReporter *window = crashWindow()) {
            look(window);
            window->myBugReporter()->btnCloseQuitLeft()->click();
        } else {
            QTimer::singleShot(10, *poll);
        }
    };
    QTimer::singleShot(0, *poll);
}

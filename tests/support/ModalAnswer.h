#pragma once

#include <QApplication>
#include <QTimer>

#include <functional>

// Runs act, which shows a modal dialog of class Dialog, and lets answer look
// at the dialog and close it once it is the active modal widget. False when
// act returned without such a dialog.
template <class Dialog> bool AnswerModal(const std::function<void()> &act, const std::function<void(Dialog *)> &answer)
{
    bool answered = false;
    std::function<void()> poll;
    poll = [&] {
        if (auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget())) {
            answered = true;
            answer(dialog);
        } else if (!answered) {
            QTimer::singleShot(10, poll);
        }
    };
    QTimer::singleShot(0, poll);
    act();
    return answered;
}

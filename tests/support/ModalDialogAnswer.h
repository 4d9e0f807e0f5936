#pragma once

#include <QApplication>
#include <QTimer>

#include <functional>

// Answers the next application-modal dialog of type Dialog: from the time it
// is made, it looks every 10 ms for such a dialog and hands it to `answer`
// once (which closes it). It stops looking when it goes, so a dialog left
// unanswered cannot reach a later test.
template <typename Dialog> class ModalDialogAnswer
{
public:
    explicit ModalDialogAnswer(std::function<void(Dialog *)> answer) : m_answer(std::move(answer))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            m_timer.stop();
            m_answered = true;
            m_answer(dialog);
        });
        m_timer.start();
    }

    bool answered() const { return m_answered; }

private:
    std::function<void(Dialog *)> m_answer;
    QTimer m_timer;
    bool m_answered = false;
};

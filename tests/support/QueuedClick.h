#pragma once

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <utility>

// A left click on the middle of the widget, queued as the window system
// queues a person's click: it reaches the widget at the event loop's next
// turn that takes user input, not at one that leaves user input waiting.
inline void queueClick(QWidget *widget)
{
    QWidget *top = widget->window();
    const QPoint middle = widget->rect().center();
    const QPointF local = widget->mapTo(top, middle);
    const QPointF global = widget->mapToGlobal(middle);
    for (const auto &[type, buttons] : {std::pair{QEvent::MouseButtonPress, Qt::MouseButtons(Qt::LeftButton)},
                                        std::pair{QEvent::MouseButtonRelease, Qt::MouseButtons()}})
        QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
            top->windowHandle(), local, global, buttons, Qt::LeftButton, type);
}

// Waits until done() holds (30 s at most, which only bounds a hang), the
// event loop taking user input meanwhile. A window system holds a person's
// input in its own queue and offers it again at every turn; input queued
// straight into Qt's queue, as queueClick() does, is offered by the event
// dispatcher only after a wake-up, and a turn that left it waiting has
// spent that. Each pass here wakes the dispatcher as the window system's
// queue would.
template <class Done> bool waitTakingQueuedInput(Done done)
{
    return QTest::qWaitFor(
        [&done] {
            QCoreApplication::eventDispatcher()->wakeUp();
            return done();
        },
        30000);
}

// Counts the mouse presses that reach the widget while it lives.
class PressCounter : public QObject
{
public:
    explicit PressCounter(QWidget *widget) { widget->installEventFilter(this); }
    int presses = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        presses += event->type() == QEvent::MouseButtonPress ? 1 : 0;
        return false;
    }
};

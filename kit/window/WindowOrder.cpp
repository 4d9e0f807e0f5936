/*
 * Keeps a front-to-back list of the program's top-level windows through one application-wide event
 * filter: each Show or WindowActivate of a followed window moves it to the head of the list. Track
 * installs the filter once, parented to the application, and Windows copies the list, skipping
 * entries whose widget has been destroyed.
 */
#include "kit/window/WindowOrder.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

class Tracker : public QObject
{
public:
    QList<QPointer<QWidget>> order;

    // Answers false in every case, so the event still reaches the window; the filter only watches.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::WindowActivate)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || !widget->isWindow() || !followed(widget))
            return false;
        order.removeAll(widget);
        // Pruning null entries here, the pointers of destroyed windows, keeps the list from
        // growing.
        order.removeAll(nullptr);
        order.prepend(widget);
        return false;
    }

private:
    static bool followed(const QWidget *window)
    {
        const Qt::WindowType type = window->windowType();
        return type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop && type != Qt::SplashScreen;
    }
};

Tracker *&tracker()
{
    static Tracker *instance = nullptr;
    return instance;
}

} // namespace

namespace WindowOrder {

void Track()
{
    if (tracker() || !qApp)
        return;
    tracker() = new Tracker;
    tracker()->setParent(qApp);
    qApp->installEventFilter(tracker());
}

QList<QWidget *> Windows()
{
    QList<QWidget *> windows;
    if (!tracker())
        return windows;
    for (const QPointer<QWidget> &window : std::as_const(tracker()->order)) {
        if (window)
            windows.append(window);
    }
    return windows;
}

} // namespace WindowOrder

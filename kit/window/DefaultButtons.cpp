/*
 * Gives a window dialog-style Return and Escape. A key filter on the window handles an unmodified
 * Return, keypad Enter or Escape by looking for the first visible, enabled push button of that
 * very window that is the default or marked as cancel. It clicks that button and takes the key;
 * with no such button the key passes on.
 */
#include "kit/window/DefaultButtons.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

#include <functional>

namespace {

const char *const CancelProperty = "ferrolinCancelButton";

// findChildren also reaches buttons inside child windows, so button->window() must be the window
// itself; the first match in findChildren order wins.
QPushButton *findButton(const QWidget *window, const std::function<bool(const QPushButton *)> &wanted)
{
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        if (button->window() == window && button->isVisible() && button->isEnabled() && wanted(button))
            return button;
    }
    return nullptr;
}

// Sees the key presses that reach the window itself: those that no control
// inside it took.
class KeyFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *window = static_cast<QWidget *>(watched);
        const auto *key = static_cast<QKeyEvent *>(event);
        // The keypad flag is removed so that keypad Enter counts as unmodified; any other
        // modifier, as in Shift+Return, lets the key pass.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (modifiers != Qt::NoModifier)
            return false;
        QPushButton *button = nullptr;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            button = DefaultButtons::DefaultButton(window);
        else if (key->key() == Qt::Key_Escape)
            button = DefaultButtons::CancelButton(window);
        if (!button)
            return false;
        button->click();
        return true;
    }
};

} // namespace

namespace DefaultButtons {

void Install(QWidget *window)
{
    // The filter is parented to the window, so it is deleted along with it.
    window->installEventFilter(new KeyFilter(window));
}

void SetCancel(QPushButton *button, bool cancel)
{
    // The mark is a dynamic property read by IsCancel; a button without it reads as false.
    button->setProperty(CancelProperty, cancel);
}

bool IsCancel(const QPushButton *button)
{
    return button->property(CancelProperty).toBool();
}

QPushButton *DefaultButton(const QWidget *window)
{
    return findButton(window, [](const QPushButton *button) { return button->isDefault(); });
}

QPushButton *CancelButton(const QWidget *window)
{
    return findButton(window, [](const QPushButton *button) { return IsCancel(button); });
}

} // namespace DefaultButtons

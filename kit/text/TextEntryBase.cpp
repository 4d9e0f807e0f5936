/*
 * Holds the press and key rules shared by the text field and the text area. Each left press is
 * stamped with Ticks::Now and offered to MouseDown, and the Edit shortcuts are taken both at the
 * ShortcutOverride stage and at the key press.
 */
#include "kit/text/TextEntryBase.h"

#include "kit/Ticks.h"
#include "kit/text/EditMenuCommands.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

constexpr qint64 DoubleClickTicks = 60;

bool isShortcut(const QKeyEvent &event)
{
    return !EditMenuCommands::ShortcutItem(event).isEmpty() || EditMenuCommands::IsRedo(event);
}

} // namespace

bool TextEntryBase::HandlePress(QMouseEvent *event)
{
    // Only a left press can be taken. m_pressTaken is set anew for every press, whatever its
    // button.
    m_pressTaken = event->button() == Qt::LeftButton && Press(*event);
    if (m_pressTaken)
        event->accept();
    return m_pressTaken;
}

bool TextEntryBase::Press(const QMouseEvent &event)
{
    const QPoint at = event.position().toPoint();
    const double previous = LastMouseDownTicks;
    LastMouseDownTicks = double(Ticks::Now());
    if (Event_MouseDown(at.x(), at.y()))
        return true;
    // Presses at 1000 and 1050 ticks are 50 apart, within 60, so the second raises DoubleClick.
    // Resetting to -1 stops the next press from being measured against this one.
    if (LastMouseDownTicks - previous <= DoubleClickTicks) {
        Event_DoubleClick(at.x(), at.y());
        LastMouseDownTicks = -1;
    }
    return false;
}

bool TextEntryBase::TakeShortcut(QKeyEvent *event)
{
    if (!isShortcut(*event))
        return false;
    // Redo keys give no item, so they are accepted and do nothing.
    if (const QString item = EditMenuCommands::ShortcutItem(*event); !item.isEmpty())
        RunMenuHandler(item);
    event->accept();
    return true;
}

bool TextEntryBase::TakeShortcutOverride(QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride || !isShortcut(*static_cast<QKeyEvent *>(event)))
        return false;
    event->accept();
    return true;
}

bool TextEntryBase::KeepsFocus(const QFocusEvent *event)
{
    return event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason;
}

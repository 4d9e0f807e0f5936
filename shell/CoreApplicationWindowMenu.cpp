/*
 * Builds the Window menu's list of open windows and runs its two commands. CreateWindowMenuEnable
 * reads the front-to-back order from WindowOrder. It removes the WindowArray entries of the
 * previous pass and adds one entry per listable window to the menu that holds the hidden template
 * item. Each entry dispatches through menuMain, where RegisterWindowMenuHandlers has set
 * WindowArray_Action as the handler. BringAllWindowsToFront walks the same order from back to
 * front.
 */
#include "shell/CoreApplicationWindowMenu.h"

#include "kit/window/WindowOrder.h"
#include "kit/window/WindowQVR.h"
#include "shell/WindowArray.h"
#include "shell/menuMain.h"

#include <QMenu>
#include <QMenuBar>

namespace {

// A window must pass every test, so a dialog, a sheet, a tool window or a modal window fails on
// its type or its modality.
bool listable(const QWidget *widget)
{
    const auto *window = qobject_cast<const WindowQVR *>(widget);
    return window && window->isVisible() && window->windowType() == Qt::Window &&
           window->windowModality() == Qt::NonModal && window->IncludeInWindowMenu;
}

} // namespace

namespace CoreApplication {

void CreateWindowMenuEnable(QMenuBar *bar)
{
    // The template's parent is the menu that receives the entries; without a template or a parent
    // menu, nothing is rebuilt.
    QAction *arrayTemplate = menuMain::FindItem(bar, QStringLiteral("WindowArray"));
    if (!arrayTemplate || !arrayTemplate->parent())
        return;
    arrayTemplate->setVisible(false);
    auto *menu = qobject_cast<QMenu *>(arrayTemplate->parent());
    if (!menu)
        return;
    // Only direct WindowArray children are deleted, so the template and the menu's other items
    // stay; without this step each pass would add another set of entries.
    for (WindowArray *entry : menu->findChildren<WindowArray *>(Qt::FindDirectChildrenOnly))
        delete entry;
    QAction *bringAll = menuMain::FindItem(bar, QStringLiteral("WindowBringAlltoFront"));
    const QList<QWidget *> windows = WindowOrder::Windows();
    // Numbers count listed windows only: with the order A (a dialog), B, C, entry 1 is B and entry
    // 2 is C.
    qint32 index = 0;
    for (qsizetype position = 0; position < windows.size(); ++position) {
        if (!listable(windows.at(position)))
            continue;
        auto *window = static_cast<WindowQVR *>(windows.at(position));
        auto *entry = new WindowArray(window, ++index, menu);
        // Only position 0 of the whole order can be checked, so when the frontmost window is not
        // listable, no entry is checked.
        entry->setChecked(position == 0 && !window->IsMinimizedQVR());
        entry->setEnabled(true);
        // The entry is the connection's context, so the connection goes away when the next pass
        // deletes the entry.
        QObject::connect(entry, &QAction::triggered, entry, [entry] { menuMain::Instance().Dispatch(entry); });
        menu->addAction(entry);
        if (!window->IsMinimizedQVR() && bringAll)
            bringAll->setEnabled(true);
    }
}

void BringAllWindowsToFront()
{
    const QList<QWidget *> windows = WindowOrder::Windows();
    QWidget *frontmost = nullptr;
    // Back to front: each raise puts a window above those raised before it, so the frontmost
    // visible window ends on top and is the last one stored in frontmost.
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        if (!(*it)->isVisible())
            continue;
        (*it)->raise();
        frontmost = *it;
    }
    if (frontmost)
        frontmost->activateWindow();
}

bool WindowArray_Action(QAction *item)
{
    auto *entry = qobject_cast<WindowArray *>(item);
    WindowQVR *window = entry ? entry->window() : nullptr;
    // An entry whose window has been destroyed does nothing, yet it still reports the command as
    // handled.
    if (!window)
        return true;
    if (window->IsMinimizedQVR())
        window->showNormal();
    window->Show(true);
    return true;
}

void RegisterWindowMenuHandlers(menuMain &menus)
{
    menus.SetHandler(QStringLiteral("WindowArray"), WindowArray_Action);
    menus.SetHandler(QStringLiteral("WindowBringAlltoFront"), [](QAction *) {
        BringAllWindowsToFront();
        return true;
    });
}

} // namespace CoreApplication

/*
 * Handlers sit in a hash keyed by item name. An unknown name answers false, and so does a handler
 * that declines the command.
 */
#include "kit/MenuHandlerTarget.h"

void MenuHandlerTarget::AddMenuHandler(const QString &name, std::function<bool()> handler)
{
    m_handlers.insert(name, std::move(handler));
}

bool MenuHandlerTarget::RunMenuHandler(const QString &name)
{
    const auto found = m_handlers.constFind(name);
    return found != m_handlers.constEnd() && (*found)();
}

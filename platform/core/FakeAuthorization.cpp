/*
 * Wraps the direct back-end with a shared Script that tests fill in. Each call is first recorded
 * into the script, and the direct result is then replaced by the scripted refusal where one is
 * set.
 */
#include "platform/core/FakeAuthorization.h"

FakeAuthorization::FakeAuthorization(std::shared_ptr<Script> script) : m_script(std::move(script)) {}

Authorization::Factory FakeAuthorization::factory(const std::shared_ptr<Script> &script)
{
    return [script] { return std::make_unique<FakeAuthorization>(script); };
}

bool FakeAuthorization::newAuthorization()
{
    return m_script->canCreate && DirectAuthorization::newAuthorization();
}

void FakeAuthorization::authorize(const QString &right, quint32 flags)
{
    m_script->rights.append(right);
    DirectAuthorization::authorize(right, flags);
    // Only a grant the direct back-end gave becomes Denied, so InvalidRef without a reference
    // stays as it is.
    if (authorized() && !m_script->reuseGranted)
        setResult(false, Denied);
}

void FakeAuthorization::simpleAuthorize()
{
    ++m_script->dialogs;
    DirectAuthorization::simpleAuthorize();
    if (authorized() && m_script->dialogAnswer != Success)
        setResult(false, m_script->dialogAnswer);
}

std::optional<QStringList> FakeAuthorization::commandLine(const QString &tool, const QStringList &arguments) const
{
    // Recorded even when the start is refused below; execute() then reports startStatus through
    // refusedStartStatus().
    m_script->executions.append(QStringList{tool} + arguments);
    if (m_script->startStatus != Success)
        return std::nullopt;
    return DirectAuthorization::commandLine(tool, arguments);
}

/*
 * Records the stack where the exception is built, leaving out the constructor's own frame, and
 * keeps the UTF-8 message for what().
 */
#include "common/core/RuntimeException.h"

#include "common/core/Backtrace.h"

RuntimeException::RuntimeException(const QString &message, qint32 errorNumber)
    : Message(message), ErrorNumber(errorNumber), Stack(Backtrace::Frames(0, 1)), m_what(message.toUtf8())
{
}

const char *RuntimeException::what() const noexcept
{
    return m_what.constData();
}

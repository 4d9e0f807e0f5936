#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <exception>

// The program's own exception: a message, an error number and the call stack
// recorded where it was made. Any folder may throw it; what nothing catches
// reaches the crash reporter, which shows all three.
class RuntimeException : public std::exception
{
public:
    explicit RuntimeException(const QString &message = QString(), qint32 errorNumber = 0);

    QString Message;
    qint32 ErrorNumber = 0;
    // The frames of the stack where the exception was made, innermost first.
    QStringList Stack;

    // The message it was made with, in UTF-8.
    const char *what() const noexcept override;

private:
    QByteArray m_what;
};

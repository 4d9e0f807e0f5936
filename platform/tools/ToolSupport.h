#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// What every stand-in tool shares: its arguments as text, its messages on
// standard error (one line each) and its output on standard output.
namespace ToolSupport {

// The arguments after the tool's name, decoded as UTF-8. False with a
// message when one of them is not valid UTF-8.
bool arguments(int argc, char **argv, QStringList *out, QString *error);

// Writes "<tool>: <message>" as one line to standard error; returns status.
int fail(const char *tool, const QString &message, int status = 1);

// Writes the bytes to standard output, whole.
bool print(const QByteArray &bytes);

// What ends a tool with a message on standard error.
struct Failure
{
    QString message;
    int status = 1;
};

// The body of a tool's main(): decodes the arguments, calls run with them
// and turns a Failure thrown by it into its message and status.
int main(const char *tool, int argc, char **argv, const std::function<int(const QStringList &)> &run);

} // namespace ToolSupport

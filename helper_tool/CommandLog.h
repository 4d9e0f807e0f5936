#pragma once

#include <QString>
#include <QStringList>

// The helper tool's account of the commands it runs. Its log goes to
// standard error only: standard output is the tool's answer.
namespace CommandLog {

// The command line as it is logged and reported: the tool path, a space and
// the arguments joined by single spaces. Once an argument is the name of a
// secret directory attribute (SecretAttributes), every later argument of the
// command, its values, reads "********".
QString describe(const QString &toolPath, const QStringList &arguments);

// One line on standard error: every control character of it, the Unicode
// line and paragraph separators included, written as an escape (\n, \r,
// \t, \u2028, \u2029, else \xNN), so that no value in it can end the line
// or forge another, also for a reader that splits on Unicode line breaks.
void write(const QString &line);

} // namespace CommandLog

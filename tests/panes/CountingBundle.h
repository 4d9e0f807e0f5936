#pragma once

#include "platform/core/Bundle.h"
#include "tests/support/ScriptedBundle.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

// The text of a small file, trimmed; "" when it cannot be read.
inline QString readTextFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

// The bytes of a file.
inline QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

inline void writeTextFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(text);
}

// A bundle whose tools are the real stand-ins behind scripts that count the
// commands the helper runs; at the command numbered by killAt() the script
// kills the helper before the command, or hangs up the program that started
// the helper (a process group of its own, its pid in the file "runner") as
// a closed terminal would, and then runs the command.
class CountingBundle : public ScriptedBundle
{
public:
    enum class Victim { Helper, Program };

    explicit CountingBundle(Victim victim)
    {
        const QByteArray action = victim == Victim::Helper
                                      ? "kill -9 $PPID; exit 1"
                                      : "/bin/kill -s HUP -- -\"$(cat " + quoted(file("runner")) + ")\"";
        for (const char *tool : {"dscl", "chmod", "chown", "mv", "defaults", "synchronize-shares"}) {
            addTool(QLatin1String(tool),
                    "if [ \"$(cat /proc/$PPID/comm 2>/dev/null)\" = fl_task ]; then\n"
                    "  n=$(( $(cat " +
                        quoted(file("calls")) + " 2>/dev/null || echo 0) + 1 )); echo $n > " + quoted(file("calls")) +
                        "\n  if [ \"$n\" = \"$(cat " + quoted(file("at")) + ")\" ]; then " + action +
                        "; fi\nfi\nexec " +
                        quoted(Bundle::path(QStringLiteral("Platform/bin/") + QLatin1String(tool))) + " \"$@\"");
        }
    }

    QString file(const QString &name) const { return root() + QLatin1Char('/') + name; }
    // Command 0 is never reached: the next batch runs whole.
    void killAt(int command)
    {
        writeTextFile(file(QStringLiteral("at")), QByteArray::number(command));
        QFile::remove(file(QStringLiteral("calls")));
    }
    // The commands the helper started in the last batch.
    int calls() const { return readTextFile(file(QStringLiteral("calls"))).toInt(); }

private:
    static QByteArray quoted(const QString &path) { return "'" + path.toUtf8() + "'"; }
};

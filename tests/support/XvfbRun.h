#pragma once

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>

// The arguments of xvfb-run that start a program on an X server and display
// of its own, safe under ctest -j: test processes that start at the same
// moment look for a free display from different numbers, and the display's
// authority file lies in a folder of the caller's own (xvfb-run's own
// temporary folder sometimes cannot be removed on a busy machine, and the
// run then ends with 5).
inline QStringList XvfbRunArguments(const QTemporaryDir &authority, const QString &program,
                                    const QStringList &arguments)
{
    const QString firstDisplay = QString::number(100 + QCoreApplication::applicationPid() % 4000);
    return QStringList{QStringLiteral("-a"),
                       QStringLiteral("-f"),
                       authority.filePath(QStringLiteral("Xauthority")),
                       QStringLiteral("-n"),
                       firstDisplay,
                       QStringLiteral("-s"),
                       QStringLiteral("-screen 0 1600x1200x24"),
                       program} +
           arguments;
}

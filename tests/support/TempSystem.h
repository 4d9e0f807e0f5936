#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh system root copied from the bundle's template, and an empty
// preferences folder, both in a temporary folder that disappears with the
// object. While it lives, FERROLIN_SYSTEM_ROOT and FERROLIN_PREFERENCES_DIR
// point at it, so child processes (the helper, the stand-in tools) see it too.
class TempSystem
{
public:
    TempSystem();
    ~TempSystem();

    QString root() const;
    QString preferences() const;
    // Host path of a Mac path under this root.
    QString path(const QString &macPath) const;
    // Sets a key of the root's SystemVersion.plist (ProductName,
    // ProductVersion) to a text.
    void SetSystemVersionValue(const QString &key, const QString &value) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldRoot;
    QByteArray m_oldPreferences;
};

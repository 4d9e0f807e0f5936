/*
 * Points the system-root and preferences environment variables at two folders inside its own
 * temporary directory, seeds the root there, and puts the previous values back on destruction.
 * path maps a Mac-style path onto that root, and SetSystemVersionValue reads the version plist,
 * sets one key and writes the whole file back as XML.
 */
#include "tests/support/TempSystem.h"

#include "platform/core/PlistValue.h"
#include "platform/core/SystemRoot.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

// The old values are read in the initializer list, before the body overwrites them.
TempSystem::TempSystem()
    : m_oldRoot(qgetenv("FERROLIN_SYSTEM_ROOT")), m_oldPreferences(qgetenv("FERROLIN_PREFERENCES_DIR"))
{
    qputenv("FERROLIN_SYSTEM_ROOT", root().toUtf8());
    qputenv("FERROLIN_PREFERENCES_DIR", preferences().toUtf8());
    QDir().mkpath(preferences());
    QString error;
    // Seeding comes only after both variables are set and the preferences folder exists.
    EXPECT_TRUE(SystemRoot::seed(&error)) << error.toStdString();
}

TempSystem::~TempSystem()
{
    qputenv("FERROLIN_SYSTEM_ROOT", m_oldRoot);
    qputenv("FERROLIN_PREFERENCES_DIR", m_oldPreferences);
}

QString TempSystem::root() const
{
    return m_dir.path() + QStringLiteral("/system");
}
QString TempSystem::preferences() const
{
    return m_dir.path() + QStringLiteral("/Preferences");
}
QString TempSystem::path(const QString &macPath) const
{
    // cleanPath removes the doubled slash, e.g. "/System/x" becomes root + "/System/x" rather than
    // root + "//System/x".
    return QDir::cleanPath(root() + QLatin1Char('/') + macPath);
}

void TempSystem::SetSystemVersionValue(const QString &key, const QString &value) const
{
    const QString file = path(QStringLiteral("/System/Library/CoreServices/SystemVersion.plist"));
    PlistValue info = PlistValue::readFile(file);
    info.insert(key, PlistValue::fromString(value));
    QFile out(file);
    // On failure ASSERT_TRUE returns from this function, so nothing is written.
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(info.toXml());
}

/*
 * Sets environment variables so that the home, XDG data, config and runtime folders, the system
 * root and the preferences folder all lie inside the given sandbox, and picks the Qt platform.
 * UseStagedBundle then points the bundle at the folder compiled into the tests.
 */
#include "tests/support/TestSandbox.h"

#include "platform/core/Bundle.h"
#include "tests/support/XServerRun.h"

#include <QDir>
#include <QFile>

namespace TestSandbox {

void Prepare(const QTemporaryDir &sandbox)
{
    // A test run again under Xvfb (XServerRun) keeps the X server.
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsSet(XServerRun::ChildVariable) ? "xcb" : "offscreen");
    const QString base = sandbox.path();
    qputenv("HOME", (base + QStringLiteral("/home")).toUtf8());
    qputenv("XDG_DATA_HOME", (base + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (base + QStringLiteral("/config")).toUtf8());
    qputenv("FERROLIN_SYSTEM_ROOT", (base + QStringLiteral("/system")).toUtf8());
    qputenv("FERROLIN_PREFERENCES_DIR", (base + QStringLiteral("/Preferences")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", (base + QStringLiteral("/runtime")).toUtf8());
    QDir().mkpath(base + QStringLiteral("/home"));
    QDir().mkpath(base + QStringLiteral("/runtime"));
    // The XDG base directory rules require the runtime folder to be accessible only by its owner
    // (mode 0700).
    QFile::setPermissions(base + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void UseStagedBundle()
{
    Bundle::setRoot(QStringLiteral(FERROLIN_TEST_BUNDLE_DIR));
}

} // namespace TestSandbox

#pragma once

#include "platform/core/Bundle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A throw-away bundle: a copy of the build's fl_task at its place and shell
// scripts under the names of the tool table in Platform/bin, so the real
// helper runs tools whose behaviour a test chooses.
class ScriptedBundle
{
public:
    ScriptedBundle()
    {
        const QString built = Bundle::path(QStringLiteral("Resources/Tools/fl_task/fl_task"));
        QDir().mkpath(root() + QStringLiteral("/Resources/Tools/fl_task"));
        QDir().mkpath(root() + QStringLiteral("/Platform/bin"));
        EXPECT_TRUE(QFile::copy(built, helperPath())) << built.toStdString();
    }

    QString root() const { return m_dir.path(); }
    QString helperPath() const { return root() + QStringLiteral("/Resources/Tools/fl_task/fl_task"); }

    // Platform/bin/<name>: a /bin/sh script with the body.
    QString addTool(const QString &name, const QByteArray &body)
    {
        return addScript(QStringLiteral("Platform/bin/") + name, "#!/bin/sh\n" + body + "\n");
    }

    // Any executable file in the bundle, with exactly this content.
    QString addScript(const QString &relative, const QByteArray &content)
    {
        const QString path = root() + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                            QFileDevice::ReadGroup | QFileDevice::ExeGroup);
        return path;
    }

private:
    QTemporaryDir m_dir;
};

// While it lives, the program's own bundle is the given folder.
class BundleOverride
{
public:
    explicit BundleOverride(const QString &root) : m_old(Bundle::root()) { Bundle::setRoot(root); }
    ~BundleOverride() { Bundle::setRoot(m_old); }

private:
    QString m_old;
};

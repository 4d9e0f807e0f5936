#pragma once

#include "shell/CoreApplicationMsgBox.h"
#include "tests/kit/KitFixture.h"

#include <QApplication>
#include <QWidget>

// The kit's fixture (a fresh preferences store per test), the messages of
// the message-box service recorded, and every window a test left open closed and deleted after it.
class WindowsFixture : public KitFixture
{
protected:
    void SetUp() override
    {
        KitFixture::SetUp();
        CoreApplication::SetMessageSink([this](const QString &header, const QString &description) {
            messages.append(header + QLatin1String("\n\n") + description);
        });
    }

    void TearDown() override
    {
        for (QWidget *window : QApplication::topLevelWidgets())
            window->close();
        CoreApplication::SetMessageSink(nullptr);
        KitFixture::TearDown();
    }

    static void SetNumber(const char *key, double value)
    {
        CorePreferences::SetPrefsValue(QString::fromUtf8(key), value, false);
    }
    static double Number(const char *key) { return CorePreferences::GetPrefsNumberValue(QString::fromUtf8(key)); }

    // The messages shown, as header, an empty line and description.
    QStringList messages;
};

/*
 * Test fixture for the setup assistant's tests. Each test gets a new preferences store and a
 * temporary bundle of setup pictures and release notes. URL opening for http, https and file goes
 * to a recorder. Helpers answer the agreement sheet and the quit-or-resume question from inside
 * their modal loops and count each dialog they handle. TearDown deletes any leftover assistants
 * before the shell fixture tears down, then removes the URL handlers and drops the recorders and
 * the bundle.
 */
#pragma once

#include "tests/shell/ShellFixture.h"
#include "tests/support/Recorders.h"
#include "tests/support/ScriptedBundle.h"
#include "tests/support/UrlRecorder.h"
#include "tests/support/WhenShown.h"

#include "common/prefs/CorePreferences.h"
#include "setup/wndAgreementConfirm.h"
#include "setup/wndInitialSetup.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <functional>

// A throw-away bundle holding copies of the staged bundle's setup pictures
// and release notes, the program's bundle while it lives.
class SetupBundle
{
public:
    SetupBundle()
    {
        // The staged path is taken from Bundle::root() before the override exists, so it still
        // names the staged bundle.
        const QString staged = Bundle::root() + QStringLiteral("/Resources/");
        QDir().mkpath(resources() + QStringLiteral("/HTML"));
        for (const char *name :
             {"picAppIcon", "picAppIcon_384x384", "picSetupActive", "picSetupFinished", "picSetupFinishedNot"}) {
            for (const char *suffix : {".png", "@2x.png"}) {
                const QString file = QLatin1String(name) + QLatin1String(suffix);
                EXPECT_TRUE(QFile::copy(staged + file, resources() + QLatin1Char('/') + file)) << name;
            }
        }
        EXPECT_TRUE(QFile::copy(staged + QStringLiteral("HTML/releasenotes.html"), releaseNotes()));
        // The notes are made owner-readable and owner-writable so that tests can rewrite or remove
        // the copy.
        QFile::setPermissions(releaseNotes(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The override is made last, once the copies are in place. Because it is declared after
        // m_dir, it is destroyed before the directory is removed.
        m_override = std::make_unique<BundleOverride>(m_dir.path());
    }

    QString resources() const { return m_dir.path() + QStringLiteral("/Resources"); }
    QString releaseNotes() const { return resources() + QStringLiteral("/HTML/releasenotes.html"); }

    void writeReleaseNotes(const QByteArray &html) const
    {
        QFile file(releaseNotes());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(html);
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<BundleOverride> m_override;
};

// A fresh preferences store and bundle per test, every message and link
// recorded, and helpers that answer the sheet and the question from inside
// their modal loops.
class SetupFixture : public ShellFixture
{
protected:
    // The file scheme is routed to the recorder too, so an attempt to open it is recorded instead
    // of acted on.
    static inline const char *const Schemes[] = {"http", "https", "file"};

    void SetUp() override
    {
        ShellFixture::SetUp();
        bundle = std::make_unique<SetupBundle>();
        recorders = std::make_unique<Recorders>();
        for (const char *scheme : Schemes)
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &urls, "open");
    }

    void TearDown() override
    {
        // The assistants go without their close check, which would ask.
        QList<QPointer<wndInitialSetup>> assistants;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *assistant = qobject_cast<wndInitialSetup *>(window))
                assistants.append(assistant);
        for (const QPointer<wndInitialSetup> &assistant : assistants)
            delete assistant.data();
        ShellFixture::TearDown();
        // The handlers are removed after the shell fixture's teardown.
        for (const char *scheme : Schemes)
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
        recorders.reset();
        bundle.reset();
    }

    // A configured assistant, shown.
    wndInitialSetup *openAssistant()
    {
        auto *assistant = new wndInitialSetup;
        // ConfigureControls runs before show, so the window first appears with its stored values.
        assistant->ConfigureControls();
        assistant->show();
        return assistant;
    }

    // WhenShown, counting the windows handled.
    template <class T> void whenShown(std::function<void(T *)> action)
    {
        WhenShown<T>([this, action](T *window) {
            // handled counts every window the action was run on, across all helpers of one test.
            ++handled;
            action(window);
        });
    }

    // Answers the agreement sheet with the button of that caption.
    void answerSheet(const QString &caption)
    {
        whenShown<wndAgreementConfirm>([caption](wndAgreementConfirm *sheet) {
            // Clicking the button with that caption ends the sheet's modal loop.
            for (QPushButton *button : sheet->findChildren<QPushButton *>())
                if (button->text() == caption)
                    button->click();
        });
    }

    // Answers the quit-or-resume question with "Quit" or "Resume Setup".
    void answerQuestion(const QString &caption)
    {
        whenShown<QMessageBox>([caption](QMessageBox *box) {
            for (QAbstractButton *button : box->buttons())
                if (button->text() == caption)
                    button->click();
        });
    }

    static bool storedBool(const QString &key, bool *value)
    {
        // Returns whether the key is stored at all; when a pointer is given, it also receives the
        // stored value as a bool.
        const QVariant stored = CorePreferences::AppGetKeyQVR(CorePreferences::ApplicationId, key);
        if (value)
            *value = stored.toBool();
        return stored.isValid();
    }

    std::unique_ptr<SetupBundle> bundle;
    std::unique_ptr<Recorders> recorders;
    UrlRecorder urls;
    int handled = 0;
};

#pragma once

#include "app/windows/CoreApplicationWindows.h"
#include "app/windows/wndPreferences.h"
#include "common/core/DebugLog.h"
#include "common/prefs/CorePreferences.h"
#include "common/prefs/PreferenceKeys.h"
#include "platform/core/PlistValue.h"
#include "shell/CoreApplicationMsgBox.h"
#include "tests/support/TempSystem.h"
#include "tests/support/UrlRecorder.h"
#include "updates/CoreApplicationUpdates.h"
#include "updates/wndUpdateAvailable.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

// The maker's web server on 127.0.0.1, reached through FERROLIN_SERVER_URL.
// Each request is answered as the test set it up: a whole reply, a reply
// sent in two parts without a length, a connection closed without an answer,
// or no answer at all.
class VersionServer
{
public:
    enum class Mode { Reply, TwoParts, Close, Silent };

    VersionServer()
    {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { onData(socket); });
        });
        qputenv("FERROLIN_SERVER_URL", base().toUtf8());
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

    // The next answers: status and body (with its Content-Length).
    void Answer(const QByteArray &body, int status = 200)
    {
        mode = Mode::Reply;
        m_body = body;
        m_status = status;
    }

    // Stops listening: the next request is refused.
    void Refuse() { m_server.close(); }

    // Sends the second part of a TwoParts answer and closes.
    void Finish()
    {
        if (m_waiting) {
            m_waiting->write(m_body.mid(m_body.size() / 2));
            m_waiting->disconnectFromHost();
        }
    }

    Mode mode = Mode::Reply;
    QStringList lines;

private:
    void onData(QTcpSocket *socket)
    {
        m_pending += socket->readAll();
        if (!m_pending.contains("\r\n\r\n"))
            return;
        lines.append(QString::fromLatin1(m_pending.left(m_pending.indexOf("\r\n"))));
        m_pending.clear();
        switch (mode) {
        case Mode::Reply:
            socket->write("HTTP/1.1 " + QByteArray::number(m_status) +
                          " X\r\nContent-Type: text/xml\r\nConnection: close\r\nContent-Length: " +
                          QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
            socket->disconnectFromHost();
            break;
        case Mode::TwoParts:
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\n\r\n" +
                          m_body.left(m_body.size() / 2));
            socket->flush();
            m_waiting = socket;
            break;
        case Mode::Close:
            socket->abort();
            break;
        case Mode::Silent:
            break;
        }
    }

    QTcpServer m_server;
    QByteArray m_pending;
    QByteArray m_body;
    int m_status = 200;
    QPointer<QTcpSocket> m_waiting;
};

// A fresh system root and preferences store per test, the built-in checker
// made as start-up makes it, a running version of 2.1.0, and what the
// program says (messages, debug log, opened links) recorded. Every window is
// gone after a test.
class UpdatesFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CorePreferences::Unload();
        CorePreferences::Load();
        CoreApplication::ResetUpdateObjects();
        CoreApplication::SetNetworkTest([] { return true; });
        CoreApplication::SetMessageSink([this](const QString &header, const QString &description) {
            messages.append(description.isEmpty() ? header : header + QStringLiteral("\n\n") + description);
        });
        DebugLog::setObserver([this](const QString &line) { log.append(line); });
        for (const char *scheme : {"http", "https", "file", "javascript"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &urls, "open");
        m_version = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion(QStringLiteral("2.1.0"));
    }

    void TearDown() override
    {
        QList<QPointer<QWidget>> windows;
        for (QWidget *window : QApplication::topLevelWidgets())
            windows.append(window);
        for (const QPointer<QWidget> &window : windows)
            delete window.data();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const char *scheme : {"http", "https", "file", "javascript"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
        QCoreApplication::setApplicationVersion(m_version);
        CoreApplication::SetMessageSink(nullptr);
        CoreApplication::SetNetworkTest(nullptr);
        CoreApplication::ResetUpdateObjects();
        DebugLog::setObserver(nullptr);
        CorePreferences::Unload();
        qunsetenv("FERROLIN_SERVER_URL");
    }

    // Runs one check through the request code and waits for its end.
    static bool RunCheck(bool interactive)
    {
        if (!CoreApplication::xUpdateChecker)
            CoreApplication::ConfigureUpdater(true);
        CoreApplication::ShowCheckForUpdates(interactive);
        return QTest::qWaitFor([] { return !CoreApplication::xUpdateChecker->IsConnected(); }, 30000);
    }

    static QList<wndUpdateAvailable *> UpdateWindows()
    {
        QList<wndUpdateAvailable *> windows;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            auto *update = qobject_cast<wndUpdateAvailable *>(window);
            if (update && update->isVisible())
                windows.append(update);
        }
        return windows;
    }

    // The Preferences window on its Software Update page.
    static wndPreferences *OpenPreferences()
    {
        CoreApplication::ShowPreferencesWindow(false);
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *preferences = qobject_cast<wndPreferences *>(window); preferences && preferences->isVisible()) {
                preferences->ChangeTitle(1, false);
                return preferences;
            }
        return nullptr;
    }

    // A click on the box itself (a wide check box takes clicks only on its
    // box and caption).
    static void ClickBox(QAbstractButton *box)
    {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    }

    // The value stored under the key, as the preferences file holds it.
    bool Stored(QLatin1String key) const
    {
        const PlistValue domain =
            PlistValue::readFile(system.preferences() + QStringLiteral("/com.vorleksw.Ferrolin.plist"));
        return domain.contains(key);
    }

    static QString LastMessage() { return CorePreferences::GetPrefsStrValue(PreferenceKeys::SoftwareUpdateLastMsg); }
    static double LastCheck() { return CorePreferences::GetPrefsNumberValue(PreferenceKeys::SoftwareUpdateLastCheck); }

    TempSystem system;
    QStringList messages;
    QStringList log;
    UrlRecorder urls;

private:
    QString m_version;
};

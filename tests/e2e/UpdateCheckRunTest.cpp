#include "platform/core/Bundle.h"
#include "platform/core/PlistValue.h"
#include "tests/support/TempSystem.h"

#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Preferences in which the first-run assistant was finished before; their file.
QString completedSetup(const TempSystem &system)
{
    PlistValue preferences = PlistValue::dictionary();
    preferences.insert(QStringLiteral("CompletedInitialSetup"), PlistValue::fromBoolean(true));
    const QString file = system.preferences() + QStringLiteral("/com.vorleksw.Ferrolin.plist");
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(preferences.toXml());
    return file;
}

// Starts the staged program offscreen on the server, taking a picture of
// the main window once start-up has ended; the event loop runs meanwhile, so
// the server answers.
void runPictureOfMain(QProcess &program, const QTcpServer &server, const QTemporaryDir &pictures,
                      QProcessEnvironment environment = QProcessEnvironment::systemEnvironment())
{
    environment.insert(QStringLiteral("FERROLIN_SERVER_URL"),
                       QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.start(Bundle::path(QStringLiteral("Ferrolin")),
                  {QStringLiteral("--screenshot"), QStringLiteral("main"), pictures.filePath(QStringLiteral("m.png"))});
    EXPECT_TRUE(QTest::qWaitFor([&] { return program.state() == QProcess::NotRunning; }, 120000));
}

QByteArray answer(const QByteArray &body)
{
    return "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" +
           body;
}

// Answers each request at once with the body that reply gives for it, and
// notes the path it asked for.
void answerEachRequest(QTcpServer &server, QStringList &paths, std::function<QByteArray(const QByteArray &)> reply)
{
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, &paths, reply] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [&paths, reply, socket] {
                const QByteArray request = socket->readAll();
                paths.append(QString::fromLatin1(request.split(' ').value(1)));
                socket->write(answer(reply(request)));
                socket->disconnectFromHost();
            });
        }
    });
}

} // namespace

// The staged program, offscreen, against a version feed served on
// 127.0.0.1 that posts a newer version, slowly: its launch check stores the
// outcome with its moment, the picture run waiting for the answer.
TEST(UpdateCheckRun, TheLaunchCheckStoresTheNewerVersionPosted)
{
    TempSystem system;
    const QString file = completedSetup(system);

    const QByteArray body = "<versions><ferrolin><version>9.0.0</version><macpath>http://127.0.0.1/dl</macpath>"
                            "<releasenotes>&lt;p&gt;New&lt;/p&gt;</releasenotes></ferrolin></versions>";
    QStringList requests;
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [&requests, socket, body] {
                const QByteArray request = socket->readAll();
                requests.append(QString::fromLatin1(request.left(request.indexOf("\r\n"))));
                // The answer comes after the picture is taken: the run waits
                // for it before it quits.
                QTimer::singleShot(2000, socket, [socket, body] {
                    socket->write(answer(body));
                    socket->disconnectFromHost();
                });
            });
        }
    });

    QTemporaryDir pictures;
    QProcess program;
    runPictureOfMain(program, server, pictures);
    ASSERT_EQ(program.state(), QProcess::NotRunning);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();

    EXPECT_TRUE(requests.contains(QStringLiteral("GET /versions.php?fullappname=Ferrolin%202&appversion=2.0.0&"
                                                 "sysplatform=Mac%20OS%20X&sysversion=10.9.5 HTTP/1.1")))
        << requests.join(QLatin1Char('\n')).toStdString();
    const PlistValue stored = PlistValue::readFile(file);
    EXPECT_EQ(stored.value(QStringLiteral("SoftwareUpdateLastMsg")).string(),
              QStringLiteral("An update to version 9.0.0 is available."));
    EXPECT_TRUE(stored.contains(QStringLiteral("SoftwareUpdateLastCheck")));
}

// A notice and release notes that nest tables deep, in several spellings,
// served at start-up: the program shows them (as plain text) and goes on; it
// neither crashes nor stops.
TEST(UpdateCheckRun, DeeplyNestedPagesAtStartUpDoNotStopTheProgram)
{
    struct Case
    {
        const char *piece;
        int levels;
    };
    const Case cases[] = {{"<table><tr><td>", 3000}, {"<table/><tr/><td/>", 3000}, {"<table/><tr/><td/>", 20}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.piece) + " x " + std::to_string(c.levels));
        TempSystem system;
        completedSetup(system);
        const QByteArray deep = QByteArray(c.piece).repeated(c.levels) + "deep inside";
        const QByteArray notice = "<webnotices><latestnotice><UUID>77</UUID><message><![CDATA[" + deep +
                                  "]]></message></latestnotice></webnotices>";
        const QByteArray versions = "<versions><ferrolin><version>9.0.0</version><macpath>http://127.0.0.1/dl</macpath>"
                                    "<releasenotes><![CDATA[" +
                                    deep + "]]></releasenotes></ferrolin></versions>";
        QStringList paths;
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        answerEachRequest(server, paths, [&](const QByteArray &request) {
            return request.startsWith("GET /webnotices.php") ? notice : versions;
        });

        QTemporaryDir pictures;
        QProcess program;
        runPictureOfMain(program, server, pictures);
        ASSERT_EQ(program.state(), QProcess::NotRunning);
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        EXPECT_EQ(paths.filter(QStringLiteral("/webnotices.php")).size(), 1)
            << paths.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(paths.filter(QStringLiteral("/versions.php")).size(), 1)
            << paths.join(QLatin1Char(' ')).toStdString();
    }
}

// The staged program quits once its start-up requests were answered: the
// network thread they ran on stays stopped to the end, also while the
// sockets that made them go with the process after main, and the process
// ends through exit, with its clean-up, not through _Exit.
TEST(UpdateCheckRun, AfterItsLoopTheProgramStartsNoThreadAndEndsThroughExit)
{
    TempSystem system;
    completedSetup(system);
    QStringList paths;
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    answerEachRequest(server, paths, [](const QByteArray &request) -> QByteArray {
        if (request.startsWith("GET /webnotices.php"))
            return "<webnotices></webnotices>";
        return "<versions><ferrolin><version>2.0.0</version></ferrolin></versions>";
    });

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Beside what is preloaded already (fakeroot's library, when not root).
    const QString preloaded = environment.value(QStringLiteral("LD_PRELOAD"));
    environment.insert(QStringLiteral("LD_PRELOAD"),
                       QStringLiteral(FERROLIN_EXIT_WATCH) +
                           (preloaded.isEmpty() ? QString() : QLatin1Char(':') + preloaded));
    QTemporaryDir pictures;
    QProcess program;
    runPictureOfMain(program, server, pictures, environment);
    ASSERT_EQ(program.state(), QProcess::NotRunning);
    const QString errors = QString::fromUtf8(program.readAllStandardError());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << errors.toStdString();
    EXPECT_EQ(paths.size(), 2) << paths.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(errors.contains(QLatin1String("exit-watch: a thread started after the event loop")))
        << errors.toStdString();
    EXPECT_TRUE(errors.contains(QLatin1String("exit-watch: the process ended through exit"))) << errors.toStdString();
}

/*
 * Drives a shown report form through checking, preview, posting and the server's reply, with
 * ReportServer on the loopback address taking the posted bodies and UrlCatcher taking every link
 * sent to the desktop. Each Submission test gets a fresh temporary system, message recorders and a
 * server whose address sits in FERROLIN_SERVER_URL while it lives. Report builds a window in
 * either mode with e-mail and details filled in and the profile unticked, and submit() presses
 * Submit and waits for the preview. Tests then accept or reject the preview and read the posted
 * fields, the page, the ticket link and the messages shown.
 */
#include "bugreport/ReportPreview.h"
#include "bugreport/SystemProfile.h"
#include "bugreport/ThreadSystemReport.h"
#include "bugreport/ccBugReporter.h"
#include "bugreport/wndBugReporter.h"
#include "bugreport/wndBugReporterInteractive.h"
#include "common/net/HTTPSocketQVR.h"
#include "common/prefs/CFPreferences.h"
#include "common/prefs/CorePreferences.h"
#include "kit/canvas/BusyWheel.h"
#include "kit/text/TextAreaUndo.h"
#include "kit/text/TextFieldUndo.h"
#include "platform/core/PlistValue.h"
#include "tests/bugreport/Snapshot.h"
#include "tests/support/HttpRequests.h"
#include "tests/support/ModalDialogAnswer.h"
#include "tests/support/Recorders.h"
#include "tests/support/ScriptedBundle.h"
#include "tests/support/TempSystem.h"
#include "tests/support/TestPrinters.h"
#include "tests/support/TypedFileName.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <functional>

namespace {

using Fields = ccBugReporter::Fields;

// The maker's web server on 127.0.0.1: keeps each request's body and answers
// with the reply set, closes the connection at once, or keeps silent.
class ReportServer : public QObject
{
public:
    // Answer replies with reply, Close aborts the connection once the request is in, and Silent
    // keeps the socket in waiting without replying.
    enum class Mode { Answer, Close, Silent };

    ReportServer()
    {
        // No port is given, so the system picks one; serverPort() then gives the port to
        // advertise.
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // Every pending connection is drained, since one newConnection signal may stand for
            // several.
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
        // The old value is kept so the destructor can put it back.
        m_oldUrl = qgetenv("FERROLIN_SERVER_URL");
        qputenv("FERROLIN_SERVER_URL", QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()).toUtf8());
    }
    ~ReportServer() override { qputenv("FERROLIN_SERVER_URL", m_oldUrl); }

    Mode mode = Mode::Answer;
    QByteArray reply = "success";
    QList<QByteArray> requestLines;
    QList<QByteArray> bodies;
    QList<QPointer<QTcpSocket>> waiting;

    static void answer(QTcpSocket *socket, const QByteArray &body)
    {
        // Content-Length lets the client see that the body is complete without waiting for the
        // connection to close.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }

private:
    void serve(QTcpSocket *socket)
    {
        // Parenting the socket to the server object keeps it alive until the server goes, in every
        // mode.
        socket->setParent(this);
        // The buffer is shared with the lambda, so bytes from several readyRead signals add up
        // until takeHttpRequest yields a whole request.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            const std::optional<QByteArray> request = takeHttpRequest(*buffer);
            if (!request)
                return;
            // The request line is the text before the first CRLF; the body is everything after the
            // blank line that ends the headers.
            requestLines.append(request->left(request->indexOf("\r\n")));
            bodies.append(request->mid(request->indexOf("\r\n\r\n") + 4));
            if (mode == Mode::Close)
                socket->abort();
            else if (mode == Mode::Silent)
                waiting.append(socket);
            else
                answer(socket, reply);
        });
    }

    QTcpServer m_server;
    QByteArray m_oldUrl;
};

// Catches every link handed to the desktop while it lives.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    UrlCatcher()
    {
        // Each scheme, file and javascript included, is sent to the slot named open, so no link
        // reaches the desktop while the catcher lives.
        for (const char *scheme : kSchemes)
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
    }
    ~UrlCatcher() override
    {
        // Unsetting on destruction returns those schemes to the desktop's own handling.
        for (const char *scheme : kSchemes)
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }

    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }

private:
    static constexpr const char *kSchemes[] = {"http", "https", "file", "javascript"};
};

// The posted form fields, decoded, in the order sent.
Fields decoded(const QByteArray &body)
{
    // The body is split at each ampersand and each pair at its first equals sign; key and value
    // are percent-decoded separately, so an encoded ampersand or equals sign inside a value
    // survives.
    Fields fields;
    for (const QByteArray &pair : body.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        fields.append({QUrl::fromPercentEncoding(pair.left(equals)), QUrl::fromPercentEncoding(pair.mid(equals + 1))});
    }
    return fields;
}

QString field(const Fields &fields, const QString &name)
{
    // The first field with the name wins; a missing name gives the text <absent>, which differs
    // from an empty value.
    for (const auto &[key, value] : fields)
        if (key == name)
            return value;
    return QStringLiteral("<absent>");
}

QStringList names(const Fields &fields)
{
    QStringList list;
    for (const auto &pair : fields)
        list.append(pair.first);
    return list;
}

// One report window with a filled-in form, shown.
struct Report
{
    // The base-class pointer lets one member hold either window kind; ConfigureControls runs after
    // FromCrash is set so the controls follow the mode, and the e-mail and details are filled in
    // afterwards so the entry checks pass by default.
    explicit Report(bool crash = false)
        : window(crash ? static_cast<BugReporterWindow *>(new wndBugReporter) : new wndBugReporterInteractive),
          form(window->myBugReporter())
    {
        form->FromCrash = crash;
        form->ConfigureControls();
        form->txtEMail()->setText(QStringLiteral("ada@example.com"));
        form->txtReproducing()->setPlainText(QStringLiteral("Steps"));
        form->chkIncludeProfile()->setChecked(false);
        window->show();
    }
    ~Report()
    {
        // Both pointers are QPointers, so a window already deleted by an earlier close is not
        // closed again.
        if (window)
            window->close();
    }

    ReportPreview *preview() const { return window ? window->findChild<ReportPreview *>() : nullptr; }
    // Presses Submit and waits for the preview.
    ReportPreview *submit()
    {
        form->btnSubmitReport()->click();
        // Waits up to 30 seconds for a visible preview and gives nullptr if none appears, which
        // callers assert on.
        return QTest::qWaitFor([this] { return preview() && preview()->isVisible(); }, 30000) ? preview() : nullptr;
    }
    int page() const { return form->panMain()->currentIndex(); }

    QPointer<BugReporterWindow> window;
    QPointer<ccBugReporter> form;
};

class Submission : public ::testing::Test
{
protected:
    // Members are built in this order and torn down in reverse, so the server and its environment
    // entry go first.
    TempSystem system;
    Recorders recorders;
    ReportServer server;
};

} // namespace

TEST_F(Submission, EntriesAreCheckedInOrderAndAFailedCheckStartsNothing)
{
    struct Case
    {
        const char *name;
        bool crash;
        QString email;
        QString details;
        bool alreadySubmitted;
        QString message; // header of the message shown; empty: accepted
    };
    // Only the header of each message is compared: the text before its first carriage return.
    const QString needsEMail = ccBugReporter::kLocal_BugReporterNeedsEMail().section('\r', 0, 0);
    const QString needsDetails = ccBugReporter::kLocal_BugReporterNeedsDetails().section('\r', 0, 0);
    const QString needsUnique = ccBugReporter::kLocal_BugReporterNeedsUnique().section('\r', 0, 0);
    // The case order shows the order of the checks: a blank e-mail is reported even with the
    // repeat box ticked, crash mode skips the e-mail and details checks but not the repeat check,
    // and spaces around an e-mail are accepted.
    const Case cases[] = {
        {"blank e-mail first, though already submitted", false, "", "", true, needsEMail},
        {"e-mail of blanks", false, "   ", "Steps", false, needsEMail},
        {"blank details", false, "a@b.c", " \n ", false, needsDetails},
        {"already submitted", false, "a@b.c", "Steps", true, needsUnique},
        {"crash mode needs no e-mail or details", true, "", "", false, ""},
        {"crash mode still refuses a repeat", true, "", "", true, needsUnique},
        {"complete", false, " a@b.c ", "Steps", false, ""},
    };
    for (const Case &c : cases) {
        Report report(c.crash);
        // The recorded messages are cleared for each case so only its own are counted.
        recorders.shown.clear();
        report.form->txtEMail()->setText(c.email);
        report.form->txtReproducing()->setPlainText(c.details);
        report.form->chkAlreadySubmitted()->setChecked(c.alreadySubmitted);
        if (c.message.isEmpty()) {
            ASSERT_NE(report.submit(), nullptr) << c.name;
            EXPECT_TRUE(recorders.shown.isEmpty()) << c.name;
            // An accepted form moves to page 1 and reports that it is reporting while the preview
            // waits.
            EXPECT_EQ(report.page(), 1) << c.name;
            EXPECT_TRUE(report.form->IsReporting()) << c.name;
        } else {
            report.form->btnSubmitReport()->click();
            ASSERT_EQ(recorders.shown.size(), 1) << c.name;
            EXPECT_EQ(recorders.shown[0].section('\n', 0, 0), c.message) << c.name;
            EXPECT_EQ(report.page(), 0) << c.name;
            // A refused form starts neither the profiler thread nor the timer that checks on it.
            EXPECT_EQ(report.form->xSystemProfilerThread(), nullptr) << c.name;
            EXPECT_FALSE(report.form->tmrThreadCheckFinished()->isActive()) << c.name;
        }
    }
    // No preview is ever accepted here, so after a short wait the server must have received
    // nothing.
    QTest::qWait(50);
    EXPECT_TRUE(server.bodies.isEmpty());
}

TEST_F(Submission, ThePreviewShowsExactlyWhatIsPostedFieldByField)
{
    // The preferences file holds a flag to keep, a password at the top level and a token one level
    // down; the attached copy must drop both while keeping the nested integer.
    PlistValue preferences = PlistValue::dictionary();
    preferences.insert(QStringLiteral("ShowDebugMenu"), PlistValue::fromBoolean(true));
    preferences.insert(QStringLiteral("ProxyPassword"), PlistValue::fromString(QStringLiteral("hunter2")));
    PlistValue nested = PlistValue::dictionary();
    nested.insert(QStringLiteral("AuthToken"), PlistValue::fromString(QStringLiteral("t0k3n")));
    nested.insert(QStringLiteral("Top"), PlistValue::fromInteger(44));
    preferences.insert(QStringLiteral("WindowMain"), nested);
    const QString preferencesFile = CFPreferences::domainFile(CorePreferences::ApplicationId);
    QFile file(preferencesFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(preferences.toXml());
    file.close();

    // The name mixes characters that form encoding must escape, a non-ASCII letter and all three
    // kinds of line end, to check they all arrive unchanged.
    const QString awkward = QStringLiteral("a+b & c=d 100% é\r\nline two\rthree");
    Report report;
    report.form->TheCrashLog = QStringLiteral("crash & log");
    report.form->txtName()->setText(awkward);
    report.form->txtEMail()->setText(QStringLiteral(" ada@example.com "));
    report.form->txtReproducing()->setPlainText(QStringLiteral("Steps\nmore"));
    report.form->txtNameOfFeature()->setText(QStringLiteral("Shares"));
    report.form->txtFeatureID()->setText(QStringLiteral("12"));
    ReportPreview *preview = report.submit();
    ASSERT_NE(preview, nullptr);
    // The preview is window-modal, so it blocks only the report window.
    EXPECT_EQ(preview->windowModality(), Qt::WindowModal);
    saveSnapshot(preview, QStringLiteral("report-preview.png"));
    saveSnapshot(report.window, QStringLiteral("report-submitting.png"));
    // The fields are read before accept, so the comparison is with what the preview showed.
    const Fields shown = preview->shownFields();
    preview->accept();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.bodies.isEmpty(); }, 30000));
    EXPECT_EQ(server.requestLines[0], QByteArray("POST /support/autocrashreporter.php?method=post HTTP/1.1"));
    const Fields posted = decoded(server.bodies[0]);
    // Post and preview must agree in content and order; the list below fixes that order of
    // thirteen fields.
    EXPECT_EQ(posted, shown);
    EXPECT_EQ(names(posted),
              QStringList({"systemprofile", "appname", "appversion", "sysversion", "name", "email", "reporttype",
                           "crashlog", "featurebroken", "featurebrokenid", "message", "filedata", "filename"}));
    // Report left the profile box unticked, so this field is sent empty rather than left out.
    EXPECT_EQ(field(posted, "systemprofile"), QString()) << "not asked for";
    EXPECT_EQ(field(posted, "appname"), QStringLiteral("Ferrolin 2"));
    EXPECT_EQ(field(posted, "sysversion"), QStringLiteral("Mac OS X 10.9.5"));
    EXPECT_EQ(field(posted, "name"), awkward);
    // The e-mail is posted as typed, spaces included, even though the entry check accepts it
    // trimmed.
    EXPECT_EQ(field(posted, "email"), QStringLiteral(" ada@example.com "));
    EXPECT_EQ(field(posted, "reporttype"), QStringLiteral("bugreport"));
    EXPECT_EQ(field(posted, "crashlog"), QStringLiteral("crash & log"));
    EXPECT_EQ(field(posted, "featurebroken"), QStringLiteral("Shares"));
    EXPECT_EQ(field(posted, "featurebrokenid"), QStringLiteral("12"));
    EXPECT_EQ(field(posted, "message"), QStringLiteral("Steps\nmore"));
    EXPECT_EQ(field(posted, "filename"), QStringLiteral("com.vorleksw.Ferrolin.plist"));

    const QString base64 = field(posted, "filedata");
    // The base64 attachment is broken into lines of at most 76 characters joined by CRLF.
    for (const QString &line : base64.split(QStringLiteral("\r\n")))
        EXPECT_LE(line.size(), 76);
    const PlistValue attached = PlistValue::parse(QByteArray::fromBase64(base64.toLatin1()));
    EXPECT_TRUE(attached.value(QStringLiteral("ShowDebugMenu")).boolean());
    EXPECT_FALSE(attached.contains(QStringLiteral("ProxyPassword")));
    EXPECT_FALSE(attached.value(QStringLiteral("WindowMain")).contains(QStringLiteral("AuthToken")));
    EXPECT_EQ(attached.value(QStringLiteral("WindowMain")).value(QStringLiteral("Top")).integer(), 44);
    // The raw body is searched as well, so the password must not appear in any field.
    EXPECT_FALSE(server.bodies[0].contains("hunter2"));
}

TEST_F(Submission, WithoutPreferencesOrDetailsTheReportSaysSoAndTheProfileComesWhenTicked)
{
    // Crash mode, so empty details pass; no preferences file is written in this system.
    Report report(true);
    report.form->txtReproducing()->clear();
    report.form->chkIncludeProfile()->setChecked(true);
    ReportPreview *preview = report.submit();
    ASSERT_NE(preview, nullptr);
    preview->accept();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.bodies.isEmpty(); }, 30000));
    const Fields posted = decoded(server.bodies[0]);
    // Empty details are replaced by a fixed sentence.
    EXPECT_EQ(field(posted, "message"), QStringLiteral("No information from the user provided."));
    EXPECT_TRUE(field(posted, "systemprofile").startsWith(QStringLiteral("==> Basic Information <==")));
    EXPECT_TRUE(field(posted, "systemprofile").contains(QStringLiteral("==> Detailed Information <==")));
    // With no preferences file both attachment fields are left out, not sent empty.
    EXPECT_FALSE(names(posted).contains(QStringLiteral("filedata")));
    EXPECT_FALSE(names(posted).contains(QStringLiteral("filename")));
}

TEST_F(Submission, CancelInThePreviewPostsNothing)
{
    Report report;
    ReportPreview *preview = report.submit();
    ASSERT_NE(preview, nullptr);
    // Escape rejects the preview; the form goes back to page 0 and stops reporting, and nothing is
    // posted.
    QTest::keyClick(preview, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return report.page() == 0 && !report.form->IsReporting(); }, 30000));
    EXPECT_TRUE(server.bodies.isEmpty());
}

TEST_F(Submission, TheRepliesDecideThePageAndTheMessage)
{
    struct Case
    {
        const char *name;
        ReportServer::Mode mode;
        QByteArray reply;
        int page;
        QString ticket;
        QStringList shown;
    };
    // A reply starting with success, in any letter case, leads to page 2, and the word after it,
    // if any, becomes the ticket link while later words are ignored; any other reply stays on page
    // 0 and shows its text after a fixed header.
    const Case cases[] = {
        {"success and a ticket",
         ReportServer::Mode::Answer,
         "success http://tickets.test/7 \n",
         2,
         "http://tickets.test/7",
         {}},
        {"success twice",
         ReportServer::Mode::Answer,
         "SUCCESS http://t.test/1 success trailing",
         2,
         "http://t.test/1",
         {}},
        {"success alone", ReportServer::Mode::Answer, "success  \n", 2, "", {}},
        {"unsuccessful",
         ReportServer::Mode::Answer,
         "unsuccessful",
         0,
         "",
         {"Report failed to be submitted!\n\nunsuccessful"}},
        {"empty reply", ReportServer::Mode::Answer, "", 0, "", {"Report failed to be submitted!\n\n"}},
        // A long text shows its beginning; a reply past the socket's limit is not taken.
        {"a long failure reply",
         ReportServer::Mode::Answer,
         QByteArray(200000, 'f'),
         0,
         "",
         {QStringLiteral("Report failed to be submitted!\n\n") + QString(4000, QLatin1Char('f')) + QChar(0x2026)}},
        {"a 40 MB failure reply",
         ReportServer::Mode::Answer,
         QByteArray(40 * 1024 * 1024, 'f'),
         0,
         "",
         {QStringLiteral("Report failed to be submitted!\n\nError Code: %1").arg(EMSGSIZE)}},
        {"closed connection",
         ReportServer::Mode::Close,
         "",
         0,
         "",
         {"Report failed to be submitted!\n\nError Code: 102"}},
    };
    // Each case builds a fresh Report after the server's mode and reply are set.
    for (const Case &c : cases) {
        recorders.shown.clear();
        server.mode = c.mode;
        server.reply = c.reply;
        Report report;
        ReportPreview *preview = report.submit();
        ASSERT_NE(preview, nullptr) << c.name;
        preview->accept();
        // The wait is for IsReporting to turn false, which ends every outcome, success or failure.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !report.form->IsReporting(); }, 30000)) << c.name;
        EXPECT_EQ(report.page(), c.page) << c.name;
        saveSnapshot(report.window, QStringLiteral("report-page%1.png").arg(c.page));
        EXPECT_EQ(report.form->SupportTicketLink(), c.ticket) << c.name;
        EXPECT_EQ(recorders.shown, c.shown) << c.name;
    }
}

TEST_F(Submission, ASilentServerEndsOnTheFormWithTheTimeOutCode)
{
    server.mode = ReportServer::Mode::Silent;
    Report report;
    // The socket's timeout is cut to one second so the silent server's case ends quickly.
    report.form->findChild<HTTPSocketQVR *>(QStringLiteral("sktReport"))->TimeoutSeconds = 1;
    ReportPreview *preview = report.submit();
    ASSERT_NE(preview, nullptr);
    preview->accept();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorders.shown.isEmpty(); }, 30000));
    EXPECT_EQ(recorders.shown, QStringList({"Report failed to be submitted!\n\nError Code: 110"}));
    EXPECT_EQ(report.page(), 0);
}

TEST_F(Submission, ClosingWhileGatheringStopsTimerWorkerAndProfiler)
{
    // The bundle supplies the tools the form runs, here a system_profiler script that writes its
    // process ID and then, by exec, becomes a long sleep under that same ID.
    ScriptedBundle bundle;
    BundleOverride useBundle(bundle.root());
    QTemporaryDir marks;
    const QString pidFile = marks.filePath(QStringLiteral("pid"));
    // A profiler that would outlast the test: the close returns only if it
    // is stopped.
    bundle.addTool(QStringLiteral("system_profiler"), "echo $$ > '" + pidFile.toUtf8() + "'\nexec sleep 3600");
    Report report;
    report.form->chkIncludeProfile()->setChecked(true);
    report.form->btnSubmitReport()->click();
    // Waiting for a non-empty file avoids reading it between its creation and the write.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(pidFile) && QFileInfo(pidFile).size() > 0; }, 30000));
    QFile pidText(pidFile);
    ASSERT_TRUE(pidText.open(QIODevice::ReadOnly));
    const pid_t profiler = pid_t(pidText.readAll().trimmed().toInt());
    ASSERT_GT(profiler, 0);
    // The form shows page 1 while the profile is gathered.
    EXPECT_EQ(report.page(), 1);
    // A QPointer, since closing may delete the timer together with the form.
    QPointer<QTimer> timer = report.form->tmrThreadCheckFinished();
    report.window->close();
    EXPECT_TRUE(timer.isNull() || !timer->isActive());
    // Signal 0 only checks that the process exists; a failure means it is gone.
    const bool killed = ::kill(profiler, 0) != 0;
    EXPECT_TRUE(killed) << "the profiler was killed";
    // A profiler still running is killed here so it does not outlive the test.
    if (!killed)
        ::kill(profiler, SIGKILL);
    // After a short wait nothing has been posted or shown, so the gathering did not carry on after
    // the close.
    QTest::qWait(100);
    EXPECT_TRUE(server.bodies.isEmpty());
    EXPECT_TRUE(recorders.shown.isEmpty());
}

TEST_F(Submission, AReplyArrivingAfterTheWindowClosedIsNeverHandled)
{
    server.mode = ReportServer::Mode::Silent;
    Report report;
    ReportPreview *preview = report.submit();
    ASSERT_NE(preview, nullptr);
    preview->accept();
    // Waits until the server holds the request without replying, then closes the window before any
    // reply.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.waiting.isEmpty(); }, 30000));
    report.window->close();
    // The socket pointer is null if the connection is already gone; otherwise a failure reply is
    // sent late.
    if (QTcpSocket *socket = server.waiting[0])
        ReportServer::answer(socket, "unsuccessful");
    QTest::qWait(200);
    // No failure message appears, so the closed form never handled that reply.
    EXPECT_TRUE(recorders.shown.isEmpty());
}

TEST_F(Submission, ViewTicketOpensOnlyWebAddresses)
{
    struct Case
    {
        const char *name;
        QByteArray ticket;
        bool opens;
    };
    const Case cases[] = {
        {"http", "http://tickets.test/7", true},
        {"file", "file:///etc/passwd", false},
        {"javascript", "javascript:alert(1)", false},
    };
    for (const Case &c : cases) {
        // The server's reply carries each case's address as the ticket.
        server.reply = "success " + c.ticket;
        Report report;
        ReportPreview *preview = report.submit();
        ASSERT_NE(preview, nullptr) << c.name;
        preview->accept();
        ASSERT_TRUE(QTest::qWaitFor([&] { return report.page() == 2; }, 30000)) << c.name;
        // The catcher is made only now, so only the View Ticket click is recorded.
        UrlCatcher urls;
        report.form->btnViewTicket()->click();
        // Only the http address is handed to the desktop; the file and javascript ones are not
        // opened at all.
        EXPECT_EQ(urls.opened.size(), c.opens ? 1 : 0) << c.name;
        if (c.opens) {
            EXPECT_EQ(urls.opened.value(0), QUrl(QString::fromUtf8(c.ticket))) << c.name;
        }
    }
}

TEST_F(Submission, SaveReportWritesTheShortReportTwoLineEndsAndTheCrashLog)
{
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("saved.txt"));
    Report report(true);
    // The crash log begins with a stack marker so its place at the end of the file can be checked.
    report.form->TheCrashLog = QStringLiteral("------> Fwk Stack: Begin <------\nthe crash");
    QString proposed;
    // The answer runs once the save dialog opens: it notes the proposed file name, types the
    // target path and accepts.
    const ModalDialogAnswer<QFileDialog> dialogAnswer([&](QFileDialog *dialog) {
        proposed = QFileInfo(dialog->selectedFiles().value(0)).fileName();
        TypeFileName(dialog, target);
        static_cast<QDialog *>(dialog)->accept();
    });
    report.form->btnSaveReport()->click();
    // The proposed name carries the program's version.
    EXPECT_EQ(proposed,
              QStringLiteral("Crash log for Ferrolin 2 (%1).txt").arg(QCoreApplication::applicationVersion()));
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(saved.readAll());
    // The file holds the short profile, two line ends and the crash log, with neither the detailed
    // profile nor the e-mail.
    EXPECT_TRUE(text.startsWith(QStringLiteral("==> Basic Information <==\n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\n\n------> Fwk Stack: Begin <------\nthe crash")));
    EXPECT_FALSE(text.contains(QStringLiteral("Detailed Information")));
    EXPECT_FALSE(text.contains(QStringLiteral("ada@example.com")));
}

// While the report is being sent, page 1 shows a turning wheel of the
// designed size, not a filled box.
TEST_F(Submission, TheSubmittingPageShowsATurningWheel)
{
    Report report;
    ReportPreview *preview = report.submit();
    ASSERT_NE(preview, nullptr);
    ASSERT_EQ(report.page(), 1);
    // The preview is still open, so the form is on page 1 while the wheel is read.
    BusyWheel *wheel = report.form->arwBusy();
    ASSERT_TRUE(wheel->isVisible());
    EXPECT_EQ(wheel->size(), QSize(32, 32));
    const int first = wheel->Step();
    // A change of Step shows the wheel turns rather than being drawn once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return wheel->Step() != first; }, 30000));
    saveSnapshot(report.window, QStringLiteral("report-submitting-wheel.png"));
    // Rejecting ends the submission; back on page 0 the wheel has stopped.
    preview->reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return report.page() == 0; }, 30000));
    EXPECT_FALSE(wheel->IsTurning());
}

// A value thousands of lines high: its name still shows beside its first
// line, at the top of the row, where the preview opens.
TEST(ReportPreviewCells, EachNameStandsAtTheTopOfItsRow)
{
    // Two thousand lines make the first row taller than the table's view.
    const QString profile = QStringList(2000, QStringLiteral("Model: Simulated Mac")).join(QLatin1Char('\n'));
    ReportPreview preview(
        {{QStringLiteral("systemprofile"), profile}, {QStringLiteral("appname"), QStringLiteral("Ferrolin 2")}},
        nullptr);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    QTableWidget *table = preview.table();
    const QRect cell = table->visualItemRect(table->item(0, 0));
    ASSERT_GT(cell.height(), table->viewport()->height()) << "the row is taller than the view";

    // The first text lines of the name cell hold the name's ink.
    const QImage picture = table->viewport()->grab().toImage();
    const QColor base = table->palette().color(QPalette::Base);
    // The grabbed image is in device pixels, so logical coordinates are scaled by the pixel ratio.
    const int ratio = qRound(picture.devicePixelRatio());
    // The band checked is two text lines high from the top of the cell, or from the top of the
    // view if the cell starts above it.
    const int bandHeight = 2 * table->fontMetrics().height();
    int ink = 0;
    for (int y = std::max(cell.top(), 0); y < std::max(cell.top(), 0) + bandHeight; ++y)
        for (int x = cell.left(); x < cell.right(); ++x)
            ink += picture.pixelColor(x * ratio, y * ratio) != base;
    EXPECT_GT(ink, 20);
}

#include "SubmissionTest.moc"

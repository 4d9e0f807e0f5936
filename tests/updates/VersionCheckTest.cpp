/*
 * Runs the software update check against a local VersionServer from UpdatesFixture and checks what
 * each reply leads to: the stored result message, the dialog text, and whether a
 * wndUpdateAvailable window opens. feed builds a versions XML whose product entry carries a given
 * version, and feedWithNotes and deepFeed build harder variants from it. Each test sets
 * preferences, tells the server what to answer, and runs RunCheck silently or interactively. It
 * then reads LastMessage, LastCheck, the collected messages and the open update windows. The pane
 * test also watches the preferences pane's labels, progress bar and button through one whole
 * check, then through three failing ones.
 */
#include "common/ExtensionDate.h"
#include "kit/text/HTMLViewerQVR.h"
#include "kit/text/OutsideHTML.h"
#include "tests/updates/UpdatesFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextDocument>
#include <QTextFrame>

#include <cerrno>

namespace {

// Expected result texts, compared exactly against LastMessage and the dialog text, so any change
// of wording in the checker has to be made here too.
const QString NotParsed = QStringLiteral("Software Update XML could not be parsed.");
const QString NotFound = QStringLiteral("Software not found in Software Update XML feed.");
const QString NoNew = QStringLiteral("No new software updates were available.");
const QString Newer = QStringLiteral("This copy is newer than posted on our site!");
// Only the interactive dialog text starts with this; LastMessage holds the result alone, as the
// messages expectations below show.
const QString Header = QStringLiteral("Software Update check has been run.\n\n");

// Inserts version verbatim, so an empty or non-numeric version reaches the parser unchanged.
// Another product at 9.9.9 comes first, so if the checker read the first version element it found,
// the equal and older cases would fail. The release notes are HTML inside a CDATA section.
QByteArray feed(const QByteArray &version)
{
    return "<?xml version=\"1.0\"?><versions><other><version>9.9.9</version></other><ferrolin><version>" + version +
           "</version><macpath>http://downloads.example/ferrolin.dmg</macpath><winpath>x</winpath>"
           "<releasenotes><![CDATA[<p>Faster <b>saves</b></p>]]></releasenotes></ferrolin></versions>";
}

// A feed offering a newer version with these release notes.
QByteArray feedWithNotes(const QByteArray &notes)
{
    // 2.2.0 is newer than the running version (the request below sends 2.1.0), so a silent check
    // on this feed opens a window.
    QByteArray whole = feed("2.2.0");
    // Swaps the CDATA contents in place; the notes go in raw, without escaping, inside the CDATA
    // section.
    return whole.replace("<p>Faster <b>saves</b></p>", notes);
}

// A feed offering a newer version, with elements nested 10,000 deep after it.
QByteArray deepFeed()
{
    // chopped(11) removes the closing "</versions>" (11 characters), so the 10,000 nested <x>
    // elements land inside the root after the product entry, and the root is then closed again at
    // the end.
    const QByteArray whole = feed("2.2.0");
    return whole.chopped(11) + QByteArray("<x>").repeated(10000) + QByteArray("</x>").repeated(10000) + "</versions>";
}

using VersionCheck = UpdatesFixture;

} // namespace

// Each case runs twice, silent and then asked. A window replaces the dialog message, and an
// ignored version suppresses the window only in the silent run.
TEST_F(VersionCheck, EachReplyGivesItsResultMessageAndWindow)
{
    struct Case
    {
        const char *name;
        QByteArray body;
        int status;
        const char *ignored; // stored SoftwareUpdateIgnoreVersion
        QString result;
        // Whether an update window is expected after a silent check or after an asked one.
        bool windowWhenSilent;
        bool windowWhenAsked;
    };
    const QString update = QStringLiteral("An update to version 2.2.0 is available.");
    const Case cases[] = {
        {"not XML", "version 2.2", 200, nullptr, NotParsed, false, false},
        {"empty", "", 200, nullptr, NotParsed, false, false},
        {"500 page", "<html><body><p>Internal Server Error<br></body></html>", 500, nullptr, NotParsed, false, false},
        {"no product", "<versions><other><version>3.0</version></other></versions>", 200, nullptr, NotFound, false,
         false},
        {"equal, two fields", feed("2.1"), 200, nullptr, NoNew, false, false},
        {"equal, fourth field ignored", feed("2.1.0.9"), 200, nullptr, NoNew, false, false},
        {"older", feed("2.0.12"), 200, nullptr, Newer, false, false},
        {"newer", feed("2.2.0"), 200, nullptr, update, true, true},
        {"newer but ignored", feed("2.2.0"), 200, "2.2.0", update, false, true},
        {"an older one ignored", feed("2.2.0"), 200, "2.1.5", update, true, true},
        {"no version", "<v><ferrolin><macpath>http://a/</macpath></ferrolin></v>", 200, nullptr, NotFound, false,
         false},
        {"empty version", feed(""), 200, nullptr, NotFound, false, false},
        {"version without a number", feed("beta"), 200, nullptr, NotFound, false, false},
        {"10,000 levels deep", deepFeed(), 200, nullptr, NotParsed, false, false},
    };
    VersionServer server;
    for (const Case &c : cases) {
        for (const bool interactive : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (interactive ? ", asked" : ", silent"));
            // fromLatin1 of a null pointer gives a null string, so cases without an ignored
            // version clear whatever the previous case stored.
            CorePreferences::SetPrefsValue(PreferenceKeys::SoftwareUpdateIgnoreVersion, QString::fromLatin1(c.ignored));
            // Cleared each run because the comparison below checks the whole list, not only its
            // last entry.
            messages.clear();
            server.Answer(c.body, c.status);
            ASSERT_TRUE(RunCheck(interactive));
            EXPECT_EQ(LastMessage(), c.result);
            // The last-check time is stamped even when the reply does not parse or names no
            // product.
            EXPECT_GT(LastCheck(), 0);
            const bool window = interactive ? c.windowWhenAsked : c.windowWhenSilent;
            const QList<wndUpdateAvailable *> windows = UpdateWindows();
            // ASSERT stops this run before windows.first() is used when the count is wrong.
            ASSERT_EQ(windows.size(), window ? 1 : 0);
            // A window takes the place of the message.
            EXPECT_EQ(messages, interactive && !window ? QStringList{Header + c.result} : QStringList());
            if (window) {
                wndUpdateAvailable *shown = windows.first();
                EXPECT_EQ(shown->foundVersion, QStringLiteral("2.2.0"));
                EXPECT_EQ(shown->downloadURL, QStringLiteral("http://downloads.example/ferrolin.dmg"));
                EXPECT_EQ(shown->lblCurrentVersion()->text(), QStringLiteral("What's new in version 2.2.0:"));
                // The do-not-remind box is checked exactly when the stored ignored version equals
                // the offered one.
                EXPECT_EQ(shown->chkDoNotRemind()->isChecked(), QLatin1String(c.ignored) == "2.2.0");
                // The notes are rendered, not shown as markup.
                EXPECT_TRUE(shown->htmlReleaseNotes()->toPlainText().contains(QStringLiteral("Faster saves")));
                // Deleting the window leaves no window behind for the next run's count.
                delete shown;
            }
        }
    }
}

// Release notes written to crash or hold the window show their text, in the
// window's own page, nested no deeper than the limits.
TEST_F(VersionCheck, HostileReleaseNotesShowTheirTextInTheWindowsPage)
{
    // 3,000 copies of the utf7Tables run. The check below expects its first 600 bytes to appear as
    // literal text, so the page must not read them in any other charset.
    const QByteArray utf7Tables = QByteArray("+ADw-table+AD4-+ADw-tr+AD4-+ADw-td+AD4-").repeated(3000);
    // A real meta tag naming utf-7, the same words only inside a paragraph, 3,000 nested tables,
    // and nine images each declared a million pixels tall.
    const QByteArray cases[] = {
        "<meta charset=utf-7>" + utf7Tables,
        "<p>meta charset=utf-7</p>" + utf7Tables,
        QByteArray("<table><tr><td>").repeated(3000) + "deep",
        QByteArray("<img width=1000 height=1000000>").repeated(9) + "tall",
    };
    VersionServer server;
    for (const QByteArray &notes : cases) {
        SCOPED_TRACE(notes.left(40).toStdString());
        server.Answer(feedWithNotes(notes));
        ASSERT_TRUE(RunCheck(false));
        const QList<wndUpdateAvailable *> windows = UpdateWindows();
        ASSERT_EQ(windows.size(), 1);
        // grab lays the page out and paints it, so limits applied during layout are exercised, not
        // only the parsing.
        windows.first()->grab();
        const QTextDocument *page = windows.first()->htmlReleaseNotes()->document();
        const QString text = page->toPlainText();
        // The words survive as text only when written in a paragraph; the real meta tag leaves
        // none of its text.
        EXPECT_EQ(text.contains(QStringLiteral("meta charset=utf-7")), notes.contains("<p>meta"));
        // For the two UTF-7 cases the raw run must show as literal text; in the other two cases
        // the run is absent, so both sides are false.
        EXPECT_TRUE(text.contains(QString::fromLatin1(utf7Tables.left(600))) == notes.contains("+ADw"));
        int depth = 0;
        // Follows only the first child at each level, which measures the length of the
        // nested-table chain.
        for (const QTextFrame *frame = page->rootFrame(); !frame->childFrames().isEmpty();
             frame = frame->childFrames().first())
            ++depth;
        EXPECT_LE(depth, OutsideHTML::MaximumTableDepth);
        if (notes.contains("<img")) {
            // Images must not take their declared height; nine images a million pixels tall would
            // make the page far higher than 10,000.
            EXPECT_LT(page->size().height(), 10000);
        }
        delete windows.first();
    }
}

TEST_F(VersionCheck, TheRequestCarriesTheSystemsNameAndVersionEncoded)
{
    // A system version with a space and a non-ASCII letter, to see how the query encodes them.
    system.SetSystemVersionValue(QStringLiteral("ProductVersion"), QStringLiteral("10.9 é"));

    VersionServer server;
    server.Answer(feed("2.1.0"));
    ASSERT_TRUE(RunCheck(false));
    // Query values are percent-encoded as UTF-8: spaces become %20 and é becomes %C3%A9. The list
    // holding one line also proves that exactly one request was made.
    EXPECT_EQ(server.lines, QStringList{QStringLiteral("GET /versions.php?fullappname=Ferrolin%202&appversion=2.1.0&"
                                                       "sysplatform=Mac%20OS%20X&sysversion=10.9%20%C3%A9 HTTP/1.1")});
}

// Takes one check through the pane's states (checking, receiving, finished), then three failures.
// Each failure must leave the date of the last good check in place.
TEST_F(VersionCheck, AWholeCheckInAnOpenPane)
{
    VersionServer server;
    wndPreferences *preferences = OpenPreferences();
    ASSERT_NE(preferences, nullptr);
    ccSoftwareUpdate *pane = preferences->ccSoftwareUpdate1();
    CoreApplication::ConfigureUpdater(true);

    // Checking, then Receiving without a length: a bar without a position.
    server.mode = VersionServer::Mode::TwoParts;
    // TwoParts holds the reply back until Finish is called, so the check stays in progress while
    // the pane is inspected.
    server.Answer(feed("2.1.0"));
    server.mode = VersionServer::Mode::TwoParts;
    QTest::mouseClick(pane->btnUpdateCheck(), Qt::LeftButton);
    EXPECT_EQ(pane->lblLastThisCheck()->text(), QStringLiteral("Checking..."));
    EXPECT_TRUE(pane->lblLastChecked()->isHidden());
    EXPECT_FALSE(pane->btnUpdateCheck()->isEnabled());
    EXPECT_FALSE(pane->progUpdates()->isHidden());
    EXPECT_EQ(pane->progUpdates()->maximum(), 100);
    // Without a content length the bar turns into a busy indicator, which QProgressBar shows when
    // maximum is 0.
    ASSERT_TRUE(QTest::qWaitFor([pane] { return pane->progUpdates()->maximum() == 0; }, 30000));
    EXPECT_EQ(pane->progUpdates()->value(), 0);

    // Check Now meanwhile is refused with a message.
    QTest::mouseClick(pane->btnUpdateCheck(), Qt::LeftButton);
    // The click lands on a disabled button and does nothing; the single refusal message comes from
    // this call.
    CoreApplication::ShowCheckForUpdates(true);
    EXPECT_EQ(messages, QStringList{QStringLiteral(
                            "Cannot check for updates while another update checking process is still active.")});
    messages.clear();

    // Finished: the message, a bare date, the bar hidden, Check Now enabled.
    server.Finish();
    // Waits for the connection to end so that the result message and the pane's labels are final.
    ASSERT_TRUE(QTest::qWaitFor([] { return !CoreApplication::xUpdateChecker->IsConnected(); }, 30000));
    EXPECT_EQ(messages, QStringList{Header + NoNew});
    EXPECT_EQ(pane->lblLastThisCheck()->text(), NoNew);
    // The label shows the stored last-check time turned into a date by NiceDateQVR, with no other
    // text around it.
    const QString date = ExtensionDate::NiceDateQVR(CorePreferences::DateFromTotalSeconds(LastCheck()), true, true);
    EXPECT_EQ(pane->lblLastChecked()->text(), date);
    EXPECT_FALSE(pane->lblLastChecked()->isHidden());
    EXPECT_TRUE(pane->progUpdates()->isHidden());
    EXPECT_TRUE(pane->btnUpdateCheck()->isEnabled());

    // Failures keep the date of that check, in the label and stored.
    struct Failure
    {
        const char *name;
        VersionServer::Mode mode;
        QString message;
    };
    const Failure failures[] = {
        {"closed without an answer", VersionServer::Mode::Close,
         QStringLiteral("Error: ConnectionClosedError (Code 102)")},
        // A server that is slow and one that is down read differently.
        {"silent", VersionServer::Mode::Silent, QStringLiteral("Error: TimeoutError (Code %1)").arg(ETIMEDOUT)},
        {"refused", VersionServer::Mode::Reply,
         QStringLiteral("Error: ConnectionRefusedError (Code %1)").arg(ECONNREFUSED)},
    };
    // Time of the successful check; every failure below must leave it unchanged.
    const double lastCheck = LastCheck();
    // One second, so that the Silent case times out quickly.
    CoreApplication::xUpdateChecker->TimeoutSeconds = 1;
    for (const Failure &failure : failures) {
        SCOPED_TRACE(failure.name);
        messages.clear();
        server.mode = failure.mode;
        // Only the Reply case calls Refuse, which gives the refused connection that its message
        // expects.
        if (failure.mode == VersionServer::Mode::Reply)
            server.Refuse();
        ASSERT_TRUE(RunCheck(true));
        EXPECT_NE(CoreApplication::xUpdateChecker->LastErrorCode(), 0);
        EXPECT_EQ(LastMessage(), failure.message);
        EXPECT_EQ(LastCheck(), lastCheck);
        EXPECT_EQ(pane->lblLastThisCheck()->text(), failure.message);
        EXPECT_EQ(pane->lblLastChecked()->text(), date);
        EXPECT_FALSE(pane->lblLastChecked()->isHidden());
        EXPECT_TRUE(pane->progUpdates()->isHidden());
        EXPECT_TRUE(pane->btnUpdateCheck()->isEnabled());
        // Failures show only in the pane, never as a dialog message, even though these checks are
        // interactive.
        EXPECT_TRUE(messages.isEmpty());
    }
    // The refused case runs last, so its code is the one left as LastErrorCode.
    EXPECT_EQ(CoreApplication::xUpdateChecker->LastErrorCode(), ECONNREFUSED);
}

TEST_F(VersionCheck, AReplyWithALengthMovesTheBarByPercent)
{
    VersionServer server;
    wndPreferences *preferences = OpenPreferences();
    ASSERT_NE(preferences, nullptr);
    ccSoftwareUpdate *pane = preferences->ccSoftwareUpdate1();
    QList<int> values;
    // Records every value the bar takes during the check.
    QObject::connect(pane->progUpdates(), &QProgressBar::valueChanged, [&values](int value) { values.append(value); });
    // 20,000 trailing spaces pad the reply, which is sent with a length the bar can measure
    // progress against.
    server.Answer(feed("2.1.0") + QByteArray(20000, ' '));
    ASSERT_TRUE(RunCheck(false));
    ASSERT_FALSE(values.isEmpty());
    // With a length the bar counts in percent: it ends at 100, the maximum stays 100, and no value
    // leaves 0..100.
    EXPECT_EQ(values.last(), 100);
    EXPECT_EQ(pane->progUpdates()->maximum(), 100);
    for (int value : values)
        EXPECT_TRUE(value >= 0 && value <= 100) << value;
}

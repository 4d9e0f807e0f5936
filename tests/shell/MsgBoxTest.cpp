/*
 * Checks how messages are split and shown. First it tests how MsgBoxText::FromText splits a
 * message into a header and a description. Then it opens messages through
 * CoreApplication::MsgBoxQVR and checks their layout, wrapping, copying, plain-text display,
 * scrolling, choice of form, shortcuts and keys. messageWindows finds the visible message windows,
 * and show opens a modeless message and returns its window. Dismisser keeps polling on a timer,
 * records the first message open and clicks its OK button, so that calls that block until a modal
 * message is answered can return. Tests that set a message sink reset it before they assert, so
 * later tests get windows again.
 */
#include "tests/shell/ShellFixture.h"

#include "common/ExtensionRectControl.h"
#include "common/core/UserMessages.h"
#include "kit/ShellServices.h"
#include "kit/canvas/ApplicationIconCanvas.h"
#include "shell/CoreApplicationMsgBox.h"
#include "shell/MessagePresenter.h"
#include "shell/MsgBoxText.h"
#include "shell/MsgBoxWindowQVR.h"
#include "shell/ShellServicesInstall.h"
#include "shell/ccMsgBox.h"

#include <QClipboard>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {

// One input to FromText with its quote flag and the header and description it must give; `what`
// names the case in failure output.
struct SplitCase
{
    const char *what;
    QString text;
    bool quoteFix;
    QString header;
    QString description;
};

TEST(MsgBoxText, SplitsAtTheFirstEmptyLineWhateverTheLineEnds)
{
    // The expected values show that \r, \n and \r\n all end a line and come out as \n, and that
    // only the first empty line splits. For example "Failed.\r\r\rTry again." splits after two
    // line ends, so the third becomes a leading "\n" of the description.
    const SplitCase cases[] = {
        {"carriage returns", "Failed.\r\rTry again.", false, "Failed.", "Try again."},
        {"line feeds", "Failed.\n\nTry again.", false, "Failed.", "Try again."},
        {"CR LF", "Failed.\r\n\r\nTry again.", false, "Failed.", "Try again."},
        {"mixed ends", "Failed.\r\n\rTry again.", false, "Failed.", "Try again."},
        {"no empty line: all header", "Failed.\rTry again.", false, "Failed.\nTry again.", ""},
        {"a leading empty line", "\r\rOnly a description.", false, "", "Only a description."},
        {"three line ends", "Failed.\r\r\rTry again.", false, "Failed.", "\nTry again."},
        {"split at the first only", "A\r\rB\r\rC", false, "A", "B\n\nC"},
        {"empty text", "", false, "", ""},
        {"quoteFix", "It's gone.\r\rDon't worry.", true, "It\"s gone.", "Don\"t worry."},
        {"no quoteFix", "It's gone.\r\rDon't worry.", false, "It's gone.", "Don't worry."},
    };
    for (const SplitCase &c : cases) {
        const MsgBoxText parts = MsgBoxText::FromText(c.text, c.quoteFix);
        EXPECT_EQ(parts.header, c.header) << c.what;
        EXPECT_EQ(parts.description, c.description) << c.what;
    }
}

// The message windows open now.
QList<MsgBoxWindowQVR *> messageWindows()
{
    // Only visible windows are kept, so a message that has been closed but not yet deleted is no
    // longer counted.
    QList<MsgBoxWindowQVR *> found;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *message = qobject_cast<MsgBoxWindowQVR *>(window); message && message->isVisible())
            found.append(message);
    }
    return found;
}

// What a modal message looked like when it came up; it is then dismissed
// with its OK button.
struct Seen
{
    QString className;
    Qt::WindowModality modality = Qt::NonModal;
    QWidget *parent = nullptr;
    // The thread that owns the window; the worker-thread test compares it with the application's
    // main thread.
    QThread *thread = nullptr;
    QString header;
};

class Dismisser
{
public:
    // The timeout also fires inside the event loop that a modal message runs, which is what lets a
    // blocking MsgBoxQVR call return. A tick with no message open does nothing, and each tick
    // answers at most one message.
    Dismisser()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const QList<MsgBoxWindowQVR *> open = messageWindows();
            if (open.isEmpty())
                return;
            MsgBoxWindowQVR *window = open.first();
            // Everything is read before the click, because clicking OK closes the window.
            seen = {QString::fromLatin1(window->metaObject()->className()), window->windowModality(),
                    window->parentWidget(), window->thread(), window->ctnMsgBox()->lblHeader()->text()};
            // Counts the messages answered; the modal and worker tests expect exactly one.
            ++count;
            window->ctnMsgBox()->btnDismiss()->click();
        });
        // Polls every 5 ms for as long as the Dismisser lives, since the timer is a member and
        // stops with it.
        m_timer.start(5);
    }

    Seen seen;
    int count = 0;

private:
    QTimer m_timer;
};

class MsgBoxTest : public ShellFixture
{
protected:
    // Shows the text as a modeless message and answers its window.
    static MsgBoxWindowQVR *show(const QString &text, bool quoteFix = false)
    {
        // With modal and sheet both false and no parent, the form cases below give a modeless
        // wndMsgBox. The call therefore returns with the window still open. The result is null if
        // no window opened, as when a sink is set.
        CoreApplication::MsgBoxQVR(text, quoteFix, false, false, nullptr);
        const QList<MsgBoxWindowQVR *> open = messageWindows();
        return open.isEmpty() ? nullptr : open.last();
    }

    static QRect inBody(const QWidget *control, const ccMsgBox *body)
    {
        // Maps the control's origin into the body's coordinates, so that a label nested in a
        // scroll area can be compared with the body's layout numbers.
        return QRect(control->mapTo(body, QPoint(0, 0)), control->size());
    }
};

TEST_F(MsgBoxTest, LaysOutHeaderDescriptionAndButtonByTheirTexts)
{
    struct LayoutCase
    {
        const char *what;
        QString text;
    };
    const LayoutCase cases[] = {
        {"header and one-line description", "The share could not be saved.\r\rCode: 5"},
        {"long header, long description",
         QString("A header long enough to wrap over two lines of the message window, surely. ").repeated(2) + "\r\r" +
             QString("A description that runs over several lines of the small font. ").repeated(8)},
        {"header only", "Nothing more to say."},
        {"description only", "\r\rOnly a description."},
        {"empty text", ""},
    };
    for (const LayoutCase &c : cases) {
        MsgBoxWindowQVR *window = show(c.text);
        ASSERT_TRUE(window) << c.what;
        ccMsgBox *body = window->ctnMsgBox();
        const MsgBoxText parts = MsgBoxText::FromText(c.text, false);
        QLabel *header = body->lblHeader();
        const QRect description = inBody(body->lblDescription(), body);
        EXPECT_EQ(header->isVisible(), !parts.header.isEmpty()) << c.what;
        // The description starts at 15 when there is no header, and otherwise 8 below the header.
        qint32 descriptionTop = 15;
        if (!parts.header.isEmpty()) {
            EXPECT_EQ(header->geometry(), QRect(104, 15, 347, ExtensionRectControl::GetBestHeightQVR(header)))
                << c.what;
            descriptionTop = 15 + header->height() + 8;
        }
        EXPECT_EQ(description.top(), descriptionTop) << c.what;
        EXPECT_EQ(description.left(), 104) << c.what;
        EXPECT_EQ(description.height(), ExtensionRectControl::GetBestHeightQVR(body->lblDescription())) << c.what;
        // 91 is the icon's top 15 plus its height 64 plus the 12 gap. A short text therefore still
        // leaves OK below the icon: a description 50 high gives max(15+50+12, 91) = 91 and a
        // window 131 high.
        const qint32 buttonTop = std::max(description.top() + description.height() + 12, 91);
        EXPECT_EQ(body->btnDismiss()->geometry(), QRect(371, buttonTop, 80, 20)) << c.what;
        EXPECT_EQ(window->Height(), buttonTop + 40) << c.what;
        EXPECT_EQ(window->Width(), 475) << c.what;
        EXPECT_EQ(body->geometry(), QRect(0, 0, 475, window->Height())) << c.what;
        window->close();
    }
}

TEST_F(MsgBoxTest, EmptyTextGivesTheIconAndOkIn131Points)
{
    MsgBoxWindowQVR *window = show(QString());
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->ctnMsgBox()->lblHeader()->isVisible());
    EXPECT_EQ(window->ctnMsgBox()->btnDismiss()->geometry().top(), 91);
    EXPECT_EQ(window->Height(), 131);
    ApplicationIconCanvas *icon = window->ctnMsgBox()->cvsAppIcon();
    EXPECT_EQ(icon->geometry(), QRect(24, 15, 64, 64));
    EXPECT_EQ(icon->focusPolicy(), Qt::NoFocus);
    // The icon is drawn: its middle is not the window's background.
    const QImage drawn = window->grab().toImage();
    // Compares the icon's centre (56, 47) with a corner pixel that is taken as the background.
    EXPECT_NE(drawn.pixelColor(24 + 32, 15 + 32), drawn.pixelColor(5, 5));
}

// A 200-character name without a break point wraps inside its label
// instead of being cut at the label's edge: in the window's picture the
// label's text spans several lines and shows as much ink as the same text
// drawn on one unbounded line.
TEST_F(MsgBoxTest, ALongNameWithoutABreakPointWrapsInsteadOfBeingCut)
{
    // 200 letters with no space or hyphen, so the label has no natural point at which to break the
    // line.
    const QString name = QString(QLatin1Char('M')).repeated(200);
    struct NameCase
    {
        const char *what;
        QString text;
        bool inHeader;
    };
    const NameCase cases[] = {
        {"header", "\"" + name + "\" could not be saved.", true},
        {"description", "The share point could not be saved.\r\r\"" + name + "\" is taken.", false},
    };
    for (const NameCase &c : cases) {
        MsgBoxWindowQVR *window = show(c.text);
        ASSERT_TRUE(window) << c.what;
        const QLabel *label = c.inHeader ? window->ctnMsgBox()->lblHeader() : window->ctnMsgBox()->lblDescription();
        const QImage drawn = window->grab().toImage();
        const QColor background = drawn.pixelColor(5, 5);
        // Counts pixels that differ from the background inside `area`. Each run of inked rows that
        // follows a blank row counts as one more line of text.
        const auto ink = [&](const QImage &image, const QRect &area, int &lines) {
            int pixels = 0;
            bool inLine = false;
            lines = 0;
            for (int y = area.top(); y <= area.bottom(); ++y) {
                int row = 0;
                for (int x = area.left(); x <= area.right(); ++x)
                    row += image.pixelColor(x, y) != background;
                lines += row > 0 && !inLine;
                inLine = row > 0;
                pixels += row;
            }
            return pixels;
        };
        int lines = 0;
        const int shown = ink(drawn, QRect(label->mapTo(window, QPoint(0, 0)), label->size()), lines);
        // 200 M's cannot fit on one line of the 347-pixel label, so a wrapped name takes several
        // lines.
        EXPECT_GE(lines, 4) << c.what;

        const MsgBoxText parts = MsgBoxText::FromText(c.text, false);
        // Twice the name's width leaves room for the words around it on one unbounded line; 60
        // high with the baseline at 40 fits one line of the label's font.
        QImage whole(QFontMetrics(label->font()).horizontalAdvance(name) * 2, 60, QImage::Format_ARGB32);
        whole.fill(background);
        QPainter painter(&whole);
        painter.setFont(label->font());
        painter.setPen(Qt::black);
        painter.drawText(QPoint(4, 40), c.inHeader ? parts.header : parts.description);
        painter.end();
        int oneLine = 0;
        const int all = ink(whole, whole.rect(), oneLine);
        // A cut name would lose whole letters of ink, so the shown ink must come within 5% (all /
        // 20) of the full line's ink.
        EXPECT_NEAR(shown, all, all / 20) << c.what << ": the text's ink shown of all its ink";
        window->close();
    }
}

// The breaks that let a long name wrap are the window's own: what is
// copied from either label is the message's text, a part of it for a part of
// the selection.
TEST_F(MsgBoxTest, CopiedTextHoldsNoBreaksAddedForWrapping)
{
    const QString name = QString(QLatin1Char('M')).repeated(200);
    const QString header = "\"" + name + "\" could not be saved.";
    // The single \n is not an empty line, so it stays within the description and must survive the
    // copy.
    const QString description = "Another share point is named\n\"" + name + "\".";
    MsgBoxWindowQVR *window = show(header + "\r\r" + description);
    ASSERT_TRUE(window);
    const std::pair<MsgBoxLabel *, QString> cases[] = {
        {window->ctnMsgBox()->lblHeader(), header},
        {window->ctnMsgBox()->lblDescription(), description},
    };
    // Clearing first means a copy that places nothing returns empty text instead of the previous
    // case's text.
    const auto copy = [](MsgBoxLabel *label) {
        QGuiApplication::clipboard()->clear();
        label->setFocus();
        QTest::keySequence(label, QKeySequence::Copy);
        return QGuiApplication::clipboard()->text();
    };
    for (const auto &[label, text] : cases) {
        SCOPED_TRACE(label->objectName().toStdString());
        // U+200B, a zero-width space, is inserted into the shown name to allow breaks, and the
        // copy must drop it.
        ASSERT_TRUE(label->text().contains(QChar(0x200B))) << "the long name is shown breakable";
        // Selects the whole shown text, breaks included.
        label->setSelection(0, int(label->text().size()));
        EXPECT_EQ(copy(label), text);
        // From the 51st letter of the name (shown after 50 breaks) to the end.
        const qsizetype from = label->text().indexOf(QLatin1Char('M')) + 100;
        label->setSelection(int(from), int(label->text().size() - from));
        // In the shown text each M is followed by one break, so 100 shown characters cover 50
        // letters, and the copy must map the selection back to the message's own offsets.
        EXPECT_EQ(copy(label), text.mid(text.indexOf(QLatin1Char('M')) + 50));
    }
    window->close();
}

TEST_F(MsgBoxTest, ShowsMarkupAndAmpersandsAsPlainText)
{
    const QString markup = QStringLiteral("<b>x</b> & <img src=\"file:///etc/passwd\">");
    // Rich text would render the tags, load the image and treat & specially, so both labels must
    // hold plain text equal to the input.
    MsgBoxWindowQVR *window = show(markup + "\r\r" + markup, false);
    ASSERT_TRUE(window);
    for (const QLabel *label : {window->ctnMsgBox()->lblHeader(), window->ctnMsgBox()->lblDescription()}) {
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(label->text(), markup);
    }
    // The header is bold and the description smaller and regular, which is how the two parts are
    // told apart.
    EXPECT_EQ(window->ctnMsgBox()->lblHeader()->font().bold(), true);
    EXPECT_EQ(window->ctnMsgBox()->lblDescription()->font().bold(), false);
    EXPECT_LT(window->ctnMsgBox()->lblDescription()->font().pointSizeF(),
              window->ctnMsgBox()->lblHeader()->font().pointSizeF());
}

TEST_F(MsgBoxTest, NeverGrowsPastTheScreenTheDescriptionScrolls)
{
    QStringList lines;
    for (int i = 1; i <= 400; ++i)
        lines << QStringLiteral("Line %1 of the description.").arg(i);
    // Single \r ends make no empty line, so all 400 lines fall in the description, each \r
    // becoming \n (399 of them).
    MsgBoxWindowQVR *window = show("A very long message.\r\r" + lines.join('\r'));
    ASSERT_TRUE(window);
    const qint32 available = window->screen()->availableGeometry().height();
    EXPECT_LE(window->Height(), available);
    QPushButton *ok = window->ctnMsgBox()->btnDismiss();
    // Even when capped at the screen's available height, the window keeps at least 20 below OK.
    EXPECT_LE(ok->geometry().bottom(), window->Height() - 20);
    EXPECT_GT(ok->geometry().top(), 91);
    QScrollArea *scroller = window->ctnMsgBox()->scrDescription();
    // The scroll area ends 12 above OK, the same gap the description keeps in the short layout,
    // and its scroll bar has range because the text does not fit.
    EXPECT_EQ(scroller->geometry().bottom() + 1 + 12, ok->geometry().top());
    EXPECT_GT(scroller->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(window->ctnMsgBox()->lblDescription()->text().count('\n'), 399);
}

TEST_F(MsgBoxTest, ChoosesTheFormFromModalSheetAndParent)
{
    auto *parent = new WindowQVR;
    parent->show();
    struct FormCase
    {
        bool modal;
        bool asSheet;
        bool withParent;
        const char *form;
        Qt::WindowModality modality;
    };
    // Read from the table: only a parent together with the sheet flag gives the window-modal
    // sheet, whatever `modal` says. The sheet flag without a parent falls back to modal or
    // modeless, and a parent without the sheet flag is ignored.
    const FormCase cases[] = {
        {false, false, false, "wndMsgBox", Qt::NonModal},
        {false, true, false, "wndMsgBox", Qt::NonModal},
        {false, false, true, "wndMsgBox", Qt::NonModal},
        {true, false, false, "wndMsgBoxModal", Qt::ApplicationModal},
        {true, true, false, "wndMsgBoxModal", Qt::ApplicationModal},
        {true, false, true, "wndMsgBoxModal", Qt::ApplicationModal},
        {true, true, true, "wndMsgBoxSheet", Qt::WindowModal},
        {false, true, true, "wndMsgBoxSheet", Qt::WindowModal},
    };
    for (const FormCase &c : cases) {
        const QString what =
            QStringLiteral("modal %1, sheet %2, parent %3").arg(c.modal).arg(c.asSheet).arg(c.withParent);
        Dismisser dismisser;
        CoreApplication::MsgBoxQVR(QStringLiteral("Header\r\rText"), false, c.modal, c.asSheet,
                                   c.withParent ? parent : nullptr);
        // The modal form and the modal sheet block, so Dismisser records and answers them; the
        // modeless form and the modeless sheet return at once, so the test records them itself.
        if (c.modal) {
            // A modal form returns only once dismissed.
            EXPECT_EQ(dismisser.count, 1) << what.toStdString();
            EXPECT_TRUE(messageWindows().isEmpty()) << what.toStdString();
        } else {
            ASSERT_EQ(messageWindows().size(), 1) << what.toStdString();
            MsgBoxWindowQVR *window = messageWindows().first();
            dismisser.seen = {QString::fromLatin1(window->metaObject()->className()), window->windowModality(),
                              window->parentWidget(), window->thread(), window->ctnMsgBox()->lblHeader()->text()};
            window->close();
        }
        EXPECT_EQ(dismisser.seen.className, c.form) << what.toStdString();
        EXPECT_EQ(dismisser.seen.modality, c.modality) << what.toStdString();
        // Only the sheet form is given the parent; every other form has none.
        EXPECT_EQ(dismisser.seen.parent, QString(c.form) == "wndMsgBoxSheet" ? parent : nullptr) << what.toStdString();
        // Runs the deferred deletions of this case's closed message before the next case opens
        // one.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(MsgBoxTest, MessageWindowsCloseWithCtrlWAndAreNeverListed)
{
    MsgBoxWindowQVR *window = show(QStringLiteral("Closing."));
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->IncludeInWindowMenu);
    EXPECT_TRUE(window->HasCloseBoxQVR());
    EXPECT_FALSE(window->HasMinimizeBoxQVR());
    EXPECT_FALSE(window->HasMaximizeBoxQVR());
    EXPECT_FALSE(window->ResizeableQVR());
    EXPECT_TRUE(window->windowTitle().isEmpty());
    // Closing may delete the window, which nulls the guard, so the check accepts a window that is
    // either deleted or hidden.
    QPointer<MsgBoxWindowQVR> guard(window);
    // The Ctrl+W shortcut lives on a child action named FileClose, and triggering it must close
    // the message.
    QAction *close = window->findChild<QAction *>(QStringLiteral("FileClose"));
    ASSERT_TRUE(close);
    EXPECT_EQ(close->shortcut(), QKeySequence(QStringLiteral("Ctrl+W")));
    close->trigger();
    EXPECT_FALSE(guard && guard->isVisible());
}

TEST_F(MsgBoxTest, ReturnAndEnterPressOkWhereverTheFocusIs)
{
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        MsgBoxWindowQVR *window = show(QStringLiteral("Closing.\r\rWith a description."));
        ASSERT_TRUE(window);
        QPointer<MsgBoxWindowQVR> guard(window);
        QSignalSpy pressed(window->ctnMsgBox()->btnDismiss(), &QPushButton::clicked);
        // Focus is on the scroll area, not the button, so the key must reach OK through the window
        // and still click it exactly once.
        window->ctnMsgBox()->scrDescription()->setFocus();
        QTest::keyClick(window->ctnMsgBox()->scrDescription(), key);
        EXPECT_EQ(pressed.count(), 1);
        EXPECT_FALSE(guard && guard->isVisible());
    }
}

TEST_F(MsgBoxTest, ASinkGetsHeaderAndDescriptionInsteadOfAWindow)
{
    QStringList got;
    CoreApplication::SetMessageSink(
        [&](const QString &header, const QString &description) { got << header << description; });
    // Modal is true, yet with a sink set no window opens and the call returns at once; quoteFix
    // turns each apostrophe into a double quote.
    CoreApplication::MsgBoxQVR(QStringLiteral("It's done.\r\rAll 'fine'."), true, true, false, nullptr);
    // Reset before the assertions, so that a failing expectation cannot leave the sink in place
    // for later tests.
    CoreApplication::SetMessageSink(nullptr);
    EXPECT_EQ(got, QStringList({"It\"s done.", "All \"fine\"."}));
    EXPECT_TRUE(messageWindows().isEmpty());
}

TEST_F(MsgBoxTest, ACallFromAWorkerThreadShowsOnTheMainThreadAndWaits)
{
    Dismisser dismisser;
    MessagePresenter presenter;
    bool returned = false;
    int countWhenReturned = -1;
    // showMessage blocks the worker until the message shown on the main thread is answered;
    // countWhenReturned catches whether the answer came first.
    QThread *worker = QThread::create([&] {
        presenter.showMessage(QStringLiteral("From a worker."), QStringLiteral("Details."));
        countWhenReturned = dismisser.count;
        returned = true;
    });
    // This loop runs the main thread's events, including Dismisser's timer, until the worker
    // finishes; wait then makes sure the thread is done before it is deleted.
    QEventLoop loop;
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    worker->wait();
    delete worker;
    EXPECT_TRUE(returned);
    EXPECT_EQ(countWhenReturned, 1);
    EXPECT_EQ(dismisser.seen.thread, QApplication::instance()->thread());
    EXPECT_EQ(dismisser.seen.header, "From a worker.");
    EXPECT_EQ(dismisser.seen.className, "wndMsgBoxModal");
}

TEST_F(MsgBoxTest, PlainTextsGoToTheSinkWhole)
{
    QStringList got;
    CoreApplication::SetMessageSink(
        [&](const QString &header, const QString &description) { got << header << description; });
    // A plain text is not split at its empty line; all of it becomes the header and the
    // description is empty.
    MessagePresenter().showPlain(QStringLiteral("Could not read.\n\nDefaults are used."));
    CoreApplication::SetMessageSink(nullptr);
    EXPECT_EQ(got, QStringList({"Could not read.\n\nDefaults are used.", ""}));
}

TEST_F(MsgBoxTest, InstalledServicesShowTheLowerLayersMessages)
{
    // Installation routes UserMessages::ShowMessage from the lower layers to CoreApplication's
    // messages, and so to the sink.
    CoreApplication::InstallShellServices();
    QStringList got;
    CoreApplication::SetMessageSink(
        [&](const QString &header, const QString &description) { got << header << description; });
    UserMessages::ShowMessage(QStringLiteral("Failed to remove the share point."), QStringLiteral("Code: 5"));
    UserMessages::ShowMessage(QStringLiteral("Only a header."), QString());
    CoreApplication::SetMessageSink(nullptr);
    // Clears the presenter and the bring-all hook that the installation leaves set, so later tests
    // start without them.
    UserMessages::setPresenter(nullptr);
    ShellServices::SetBringAllWindowsToFront(nullptr);
    EXPECT_EQ(got, QStringList({"Failed to remove the share point.", "Code: 5", "Only a header.", ""}));
}

} // namespace

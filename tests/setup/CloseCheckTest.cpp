/*
 * Checks what happens when the user tries to close the assistant. Every close brings up a
 * window-modal quit-or-resume question. Resume keeps the window and its page; Quit stores
 * CompletedInitialSetup as false and deletes the window. Each test arranges its answers with
 * whenShown before the call that opens the dialog, since the handler has to run inside that
 * dialog's modal loop. The fixture's handled counter then shows how many dialogs actually
 * appeared.
 */
#include "tests/setup/SetupFixture.h"

#include "setup/InitialSetup.h"

#include <QCloseEvent>
#include <QTest>

namespace {

class CloseCheck : public SetupFixture
{
};

TEST_F(CloseCheck, ClosingOnAnyPageAsksAndResumeKeepsThePage)
{
    wndInitialSetup *assistant = openAssistant();
    // HasAgreed is set so the test can show that asking and then resuming does not reset it.
    assistant->HasAgreed = true;
    for (int page = 0; page < 4; ++page) {
        assistant->ChangePane(page);
        QString question;
        QString explanation;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        Qt::WindowModality modality = Qt::NonModal;
        QString defaultCaption;
        // The handler records what the box shows, then presses its default button, Resume Setup,
        // which ends the modal loop.
        whenShown<QMessageBox>([&](QMessageBox *box) {
            question = box->text();
            explanation = box->informativeText();
            icon = box->icon();
            modality = box->windowModality();
            defaultCaption = box->defaultButton() ? box->defaultButton()->text() : QString();
            EXPECT_EQ(box->parentWidget(), assistant);
            // While the question is open, wMsg points at the box; once it has been answered, wMsg
            // is null again.
            EXPECT_EQ(assistant->wMsg, box);
            box->defaultButton()->click();
        });
        // close() returns false because Resume Setup refuses the close.
        EXPECT_FALSE(assistant->close()) << page;
        EXPECT_EQ(question, QStringLiteral("If you cancel setup this software will exit.")) << page;
        EXPECT_EQ(explanation, QStringLiteral("Setup will resume next time this software is launched."));
        EXPECT_EQ(icon, QMessageBox::Critical);
        EXPECT_EQ(modality, Qt::WindowModal);
        EXPECT_EQ(defaultCaption, QStringLiteral("Resume Setup"));
        EXPECT_TRUE(assistant->isVisible());
        EXPECT_EQ(assistant->CurrentIndex(), page);
        EXPECT_TRUE(assistant->HasAgreed);
        EXPECT_EQ(assistant->wMsg, nullptr);
    }
    // One question for each of the four pages.
    EXPECT_EQ(handled, 4);
    EXPECT_FALSE(storedBool(QStringLiteral("CompletedInitialSetup"), nullptr));
}

TEST_F(CloseCheck, EscapeChoosesQuitWhichStoresFalseAndCloses)
{
    QPointer<wndInitialSetup> assistant = openAssistant();
    // Escape presses the box's escape button, which is Quit here.
    whenShown<QMessageBox>([](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_TRUE(assistant->close());
    bool completed = true;
    ASSERT_TRUE(storedBool(QStringLiteral("CompletedInitialSetup"), &completed));
    EXPECT_FALSE(completed);
    // The assistant is deleted through a deferred delete, so posted deletions are run before the
    // guard is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(assistant.isNull());
}

TEST_F(CloseCheck, ASecondCloseWhileAskingIsRefusedWithoutASecondQuestion)
{
    wndInitialSetup *assistant = openAssistant();
    bool secondAccepted = true;
    int questionsAtSecondClose = 0;
    whenShown<QMessageBox>([&](QMessageBox *box) {
        // Another close request (the application's quit sends one).
        QCloseEvent second;
        // The second close event is sent from inside the first question's modal loop, so it
        // arrives while that question is still open.
        QApplication::sendEvent(assistant, &second);
        secondAccepted = second.isAccepted();
        assistant->close();
        // A single message box child shows that the second request opened no new question.
        questionsAtSecondClose = assistant->findChildren<QMessageBox *>().size();
        box->defaultButton()->click();
    });
    EXPECT_FALSE(assistant->close());
    EXPECT_FALSE(secondAccepted);
    EXPECT_EQ(questionsAtSecondClose, 1);
    // The handler ran once, so only one question was ever shown.
    EXPECT_EQ(handled, 1);
    EXPECT_TRUE(assistant->isVisible());
}

TEST_F(CloseCheck, ClosingWithTheSheetOpenClosesItFirstRecordingNothing)
{
    QPointer<wndInitialSetup> assistant = openAssistant();
    assistant->ChangePane(2);
    QPointer<wndAgreementConfirm> sheet;
    bool sheetClosedBeforeQuestion = false;
    // The question's handler is registered inside the sheet's handler, so it answers the question
    // that the close opens from within the sheet's loop.
    whenShown<wndAgreementConfirm>([&](wndAgreementConfirm *shown) {
        sheet = shown;
        whenShown<QMessageBox>([&](QMessageBox *box) {
            sheetClosedBeforeQuestion = !sheet || !sheet->isVisible();
            box->defaultButton()->click();
        });
        assistant->close();
    });
    // Continue on page 2 without agreement opens the sheet; this call returns only after both
    // nested loops have ended.
    QTest::mouseClick(assistant->btnForward(), Qt::LeftButton);
    ASSERT_FALSE(assistant.isNull());
    EXPECT_TRUE(sheetClosedBeforeQuestion);
    EXPECT_EQ(assistant->CurrentIndex(), 2);
    // The sheet was closed without an answer, so nothing was agreed and no outcome was stored.
    EXPECT_FALSE(assistant->HasAgreed);
    EXPECT_FALSE(storedBool(QStringLiteral("CompletedInitialSetup"), nullptr));
}

TEST_F(CloseCheck, CtrlWAsksLikeTheCloseButton)
{
    wndInitialSetup *assistant = openAssistant();
    // The Ctrl+W shortcut only reaches an active window, so the test waits up to 30 seconds for
    // activation.
    assistant->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(assistant, 30000));
    answerQuestion(QStringLiteral("Resume Setup"));
    QTest::keyClick(assistant, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(handled, 1);
    EXPECT_TRUE(assistant->isVisible());
}

// The assistant as start-up runs it: modal until it has closed, gone then,
// with CompletedInitialSetup stored as the user left it. Disagree then Quit
// closes it three modal loops deep.
TEST_F(CloseCheck, TheModalRunEndsWithTheOutcomeStored)
{
    enum class Leave { Finish, CloseAndQuit, DisagreeAndQuit, DisagreeResumeAndFinish };
    struct Case
    {
        const char *what;
        Leave leave;
        bool completed;
    };
    const Case cases[] = {
        {"finished", Leave::Finish, true},
        {"closed, Quit", Leave::CloseAndQuit, false},
        {"Disagree, Quit", Leave::DisagreeAndQuit, false},
        {"Disagree, Resume Setup, then finished", Leave::DisagreeResumeAndFinish, true},
    };
    for (const Case &c : cases) {
        bool shownModal = false;
        // Finishing means agreeing, jumping to the last page and pressing Continue, which
        // completes setup without a question.
        const auto finish = [](wndInitialSetup *assistant) {
            assistant->HasAgreed = true;
            assistant->ChangePane(3);
            assistant->btnForward()->click();
        };
        whenShown<wndInitialSetup>([&](wndInitialSetup *assistant) {
            // RunAssistant shows the window application-modal; the handler runs once it is shown,
            // inside that modal run.
            shownModal = assistant->windowModality() == Qt::ApplicationModal;
            // The guard becomes null if Quit deletes the assistant during the nested loops.
            const QPointer<wndInitialSetup> guard(assistant);
            switch (c.leave) {
            case Leave::Finish:
                finish(assistant);
                break;
            case Leave::CloseAndQuit:
                answerQuestion(QStringLiteral("Quit"));
                assistant->close();
                break;
            case Leave::DisagreeAndQuit:
            case Leave::DisagreeResumeAndFinish:
                assistant->ChangePane(2);
                answerSheet(QStringLiteral("Disagree"));
                answerQuestion(c.leave == Leave::DisagreeAndQuit ? QStringLiteral("Quit")
                                                                 : QStringLiteral("Resume Setup"));
                assistant->btnForward()->click();
                // After Resume Setup the assistant is still open and ClosedForSureQVR is false, so
                // the test finishes it.
                if (guard && !guard->ClosedForSureQVR)
                    finish(guard);
                break;
            }
        });
        // This call blocks until the handler's actions have ended the modal run.
        InitialSetup::RunAssistant();
        EXPECT_TRUE(shownModal) << c.what;
        // The value starts opposite to the expected one, so only the stored value can make the
        // check pass.
        bool completed = !c.completed;
        ASSERT_TRUE(storedBool(QStringLiteral("CompletedInitialSetup"), &completed)) << c.what;
        EXPECT_EQ(completed, c.completed) << c.what;
        // Deferred deletions are run so that an assistant still alive after its run would show up
        // among the top-level windows.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget *window : QApplication::topLevelWidgets())
            EXPECT_EQ(qobject_cast<wndInitialSetup *>(window), nullptr) << c.what;
        EXPECT_TRUE(recorders->shown.isEmpty()) << c.what;
    }
}

} // namespace

/*
 * Tests the licence agreement sheet that Continue on page 2 of the initial setup assistant opens:
 * its fixed layout and texts, and what each of its answers does to the assistant's page, its
 * HasAgreed flag and the stored CompletedInitialSetup value. Each test arranges the sheet's
 * answer, and any answer to the question that follows, before clicking Forward. Once the click
 * returns, `handled` is compared with the number of sheets and question boxes the test expects
 * were answered.
 */
#include "tests/setup/SetupFixture.h"
#include "tests/support/XServerRun.h"

#include <QLabel>
#include <QTest>

namespace {

class Agreement : public SetupFixture
{
protected:
    // The assistant on page 2, Continue pressed: the sheet's answer is
    // given from inside the sheet's loop.
    void continueOnLicencePage(wndInitialSetup *assistant, const QString &answer)
    {
        // The answer must be arranged before the click, since the click returns only once the
        // sheet's loop has ended.
        answerSheet(answer);
        QTest::mouseClick(assistant->btnForward(), Qt::LeftButton);
    }
};

TEST_F(Agreement, TheSheetShowsItsTextsAndNoButtonIsDefaultOrCancel)
{
    // The sheet is built with no parent and never shown, so only its static layout is checked
    // before it is deleted below.
    QPointer<wndAgreementConfirm> sheet = new wndAgreementConfirm;
    EXPECT_EQ(sheet->size(), QSize(505, 178));
    EXPECT_TRUE(sheet->windowTitle().isEmpty());
    EXPECT_FALSE(sheet->HasCloseBoxQVR());
    EXPECT_FALSE(sheet->ResizeableQVR());
    EXPECT_EQ(sheet->lblBigInfo(0)->text(),
              QStringLiteral("To continue the initial setup for this software you must agree to the terms of the "
                             "software license agreement."));
    EXPECT_TRUE(sheet->lblBigInfo(0)->font().bold());
    EXPECT_EQ(sheet->lblBigInfo(1)->text(),
              QStringLiteral("Click agree to continue or click Disagree to cancel setup and quit the software."));
    EXPECT_FALSE(sheet->lblBigInfo(1)->font().bold());
    // Disagree sits left of Agree, at x 283 against 390, and Read License sits at the left edge.
    const std::pair<QPushButton *, QRect> buttons[] = {
        {sheet->btnReadLicense(), {20, 138, 119, 20}},
        {sheet->btnAgree(), {390, 138, 95, 20}},
        {sheet->btnDisagree(), {283, 138, 95, 20}},
    };
    for (const auto &[button, rect] : buttons) {
        EXPECT_EQ(button->geometry(), rect) << button->text().toStdString();
        // No button may be default, so Return cannot press one; ReturnAndEscapePressNoSheetButton
        // relies on this.
        EXPECT_FALSE(button->isDefault());
    }
    EXPECT_EQ(sheet->btnReadLicense()->text(), QStringLiteral("Read License"));
    EXPECT_EQ(sheet->btnAgree()->text(), QStringLiteral("Agree"));
    EXPECT_EQ(sheet->btnDisagree()->text(), QStringLiteral("Disagree"));
    EXPECT_EQ(sheet->btnAgree()->nextInFocusChain(), sheet->btnDisagree());
    delete sheet;
}

TEST_F(Agreement, ReadLicenseStaysOnThePageAndTheNextContinueShowsANewSheet)
{
    wndInitialSetup *assistant = openAssistant();
    assistant->ChangePane(2);
    continueOnLicencePage(assistant, QStringLiteral("Read License"));
    EXPECT_EQ(assistant->CurrentIndex(), 2);
    EXPECT_FALSE(assistant->HasAgreed);
    // Only the return of storedBool is checked here; the Disagree tests show it can be true while
    // the stored value is false.
    EXPECT_FALSE(storedBool(QStringLiteral("CompletedInitialSetup"), nullptr));
    continueOnLicencePage(assistant, QStringLiteral("Read License"));
    // Two sheets were answered, so the second Continue built a new sheet rather than reusing the
    // first.
    EXPECT_EQ(handled, 2);
    EXPECT_EQ(assistant->CurrentIndex(), 2);
}

TEST_F(Agreement, AgreeLeadsOnAndLaterContinuesSkipTheSheet)
{
    wndInitialSetup *assistant = openAssistant();
    assistant->ChangePane(2);
    continueOnLicencePage(assistant, QStringLiteral("Agree"));
    EXPECT_TRUE(assistant->HasAgreed);
    EXPECT_EQ(assistant->CurrentIndex(), 3);
    QTest::mouseClick(assistant->btnBack(), Qt::LeftButton);
    QTest::mouseClick(assistant->btnForward(), Qt::LeftButton);
    EXPECT_EQ(assistant->CurrentIndex(), 3);
    // Back then Forward after agreeing reaches page 3 without a second sheet, so the count stays
    // at one.
    EXPECT_EQ(handled, 1);
    EXPECT_FALSE(storedBool(QStringLiteral("CompletedInitialSetup"), nullptr));
}

TEST_F(Agreement, DisagreeStoresFalseThenResumeKeepsPageTwo)
{
    wndInitialSetup *assistant = openAssistant();
    assistant->ChangePane(2);
    // The question comes inside the sheet's loop, after the key was stored.
    bool storedBeforeQuestion = false;
    whenShown<QMessageBox>([&](QMessageBox *box) {
        storedBeforeQuestion = storedBool(QStringLiteral("CompletedInitialSetup"), nullptr);
        for (QAbstractButton *button : box->buttons())
            if (button->text() == QStringLiteral("Resume Setup"))
                button->click();
    });
    continueOnLicencePage(assistant, QStringLiteral("Disagree"));
    EXPECT_TRUE(storedBeforeQuestion);
    // The sheet and the question box make two.
    EXPECT_EQ(handled, 2);
    EXPECT_TRUE(assistant->isVisible());
    EXPECT_EQ(assistant->CurrentIndex(), 2);
    EXPECT_FALSE(assistant->HasAgreed);
    EXPECT_EQ(assistant->wMsg, nullptr);
    // Starting at true makes a false result show that the value was really read as false.
    bool completed = true;
    ASSERT_TRUE(storedBool(QStringLiteral("CompletedInitialSetup"), &completed));
    EXPECT_FALSE(completed);
    // Continue brings a new sheet.
    continueOnLicencePage(assistant, QStringLiteral("Agree"));
    EXPECT_EQ(assistant->CurrentIndex(), 3);
}

TEST_F(Agreement, DisagreeThenQuitClosesTheAssistant)
{
    // A QPointer lets the test see the assistant's deletion without touching a freed object.
    QPointer<wndInitialSetup> assistant = openAssistant();
    assistant->ChangePane(2);
    answerQuestion(QStringLiteral("Quit"));
    continueOnLicencePage(assistant, QStringLiteral("Disagree"));
    // Runs the pending deferred deletes so that closing has actually destroyed the assistant
    // before isNull is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(assistant.isNull());
    bool completed = true;
    ASSERT_TRUE(storedBool(QStringLiteral("CompletedInitialSetup"), &completed));
    EXPECT_FALSE(completed);
    EXPECT_TRUE(recorders->shown.isEmpty());
}

TEST_F(Agreement, ReturnAndEscapePressNoSheetButton)
{
    wndInitialSetup *assistant = openAssistant();
    assistant->ChangePane(2);
    QPointer<wndAgreementConfirm> seen;
    whenShown<wndAgreementConfirm>([&](wndAgreementConfirm *sheet) {
        seen = sheet;
        // Each key goes to the focused widget, or to the sheet when nothing has focus.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            QWidget *focus = sheet->focusWidget() ? sheet->focusWidget() : sheet;
            QTest::keyClick(focus, key);
        }
        QTest::keyClick(sheet, Qt::Key_Return);
        EXPECT_TRUE(sheet->isVisible());
        // Read License ends the sheet's loop, which leaves the assistant on page 2 with nothing
        // agreed or stored.
        sheet->btnReadLicense()->click();
    });
    QTest::mouseClick(assistant->btnForward(), Qt::LeftButton);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(assistant->CurrentIndex(), 2);
    EXPECT_FALSE(assistant->HasAgreed);
    EXPECT_FALSE(storedBool(QStringLiteral("CompletedInitialSetup"), nullptr));
}

// On a real X server: the sheet opens over the assistant, centred across
// it, its top edge within the assistant's frame.
TEST_F(Agreement, TheSheetOpensOverTheAssistantCentredNearItsTop)
{
    // Without a real X server the test returns early and passes, as frame geometry then has no
    // window manager behind it.
    if (!XServerRun::OnXServer())
        return;
    wndInitialSetup *assistant = openAssistant();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(assistant));
    assistant->ChangePane(2);
    QRect sheetFrame;
    whenShown<wndAgreementConfirm>([&](wndAgreementConfirm *sheet) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet));
        sheetFrame = sheet->frameGeometry();
        sheet->btnReadLicense()->click();
    });
    QTest::mouseClick(assistant->btnForward(), Qt::LeftButton);
    ASSERT_EQ(handled, 1);
    const QRect frame = assistant->frameGeometry();
    EXPECT_GE(sheetFrame.top(), frame.top());
    // The top edge lies within the upper quarter of the assistant's frame: for a 400-pixel-high
    // frame, within 100 pixels of its top.
    EXPECT_LE(sheetFrame.top(), frame.top() + frame.height() / 4) << "near the assistant's top";
    // A two-pixel tolerance allows for rounding when the sheet is centred.
    EXPECT_LE(std::abs(sheetFrame.center().x() - frame.center().x()), 2);
}

} // namespace

#include "tests/app/AppFixture.h"
#include "tests/support/WhenShown.h"

#include "setup/InitialSetup.h"
#include "setup/wndInitialSetup.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

// Start-up with the real first-run assistant installed, as the program's
// main installs it.
class SetupAssistantStartup : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        StartupServices::RunSetupAssistant = [this] {
            ++assistantRuns;
            InitialSetup::RunAssistant();
        };
    }

    // The assistant, once shown, is left through its last page or through
    // the close button and Quit.
    void leaveAssistant(bool finish)
    {
        WhenShown<wndInitialSetup>([this, finish](wndInitialSetup *assistant) {
            modal = assistant->windowModality() == Qt::ApplicationModal;
            if (finish) {
                assistant->HasAgreed = true;
                assistant->ChangePane(3);
                assistant->btnForward()->click();
                return;
            }
            WhenShown<QMessageBox>([](QMessageBox *box) {
                for (QAbstractButton *button : box->buttons())
                    if (button->text() == QStringLiteral("Quit"))
                        button->click();
            });
            assistant->close();
        });
    }

    int assistantRuns = 0;
    bool modal = false;
};

TEST_F(SetupAssistantStartup, QuitInTheAssistantEndsStartUpWithoutMessageOrMainWindow)
{
    leaveAssistant(false);
    RunStartup();
    EXPECT_EQ(assistantRuns, 1);
    EXPECT_TRUE(modal);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(exits, QList<int>{1});
    EXPECT_EQ(MainWindow(), nullptr);
    ASSERT_TRUE(StoredPreference("CompletedInitialSetup").has_value());
    EXPECT_FALSE(StoredPreference("CompletedInitialSetup")->boolean());
}

TEST_F(SetupAssistantStartup, AFinishedAssistantOpensTheMainWindowAndNeverComesAgain)
{
    leaveAssistant(true);
    RunStartup();
    EXPECT_EQ(assistantRuns, 1);
    EXPECT_TRUE(exits.isEmpty());
    EXPECT_NE(MainWindow(), nullptr);
    ASSERT_TRUE(StoredPreference("CompletedInitialSetup").has_value());
    EXPECT_TRUE(StoredPreference("CompletedInitialSetup")->boolean());

    App::Instance()->Quit(0);
    CorePreferences::Unload();
    exits.clear();
    App::Instance()->SetExit([this](int status) { exits.append(status); });
    RunStartup();
    EXPECT_EQ(assistantRuns, 1);
    EXPECT_NE(MainWindow(), nullptr);
}

// A quit the system asks for (a logout, a signal) while the assistant is
// shown asks nothing, as no one is there to answer: the assistant ends as
// its Quit does, and start-up with it. A question already on screen is
// closed as Quit too.
TEST_F(SetupAssistantStartup, TheSystemsQuitEndsTheAssistantAsItsQuitDoesWithoutAsking)
{
    for (const bool questionShown : {false, true}) {
        SCOPED_TRACE(questionShown);
        exits.clear();
        App::Instance()->SetExit([this](int status) { exits.append(status); });
        // A question on screen meets the system's quit when the person asked
        // for it, and is answered Quit otherwise, so that nothing waits.
        int questions = 0;
        QTimer questionWatch;
        questionWatch.setInterval(5);
        QObject::connect(&questionWatch, &QTimer::timeout, [&questions, questionShown] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(window);
                if (!box || !box->isVisible())
                    continue;
                ++questions;
                if (questionShown)
                    App::Instance()->QuitUnattended(0);
                else
                    box->close();
                return;
            }
        });
        questionWatch.start();
        WhenShown<wndInitialSetup>([questionShown](wndInitialSetup *assistant) {
            if (questionShown)
                assistant->close();
            else
                App::Instance()->QuitUnattended(0);
        });
        RunStartup();
        EXPECT_EQ(questions, questionShown ? 1 : 0);
        EXPECT_TRUE(messages.isEmpty());
        EXPECT_EQ(exits, QList<int>{0});
        EXPECT_EQ(MainWindow(), nullptr);
        ASSERT_TRUE(StoredPreference("CompletedInitialSetup").has_value());
        EXPECT_FALSE(StoredPreference("CompletedInitialSetup")->boolean());
        EXPECT_TRUE(StoredPreference("LastVersion").has_value());
    }
}

TEST_F(SetupAssistantStartup, NoAssistantWhileFirstTimeSetupIsNotAllowed)
{
    StartupOptionsQVR options;
    options.FirstTimeSetupAllowed = false;
    ASSERT_TRUE(Startup::LoadEssentials(options));
    EXPECT_TRUE(Startup::StandardInitialize());
    EXPECT_EQ(assistantRuns, 0);
    EXPECT_FALSE(StoredPreference("CompletedInitialSetup").has_value());
}

} // namespace

/*
 * Checks how WindowQVR fits a requested frame, given as strings for top, left, width and height,
 * to the screens. It then waits until the window system has applied the frame before raising
 * PositioningComplete once. The fixture replaces the window system's clock and screen list with
 * values the tests control, so a wait moves on only when now changes, and TearDown clears these
 * overrides. FrameWindow counts completions and can ignore width or left changes. Further tests
 * cover size limits, the five-second wait and its debug log, restarts, summed screen sizes,
 * finding a window's screen, and centring.
 */
#include "tests/kit/KitFixture.h"

#include "common/GlobalMethodsGui.h"
#include "kit/window/WindowQVR.h"
#include "kit/window/WindowSystem.h"

#include <QPointer>
#include <QSignalSpy>

#include <functional>

namespace {

// A window that records its PositioningComplete events; with refuseWidth
// it stands for a window system that never grants a width.
class FrameWindow : public WindowQVR
{
public:
    using WindowQVR::Left;
    using WindowQVR::Width;
    // Ignoring the value keeps the width as it was, so a request for another width is never met
    // and only the clock can end the wait.
    void Width(qint32 value) override
    {
        if (!refuseWidth)
            WindowQVR::Width(value);
    }
    // Likewise for left, used where a position must never be reached.
    void Left(qint32 value) override
    {
        if (!refuseLeft)
            WindowQVR::Left(value);
    }

    bool refuseWidth = false;
    bool refuseLeft = false;
    // Counts PositioningCompleteEvent calls; each test resets it as it needs.
    int completed = 0;

protected:
    void PositioningCompleteEvent() override { ++completed; }
};

class WindowFrameTest : public KitFixture
{
protected:
    void SetUp() override
    {
        KitFixture::SetUp();
        // Time is whatever now holds, so tests move it by hand.
        WindowSystem::SetClock([this] { return now; });
        // One 1440 x 900 screen; its second rectangle starts at y 25 and is 875 high, the area the
        // centring test works in.
        screens = {{QRect(0, 0, 1440, 900), QRect(0, 25, 1440, 875)}};
        WindowSystem::SetScreens([this] { return screens; });
        window = new FrameWindow;
        window->setGeometry(200, 150, 600, 400);
        // Read from the platform so expected frames can add the real menu bar height.
        menuBar = GlobalMethods::GetMenuBarHeight();
    }
    void TearDown() override
    {
        delete window;
        WindowSystem::SetClock(nullptr);
        WindowSystem::SetScreens(nullptr);
        WindowSystem::SetPlacesWindows(std::nullopt);
        KitFixture::TearDown();
    }

    // Lets the wait run a few passes of the event loop.
    void runPasses(int passes = 5)
    {
        for (int i = 0; i < passes; ++i)
            QApplication::processEvents();
    }

    // Built from WindowQVR's own getters, so it reads the frame the class reports.
    QRect frame() const { return QRect(window->Left(), window->Top(), window->Width(), window->Height()); }

    double now = 100.0;
    QList<WindowSystem::Screen> screens;
    QPointer<FrameWindow> window;
    qint32 menuBar = 0;
};

struct ClampCase
{
    const char *name;
    // An empty string leaves that part of the frame as it is.
    const char *top, *left, *width, *height;
    // Expected frame as a function of the frame height F and menu bar M.
    std::function<QRect(qint32 F, qint32 M)> expected;
    // The offscreen platform keeps a shown window's frame from the left of
    // the desktop: such a case runs hidden only.
    bool hiddenOnly = false;
};

// The window is 600 x 400 at (200, 150) on one 1440 x 900 screen.
const ClampCase ClampCases[] = {
    {"onScreen", "300", "100", "700", "500", [](qint32, qint32) { return QRect(100, 300, 700, 500); }},
    {"aboveTheScreen", "-500", "100", "", "", [](qint32 F, qint32 M) { return QRect(100, M + F, 600, 400); }},
    {"belowEveryScreen", "5000", "100", "", "", [](qint32 F, qint32) { return QRect(100, 900 - F, 600, 400); }},
    {"leftOfEveryScreen", "300", "-3000", "", "", [](qint32, qint32) { return QRect(10 - 600, 300, 600, 400); }, true},
    {"rightOfEveryScreen", "300", "9000", "", "", [](qint32, qint32) { return QRect(1430, 300, 600, 400); }},
    {"largerThanTheScreens", "300", "100", "5000", "3000",
     [](qint32 F, qint32 M) { return QRect(100, 300, 1440, 900 - F - M); }},
    {"topOnly", "300", "", "", "", [](qint32, qint32) { return QRect(200, 300, 600, 400); }},
    {"nothing", "", "", "", "", [](qint32, qint32) { return QRect(200, 150, 600, 400); }},
    {"noNumber", "abc", "", "", "", [](qint32 F, qint32 M) { return QRect(200, M + F, 600, 400); }},
};

class WindowFrameClamps : public WindowFrameTest, public ::testing::WithParamInterface<ClampCase>
{
};

TEST_P(WindowFrameClamps, FitsTheSavedFrameToTheScreensAndReportsOnceReached)
{
    const ClampCase &c = GetParam();
    // Each case runs hidden and then shown, unless it is marked hidden only.
    for (bool shown : {false, true}) {
        if (shown && c.hiddenOnly)
            continue;
        // The fixture's window serves both passes, so frame and count are reset.
        window->setGeometry(200, 150, 600, 400);
        window->completed = 0;
        if (shown)
            window->show();
        runPasses();
        const qint32 F = window->GetWindowFrameHeight();
        window->PositionWindowStrQVR(QString::fromLatin1(c.top), QString::fromLatin1(c.left),
                                     QString::fromLatin1(c.width), QString::fromLatin1(c.height));
        runPasses();
        // Worked cases: top -500 rises to M + F and top 5000 drops to 900 - F; left 9000 stops at
        // 1430 and left -3000 at 10 - 600, each keeping 10 pixels on screen; width 5000 shrinks to
        // 1440 and height 3000 to 900 - F - M; abc as top ends at M + F, like a top above the
        // screen.
        EXPECT_EQ(frame(), c.expected(F, menuBar)) << (shown ? "shown" : "hidden");
        // Exactly one completion per request, even where nothing moves.
        EXPECT_EQ(window->completed, 1) << (shown ? "shown" : "hidden");
    }
}

INSTANTIATE_TEST_SUITE_P(Requests, WindowFrameClamps, ::testing::ValuesIn(ClampCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(WindowFrameTest, KeepsTheSizeWithinTheWindowsLimits)
{
    window->setMinimumSize(300, 200);
    window->setMaximumSize(800, 700);
    window->PositionWindowStrQVR(QString(), QString(), QStringLiteral("100"), QStringLiteral("900"));
    runPasses();
    // Width 100 rises to the minimum 300 and height 900 falls to the maximum 700.
    EXPECT_EQ(window->Width(), 300);
    EXPECT_EQ(window->Height(), 700);
}

TEST_F(WindowFrameTest, MovesAWindowFarLeftOfTheScreensBackBeforeTheWait)
{
    window->setGeometry(-2000, 150, 600, 400);
    window->PositionWindowStrQVR(QString(), QString(), QStringLiteral("500"), QString());
    // The new 500 width leaves 10 pixels on screen, and this already holds on return, before any
    // event pass.
    EXPECT_EQ(window->Left(), 10 - 500);
}

TEST_F(WindowFrameTest, StopsWaitingAfterFiveSecondsWhenTheSizeIsNeverGranted)
{
    for (bool debugging : {false, true}) {
        SetDebugging(debugging);
        log.clear();
        window->completed = 0;
        window->refuseWidth = true;
        const double start = now;
        window->PositionWindowStrQVR(QStringLiteral("300"), QStringLiteral("100"), QStringLiteral("700"), QString());
        runPasses();
        // At 4.9 seconds the wait is still running; at 5.0 it ends and completes once, and later
        // passes add nothing.
        now = start + 4.9;
        runPasses();
        EXPECT_EQ(window->completed, 0);
        now = start + 5.0;
        runPasses();
        EXPECT_EQ(window->completed, 1);
        runPasses();
        EXPECT_EQ(window->completed, 1);
        EXPECT_EQ(window->Width(), 600);
        // In debugging mode each part is logged as desired/current; height was not requested, so
        // its desired value shows as 0.
        const QStringList expected = debugging
                                         ? QStringList{"Window did not get to desired position. Showing by default.",
                                                       "Desired/Current Top: 300/300",
                                                       "Desired/Current Left: 100/100",
                                                       "Desired/Current Width: 700/600",
                                                       "Desired/Current Height: 0/400",
                                                       "WindowQVR.PositioningComplete"}
                                         : QStringList{};
        EXPECT_EQ(log, expected);
    }
}

TEST_F(WindowFrameTest, WhereTheWindowSystemPlacesWindowsAPositionCountsAsReachedAtOnce)
{
    window->refuseLeft = true;
    // With SetPlacesWindows(false) the request completes on the first pass although left is
    // refused, and the width is applied.
    WindowSystem::SetPlacesWindows(false);
    window->PositionWindowStrQVR(QStringLiteral("300"), QStringLiteral("100"), QStringLiteral("700"), QString());
    runPasses();
    EXPECT_EQ(window->completed, 1);
    EXPECT_EQ(window->Width(), 700);

    // A window system that places windows where asked is waited for.
    WindowSystem::SetPlacesWindows(true);
    window->PositionWindowStrQVR(QStringLiteral("300"), QStringLiteral("50"), QString(), QString());
    runPasses();
    // Left is refused, so with SetPlacesWindows(true) nothing completes until five seconds pass.
    EXPECT_EQ(window->completed, 1);
    now += 5;
    runPasses();
    EXPECT_EQ(window->completed, 2);
}

TEST_F(WindowFrameTest, ANewRequestDuringAWaitRestartsItAndCompletesOnce)
{
    window->refuseWidth = true;
    window->PositionWindowStrQVR(QString(), QString(), QStringLiteral("700"), QString());
    now += 3;
    runPasses();
    // The second request, three seconds in, restarts the five-second wait: three seconds later
    // nothing has completed, two more and it has, once.
    window->PositionWindowStrQVR(QString(), QString(), QStringLiteral("650"), QString());
    now += 3;
    runPasses();
    EXPECT_EQ(window->completed, 0);
    now += 2;
    runPasses();
    EXPECT_EQ(window->completed, 1);
}

TEST_F(WindowFrameTest, ClampsAgainstThePlainSumsOfAllScreens)
{
    screens = {{QRect(0, 0, 1440, 900), QRect(0, 25, 1440, 875)},
               {QRect(1440, 0, 1920, 1080), QRect(1440, 0, 1920, 1080)}};
    window->PositionWindowStrQVR(QStringLiteral("1500"), QStringLiteral("3000"), QStringLiteral("4000"),
                                 QStringLiteral("1900"));
    runPasses();
    // Screen widths add to 1440 + 1920 = 3360, which caps width 4000, and heights to 900 + 1080 =
    // 1980, which lets height 1900 stand though no single screen is that tall.
    EXPECT_EQ(frame(), QRect(3000, 1500, 3360, 1900));
}

TEST_F(WindowFrameTest, FindsTheScreenThatHoldsTheWindow)
{
    screens = {{QRect(0, 0, 1440, 900), QRect(0, 25, 1440, 875)},
               {QRect(1440, 0, 1920, 1080), QRect(1440, 0, 1920, 1080)}};
    struct ScreenCase
    {
        QRect frame;
        qint32 index;
    };
    const ScreenCase cases[] = {
        {{100, 100, 600, 400}, 0},   // wholly on the main screen
        {{1500, 100, 600, 400}, 1},  // wholly on the second
        {{1300, 100, 600, 400}, 1},  // across both, more on the second
        {{1000, 100, 600, 400}, 0},  // across both, more on the main screen
        {{5000, 100, 600, 400}, -1}, // on none
    };
    for (const ScreenCase &c : cases) {
        window->setGeometry(c.frame);
        EXPECT_EQ(window->ScreenIndexQVR(), c.index) << c.frame.x();
    }
}

TEST_F(WindowFrameTest, CentresInTheUpperMiddleOfTheMainScreen)
{
    window->SetWindowCenterQVR();
    const qint32 F = window->GetWindowFrameHeight();
    // 720 - 300 centres the 600-wide window on the 1440 screen.
    EXPECT_EQ(window->Left(), 720 - 300);
    // Top is a third of the free height of the 875 area, plus M and F, and not less than 25 + F.
    EXPECT_EQ(window->Top(), std::max((875 - 400 - F) / 3 + menuBar + F, 25 + F));

    // Never above the available area.
    window->resize(600, 880);
    window->SetWindowCenterQVR();
    // At 880 high, 875 - 880 - F is negative, and the expected top is the floor 25 + F.
    EXPECT_EQ(window->Top(), 25 + F);
}

} // namespace

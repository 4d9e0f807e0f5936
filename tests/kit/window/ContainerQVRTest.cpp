/*
 * Checks how a ContainerQVR pane calls its subclass hooks and repaints its drawn children. A
 * recording pane and recording controls append to one shared list, and each test compares that
 * list with the exact order it expects. Opening through the window gives Open, then Activate with
 * the state already set, then the drawn controls' repaints. Later window activation events repaint
 * first and call the hook after. PerformActivation only sets the state, resizes reach Resized, and
 * ResetUndo clears history only for fields inside the pane.
 */
#include "tests/kit/KitFixture.h"
#include "tests/kit/KitRecorders.h"

#include "kit/text/TextFieldUndo.h"
#include "kit/window/ContainerQVR.h"
#include "kit/window/WindowQVR.h"

#include <QListWidget>

namespace {

// A pane that writes its events, with isActive as it stood, into a timeline.
class RecordingPane : public ContainerQVR
{
public:
    RecordingPane(QWidget *parent, QStringList *timeline) : ContainerQVR(parent), m_timeline(timeline) {}

protected:
    void Open() override { record(QStringLiteral("Open")); }
    void Activate() override { record(QStringLiteral("Activate")); }
    void Deactivate() override { record(QStringLiteral("Deactivate")); }
    void Resized() override { record(QStringLiteral("Resized")); }

private:
    // Entries read Event:state, with isActive taken at the moment of the hook and written as 0 or
    // 1, so Activate:1 shows the flag was set before Activate ran.
    void record(const QString &event) { m_timeline->append(QStringLiteral("%1:%2").arg(event).arg(isActive)); }
    // Not owned; it points at the fixture's list, which outlives every pane made here.
    QStringList *m_timeline;
};

class ContainerQVRTest : public KitFixture
{
protected:
    // sendEvent delivers synchronously, so the timeline is complete when this returns.
    static void send(QWidget *target, QEvent::Type type)
    {
        QEvent event(type);
        QApplication::sendEvent(target, &event);
    }

    QStringList timeline;
};

TEST_F(ContainerQVRTest, OpensWithActivateBeforeItsDrawnControlsRepaint)
{
    WindowQVR window;
    auto *pane = new RecordingPane(nullptr, &timeline);
    window.setCentralWidget(pane);
    // Built with false, so its repaint is expected as plain:keep.
    new RecordingCanvas(pane, QStringLiteral("plain"), false, &timeline);
    // A pane erases a button bar as the bar's own setting says.
    new RecordingBar(pane, QStringLiteral("bar"), true, &timeline);
    new QListWidget(pane);
    EXPECT_FALSE(pane->isActive);

    window.OpenWindow();
    EXPECT_TRUE(pane->isActive);
    EXPECT_EQ(timeline, (QStringList{"Open:0", "Activate:1", "bar:erase", "plain:keep"}));
    window.show();
    // Showing the opened window must not call Open a second time.
    EXPECT_EQ(timeline.filter(QStringLiteral("Open")).size(), 1);
}

TEST_F(ContainerQVRTest, LaterActivationsRepaintFirstAndRaiseTheEventAfter)
{
    QWidget host;
    auto *pane = new RecordingPane(&host, &timeline);
    new RecordingCanvas(pane, QStringLiteral("plain"), true, &timeline);
    host.show();
    // Drops what showing recorded, so only the events sent below count.
    timeline.clear();

    send(pane, QEvent::WindowDeactivate);
    EXPECT_FALSE(pane->isActive);
    send(pane, QEvent::WindowActivate);
    EXPECT_TRUE(pane->isActive);
    // Each transition repaints the drawn control before the hook, and the hook already sees the
    // new isActive.
    EXPECT_EQ(timeline, (QStringList{"plain:erase", "Deactivate:0", "plain:erase", "Activate:1"}));
}

TEST_F(ContainerQVRTest, ActivationOfAPaneWithoutDrawnControlsOnlyFollowsTheState)
{
    QWidget host;
    auto *pane = new RecordingPane(&host, &timeline);
    new QListWidget(pane);
    host.show();
    timeline.clear();
    send(pane, QEvent::WindowDeactivate);
    EXPECT_EQ(timeline, QStringList{"Deactivate:0"});
}

TEST_F(ContainerQVRTest, PerformActivationOnlySetsTheState)
{
    RecordingPane pane(nullptr, &timeline);
    // Outside a window this sets isActive without calling Activate or opening the pane.
    pane.PerformActivation();
    EXPECT_TRUE(pane.isActive);
    EXPECT_FALSE(pane.IsOpen());
    EXPECT_TRUE(timeline.isEmpty());
}

TEST_F(ContainerQVRTest, ResizesReachTheSubclass)
{
    QWidget host;
    auto *pane = new RecordingPane(&host, &timeline);
    host.show();
    timeline.clear();
    pane->resize(300, 200);
    EXPECT_EQ(timeline, QStringList{"Resized:1"});
}

TEST_F(ContainerQVRTest, ResetUndoCoversThePanesOwnFieldsNotTheWindows)
{
    WindowQVR window;
    auto *content = new QWidget;
    window.setCentralWidget(content);
    auto *windowField = new TextFieldUndo(content);
    auto *pane = new RecordingPane(content, &timeline);
    auto *paneField = new TextFieldUndo(pane);
    windowField->setText(QStringLiteral("window"));
    paneField->setText(QStringLiteral("pane"));
    // Taken before the reset so the comparison shows the window's field was left alone.
    const QStringList windowHistory = windowField->History();

    pane->ResetUndo();
    EXPECT_EQ(paneField->History(), QStringList{"pane"});
    EXPECT_EQ(windowField->History(), windowHistory);
    EXPECT_EQ(windowHistory, (QStringList{"", "window"}));
}

} // namespace

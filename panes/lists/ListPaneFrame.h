#pragma once

#include "kit/layout/ControlTable.h"
#include "kit/window/ContainerQVR.h"

#include <functional>
#include <optional>
#include <span>

class CanvasDivider;
class CanvasQVR;
class SidebarListbox;
class UtilityButtonBar;

// What one list pane puts into the frame: its editor, its list and the
// controls of its bar row. Every rectangle is in the pane's coordinates.
struct ListPaneTable
{
    // The embedded editor's name and class (make); its place is the frame's.
    const char *editorName;
    QWidget *(*makeEditor)(QWidget *parent, const ControlRow &row);
    // The list's name and its hooks.
    const char *listName;
    std::array<ControlRow::Hook, 3> listHooks;
    // Bar buttons before the filler, complete rows on "cvsList" (made with
    // ListPaneFrame::BarButton); none on the users and groups panes.
    std::span<const ControlRow> buttons;
    // The filler's left edge and width, and the tab indexes of filler and
    // reload button.
    int barLeft;
    int barWidth;
    int barTabIndex;
    int refreshTabIndex;
    // The reload button's hooks (Action, ProvideIcons).
    std::array<ControlRow::Hook, 3> refreshHooks;
};

// The frame of the share points, users and groups panes, 700 x 485 at
// design: on the left a list over a row of small bar segments (all on
// cvsList), in the middle the divider, on the right the embedded editor.
// Dragging the divider, or resizing the pane, applies one rule: the list
// keeps at least 200 points, the editor at least 454, and the editor's
// bound wins when both apply. The pane draws a grey line at the list's
// right edge. The editor is a plain child: its window is window().
class ListPaneFrame : public ContainerQVR
{
    Q_OBJECT
public:
    static constexpr QSize DesignSize{700, 485};
    // The list's and the editor's smallest widths under the divider rule.
    static constexpr int MinimumListWidth = 200;
    static constexpr int MinimumEditorWidth = 454;

    CanvasDivider *divMain() const;
    CanvasQVR *cvsList() const;
    UtilityButtonBar *cvsBar() const;
    UtilityButtonBar *btnRefresh() const;

    // A bar button with its border lines on the top and the right (the add
    // and remove buttons).
    static QWidget *BarButton(QWidget *parent, const ControlRow &row);

protected:
    explicit ListPaneFrame(QWidget *parent = nullptr);

    // Makes the controls, in order: editor, divider, cvsList, list, the
    // pane's bar buttons, cvsBar, btnRefresh. The pane's constructor calls
    // it once, so that the hooks reach the pane's own handlers.
    void CreateControls(const ListPaneTable &table);

    SidebarListbox *frameList() const;
    QWidget *frameEditor() const;

    // The divider rule for the divider's proposed left edge p.
    void divMain_RequestNewPosition(qint32 p);

    void Resized() override;
    void paintEvent(QPaintEvent *event) override;

    // Runs the pane's load now, or, while a load or the editor's fill runs,
    // once that has ended, with the latest argument asked for.
    void RequestLoad(const QString &argument);
    // Runs step, a load or the editor's fill, unless one runs already (then
    // step is part of it and runs at once); the loads asked for meanwhile
    // run after it, once, with the latest argument.
    void Exclusive(const std::function<void()> &step);
    // One load of the pane, not guarded against loads asked for while it runs.
    virtual void RunLoad(const QString &argument) = 0;

private:
    // Moves a control to rect (in the pane's current size) and keeps its
    // design rectangle in step, so its locks carry it on from there.
    void place(QWidget *control, const QRect &rect);

    const char *m_listName = nullptr;
    bool m_busy = false;
    // The latest load asked for while one ran.
    std::optional<QString> m_pendingLoad;
    const char *m_editorName = nullptr;
};

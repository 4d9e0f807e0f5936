/*
 * Builds the shared frame of the list panes from a table of control rows and keeps its list side,
 * divider and editor laid out. CreateControls merges fixed rows with the pane's own table and
 * hands them to ControlTable::build; the accessors later find controls by name, so the names
 * stored from the table must match those rows. A divider request is clamped, then place rewrites
 * each control's design rectangle in the anchor layout so later resizes keep the new split.
 * RequestLoad and Exclusive share m_busy and m_pendingLoad, so a load asked for during a running
 * load or fill is deferred and reduced to the latest argument.
 */
#include "panes/lists/ListPaneFrame.h"

#include "kit/canvas/CanvasDivider.h"
#include "kit/canvas/CanvasQVR.h"
#include "kit/canvas/UtilityButtonBar.h"
#include "kit/layout/AnchorLayout.h"
#include "kit/layout/ControlFont.h"
#include "kit/sidebar/SidebarListbox.h"

#include <QPainter>

#include <vector>

namespace {

using Lock = AnchorLayout::Lock;
using namespace LockSet;

// Used both for the bar segments' borders and for the line paintEvent draws.
const QColor LineColor(184, 184, 184);

// A bar segment as the frame's bar row draws them: small font, grey border
// lines on the sides given.
UtilityButtonBar *barSegment(QWidget *parent, bool button, bool left, bool right)
{
    auto *bar = new UtilityButtonBar(parent);
    bar->TextFont = ControlFont::SmallSystem;
    bar->TextSize = 0;
    bar->setBorderColor(LineColor);
    bar->IsButton = button;
    bar->HasTopBorder = true;
    bar->HasLeftBorder = left;
    bar->HasRightBorder = right;
    return bar;
}

// The filler is not a button and has only its top border, so it reads as one strip between the
// pane's buttons and the reload button.
QWidget *barFiller(QWidget *parent, const ControlRow &)
{
    return barSegment(parent, false, false, false);
}

// The reload button sits at the right end of the bar row, so its side border is on its left,
// facing the filler.
QWidget *reloadButton(QWidget *parent, const ControlRow &)
{
    return barSegment(parent, true, true, false);
}

QWidget *divider(QWidget *parent, const ControlRow &)
{
    auto *divider = new CanvasDivider(parent);
    divider->setHideBorder(false);
    divider->setDrawModern(false);
    return divider;
}

// One column sorted by its text, striped rows 22 high in the small font,
// one row selectable, type-ahead search, no border: it starts empty.
QWidget *sourceList(QWidget *parent, const ControlRow &row)
{
    // The cast assumes ControlTable::SourceList makes a SidebarListbox.
    auto *list = static_cast<SidebarListbox *>(ControlTable::SourceList(parent, row));
    list->SetTextFont(ControlFont::SmallSystem, 0);
    list->SetColumnCount(1);
    list->SetHeadingIndex(0);
    list->SetSelectionType(0);
    list->DefaultSearchColumn = 0;
    list->setFrameShape(QFrame::NoFrame);
    return list;
}

} // namespace

ListPaneFrame::ListPaneFrame(QWidget *parent) : ContainerQVR(parent)
{
    resize(DesignSize);
    setFocusPolicy(Qt::NoFocus);
}

QWidget *ListPaneFrame::BarButton(QWidget *parent, const ControlRow &)
{
    return barSegment(parent, true, false, true);
}

void ListPaneFrame::CreateControls(const ListPaneTable &table)
{
    m_listName = table.listName;
    m_editorName = table.editorName;
    constexpr ControlRow::List listSettings{
        .selected = -1, .rowHeight = 22, .style = SidebarListbox::StyleStriped, .verticalScrollBar = true};
    // The list lies inside cvsList at the same origin but is 462 high, leaving 23 for the bar row
    // at y 462, so 462 + 23 = 485, the design height. Tab order runs list side 0, divider 1,
    // editor 2.
    std::vector<ControlRow> rows = {
        {.name = table.editorName,
         .make = table.makeEditor,
         .rect = {246, 0, MinimumEditorWidth, 485},
         .locks = TRB,
         .tabIndex = 2},
        {.name = "divMain",
         .make = divider,
         .rect = {236, 0, 10, 485},
         .locks = TRB,
         .tabIndex = 1,
         .hooks = {ControlTable::on<&CanvasDivider::RequestNewPosition, &ListPaneFrame::divMain_RequestNewPosition>}},
        {.name = "cvsList",
         .make = ControlTable::make<CanvasQVR>,
         .rect = {0, 0, 236, 485},
         .locks = AnchorLayout::LockAll,
         .tabIndex = 0},
        {.name = table.listName,
         .make = sourceList,
         .rect = {0, 0, 236, 462},
         .locks = AnchorLayout::LockAll,
         .parent = "cvsList",
         .tabIndex = 0,
         .list = listSettings,
         .hooks = table.listHooks},
    };
    // The pane's buttons go after the list and before the filler, so together with barLeft and
    // barWidth they must fill x 0 to 204, where the reload button begins; 204 + 32 = 236, the list
    // side's width.
    rows.insert(rows.end(), table.buttons.begin(), table.buttons.end());
    rows.push_back({.name = "cvsBar",
                    .make = barFiller,
                    .rect = {table.barLeft, 462, table.barWidth, 23},
                    .locks = LRB,
                    .parent = "cvsList",
                    .tabIndex = table.barTabIndex});
    rows.push_back({.name = "btnRefresh",
                    .make = reloadButton,
                    .rect = {204, 462, 32, 23},
                    .locks = RB,
                    .parent = "cvsList",
                    .tabIndex = table.refreshTabIndex,
                    .hooks = table.refreshHooks});
    ControlTable::build(this, DesignSize, rows);
}

CanvasDivider *ListPaneFrame::divMain() const
{
    return ControlTable::control<CanvasDivider>(this, "divMain");
}

CanvasQVR *ListPaneFrame::cvsList() const
{
    return ControlTable::control<CanvasQVR>(this, "cvsList");
}

UtilityButtonBar *ListPaneFrame::cvsBar() const
{
    return ControlTable::control<UtilityButtonBar>(this, "cvsBar");
}

UtilityButtonBar *ListPaneFrame::btnRefresh() const
{
    return ControlTable::control<UtilityButtonBar>(this, "btnRefresh");
}

SidebarListbox *ListPaneFrame::frameList() const
{
    return ControlTable::control<SidebarListbox>(this, m_listName);
}

QWidget *ListPaneFrame::frameEditor() const
{
    return ControlTable::control<QWidget>(this, m_editorName);
}

void ListPaneFrame::divMain_RequestNewPosition(qint32 p)
{
    CanvasDivider *bar = divMain();
    CanvasQVR *listSide = cvsList();
    QWidget *editor = frameEditor();
    // Example at width 700 with a 10-wide divider and the list at x 0: p = 150 is raised to 200; p
    // = 300 gives 700 - 454 = 246 < 310, so p becomes 236. At width 600 even p = 200 becomes 136,
    // leaving the list under its minimum.
    if (p < listSide->x() + MinimumListWidth)
        p = listSide->x() + MinimumListWidth;
    // Second, so the editor's bound wins.
    if (width() - MinimumEditorWidth < p + bar->width())
        p = width() - bar->width() - MinimumEditorWidth;
    place(bar, QRect(p, bar->y(), bar->width(), bar->height()));
    place(listSide, QRect(listSide->x(), listSide->y(), p - listSide->x(), listSide->height()));
    // The editor takes everything right of the divider up to the pane's right edge.
    const int editorLeft = p + bar->width();
    place(editor, QRect(editorLeft, editor->y(), width() - editorLeft, editor->height()));
}

void ListPaneFrame::place(QWidget *control, const QRect &rect)
{
    // The cast assumes the frame's layout is an AnchorLayout, as ControlTable::build sets it up.
    auto *anchors = static_cast<AnchorLayout *>(layout());
    // The list side stretches with the pane (locked left and right); the
    // divider and the editor move with its right edge.
    const int grown = width() - anchors->designSize().width();
    // Example at width 900, so grown = 200: a list side 436 wide is stored 236 wide, and an editor
    // placed at x 446 is stored at x 246, so the design stays in the 700-wide frame.
    QRect design = anchors->design(control);
    if (control == cvsList())
        design.setWidth(rect.width() - grown);
    else
        design = QRect(rect.x() - grown, design.y(), rect.width(), design.height());
    anchors->setDesign(control, design);
}

void ListPaneFrame::Resized()
{
    // Replays the divider's current x through its RequestNewPosition hook, so the clamp applies
    // again at the new size; skipped when no divider exists yet.
    if (CanvasDivider *bar = divMain())
        bar->ExecuteRequestNewPosition(bar->x());
}

void ListPaneFrame::paintEvent(QPaintEvent *)
{
    const SidebarListbox *list = frameList();
    // Before CreateControls there is no list, and nothing is drawn.
    if (!list)
        return;
    QPainter g(this);
    g.setPen(LineColor);
    g.drawLine(list->width(), 0, list->width(), height());
}

void ListPaneFrame::RequestLoad(const QString &argument)
{
    // Only the latest argument is kept: asking for "a" and then "b" during a load leaves only "b"
    // to run.
    if (m_busy)
        m_pendingLoad = argument;
    else
        Exclusive([&] { RunLoad(argument); });
}

void ListPaneFrame::Exclusive(const std::function<void()> &step)
{
    // The nested case leaves m_busy alone, so the outer call still drains the loads asked for.
    if (m_busy) {
        // Raised by the running load or fill itself.
        step();
        return;
    }
    m_busy = true;
    step();
    // The pending load is cleared before RunLoad, so a load asked for during it is picked up on
    // the next round; an empty argument still counts as pending.
    while (const std::optional<QString> next = std::exchange(m_pendingLoad, std::nullopt))
        RunLoad(*next);
    m_busy = false;
}

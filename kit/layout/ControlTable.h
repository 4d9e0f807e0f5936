#pragma once

#include "kit/layout/AnchorLayout.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <climits>
#include <functional>
#include <span>

// One control of a window's or pane's layout, as its design tables give it.
// A layout is a constexpr array of rows built by one call:
//
//   constexpr ControlRow Controls[] = {
//       {"lstShares", ControlTable::make<SidebarListbox>, {0, 0, 246, 485}, AnchorLayout::LockAll},
//       {"btnSave", ControlTable::make<QPushButton>, {374, 445, 80, 20},
//        AnchorLayout::LockRight | AnchorLayout::LockBottom, "Save"},
//   };
//   ControlTable::build(this, {700, 485}, Controls);
//   auto *save = ControlTable::control<QPushButton>(this, "btnSave");
//
// The settings panes' layouts use the rest of the row (designated
// initializers): member indexes of control arrays, pages of page and tab
// panels, focus order, enabled state, text style, masks, list settings and
// the events hooked to the pane's handlers.
struct ControlRow
{
    struct Rect
    {
        int left, top, width, height;
    };

    // Rows of lists, popups and tabs, and the panels' page counts.
    struct List
    {
        // Rows or tab captions, separated by "\r"; none: no rows.
        const char *rows = nullptr;
        // The row, page or tab selected at first; -1: none.
        int selected = 0;
        // Pages of a page panel.
        int pages = 0;
        // A list's own settings, for the list kinds that take them.
        int rowHeight = 0;
        int style = 0;
        bool requiresSelection = false;
        bool verticalScrollBar = false;
        bool skipDefaultIndent = false;
        bool border = false;
    };

    // Joins one event of the control to a handler of the container that
    // builds the table (ControlTable::on, ControlTable::answer).
    using Hook = void (*)(QWidget *control, QObject *container);

    // A single control, not a member of a control array.
    static constexpr int NoIndex = INT_MIN;

    const char *name;
    QWidget *(*make)(QWidget *parent, const ControlRow &row);
    Rect rect;
    AnchorLayout::Locks locks = AnchorLayout::LockTopLeft;
    const char *caption = nullptr; // the text, title or label the kind shows
    const char *font = nullptr;    // "System" or "SmallSystem"; none: the application's font
    int textSize = 0;              // points; 0 the font's default size
    // An earlier row that holds this control (a group box, a page panel, a
    // tab panel); the rectangle is then in that control's coordinates (or,
    // with PaneCoordinates, in the container's) and its own rectangle is its
    // design size. None: the container.
    const char *parent = nullptr;
    // The member index of a control of an array (all members carry the
    // array's name).
    int index = NoIndex;
    // On a page or tab panel named by parent: its page, from 1 (page k
    // shows while the panel shows its k - 1st). 0: on the parent itself.
    int page = 0;
    // Place in the keyboard focus order among the controls of the same
    // parent and page, from 0; -1: creation order.
    int tabIndex = -1;
    bool enabled = true;
    bool bold = false;
    Qt::Alignment alignment = {}; // of a label's or text field's text; none: the kind's own
    bool multiline = false;       // a label's text wraps
    // A text field's mask: "#" per digit, so only digits are taken; none:
    // any text. Its limit: at most that many characters; 0 none. Both hold
    // for what a person types, not for text set by code (EntryValidator).
    const char *mask = nullptr;
    int limit = 0;
    List list = {};
    // In the order the container declares the handlers.
    std::array<Hook, 3> hooks = {};
};

namespace ControlTable {

// Options of build.
enum Option {
    // Every rectangle is in the container's coordinates, also for controls
    // on a page or tab: each stands where its rectangle says once its panel
    // is laid out.
    PaneCoordinates = 0x1,
};
Q_DECLARE_FLAGS(Options, Option)

template <class T> QWidget *make(QWidget *parent, const ControlRow &)
{
    return new T(parent);
}

// The kinds of the settings panes' layouts.
// QStackedWidget of list.pages pages, showing list.selected.
QWidget *PagePanel(QWidget *parent, const ControlRow &row);
// QTabWidget of the tabs list.rows names, showing list.selected.
QWidget *TabPanel(QWidget *parent, const ControlRow &row);
// Plain-text QLabel.
QWidget *Label(QWidget *parent, const ControlRow &row);
// A sunken QFrame line, horizontal when the rectangle is wider than high.
QWidget *Separator(QWidget *parent, const ControlRow &row);
// Tri-state QCheckBox whose clicks never give the Indeterminate state.
QWidget *CheckBox(QWidget *parent, const ControlRow &row);
QWidget *PushButton(QWidget *parent, const ControlRow &row);
// ComboBoxUndo that neither completes typed text from its rows nor adds
// typed text as a row.
QWidget *ComboBox(QWidget *parent, const ControlRow &row);
// TexturedButtonQVR with the row's caption.
QWidget *TexturedButton(QWidget *parent, const ControlRow &row);
// SidebarListbox of the rows list.rows names, with the list's settings of
// the row (style, row height, required selection, vertical scroll bar,
// border, indent) and the panes' own: row pictures in the first column and
// type-ahead search; list.selected is selected when it is a row.
QWidget *SourceList(QWidget *parent, const ControlRow &row);

// Makes every row's control in order, names it, gives it its caption, font
// and the rest of its row, anchors it in its parent (an AnchorLayout of
// designSize on the container, of the parent row's size on a parent control
// or page), hooks its events to the container, and sets the focus order of
// each parent and page from the rows' tab indexes.
void build(QWidget *container, QSize designSize, std::span<const ControlRow> rows, Options options = {});

// The control of that name made by build (the first member of an array),
// nullptr when there is none or it is not a T.
template <class T> T *control(const QWidget *container, const char *name)
{
    return container->findChild<T *>(QLatin1String(name));
}

// The member of an array of that name with that index.
QWidget *member(const QWidget *container, const char *name, int index);
template <class T> T *control(const QWidget *container, const char *name, int index)
{
    return qobject_cast<T *>(member(container, name, index));
}

// The member index build gave a control, ControlRow::NoIndex for a single
// control.
int indexOf(const QWidget *control);

// A hook: Signal of the control's class raises Handler of the container
// (which may take fewer arguments), while the container lives.
template <auto Signal, auto Handler> void on(QWidget *control, QObject *container)
{
    using Control = typename QtPrivate::FunctionPointer<decltype(Signal)>::Object;
    using Container = typename QtPrivate::FunctionPointer<decltype(Handler)>::Object;
    QObject::connect(static_cast<Control *>(control), Signal, static_cast<Container *>(container), Handler);
}

namespace Detail {

template <class Member> struct AnswerHook;
template <class Control, class Result, class... Args> struct AnswerHook<std::function<Result(Args...)> Control::*>
{
    using Object = Control;

    template <auto Handler, class Container> static std::function<Result(Args...)> to(Container *container)
    {
        return [target = QPointer<Container>(container)](Args... args) -> Result {
            if (!target)
                return Result();
            return (target.data()->*Handler)(args...);
        };
    }
};

} // namespace Detail

// A hook for an event that answers (a key taken, an icon): the control's
// hook member Event calls Handler of the container while it lives; after
// that it answers the result type's default.
template <auto Event, auto Handler> void answer(QWidget *control, QObject *container)
{
    using Hook = Detail::AnswerHook<decltype(Event)>;
    using Container = typename QtPrivate::FunctionPointer<decltype(Handler)>::Object;
    // The hook may be declared by a base beside QWidget (a cross cast).
    if (auto *target = dynamic_cast<typename Hook::Object *>(control))
        target->*Event = Hook::template to<Handler>(static_cast<Container *>(container));
    else
        qWarning("ControlTable: %s lacks the hooked event", qPrintable(control->objectName()));
}

} // namespace ControlTable

Q_DECLARE_OPERATORS_FOR_FLAGS(ControlTable::Options)

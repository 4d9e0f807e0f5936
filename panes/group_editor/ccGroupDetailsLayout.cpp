// The controls of the group editor, in their creation order. Every
// rectangle is in the pane's coordinates, also on the tabs.
#include "panes/group_editor/ccGroupDetails.h"

#include "panes/EditorLayoutParts.h"

namespace {

using Lock = AnchorLayout::Lock;
using namespace LockSet;

// The four tabs of grpShareDetails, in the order its rows string names them; Basic starts at 1, so
// Membership, Nested and Members are 2, 3 and 4, the same numbers the list tabs' lblBigInfo and
// sepMain rows use as their index.
enum Tab { Basic = 1, Membership, Nested, Members };

// The font name of the captions, bar buttons and lists; values, headings and text fields use
// "System".
constexpr const char *Small = "SmallSystem";

// Several rows selectable, type-ahead search, in the small font.
QWidget *memberList(QWidget *parent, const ControlRow &row)
{
    // Built by ControlTable::SourceList and then set up as the pane's lists need; the cast takes
    // that maker's widget as the SidebarListbox that the lst accessors look up by name.
    auto *list = static_cast<SidebarListbox *>(ControlTable::SourceList(parent, row));
    list->SetSelectionType(1);
    list->SetColumnCount(1);
    list->SetHeadingIndex(0);
    // Type-ahead matches the single column, the shown nice name, not the tag that Save writes.
    list->DefaultSearchColumn = 0;
    return list;
}

using EditorLayoutParts::OnPage;
using EditorLayoutParts::OnTab;

// A bold caption on the tab "Basic"; index picks its place in the lblSmallInfo set, so each call
// uses its own, and LTR locks let it widen with the pane.
constexpr ControlRow smallInfo(int index, const char *caption, ControlRow::Rect rect, int tabIndex)
{
    return OnTab(Basic, {.name = "lblSmallInfo",
                         .make = ControlTable::Label,
                         .rect = rect,
                         .locks = LTR,
                         .caption = caption,
                         .font = Small,
                         .index = index,
                         .tabIndex = tabIndex,
                         .bold = true});
}

// A heading of a tab; locked only left and top, it keeps its width while the rule beside it
// stretches.
constexpr ControlRow bigInfo(Tab tab, int index, const char *caption, ControlRow::Rect rect)
{
    return OnTab(tab, {.name = "lblBigInfo",
                       .make = ControlTable::Label,
                       .rect = rect,
                       .locks = LT,
                       .caption = caption,
                       .font = "System",
                       .index = index,
                       .tabIndex = 0,
                       .bold = true});
}

// A separator line that widens with the pane; every rule here ends at x 430, the lists' right edge
// (Membership 156 + 274, Nested 127 + 303, Members 89 + 341).
constexpr ControlRow rule(Tab tab, int index, ControlRow::Rect rect, int tabIndex)
{
    return OnTab(tab, {.name = "sepMain",
                       .make = ControlTable::Separator,
                       .rect = rect,
                       .locks = LTR,
                       .index = index,
                       .tabIndex = tabIndex});
}

// A value of the tab "Basic": selectable, "--" until a group is shown.
constexpr ControlRow basicValue(const char *name, ControlRow::Rect rect, int tabIndex)
{
    return OnTab(Basic, {.name = name,
                         .make = EditorLayoutParts::SelectableLabel,
                         .rect = rect,
                         .locks = LTR,
                         .caption = "--",
                         .font = "System",
                         .tabIndex = tabIndex});
}

// An editable field of the tab "Basic"; its change hook is Text_Change, which enables Save except
// while ConfigureForGroup fills the form.
constexpr ControlRow textField(const char *name, ControlRow::Rect rect, int tabIndex, ControlRow::Hook change)
{
    return OnTab(Basic, {.name = name,
                         .make = ControlTable::make<TextFieldUndo>,
                         .rect = rect,
                         .locks = LTR,
                         .font = "System",
                         .tabIndex = tabIndex,
                         .hooks = {change}});
}

// An add or remove button of a list tab's bar row.
constexpr ControlRow barRow(Tab tab, const char *name, int left, int width, bool enabled, ControlRow::Hook action,
                            ControlRow::Hook icons)
{
    // Every bar button sits at y 372, the list's bottom edge (76 + 296), locked left and bottom so
    // it follows the list down; add spans x 24 to 57, remove 57 to 89. Remove starts disabled with
    // tab index 4 until the list's change handler sees a selection.
    return OnTab(tab, {.name = name,
                       .make = EditorLayoutParts::BarButton,
                       .rect = {left, 372, width, 23},
                       .locks = LB,
                       .font = Small,
                       .tabIndex = enabled ? 3 : 4,
                       .enabled = enabled,
                       .hooks = {action, icons}});
}

constexpr ControlRow filler(Tab tab, const char *name)
{
    // The rest of the bar, from x 89 to 430 (89 + 341), the list's right edge; it stretches with
    // the pane and takes no input.
    return OnTab(tab, {.name = name,
                       .make = EditorLayoutParts::BarFiller,
                       .rect = {89, 372, 341, 23},
                       .locks = LRB,
                       .font = Small,
                       .tabIndex = 5,
                       .enabled = false});
}

constexpr ControlRow list(Tab tab, const char *name, ControlRow::Hook key, ControlRow::Hook change)
{
    // One list per list tab, 406 by 296 from (24, 76), growing with the pane both ways and
    // starting with no row selected; the key hook lets Backspace and Delete remove the selection
    // and the change hook updates the remove button.
    return OnTab(tab, {.name = name,
                       .make = memberList,
                       .rect = {24, 76, 406, 296},
                       .locks = LTRB,
                       .font = Small,
                       .tabIndex = 2,
                       .list = {.selected = -1, .rowHeight = 20, .style = 1, .verticalScrollBar = true, .border = true},
                       .hooks = {key, change}});
}

} // namespace

// Called once from the constructor; afterwards each control is found by its name, and index for
// the sets, through the FL_CONTROL accessors.
void ccGroupDetails::CreateControls()
{
    using ControlTable::answer;
    using ControlTable::on;
    using D = ccGroupDetails;
    // The hooks shared by several rows: both text fields report to Text_Change, and the add and
    // remove buttons of all three list tabs take their glyphs from one provider each.
    constexpr ControlRow::Hook textChange = on<&TextFieldUndo::TextChange, &D::Text_Change>;
    constexpr ControlRow::Hook addIcons = answer<&UtilityButtonBar::ProvideIconsHook, &D::btnAdd_ProvideIcons>;
    constexpr ControlRow::Hook removeIcons = answer<&UtilityButtonBar::ProvideIconsHook, &D::btnRemove_ProvideIcons>;

    // Rows on page 2 and on the tabs follow panMain and grpShareDetails, which hold them;
    // OnPage(2) is the second of the two pages, the one shown at index 1 when a group is selected.
    // On "Basic" the tab indexes run top to bottom, 1 to 15, though creation order differs: the
    // Legacy UID value (y 232, index 9) is created after the Modern UID value (y 279, index 11).
    static constexpr ControlRow Rows[] = {
        {.name = "panMain",
         .make = ControlTable::PagePanel,
         .rect = {0, 0, 454, 454},
         .locks = LTRB,
         .tabIndex = 0,
         .list = {.pages = 2}},
        EditorLayoutParts::EmptyPageLabel("No group selected.", 428),
        OnPage(2, {.name = "btnSaveUser",
                   .make = EditorLayoutParts::SaveButton,
                   .rect = {362, 419, 80, 23},
                   .locks = RB,
                   .caption = "Save",
                   .tabIndex = 2,
                   .hooks = {on<&TexturedButtonQVR::Action, &D::btnSaveUser_Action>}}),
        OnPage(2, {.name = "grpShareDetails",
                   .make = ControlTable::TabPanel,
                   .rect = {12, 4, 430, 403},
                   .locks = LTRB,
                   .font = "System",
                   .tabIndex = 0,
                   .list = {.rows = "Basic\rGroup Membership\rNested Groups\rMembers"}}),
        OnTab(Basic, {.name = "cvsUserIcon",
                      .make = ControlTable::make<CanvasQVR>,
                      .rect = {24, 45, 48, 48},
                      .locks = None,
                      .tabIndex = 0}),
        smallInfo(0, "Full Name", {84, 49, 346, 14}, 1),
        textField("txtRealName", {84, 67, 346, 22}, 2, textChange),
        bigInfo(Membership, 2, "Group Membership", {24, 50, 140, 17}),
        rule(Membership, 2, {156, 62, 274, 2}, 1),
        barRow(Membership, "btnAddGroup", 24, 33, true, on<&UtilityButtonBar::Action, &D::btnAddGroup_Action>,
               addIcons),
        barRow(Membership, "btnRemoveGroup", 57, 32, false, on<&UtilityButtonBar::Action, &D::btnRemoveGroup_Action>,
               removeIcons),
        filler(Membership, "cvsBarGroupMembership"),
        list(Membership, "lstGroupMembership", answer<&SidebarListbox::KeyDown, &D::lstGroupMembership_KeyDown>,
             on<&SidebarListbox::Change, &D::lstGroupMembership_Change>),
        rule(Basic, 5, {24, 106, 406, 2}, 3),
        smallInfo(9, "Password", {24, 120, 406, 14}, 4),
        basicValue("lblPassword", {24, 138, 406, 17}, 5),
        smallInfo(2, "Apple Meta Node Location", {24, 167, 406, 14}, 6),
        basicValue("lblAppleMetaNodeLocation", {24, 185, 406, 17}, 7),
        smallInfo(11, "Legacy UID", {24, 214, 406, 14}, 8),
        smallInfo(12, "Modern UID", {24, 261, 406, 14}, 10),
        basicValue("lblModernUID", {24, 279, 406, 17}, 11),
        basicValue("lblLegacyUID", {24, 232, 406, 17}, 9),
        basicValue("lblRecordNames", {24, 326, 406, 17}, 13),
        smallInfo(10, "Short Names", {24, 308, 406, 14}, 12),
        smallInfo(4, "Samba SID", {24, 355, 406, 14}, 14),
        textField("txtSMBSID", {24, 373, 406, 22}, 15, textChange),
        barRow(Members, "btnAddMember", 24, 33, true, on<&UtilityButtonBar::Action, &D::btnAddMember_Action>, addIcons),
        barRow(Members, "btnRemoveMember", 57, 32, false, on<&UtilityButtonBar::Action, &D::btnRemoveMember_Action>,
               removeIcons),
        bigInfo(Members, 4, "Members", {24, 50, 84, 17}),
        rule(Members, 4, {89, 62, 341, 2}, 1),
        list(Members, "lstMembers", answer<&SidebarListbox::KeyDown, &D::lstMembers_KeyDown>,
             on<&SidebarListbox::Change, &D::lstMembers_Change>),
        filler(Members, "cvsBarMembers"),
        barRow(Nested, "btnAddNestedGroup", 24, 33, true, on<&UtilityButtonBar::Action, &D::btnAddNestedGroup_Action>,
               addIcons),
        barRow(Nested, "btnRemoveNestedGroup", 57, 32, false,
               on<&UtilityButtonBar::Action, &D::btnRemoveNestedGroup_Action>, removeIcons),
        filler(Nested, "cvsBarNestedGroups"),
        list(Nested, "lstNestedGroups", answer<&SidebarListbox::KeyDown, &D::lstNestedGroups_KeyDown>,
             on<&SidebarListbox::Change, &D::lstNestedGroups_Change>),
        rule(Nested, 3, {127, 62, 303, 2}, 1),
        bigInfo(Nested, 3, "Nested Groups", {24, 50, 140, 17}),
        OnPage(2, {.name = "btnUserOpenInAccounts",
                   .make = ControlTable::TexturedButton,
                   .rect = {12, 419, 236, 23},
                   .locks = LB,
                   .caption = "Open Accounts Preferences Pane",
                   .tabIndex = 1,
                   .hooks = {on<&TexturedButtonQVR::Action, &D::btnUserOpenInAccounts_Action>}}),
    };
    // 39 = 5 rows for the panels, the empty label and the two page buttons, 16 on "Basic" and 6 on
    // each list tab; a row added or dropped must change this count too, or the build fails.
    static_assert(std::size(Rows) == 39);
    // DesignSize is the 454 by 454 of panMain's rect, so the page panel fills the pane from the
    // start and, locked on all sides, keeps filling it.
    ControlTable::build(this, DesignSize, Rows, ControlTable::PaneCoordinates);
}

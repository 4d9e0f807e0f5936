// The controls of the user editor, in their creation order. Every
// rectangle is in the pane's coordinates, also on the tabs.
#include "panes/user_editor/ccUserDetails.h"

#include "panes/EditorLayoutParts.h"

namespace {

using Lock = AnchorLayout::Lock;
using namespace LockSet;

// Numbered from 1, in the order of the tab panel's captions: Basic 1, Groups 2, Authentication 3,
// Advanced 4.
enum Tab { Basic = 1, Groups, Authentication, Advanced };

// Font of the small captions, the list bars, both lists and the primary group caption; the other
// text uses "System".
constexpr const char *Small = "SmallSystem";

// A path: plain text, no scroll bars, Tab moves on.
QWidget *pathArea(QWidget *parent, const ControlRow &)
{
    // The row is not read, so every path area looks the same; the row's name, rectangle and hooks
    // come from path() below.
    auto *area = new TextAreaUndo(parent);
    // Plain text only, so a pasted styled path brings no formatting, just its characters.
    area->setAcceptRichText(false);
    // Tab moves focus to the next control instead of putting a tab character into the path.
    area->setTabChangesFocus(true);
    // With no bars, the 38-pixel-high area shows only what fits; the key and text hooks keep its
    // content to one line.
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return area;
}

// The membership list: one row selectable, sorted by its column,
// type-ahead search.
QWidget *membershipList(QWidget *parent, const ControlRow &row)
{
    // The cast relies on SourceList making a SidebarListbox; the header's lstGroupMembership
    // accessor asks for that class under the same name.
    auto *list = static_cast<SidebarListbox *>(ControlTable::SourceList(parent, row));
    list->SetColumnCount(1);
    // Column 0 is the heading that sorts the rows, so group names stay in order however they are
    // added.
    list->SetHeadingIndex(0);
    // Type-ahead matches against that same single column.
    list->DefaultSearchColumn = 0;
    return list;
}

// The authority list: one row selectable, no sort column, cells typed into.
QWidget *authorityList(QWidget *parent, const ControlRow &row)
{
    auto *list = static_cast<SidebarListbox *>(ControlTable::SourceList(parent, row));
    list->SetColumnCount(1);
    // A heading index of -1 sets no sort column, so the authority rows are not reordered by
    // sorting while their cells are edited (CellTextChange is hooked to Field_Change).
    list->SetHeadingIndex(-1);
    return list;
}

using EditorLayoutParts::OnPage;
using EditorLayoutParts::OnTab;

// Every small caption is named "lblSmallInfo" and told apart by its index, which is what
// lblSmallInfo(index) looks up. Each index must stay unique among these rows.
constexpr ControlRow smallInfo(Tab tab, int index, const char *caption, ControlRow::Rect rect,
                               AnchorLayout::Locks locks, int tabIndex)
{
    // Small captions are bold in the small font and take a tab stop of their own, between the
    // controls they label.
    return OnTab(tab, {.name = "lblSmallInfo",
                       .make = ControlTable::Label,
                       .rect = rect,
                       .locks = locks,
                       .caption = caption,
                       .font = Small,
                       .index = index,
                       .tabIndex = tabIndex,
                       .bold = true});
}

// Big captions share "lblBigInfo" by index and take tab index 0. They default to left-top locks
// and the "System" font; the primary group caption instead passes LB and the small font to sit at
// the bottom.
constexpr ControlRow bigInfo(Tab tab, int index, const char *caption, ControlRow::Rect rect,
                             AnchorLayout::Locks locks = LT, const char *font = "System")
{
    return OnTab(tab, {.name = "lblBigInfo",
                       .make = ControlTable::Label,
                       .rect = rect,
                       .locks = locks,
                       .caption = caption,
                       .font = font,
                       .index = index,
                       .tabIndex = 0,
                       .bold = true});
}

// Separators share "sepMain" by index, one per tab heading or group; each is 2 pixels high.
constexpr ControlRow rule(Tab tab, int index, ControlRow::Rect rect, AnchorLayout::Locks locks, int tabIndex)
{
    return OnTab(tab, {.name = "sepMain",
                       .make = ControlTable::Separator,
                       .rect = rect,
                       .locks = locks,
                       .index = index,
                       .tabIndex = tabIndex});
}

// A selectable value, "--" until a user is shown.
constexpr ControlRow value(Tab tab, const char *name, ControlRow::Rect rect, AnchorLayout::Locks locks, int tabIndex)
{
    // A read-only label whose text can be selected and copied; its caption stays "--" until
    // ConfigureForUser fills it.
    return OnTab(tab, {.name = name,
                       .make = EditorLayoutParts::SelectableLabel,
                       .rect = rect,
                       .locks = locks,
                       .caption = "--",
                       .font = "System",
                       .tabIndex = tabIndex});
}

// An undoable one-line field; every use passes textChange, so typing reaches Field_Change.
constexpr ControlRow field(Tab tab, const char *name, ControlRow::Rect rect, AnchorLayout::Locks locks, int tabIndex,
                           ControlRow::Hook change)
{
    // The one hook is connected as given; the row takes no caption because its label is a separate
    // smallInfo row.
    return OnTab(tab, {.name = name,
                       .make = ControlTable::make<TextFieldUndo>,
                       .rect = rect,
                       .locks = locks,
                       .font = "System",
                       .tabIndex = tabIndex,
                       .hooks = {change}});
}

// Both path areas sit on the Basic tab, stretch left to right, and carry two hooks: the text
// change that strips line ends and the key filter that refuses Return.
constexpr ControlRow path(const char *name, ControlRow::Rect rect, int tabIndex, ControlRow::Hook change,
                          ControlRow::Hook keyDown)
{
    return OnTab(Basic, {.name = name,
                         .make = pathArea,
                         .rect = rect,
                         .locks = LTR,
                         .font = "System",
                         .tabIndex = tabIndex,
                         .hooks = {change, keyDown}});
}

// The "Choose..." buttons lock to top and right, so they keep to the right edge as the pane
// widens.
constexpr ControlRow choose(const char *name, ControlRow::Rect rect, int tabIndex, ControlRow::Hook action)
{
    return OnTab(Basic, {.name = name,
                         .make = ControlTable::TexturedButton,
                         .rect = rect,
                         .locks = TR,
                         .caption = "Choose...",
                         .tabIndex = tabIndex,
                         .hooks = {action}});
}

// An add or remove button, or the filler, of a list's bar row at top.
constexpr ControlRow barRow(Tab tab, const char *name, int left, int top, int width, int tabIndex, bool enabled,
                            ControlRow::Hook action, ControlRow::Hook icons)
{
    // Bar pieces are 23 high and lock to left and bottom, staying under their list. The add button
    // spans 24 to 57 and remove 57 to 89. Remove starts disabled, since listLook begins with no
    // row selected.
    return OnTab(tab, {.name = name,
                       .make = EditorLayoutParts::BarButton,
                       .rect = {left, top, width, 23},
                       .locks = LB,
                       .font = Small,
                       .tabIndex = tabIndex,
                       .enabled = enabled,
                       .hooks = {action, icons}});
}

// The filler runs from 89 for 341 pixels to 430, the right edge of both lists (24 + 406). It
// stretches with them (LRB) and is always disabled; its tab index of 5 follows the add and remove
// buttons at 3 and 4.
constexpr ControlRow filler(Tab tab, const char *name, int top)
{
    return OnTab(tab, {.name = name,
                       .make = EditorLayoutParts::BarFiller,
                       .rect = {89, top, 341, 23},
                       .locks = LRB,
                       .font = Small,
                       .tabIndex = 5,
                       .enabled = false});
}

} // namespace

// Creates every control of the pane from one static table; the FL_CONTROL accessors later find
// each control by the name given here.
void ccUserDetails::CreateControls()
{
    using ControlTable::answer;
    using ControlTable::on;
    using D = ccUserDetails;
    // Shared by every text field: each edit runs Field_Change, which enables Save unless the form
    // is being filled.
    constexpr ControlRow::Hook textChange = on<&TextFieldUndo::TextChange, &D::Field_Change>;
    // An answer hook returns the handler's result to the key event, so PathArea_KeyDown can refuse
    // a key by its return value.
    constexpr ControlRow::Hook pathKeyDown = answer<&TextEntryBase::KeyDown, &D::PathArea_KeyDown>;
    // Both bars' add buttons take their pictures from btnAdd_ProvideIcons, and both remove buttons
    // from btnRemove_ProvideIcons.
    constexpr ControlRow::Hook addIcons = answer<&UtilityButtonBar::ProvideIconsHook, &D::btnAdd_ProvideIcons>;
    constexpr ControlRow::Hook removeIcons = answer<&UtilityButtonBar::ProvideIconsHook, &D::btnRemove_ProvideIcons>;
    // Shared by both lists: no row selected at first (-1), 20-pixel rows, a vertical scroll bar
    // and a border.
    constexpr ControlRow::List listLook{
        .selected = -1, .rowHeight = 20, .style = 1, .verticalScrollBar = true, .border = true};

    // Row order is not tab order: each tab numbers its stops itself. On Basic, full name 2, guest
    // 3, shell 6, picture path 8, home directory 11 follow the controls top to bottom, although
    // the picture path rows come later in the table. Rectangles on a tab are pane-relative too:
    // the user icon at (24, 45) lies inside the tab panel that starts at (12, 4).
    static constexpr ControlRow Rows[] = {
        {.name = "panMain",
         .make = ControlTable::PagePanel,
         .rect = {0, 0, 454, 450},
         .locks = LTRB,
         .tabIndex = 0,
         .list = {.pages = 2}},
        EditorLayoutParts::EmptyPageLabel("No user selected.", 424),
        OnPage(2, {.name = "btnSaveUser",
                   .make = EditorLayoutParts::SaveButton,
                   .rect = {362, 415, 80, 23},
                   .locks = RB,
                   .caption = "Save",
                   .tabIndex = 2,
                   .hooks = {on<&TexturedButtonQVR::Action, &D::btnSaveUser_Action>}}),
        OnPage(2, {.name = "btnUserOpenInAccounts",
                   .make = ControlTable::TexturedButton,
                   .rect = {12, 415, 236, 23},
                   .locks = LB,
                   .caption = "Open Accounts Preferences Pane",
                   .tabIndex = 1,
                   .hooks = {on<&TexturedButtonQVR::Action, &D::btnUserOpenInAccounts_Action>}}),
        OnPage(2, {.name = "grpShareDetails",
                   .make = ControlTable::TabPanel,
                   .rect = {12, 4, 430, 399},
                   .locks = LTRB,
                   .font = "System",
                   .tabIndex = 0,
                   .list = {.rows = "Basic\rGroups\rAuthentication\rAdvanced"}}),
        OnTab(Basic, {.name = "cvsUserIcon",
                      .make = ControlTable::make<CanvasQVR>,
                      .rect = {24, 45, 48, 48},
                      .locks = None,
                      .tabIndex = 0}),
        smallInfo(Basic, 0, "Full Name", {84, 49, 346, 14}, LTR, 1),
        field(Basic, "txtFirstRecordName", {84, 67, 346, 22}, LTR, 2, textChange),
        smallInfo(Basic, 1, "Home Directory", {24, 294, 406, 14}, LTR, 10),
        path("txtHomeDir", {24, 312, 406, 38}, 11, on<&TextAreaUndo::TextChange, &D::txtHomeDir_TextChange>,
             pathKeyDown),
        choose("btnChooseHomeDir", {340, 358, 90, 23}, 12, on<&TexturedButtonQVR::Action, &D::btnChooseHomeDir_Action>),
        bigInfo(Groups, 2, "Group Membership", {24, 50, 140, 17}),
        rule(Groups, 2, {156, 62, 274, 2}, LTR, 1),
        barRow(Groups, "btnAddGroup", 24, 304, 33, 3, true, on<&UtilityButtonBar::Action, &D::btnAddGroup_Action>,
               addIcons),
        barRow(Groups, "btnRemoveGroup", 57, 304, 32, 4, false,
               on<&UtilityButtonBar::Action, &D::btnRemoveGroup_Action>, removeIcons),
        filler(Groups, "cvsBarGroups", 304),
        OnTab(Groups, {.name = "lstGroupMembership",
                       .make = membershipList,
                       .rect = {24, 75, 406, 229},
                       .locks = LTRB,
                       .font = Small,
                       .tabIndex = 2,
                       .list = listLook,
                       .hooks = {answer<&SidebarListbox::KeyDown, &D::lstGroupMembership_KeyDown>,
                                 on<&SidebarListbox::Change, &D::lstGroupMembership_Change>}}),
        smallInfo(Advanced, 2, "Apple Meta Node Location", {24, 45, 406, 14}, LTR, 0),
        value(Advanced, "lblAppleMetaNodeLocation", {24, 63, 406, 17}, LTR, 1),
        smallInfo(Advanced, 3, "Samba Relative Identifier (SMBRID)", {24, 92, 406, 14}, LTR, 2),
        smallInfo(Advanced, 4, "Samba SID", {24, 142, 406, 14}, LTR, 4),
        rule(Basic, 5, {24, 129, 406, 2}, LTR, 4),
        field(Basic, "txtUserShell", {24, 161, 406, 22}, LTR, 6, textChange),
        smallInfo(Basic, 5, "User Shell", {24, 143, 406, 14}, LTR, 5),
        choose("btnChooseDefaultPicPath", {340, 259, 90, 23}, 9,
               on<&TexturedButtonQVR::Action, &D::btnChooseDefaultPicPath_Action>),
        path("txtDefaultPicPath", {24, 213, 406, 38}, 8,
             on<&TextAreaUndo::TextChange, &D::txtDefaultPicPath_TextChange>, pathKeyDown),
        smallInfo(Basic, 6, "Default Picture Path", {24, 195, 406, 14}, LTR, 7),
        OnTab(Authentication, {.name = "lstAuthenticationAuthority",
                               .make = authorityList,
                               .rect = {24, 75, 406, 194},
                               .locks = LTRB,
                               .font = Small,
                               .tabIndex = 2,
                               .list = listLook,
                               .hooks = {on<&SidebarListbox::CellTextChange, &D::Field_Change>,
                                         answer<&SidebarListbox::KeyDown, &D::lstAuthenticationAuthority_KeyDown>,
                                         on<&SidebarListbox::Change, &D::lstAuthenticationAuthority_Change>}}),
        smallInfo(Authentication, 8, "Authentication Hint", {24, 304, 406, 14}, LRB, 6),
        smallInfo(Authentication, 9, "Password", {24, 356, 406, 14}, LRB, 8),
        value(Authentication, "lblPassword", {24, 374, 406, 17}, LRB, 9),
        rule(Groups, 3, {24, 336, 406, 2}, LRB, 6),
        bigInfo(Groups, 3, "Primary Group", {24, 350, 406, 14}, LB, Small),
        OnTab(Groups, {.name = "popPrimaryGroup",
                       .make = ControlTable::make<PopupMenuQVR>,
                       .rect = {24, 368, 240, 20},
                       .locks = LB,
                       .tabIndex = 8,
                       .hooks = {on<&PopupMenuQVR::currentIndexChanged, &D::Field_Change>}}),
        field(Authentication, "txtAuthenticationHint", {24, 322, 406, 22}, LRB, 7, textChange),
        smallInfo(Advanced, 11, "Legacy UID", {24, 246, 406, 14}, LTR, 8),
        smallInfo(Advanced, 12, "Modern UID", {24, 293, 406, 14}, LTR, 10),
        smallInfo(Advanced, 13, "Default Language", {24, 194, 406, 14}, LTR, 6),
        OnTab(Basic, {.name = "chkGuestAccount",
                      .make = ControlTable::CheckBox,
                      .rect = {84, 97, 346, 20},
                      .locks = LT,
                      .caption = "Guest account",
                      .tabIndex = 3,
                      .hooks = {on<&QCheckBox::clicked, &D::Field_Change>}}),
        field(Advanced, "txtDefaultLanguage", {24, 212, 406, 22}, LTR, 7, textChange),
        field(Advanced, "txtSMBSID", {24, 160, 406, 22}, LTR, 5, textChange),
        OnTab(Advanced, {.name = "cmbSMBRID",
                         .make = ControlTable::ComboBox,
                         .rect = {24, 110, 240, 20},
                         .locks = LTR,
                         .tabIndex = 3,
                         .hooks = {on<&ComboBoxUndo::TextChanged, &D::Field_Change>,
                                   on<&ComboBoxUndo::RowChosen, &D::cmbSMBRID_Change>}}),
        value(Advanced, "lblModernUID", {24, 311, 406, 17}, LTR, 11),
        value(Advanced, "lblLegacyUID", {24, 264, 406, 17}, LTR, 9),
        value(Advanced, "lblShortUsernames", {24, 358, 406, 17}, LTR, 13),
        smallInfo(Advanced, 10, "Short Names", {24, 340, 406, 14}, LTR, 12),
        bigInfo(Authentication, 4, "Authentication Authority", {24, 50, 170, 17}),
        rule(Authentication, 4, {196, 62, 234, 2}, LTR, 1),
        barRow(Authentication, "btnAddAuth", 24, 269, 33, 3, true, on<&UtilityButtonBar::Action, &D::btnAddAuth_Action>,
               addIcons),
        barRow(Authentication, "btnRemoveAuth", 57, 269, 32, 4, false,
               on<&UtilityButtonBar::Action, &D::btnRemoveAuth_Action>, removeIcons),
        filler(Authentication, "cvsBarAuth", 269),
    };
    // Stops the build when a row is added or removed without this count changing, so the table's
    // size is checked at each edit.
    static_assert(std::size(Rows) == 51);
    // panMain's rectangle equals DesignSize (454 by 450), so the page panel fills the whole pane,
    // and the locks resize everything from that size.
    ControlTable::build(this, DesignSize, Rows, ControlTable::PaneCoordinates);
}

// The controls of the share point editor, in their creation order. Every
// rectangle is in the pane's coordinates, also on the tabs.
#include "panes/share_editor/ccShareDetails.h"

#include "kit/canvas/TexturedButtonQVR.h"
#include "kit/canvas/UtilityButtonBar.h"
#include "kit/layout/ControlFont.h"
#include "kit/popup/PopupMenuQVR.h"
#include "kit/text/TextAreaUndo.h"
#include "kit/text/TextFieldUndo.h"
#include "panes/EditorLayoutParts.h"

#include <QCheckBox>
#include <QLabel>

#include <algorithm>
#include <array>

namespace {

using Lock = AnchorLayout::Lock;
using namespace LockSet;

// Tabs are counted from 1 in the order of grpShareDetails' rows, so Macintosh is 2, Windows 3 and
// Advanced 4.
enum Tab { Basic = 1, Macintosh, Windows, Advanced };

// The font name given to the small captions, to the grids' value labels and to the access control
// list.
constexpr const char *Small = "SmallSystem";
// Row captions and value labels end against the controls on their right, so their text is aligned
// right and to the top.
constexpr Qt::Alignment Right = Qt::AlignRight | Qt::AlignTop;

// A path: plain text held to one line, no scroll bars, Tab moves on.
QWidget *pathArea(QWidget *parent, const ControlRow &)
{
    // Each setting below changes a default of the text area, so that the path reads like a field.
    auto *area = new TextAreaUndo(parent);
    // Pasted text comes in without formatting.
    area->setAcceptRichText(false);
    // Without this, Tab would put a tab character into the path instead of moving to the next
    // control.
    area->setTabChangesFocus(true);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return area;
}

// The access-control-list group is made hidden and nothing shows it.
template <QWidget *(*Make)(QWidget *, const ControlRow &)> QWidget *hidden(QWidget *parent, const ControlRow &row)
{
    // Make may be any factory of the table's signature. The row keeps its place in creation and
    // tab order, but the widget starts invisible.
    QWidget *widget = Make(parent, row);
    widget->setVisible(false);
    return widget;
}

using EditorLayoutParts::OnPage;
using EditorLayoutParts::OnTab;

// A check box of a permission grid (the grid binds it).
constexpr ControlRow gridBox(Tab tab, const char *name, const char *caption, ControlRow::Rect rect, int tabIndex)
{
    // No hook is given here, so the table binds nothing to these boxes, unlike shareBox.
    return OnTab(tab, {.name = name,
                       .make = ControlTable::make<QCheckBox>,
                       .rect = rect,
                       .locks = LT,
                       .caption = caption,
                       .tabIndex = tabIndex});
}

// Every canvas made by this helper gets the one open hook it is passed; in CreateControls that is
// always open, bound to Canvas_Open. cvsShareIcon is built without it.
constexpr ControlRow canvas(Tab tab, const char *name, ControlRow::Rect rect, AnchorLayout::Locks locks, int tabIndex,
                            ControlRow::Hook open)
{
    return OnTab(tab, {.name = name,
                       .make = ControlTable::make<CanvasQVR>,
                       .rect = rect,
                       .locks = locks,
                       .tabIndex = tabIndex,
                       .hooks = {open}});
}

// A member of lblBigInfo: "System", bold headings, right-aligned row captions.
constexpr ControlRow bigInfo(Tab tab, int index, const char *caption, ControlRow::Rect rect, int tabIndex,
                             bool heading = false)
{
    // A heading keeps the default alignment; any other caption is aligned by Right. Across the
    // table the indexes 0 to 13 of lblBigInfo are each used once, since a member is reached by
    // name and index.
    return OnTab(tab, {.name = "lblBigInfo",
                       .make = ControlTable::Label,
                       .rect = rect,
                       .locks = LT,
                       .caption = caption,
                       .index = index,
                       .tabIndex = tabIndex,
                       .bold = heading,
                       .alignment = heading ? Qt::Alignment() : Right});
}

// Members of lblSmallInfo use indexes 0 and 1 on Basic and 2 to 4 on Advanced.
constexpr ControlRow smallInfo(Tab tab, int index, const char *caption, ControlRow::Rect rect, int tabIndex)
{
    return OnTab(tab, {.name = "lblSmallInfo",
                       .make = ControlTable::Label,
                       .rect = rect,
                       .locks = LTR,
                       .caption = caption,
                       .font = Small,
                       .index = index,
                       .tabIndex = tabIndex,
                       .bold = true});
}

// sepMain members use indexes 0 (Basic), 1 and the hidden 2 (Macintosh), and 3 and 4 (the two mask
// grids).
constexpr ControlRow rule(Tab tab, int index, ControlRow::Rect rect, int tabIndex)
{
    return OnTab(tab, {.name = "sepMain",
                       .make = ControlTable::Separator,
                       .rect = rect,
                       .locks = LTR,
                       .index = index,
                       .tabIndex = tabIndex});
}

// A sharing or guest box of the tab "Basic".
constexpr ControlRow shareBox(const char *name, const char *caption, ControlRow::Rect rect, int tabIndex,
                              ControlRow::Hook change)
{
    // All sharing and guest boxes sit on Basic. The guest boxes are created later, among
    // AdvancedAndRest, but their tab indexes 6 and 10 put them after their name fields.
    return OnTab(Basic, {.name = name,
                         .make = ControlTable::make<QCheckBox>,
                         .rect = rect,
                         .locks = LTR,
                         .caption = caption,
                         .tabIndex = tabIndex,
                         .hooks = {change}});
}

// A name field of the tab "Basic"; a limit of 0 is none.
constexpr ControlRow nameField(const char *name, ControlRow::Rect rect, int tabIndex, int limit,
                               ControlRow::Hook change)
{
    // The record name field is made with limit 0; the Macintosh, Windows and FTP names are made
    // with 255.
    return OnTab(Basic, {.name = name,
                         .make = ControlTable::make<TextFieldUndo>,
                         .rect = rect,
                         .locks = LTR,
                         .tabIndex = tabIndex,
                         .limit = limit,
                         .hooks = {change}});
}

// The owner or group popup of the tab "Macintosh".
constexpr ControlRow popup(const char *name, ControlRow::Rect rect, int tabIndex, ControlRow::Hook change)
{
    // Both popups are created after the Macintosh grid, in AdvancedAndRest. Their tab indexes 5
    // and 13 follow the Owner: and Group: captions (4 and 12).
    return OnTab(Macintosh, {.name = name,
                             .make = ControlTable::make<PopupMenuQVR>,
                             .rect = rect,
                             .locks = None,
                             .tabIndex = tabIndex,
                             .hooks = {change}});
}

// A value of the tab "Advanced": selectable, "--" until a share is shown.
constexpr ControlRow advancedValue(const char *name, ControlRow::Rect rect, int tabIndex)
{
    // Its three rows go in pairs with the smallInfo captions above them, tab indexes 0 to 5.
    return OnTab(Advanced, {.name = name,
                            .make = EditorLayoutParts::SelectableLabel,
                            .rect = rect,
                            .locks = LTR,
                            .caption = "--",
                            .tabIndex = tabIndex});
}

// A grid's value label: small, right-aligned, dimmed.
constexpr ControlRow valueLabel(Tab tab, const char *name, ControlRow::Rect rect, AnchorLayout::Locks locks,
                                int tabIndex)
{
    // The caption "000" is the three-digit placeholder shown before a share sets the value.
    // enabled = false gives the dimmed look.
    return OnTab(tab, {.name = name,
                       .make = ControlTable::Label,
                       .rect = rect,
                       .locks = locks,
                       .caption = "000",
                       .font = Small,
                       .tabIndex = tabIndex,
                       .enabled = false,
                       .alignment = Right});
}

// The names of a mask grid's controls in their creation order: the three
// row icons, sticky, set-user-ID, set-group-ID, then owner, group and
// everyone read, write and execute.
using MaskNames = std::array<const char *, 15>;
// maskGrid reads these by position: n[0..2] become canvases, n[3..5] the sticky, set-user-ID and
// set-group-ID boxes, and n[6..14] the read, write and execute boxes. Reordering the array
// therefore swaps controls.
constexpr MaskNames CreateMaskNames = {
    "cvsPermsOwnerWCM",        "cvsPermsGroupWCM",         "cvsPermsEveryoneWCM",      "chkFileSetStickyWCM",
    "chkFileSetUserIDExecWCM", "chkFileSetGroupIDExecWCM", "chkFileOwnerReadWCM",      "chkFileOwnerWriteWCM",
    "chkFileOwnerExecuteWCM",  "chkFileGroupReadWCM",      "chkFileGroupWriteWCM",     "chkFileGroupExecuteWCM",
    "chkFileEveryoneReadWCM",  "chkFileEveryoneWriteWCM",  "chkFileEveryoneExecuteWCM"};
// The same shape as CreateMaskNames. The WDM suffix keeps every name distinct from the create
// mask's, since accessors look controls up by name.
constexpr MaskNames DirectoryMaskNames = {
    "cvsPermsOwnerWDM",        "cvsPermsGroupWDM",         "cvsPermsEveryoneWDM",      "chkFileSetStickyWDM",
    "chkFileSetUserIDExecWDM", "chkFileSetGroupIDExecWDM", "chkFileOwnerReadWDM",      "chkFileOwnerWriteWDM",
    "chkFileOwnerExecuteWDM",  "chkFileGroupReadWDM",      "chkFileGroupWriteWDM",     "chkFileGroupExecuteWDM",
    "chkFileEveryoneReadWDM",  "chkFileEveryoneWriteWDM",  "chkFileEveryoneExecuteWDM"};

// Indexes of a mask grid's members of lblBigInfo and sepMain.
struct MaskIndexes
{
    // Create mask indexes 6, 7, 8 and 11 and directory mask indexes 9, 10, 12 and 13 fill the gaps
    // the other lblBigInfo rows leave. The rules take sepMain 3 and 4.
    int heading, owner, group, everyone, rule;
    // The rule's width is 430 - ruleLeft, so its right edge is always x 430, like the other rules.
    // For example, 113 gives a width of 317 and 131 gives 299.
    int ruleLeft; // the rule ends where the grid does
};

// The 20 controls of a mask grid on "Windows", the create mask's rectangles
// moved down by dy and its tab indexes on by dTab.
constexpr std::array<ControlRow, 20> maskGrid(const MaskNames &n, MaskIndexes index, const char *heading, int dy,
                                              int dTab, ControlRow::Hook open)
{
    // Only the top moves. For the directory mask (dy 190), Sticky's top 202 becomes 392 and the
    // heading's top 50 becomes 240.
    const auto at = [dy](int left, int top, int width, int height) {
        return ControlRow::Rect{left, top + dy, width, height};
    };
    // Initializer order is creation order: heading first, rule last. With dTab 0 the create mask's
    // tab indexes run 1 to 20, and with dTab 21 the directory mask's run 22 to 41. That leaves 0
    // and 21 for lblWCM and lblWDM.
    return {
        bigInfo(Windows, index.heading, heading, at(24, 50, 138, 17), 1 + dTab, true),
        canvas(Windows, n[0], at(93, 80, 16, 16), LT, 3 + dTab, open),
        canvas(Windows, n[1], at(94, 154, 16, 16), LT, 10 + dTab, open),
        canvas(Windows, n[2], at(77, 179, 16, 16), LT, 15 + dTab, open),
        gridBox(Windows, n[3], "Sticky", at(170, 202, 190, 20), 20 + dTab),
        gridBox(Windows, n[4], "Run with UID of Owner", at(170, 103, 190, 20), 8 + dTab),
        gridBox(Windows, n[5], "Run with GID of Owner", at(170, 128, 190, 20), 9 + dTab),
        bigInfo(Windows, index.owner, "Owner:", at(113, 80, 49, 17), 4 + dTab),
        gridBox(Windows, n[6], "Read", at(170, 79, 57, 20), 5 + dTab),
        gridBox(Windows, n[7], "Write", at(235, 79, 59, 20), 6 + dTab),
        gridBox(Windows, n[8], "Execute", at(302, 79, 75, 20), 7 + dTab),
        bigInfo(Windows, index.group, "Group:", at(114, 154, 48, 17), 11 + dTab),
        gridBox(Windows, n[9], "Read", at(170, 153, 57, 20), 12 + dTab),
        gridBox(Windows, n[10], "Write", at(235, 153, 59, 20), 13 + dTab),
        gridBox(Windows, n[11], "Execute", at(302, 153, 75, 20), 14 + dTab),
        bigInfo(Windows, index.everyone, "Everyone:", at(97, 179, 65, 17), 16 + dTab),
        gridBox(Windows, n[12], "Read", at(170, 178, 57, 20), 17 + dTab),
        gridBox(Windows, n[13], "Write", at(235, 178, 59, 20), 18 + dTab),
        gridBox(Windows, n[14], "Execute", at(302, 178, 75, 20), 19 + dTab),
        rule(Windows, index.rule, at(index.ruleLeft, 62, 430 - index.ruleLeft, 2), 2 + dTab),
    };
}

// The rows of several parts of the table, one after the other.
template <class Part> constexpr std::size_t countOf = std::extent_v<Part>;
// std::extent_v is 0 for a std::array, so this specialization supplies its size N; plain C arrays
// use their extent.
template <std::size_t N> constexpr std::size_t countOf<std::array<ControlRow, N>> = N;

// Joins any mix of C arrays and std::arrays of rows into one array, keeping the order of the
// arguments and of the rows inside each.
template <class... Parts> constexpr auto joined(const Parts &...parts)
{
    // The size is the sum of the parts' counts. Rows start value-initialized and every slot is
    // then overwritten.
    std::array<ControlRow, (countOf<Parts> + ...)> rows{};
    std::size_t next = 0;
    ((std::copy(std::begin(parts), std::end(parts), rows.begin() + next), next += countOf<Parts>), ...);
    // The comma fold copies the parts left to right, advancing next by each part's count, so rows
    // stay in creation order. Everything runs at compile time for the constexpr use below.
    return rows;
}

} // namespace

// The whole pane comes from one constant table of rows. Each row names its factory, rectangle,
// locks, tab index and hooks, and the table binds the hooks to this pane's handlers.
void ccShareDetails::CreateControls()
{
    using ControlTable::on;
    // A Hook pairs a signal with a handler. The three change hooks all lead to Control_Change, so
    // any edit of a name, box or popup reaches the same handler.
    constexpr ControlRow::Hook fieldChange = on<&TextFieldUndo::TextChange, &ccShareDetails::Control_Change>;
    constexpr ControlRow::Hook boxChange = on<&QCheckBox::toggled, &ccShareDetails::Control_Change>;
    constexpr ControlRow::Hook popupChange = on<&PopupMenuQVR::currentIndexChanged, &ccShareDetails::Control_Change>;
    // Shared by every canvas made with canvas(): the three grids' row icons and Basic's three
    // protocol icons.
    constexpr ControlRow::Hook open = on<&CanvasQVR::Open, &ccShareDetails::Canvas_Open>;

    // panMain's rectangle is exactly DesignSize. Its two pages hold the empty label and the share
    // form; OnPage(2, …) puts the tab panel and both buttons on the second. Handlers that return a
    // value (a bool, a picture) are bound with answer, the others with on.
    static constexpr ControlRow BasicAndMacintosh[] = {
        {.name = "panMain",
         .make = ControlTable::PagePanel,
         .rect = {0, 0, 454, 496},
         .locks = LTRB,
         .tabIndex = 0,
         .list = {.pages = 2}},
        OnPage(2, {.name = "grpShareDetails",
                   .make = ControlTable::TabPanel,
                   .rect = {12, 4, 430, 445},
                   .locks = LTRB,
                   .tabIndex = 0,
                   .list = {.rows = "Basic\rMacintosh\rWindows\rAdvanced"}}),

        // "Basic"
        OnTab(Basic, {.name = "cvsShareIcon",
                      .make = ControlTable::make<CanvasQVR>,
                      .rect = {24, 45, 48, 48},
                      .locks = None,
                      .tabIndex = 0}),
        smallInfo(Basic, 0, "Name", {84, 49, 346, 14}, 1),
        nameField("txtFirstRecordName", {84, 66, 346, 22}, 2, 0, fieldChange),
        rule(Basic, 0, {24, 335, 406, 2}, 14),
        smallInfo(Basic, 1, "Path to Shared Folder", {24, 349, 406, 14}, 15),
        OnTab(Basic, {.name = "txtSharePath",
                      .make = pathArea,
                      .rect = {24, 367, 406, 38},
                      .locks = LTRB,
                      .tabIndex = 16,
                      .hooks = {on<&TextAreaUndo::TextChange, &ccShareDetails::txtSharePath_TextChange>,
                                ControlTable::answer<&TextEntryBase::KeyDown, &ccShareDetails::txtSharePath_KeyDown>}}),
        OnTab(Basic, {.name = "btnChooseSharePath",
                      .make = ControlTable::TexturedButton,
                      .rect = {340, 413, 90, 23},
                      .locks = RB,
                      .caption = "Choose...",
                      .tabIndex = 17,
                      .hooks = {on<&TexturedButtonQVR::Action, &ccShareDetails::btnChooseSharePath_Action>}}),
        shareBox("chkShareMacintosh", "Share on Macintosh file sharing as:", {84, 106, 346, 20}, 3, boxChange),
        nameField("txtShareNameMacintosh", {128, 130, 302, 22}, 5, 255, fieldChange),
        shareBox("chkShareWindows", "Share on Windows file sharing as:", {84, 192, 346, 20}, 7, boxChange),
        nameField("txtShareNameWindows", {128, 216, 302, 22}, 9, 255, fieldChange),
        OnTab(Basic, {.name = "lblBigInfo",
                      .make = ControlTable::Label,
                      .rect = {84, 278, 346, 17},
                      .locks = LTR,
                      .caption = "Share on FTP as:",
                      .index = 0,
                      .tabIndex = 11}),
        nameField("txtShareNameFTP", {128, 301, 302, 22}, 13, 255, fieldChange),

        // "Macintosh"
        canvas(Macintosh, "cvsPermsOwnerPOSIX", {93, 78, 16, 16}, LT, 3, open),
        canvas(Macintosh, "cvsPermsGroupPOSIX", {93, 187, 16, 16}, LT, 11, open),
        canvas(Macintosh, "cvsPermsEveryonePOSIX", {77, 247, 16, 16}, LT, 17, open),
        gridBox(Macintosh, "chkFileSetStickyPOSIX", "Sticky", {170, 270, 203, 20}, 22),
        gridBox(Macintosh, "chkFileSetUserIDExecPOSIX", "Run with UID of Owner", {170, 129, 203, 20}, 9),
        gridBox(Macintosh, "chkFileSetGroupIDExecPOSIX", "Run with GID of Owner", {170, 154, 203, 20}, 10),
        bigInfo(Macintosh, 3, "Owner:", {113, 78, 49, 17}, 4),
        gridBox(Macintosh, "chkFileOwnerReadPOSIX", "Read", {170, 105, 53, 20}, 6),
        gridBox(Macintosh, "chkFileOwnerWritePOSIX", "Write", {235, 105, 55, 20}, 7),
        gridBox(Macintosh, "chkFileOwnerExecutePOSIX", "Execute", {302, 105, 71, 20}, 8),
        bigInfo(Macintosh, 4, "Group:", {113, 187, 48, 17}, 12),
        gridBox(Macintosh, "chkFileGroupReadPOSIX", "Read", {170, 214, 53, 20}, 14),
        gridBox(Macintosh, "chkFileGroupWritePOSIX", "Write", {235, 214, 55, 20}, 15),
        gridBox(Macintosh, "chkFileGroupExecutePOSIX", "Execute", {302, 214, 71, 20}, 16),
        bigInfo(Macintosh, 5, "Everyone:", {97, 247, 65, 17}, 18),
        gridBox(Macintosh, "chkFileEveryoneReadPOSIX", "Read", {170, 246, 53, 20}, 19),
        gridBox(Macintosh, "chkFileEveryoneWritePOSIX", "Write", {235, 246, 55, 20}, 20),
        gridBox(Macintosh, "chkFileEveryoneExecutePOSIX", "Execute", {302, 246, 71, 20}, 21),
        rule(Macintosh, 1, {154, 62, 276, 2}, 2),
        bigInfo(Macintosh, 1, "POSIX Permissions", {24, 50, 138, 17}, 1, true),
        OnTab(Macintosh, {.name = "lblBigInfo",
                          .make = hidden<ControlTable::Label>,
                          .rect = {24, 302, 140, 17},
                          .locks = LT,
                          .caption = "Access Control List",
                          .index = 2,
                          .tabIndex = 23,
                          .bold = true}),
        OnTab(Macintosh, {.name = "sepMain",
                          .make = hidden<ControlTable::Separator>,
                          .rect = {156, 314, 274, 2},
                          .locks = LTR,
                          .index = 2,
                          .tabIndex = 24}),
        OnTab(Macintosh, {.name = "btnAddUser",
                          .make = hidden<EditorLayoutParts::BarButton>,
                          .rect = {24, 414, 33, 23},
                          .locks = LB,
                          .tabIndex = 26,
                          .hooks = {ControlTable::answer<&UtilityButtonBar::ProvideIconsHook,
                                                         &ccShareDetails::btnAddUser_ProvideIcons>}}),
        OnTab(Macintosh, {.name = "btnDeleteUser",
                          .make = hidden<EditorLayoutParts::BarButton>,
                          .rect = {57, 414, 32, 23},
                          .locks = LB,
                          .tabIndex = 27,
                          .enabled = false,
                          .hooks = {ControlTable::answer<&UtilityButtonBar::ProvideIconsHook,
                                                         &ccShareDetails::btnDeleteUser_ProvideIcons>}}),
        OnTab(Macintosh, {.name = "cvsACL",
                          .make = hidden<EditorLayoutParts::BarFiller>,
                          .rect = {89, 414, 341, 23},
                          .locks = LRB,
                          .tabIndex = 28,
                          .enabled = false}),
        OnTab(Macintosh,
              {.name = "lstAccessControlList",
               .make = hidden<ControlTable::SourceList>,
               .rect = {24, 327, 406, 87},
               .locks = LTRB,
               .font = Small,
               .tabIndex = 25,
               .list = {.selected = -1, .rowHeight = 20, .style = 1, .verticalScrollBar = true, .border = true}}),

    };
    // "Windows": the create mask, then the directory mask 190 lower.
    static constexpr auto CreateMask = maskGrid(CreateMaskNames, {11, 6, 7, 8, 3, 113}, "Create Mask", 0, 0, open);
    // Same layout as the create mask, 190 pixels lower, with tab indexes 21 further on. lblWDM's
    // top of 235 is likewise lblWCM's 45 plus 190.
    static constexpr auto DirectoryMask =
        maskGrid(DirectoryMaskNames, {10, 9, 12, 13, 4, 131}, "Directory Mask", 190, 21, open);
    // These rows belong to several tabs and pages. Their tab indexes, not their position, slot
    // them among earlier rows: chkShareMacintoshGuests (6) comes between txtShareNameMacintosh (5)
    // and chkShareWindows (7).
    static constexpr ControlRow AdvancedAndRest[] = {
        // "Advanced"
        smallInfo(Advanced, 2, "Apple Meta Node Location", {24, 45, 406, 14}, 0),
        advancedValue("lblAppleMetaNodeLocation", {24, 63, 406, 17}, 1),
        smallInfo(Advanced, 3, "Share Point Account UUID", {24, 92, 406, 14}, 2),
        advancedValue("lblSharePointAccountUUID", {24, 110, 406, 17}, 3),
        smallInfo(Advanced, 4, "Share Point Group UUID", {24, 139, 406, 14}, 4),
        advancedValue("lblSharePointGroupUUID", {24, 157, 406, 17}, 5),

        popup("popShareOwnerPOSIX", {170, 77, 203, 20}, 5, popupChange),
        popup("popShareGroupPOSIX", {170, 186, 203, 20}, 13, popupChange),
        shareBox("chkShareMacintoshGuests", "Allow guests", {124, 160, 306, 20}, 6, boxChange),
        shareBox("chkShareWindowsGuests", "Allow guests", {124, 246, 306, 20}, 10, boxChange),
        valueLabel(Macintosh, "lblPOSIX", {292, 46, 138, 14}, LTR, 0),
        valueLabel(Windows, "lblWCM", {292, 45, 138, 14}, TR, 0),
        valueLabel(Windows, "lblWDM", {292, 235, 138, 14}, TR, 21),
        canvas(Basic, "cvsIconMac", {104, 132, 16, 16}, None, 4, open),
        canvas(Basic, "cvsIconWin", {104, 218, 16, 16}, None, 8, open),
        canvas(Basic, "cvsIconFTP", {104, 303, 16, 16}, None, 12, open),

        EditorLayoutParts::EmptyPageLabel("No share selected.", 470),
        OnPage(2, {.name = "btnSaveSharePoint",
                   .make = EditorLayoutParts::SaveButton,
                   .rect = {362, 461, 80, 23},
                   .locks = RB,
                   .caption = "Save",
                   .tabIndex = 2,
                   .hooks = {on<&TexturedButtonQVR::Action, &ccShareDetails::btnSaveSharePoint_Action>}}),
        OnPage(2, {.name = "btnUserOpenInAccounts",
                   .make = ControlTable::TexturedButton,
                   .rect = {12, 461, 225, 23},
                   .locks = LB,
                   .caption = "Open Sharing Preferences Pane",
                   .tabIndex = 1,
                   .hooks = {on<&TexturedButtonQVR::Action, &ccShareDetails::btnUserOpenInAccounts_Action>}}),
    };
    // The order of the parts is the creation order of all controls.
    static constexpr auto Rows = joined(BasicAndMacintosh, CreateMask, DirectoryMask, AdvancedAndRest);
    // 41 rows in BasicAndMacintosh, 20 in each mask grid and 19 in AdvancedAndRest. Adding or
    // dropping a row means updating this count.
    static_assert(Rows.size() == 100);
    // The rectangles assume a pane of DesignSize, the same 454 by 496 that panMain fills.
    ControlTable::build(this, DesignSize, Rows, ControlTable::PaneCoordinates);
}

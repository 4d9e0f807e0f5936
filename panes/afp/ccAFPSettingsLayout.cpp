/*
 * Describes every control of the AFP pane as a compile-time table of ControlRow records, which
 * Controls() hands out in creation order. Each row gives a control's name, factory, geometry,
 * parent page, tab position, font, caption and the hooks that tie its signals to the pane's
 * handlers. Small constexpr builders fill the recurring shapes: check boxes, text fields,
 * headings, captions, units, separators and popups. Immediately invoked lambdas adjust a builder's
 * result where one row differs. Parents come before their children: panMain precedes its pages'
 * controls, and tabClient precedes the controls of its tabs, which name their parent through a
 * Place.
 */
#include "panes/afp/ccAFPSettingsLayout.h"

#include "kit/canvas/CanvasQVR.h"
#include "kit/canvas/TexturedButtonQVR.h"
#include "kit/canvas/UtilityButtonBar.h"
#include "kit/popup/PopupMenuQVR.h"
#include "kit/sidebar/SidebarListbox.h"
#include "kit/text/TextFieldUndo.h"
#include "panes/SettingsPaneParts.h"
#include "panes/afp/ccAFPSettings.h"
#include "panes/afp/ccAFPSettingsMembers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace {

using Rect = ControlRow::Rect;
using Lock = AnchorLayout::Lock;
using ControlTable::answer;
using ControlTable::make;
using ControlTable::on;
using SettingsPaneParts::BottomButton;
using SettingsPaneParts::LineCanvas;
using Pane = ccAFPSettings;
using Hooks = std::array<ControlRow::Hook, 3>;
using Maker = QWidget *(*)(QWidget *, const ControlRow &);

// An empty lock set. Fields and the UAM list take it in place of ControlRow's default locks.
constexpr AnchorLayout::Locks Unlocked = {};
// Font names stored in rows. Headings and the Idle Disconnect sub-boxes use the small one.
constexpr char System[] = "System";
constexpr char SmallSystem[] = "SmallSystem";

// A change that only enables Apply.
constexpr ControlRow::Hook TextChange = on<&TextFieldUndo::TextChange, &Pane::ReportChange>;
// stateChanged also fires for the partial state, so any change to a box reaches ReportChange.
constexpr ControlRow::Hook CheckAction = on<&QCheckBox::stateChanged, &Pane::ReportChange>;
// Given to every popup by popup(), so any change of selection reaches ReportChange.
constexpr ControlRow::Hook PopupChange = on<&QComboBox::currentIndexChanged, &Pane::ReportChange>;

// Where a control stands: a page of panMain or a tab of tabClient, from 1.
struct Place
{
    // Object name of the parent control; it is copied into the row's parent field.
    const char *parent;
    // Copied into ControlRow::page.
    int page;
};
// Five panMain pages, one for each of the five rows of lstNavigation.
constexpr Place General{"panMain", 1};
constexpr Place Connection{"panMain", 2};
constexpr Place IdleDisconnect{"panMain", 3};
constexpr Place Logging{"panMain", 4};
// The Client page holds tabClient; the client controls sit on its four tabs, defined below.
constexpr Place Client{"panMain", 5};
constexpr Place ClientGeneral{"tabClient", 1};
constexpr Place ClientAuthentication{"tabClient", 2};
constexpr Place ClientConnection{"tabClient", 3};
constexpr Place ClientCaches{"tabClient", 4};

// A member of a control array, made with its index.
template <class Member> QWidget *member(QWidget *parent, const ControlRow &row)
{
    // Members of a control array, such as lblBigInfo, share one name and are told apart by
    // row.index, which the class receives when it is constructed.
    return new Member(row.index, parent);
}

QWidget *separatorMember(QWidget *parent, const ControlRow &row)
{
    auto *line = new ccAFPSettingsSepMain(row.index, parent);
    // The longer side chooses the direction. {386, 14, 2, 178} is 2 wide and 178 high, so it
    // becomes a vertical line; {402, 70, 286, 2} becomes horizontal; a square would also be
    // horizontal.
    line->setFrameShape(row.rect.width >= row.rect.height ? QFrame::HLine : QFrame::VLine);
    return line;
}

// The disabled-UAM list takes any number of selected rows.
QWidget *uamList(QWidget *parent, const ControlRow &row)
{
    // The static_cast depends on ControlTable::SourceList building a SidebarListbox, which the
    // list's SidebarListbox hooks also assume.
    auto *list = static_cast<SidebarListbox *>(ControlTable::SourceList(parent, row));
    list->SetSelectionType(1);
    return list;
}

// The common start of every builder; fields not set here keep ControlRow's defaults. tab goes into
// tabIndex and need not follow creation order: chkSharingRegisterAppleTalk is created last on the
// General page but has tab 0.
constexpr ControlRow placed(const char *name, Maker make, Rect rect, Place place, int tab)
{
    return {.name = name, .make = make, .rect = rect, .parent = place.parent, .page = place.page, .tabIndex = tab};
}

constexpr ControlRow separator(int index, Rect rect, Place place, int tab)
{
    // Every separator is a member of the sepMain array; index picks which one.
    ControlRow row = placed("sepMain", separatorMember, rect, place, tab);
    row.index = index;
    return row;
}

// A small bold heading over a field.
constexpr ControlRow heading(int index, const char *text, Rect rect, Place place, int tab, bool multiline = false)
{
    // A member of the lblSmallInfo array, in the small bold font.
    ControlRow row = placed("lblSmallInfo", member<ccAFPSettingsLblSmallInfo>, rect, place, tab);
    row.index = index;
    row.caption = text;
    row.font = SmallSystem;
    row.bold = true;
    // Set only for the Activity Log and Error Log headings on the Logging page.
    row.multiline = multiline;
    return row;
}

// A caption ends before its field, right-aligned; a unit follows it.
constexpr ControlRow bigLabel(int index, const char *text, Rect rect, Place place, int tab, Qt::Alignment align)
{
    ControlRow row = placed("lblBigInfo", member<ccAFPSettingsLblBigInfo>, rect, place, tab);
    row.index = index;
    row.caption = text;
    row.font = System;
    // Top alignment is always added to whichever horizontal alignment is passed.
    row.alignment = align | Qt::AlignTop;
    return row;
}

constexpr ControlRow caption(int index, const char *text, Rect rect, Place place, int tab)
{
    // Right-aligned, so the text ends against the field to its right.
    return bigLabel(index, text, rect, place, tab, Qt::AlignRight);
}

constexpr ControlRow unit(int index, const char *text, Rect rect, Place place, int tab)
{
    // Left-aligned, so the text starts just after the field to its left.
    return bigLabel(index, text, rect, place, tab, Qt::AlignLeft);
}

// mask and limit are optional; by default no mask is given and limit stays 0. Every field reports
// edits through TextChange.
constexpr ControlRow field(const char *name, Rect rect, Place place, int tab, const char *mask = nullptr, int limit = 0)
{
    ControlRow row = placed(name, make<TextFieldUndo>, rect, place, tab);
    row.locks = Unlocked;
    row.font = System;
    row.mask = mask;
    row.limit = limit;
    row.hooks = {TextChange};
    return row;
}

// A number field of the Client page's Connection tab.
constexpr ControlRow number(const char *name, Rect rect, int tab, const char *mask)
{
    // The limit is the mask's length, worked out at compile time: "####" gives 4 and "########"
    // gives 8.
    return field(name, rect, ClientConnection, tab, mask, int(std::char_traits<char>::length(mask)));
}

constexpr ControlRow check(const char *name, const char *text, Rect rect, Place place, int tab,
                           ControlRow::Hook action = CheckAction)
{
    // action defaults to CheckAction. The two master boxes pass IdleMaster or LogMaster instead.
    ControlRow row = placed(name, ControlTable::CheckBox, rect, place, tab);
    row.caption = text;
    row.font = System;
    row.hooks = {action};
    return row;
}

// A box that its master box enables; created disabled.
constexpr ControlRow subBox(const char *name, const char *text, Rect rect, Place place, int tab, const char *font)
{
    // The Idle Disconnect sub-boxes pass SmallSystem, the logging ones System.
    ControlRow row = check(name, text, rect, place, tab);
    row.font = font;
    row.enabled = false;
    return row;
}

constexpr ControlRow popup(const char *name, Rect rect, Place place, int tab)
{
    ControlRow row = placed(name, make<PopupMenuQVR>, rect, place, tab);
    row.font = System;
    // The popup starts with no selection; the load fills it and then selects a row.
    row.list.selected = -1;
    row.hooks = {PopupChange};
    return row;
}

constexpr ControlRow chooseButton(const char *name, int top, int tab, ControlRow::Hook action)
{
    // Both Choose buttons sit on the Logging page at x 598 and are 90 wide, to the right of their
    // path field, which runs from 162 to 586. Only top and tab differ between them.
    ControlRow row = placed(name, ControlTable::PushButton, {598, top, 90, 20}, Logging, tab);
    row.caption = "Choose...";
    row.font = System;
    row.hooks = {action};
    return row;
}

constexpr ControlRow bar(const char *name, Maker make, Rect rect, int tab, bool enabled, Hooks hooks)
{
    // The three segments under the UAM list share one edge after another: add runs from 174 to
    // 207, remove from 207 to 239, and the filler from 239 to 445, which is the list's right edge
    // (174 + 271). Remove is created disabled.
    ControlRow row = placed(name, make, rect, ClientAuthentication, tab);
    row.enabled = enabled;
    row.hooks = hooks;
    return row;
}

// Tab captions are separated by \r, giving the four tabs named by the Client Places. The doubled
// ampersand is Qt's escape for a literal & in a caption.
constexpr ControlRow TabClient{.name = "tabClient",
                               .make = ControlTable::TabPanel,
                               .rect = {162, 10, 526, 381},
                               .font = System,
                               .parent = Client.parent,
                               .page = Client.page,
                               .tabIndex = 0,
                               .list = {.rows = "General\rAuthentication\rConnection\rCaches && Logging"}};

// Built by an immediately invoked lambda, so the row stays constexpr while fields beyond those
// placed() sets are changed.
constexpr ControlRow UAMList = [] {
    ControlRow row =
        placed("lstSharingClient_afp_disabled_uams", uamList, {174, 257, 271, 99}, ClientAuthentication, 13);
    row.locks = Unlocked;
    row.font = SmallSystem;
    row.list = {.rowHeight = 20, .style = SidebarListbox::StyleStriped, .verticalScrollBar = true, .border = true};
    // Three hooks, in the order the pane declares its handlers: selection change, key down and
    // in-place cell edits.
    row.hooks = {on<&SidebarListbox::Change, &Pane::lstSharingClient_afp_disabled_uams_Change>,
                 answer<&SidebarListbox::KeyDown, &Pane::lstSharingClient_afp_disabled_uams_KeyDown>,
                 on<&SidebarListbox::CellTextChange, &Pane::lstSharingClient_afp_disabled_uams_CellTextChange>};
    return row;
}();

// The master boxes' hooks: their own handlers run on each state change instead of ReportChange.
constexpr ControlRow::Hook IdleMaster = on<&QCheckBox::stateChanged, &Pane::chkSharingIdleDisconnectOnOff_Action>;
constexpr ControlRow::Hook LogMaster = on<&QCheckBox::stateChanged, &Pane::chkSharingActivityLog_Action>;

// In creation order: the 198 controls, each with its hooks in the order the
// pane declares its handlers.
constexpr ControlRow Rows[] = {
    {.name = "lstNavigation",
     .make = ControlTable::SourceList,
     .rect = {0, 0, 149, 450},
     .font = System,
     .tabIndex = 0,
     .list = {.rows = "General\rConnection\rIdle Disconnect\rLogging\rClient",
              .selected = 0,
              .rowHeight = 40,
              .style = SidebarListbox::StyleSourceList,
              .requiresSelection = true,
              .skipDefaultIndent = true},
     .hooks = {on<&SidebarListbox::Change, &Pane::lstNavigation_Change>,
               answer<&SidebarListbox::GetCustomRowIcon, &Pane::lstNavigation_GetCustomRowIcon>}},
    {.name = "panMain",
     .make = ControlTable::PagePanel,
     .rect = {150, 0, 550, 403},
     .tabIndex = 2,
     .list = {.pages = 5}},
    // The General page.
    separator(4, {386, 14, 2, 178}, General, 1),
    check("chkSharingSpecialAdminPrivs", "Admins given root access", {402, 14, 286, 20}, General, 2),
    check("chkSharingAttemptAdminAuth", "Allow admins to masquerade as users", {402, 38, 286, 20}, General, 4),
    separator(2, {402, 70, 286, 2}, General, 6),
    check("chkSharingAdmin31GetsSp", "Mac OS X admins only see share points", {402, 84, 286, 20}, General, 8),
    check("chkSharingAdminGetsSp", "Mac OS 9 admins only see share points", {402, 108, 286, 20}, General, 10),
    separator(3, {402, 140, 286, 2}, General, 12),
    check("chkSharingAutoRestart", "Auto-restart server", {402, 154, 286, 20}, General, 14),
    check("chkSharingBitLocking", "Bit Locking", {402, 178, 286, 20}, General, 16),
    [] {
        // Styled as a heading, then turned into a standalone Label.
        ControlRow row = heading(0, "Permissions Model", {162, 328, 300, 14}, General, 23);
        // The distinct name gives the pane its own accessor. The settings table names this label
        // as the caption of popSharingPermissionsModel, a Before106 setting, so the label is
        // hidden with the popup.
        row.name = "lblPermissionsModel";
        row.make = ControlTable::Label;
        // NoIndex, because the label no longer belongs to the lblSmallInfo array.
        row.index = ControlRow::NoIndex;
        return row;
    }(),
    popup("popSharingPermissionsModel", {162, 346, 247, 20}, General, 24),
    check("chkSharingSendGreetingOnce", "Only send greeting once", {508, 296, 180, 20}, General, 22),
    field("txtSharingLoginGreeting", {162, 294, 338, 22}, General, 21),
    heading(15, "Greeting", {162, 276, 526, 14}, General, 20),
    field("txtSharingKerberosName", {162, 242, 526, 22}, General, 19),
    heading(14, "Kerberos Server Name", {162, 224, 526, 14}, General, 18),
    separator(14, {162, 210, 526, 2}, General, 17),
    check("chkSharingUpdateHomeDirQuota", "Enforce home folder quotas", {162, 178, 212, 20}, General, 15),
    check("chkSharingCreateHomeDir", "Create home folders", {162, 154, 212, 20}, General, 13),
    separator(1, {162, 140, 212, 2}, General, 11),
    check("chkSharingGuestAccess", "Allow guest login", {162, 108, 212, 20}, General, 9),
    check("chkSharingAllowRootLogin", "Allow root login", {162, 84, 212, 20}, General, 7),
    separator(0, {162, 70, 212, 2}, General, 5),
    check("chkSharingRegisterBonjour", "List server on Bonjour", {162, 38, 212, 20}, General, 3),
    check("chkSharingRegisterAppleTalk", "List server on AppleTalk", {162, 14, 212, 20}, General, 0),
    // The Connection page's fields and their captions.
    field("txtSharingTCPQuantum", {320, 14, 83, 22}, Connection, 1, "########", 8),
    field("txtSharingMaxConnections", {320, 44, 83, 22}, Connection, 6, "########", 8),
    field("txtSharingServerTokenKeyTTL", {320, 74, 60, 22}, Connection, 10, "######", 6),
    unit(3, "hr", {388, 77, 26, 17}, Connection, 11),
    field("txtSharingReconnectTokenTTL", {320, 104, 60, 22}, Connection, 15, "######", 6),
    unit(4, "min", {388, 107, 26, 17}, Connection, 16),
    field("txtSharingMaxThreads", {574, 14, 74, 22}, Connection, 4, "########", 8),
    field("txtSharingMaxGuests", {574, 44, 74, 22}, Connection, 8, "########", 8),
    field("txtSharingTickleTime", {574, 74, 74, 22}, Connection, 13, "########", 8),
    field("txtSharingAfpTCPPort", {574, 104, 74, 22}, Connection, 18, "########", 8),
    separator(5, {426, 14, 2, 142}, Connection, 2),
    caption(9, "Port:", {442, 107, 126, 17}, Connection, 17),
    caption(8, "Tickle Time:", {442, 77, 126, 17}, Connection, 12),
    caption(7, "Maximum Guests:", {442, 47, 126, 17}, Connection, 7),
    caption(6, "Maximum Threads:", {442, 17, 126, 17}, Connection, 3),
    caption(5, "Reconnect Token TTL:", {162, 107, 152, 17}, Connection, 14),
    caption(2, "Server Token Key TTL:", {162, 77, 152, 17}, Connection, 9),
    caption(1, "Maximum Connections:", {162, 47, 152, 17}, Connection, 5),
    caption(0, "TCP Message Quantum:", {162, 16, 152, 17}, Connection, 0),
    // The Idle Disconnect page; the master box comes after its four boxes.
    separator(8, {412, 14, 4, 100}, IdleDisconnect, 1),
    heading(19, "Maximum Client Sleep Time", {428, 14, 163, 14}, IdleDisconnect, 2),
    field("txtSharingClientSleepTime", {428, 32, 42, 22}, IdleDisconnect, 4, "####", 4),
    unit(11, "hours", {478, 35, 35, 17}, IdleDisconnect, 5),
    check("chkSharingClientSleepOnOff", "Allow clients to sleep", {530, 34, 158, 20}, IdleDisconnect, 6),
    heading(20, "Idle Disconnect", {428, 66, 136, 14}, IdleDisconnect, 8),
    field("txtSharingIdleDisconnectTime", {428, 84, 42, 22}, IdleDisconnect, 10, "####", 4),
    unit(10, "min", {478, 87, 35, 17}, IdleDisconnect, 11),
    field("txtSharingIdleDisconnectMsg", {162, 176, 526, 22}, IdleDisconnect, 15),
    heading(21, "Idle Disconnect Message", {162, 158, 145, 14}, IdleDisconnect, 14),
    separator(9, {162, 142, 526, 4}, IdleDisconnect, 13),
    subBox("chkSharingidleDisconnectFlagRegisteredUsers", "Disconnect idle registered users", {180, 110, 220, 20},
           IdleDisconnect, 12, SmallSystem),
    subBox("chkSharingidleDisconnectFlagUsersWithOpenFiles", "Disconnect idle users with open files",
           {180, 86, 220, 20}, IdleDisconnect, 9, SmallSystem),
    subBox("chkSharingidleDisconnectFlagGuestUsers", "Disconnect idle guests", {180, 62, 220, 20}, IdleDisconnect, 7,
           SmallSystem),
    subBox("chkSharingidleDisconnectFlagAdminUsers", "Disconnect idle admins", {180, 38, 220, 20}, IdleDisconnect, 3,
           SmallSystem),
    check("chkSharingIdleDisconnectOnOff", "Disconnect idle users", {162, 14, 238, 20}, IdleDisconnect, 0, IdleMaster),
    // The Logging page; the master box comes after its six boxes.
    subBox("chkSharingloggingAttributesLogOpenFork", "File opens", {307, 38, 129, 20}, Logging, 2, System),
    subBox("chkSharingloggingAttributesLogCreateDir", "Folder creations", {307, 62, 129, 20}, Logging, 5, System),
    subBox("chkSharingloggingAttributesLogLogout", "Logouts", {448, 38, 80, 20}, Logging, 3, System),
    subBox("chkSharingloggingAttributesLogLogin", "Logins", {448, 62, 80, 20}, Logging, 6, System),
    chooseButton("btnSharingActivityLog", 123, 10, on<&QPushButton::clicked, &Pane::btnSharingActivityLog_Action>),
    unit(13, "KB", {265, 158, 30, 17}, Logging, 13),
    caption(15, "Retention:", {307, 158, 68, 17}, Logging, 14),
    field("txtSharingActivityLogTime", {383, 155, 42, 22}, Logging, 15),
    unit(14, "days", {433, 158, 30, 17}, Logging, 16),
    chooseButton("btnSharingErrorLog", 221, 20, on<&QPushButton::clicked, &Pane::btnSharingErrorLog_Action>),
    unit(30, "KB", {265, 256, 30, 17}, Logging, 23),
    caption(17, "Retention:", {307, 256, 68, 17}, Logging, 24),
    field("txtSharingErrorLogTime", {383, 253, 42, 22}, Logging, 25),
    unit(16, "days", {433, 256, 30, 17}, Logging, 26),
    field("txtSharingErrorLogSize", {203, 253, 54, 22}, Logging, 22),
    caption(18, "Size:", {162, 256, 33, 17}, Logging, 21),
    field("txtSharingErrorLogPath", {162, 221, 424, 22}, Logging, 19),
    heading(0, "Error Log", {162, 203, 428, 14}, Logging, 18, true),
    separator(11, {162, 192, 526, 4}, Logging, 17),
    field("txtSharingActivityLogSize", {203, 155, 54, 22}, Logging, 12),
    caption(12, "Size:", {162, 158, 33, 17}, Logging, 11),
    field("txtSharingActivityLogPath", {162, 123, 424, 22}, Logging, 9),
    heading(1, "Activity Log", {162, 105, 428, 14}, Logging, 8, true),
    separator(10, {162, 94, 526, 4}, Logging, 7),
    subBox("chkSharingloggingAttributesLogDelete", "File deletions", {180, 62, 112, 20}, Logging, 4, System),
    subBox("chkSharingloggingAttributesLogCreateFile", "File creations", {180, 38, 112, 20}, Logging, 1, System),
    check("chkSharingActivityLog", "Enable Logging", {162, 14, 126, 20}, Logging, 0, LogMaster),
    separator(6, {162, 165, 526, 2}, Connection, 24),
    // The rest of the Connection page.
    heading(16, "Mac OS 9 Client Encoding", {162, 179, 259, 14}, Connection, 25),
    popup("popSharingEncoding", {162, 197, 259, 20}, Connection, 26),
    heading(17, "Authentication Mode", {162, 229, 189, 14}, Connection, 27),
    popup("popSharingAuthenticationMode", {162, 247, 100, 20}, Connection, 28),
    heading(18, "Reconnect Flag", {162, 279, 136, 14}, Connection, 29),
    popup("popSharingReconnectFlag", {162, 297, 136, 20}, Connection, 30),
    separator(7, {162, 329, 526, 2}, Connection, 31),
    check("chkSharingNoNetworkUsers", "Notify users if server is full", {162, 343, 208, 20}, Connection, 32),
    check("chkSharingSSHTunnel", "Allow SSH Tunneling", {162, 367, 208, 20}, Connection, 33),
    unit(28, "min", {388, 137, 26, 17}, Connection, 21),
    field("txtSharingreconnectTTLInMin", {320, 134, 60, 22}, Connection, 20, "######", 6),
    caption(29, "Old Session Con. TTL:", {162, 137, 152, 17}, Connection, 19),
    [] {
        // Made the same way as the Permissions Model label: lblSharingTCPWindowSize is the caption
        // hidden together with txtSharingTCPWindowSize, a From106 setting.
        ControlRow row = caption(0, "TCP Window Size:", {442, 137, 126, 17}, Connection, 22);
        row.name = "lblSharingTCPWindowSize";
        row.make = ControlTable::Label;
        row.index = ControlRow::NoIndex;
        return row;
    }(),
    field("txtSharingTCPWindowSize", {574, 134, 74, 22}, Connection, 23, "########", 8),
    // The Client page: its tab panel, then the controls of its tabs.
    TabClient,
    check("chkSharingClient_afp_forceKerberosOnly", "Force Kerberos only", {174, 50, 240, 20}, ClientAuthentication, 0),
    check("chkSharingClient_afp_cleartext_allow", "Allow clear text passwords", {174, 74, 240, 20},
          ClientAuthentication, 2),
    check("chkSharingClient_afp_cleartext_warn", "Show clear text warning", {174, 98, 240, 20}, ClientAuthentication,
          4),
    check("chkSharingClient_afp_keychain_add", "Allow creating Keychain entries", {432, 50, 245, 20},
          ClientAuthentication, 1),
    check("chkSharingClient_afp_keychain_search", "Allow searching the Keychain", {432, 74, 245, 20},
          ClientAuthentication, 3),
    check("chkSharingClient_afp_reconnect_allow", "Allow reconnects", {174, 50, 166, 20}, ClientConnection, 0),
    check("chkSharingClient_afp_ssh_allow", "Allow SSH", {432, 98, 245, 20}, ClientAuthentication, 5),
    check("chkSharingClient_afp_prefer_IPv4", "Prefer IPv4", {352, 50, 166, 20}, ClientConnection, 1),
    check("chkSharingClient_afp_use_default_name", "Use instead of current username", {427, 164, 233, 20},
          ClientAuthentication, 9),
    field("txtSharingClient_afp_default_name", {174, 162, 245, 22}, ClientAuthentication, 8),
    heading(22, "Default Username", {174, 144, 245, 14}, ClientAuthentication, 7),
    check("chkSharingClient_afp_use_short_name", "Use short username instead of full username", {174, 192, 312, 20},
          ClientAuthentication, 10),
    field("txtSharingClient_afp_debug_level", {174, 162, 50, 22}, ClientCaches, 5, "##", 2),
    heading(2, "Debug Level", {174, 144, 135, 14}, ClientCaches, 4),
    field("txtSharingClient_afp_maxDirCache", {174, 214, 50, 22}, ClientCaches, 8, "####", 4),
    field("txtSharingClient_afp_maxFileCache", {174, 266, 50, 22}, ClientCaches, 14, "####", 4),
    field("txtSharingClient_afp_minDirCache", {298, 214, 50, 22}, ClientCaches, 10, "####", 4),
    field("txtSharingClient_afp_minFileCache", {298, 266, 50, 22}, ClientCaches, 16, "####", 4),
    heading(4, "Max. Dir. Cache", {174, 196, 112, 14}, ClientCaches, 6),
    heading(5, "Max. File Cache", {174, 248, 112, 14}, ClientCaches, 12),
    heading(9, "Min. Dir. Cache", {298, 196, 112, 14}, ClientCaches, 7),
    heading(13, "Min. File Cache", {298, 248, 112, 14}, ClientCaches, 13),
    unit(24, "minutes", {232, 269, 54, 17}, ClientCaches, 15),
    unit(25, "minutes", {232, 217, 54, 17}, ClientCaches, 9),
    unit(26, "minutes", {356, 217, 54, 17}, ClientCaches, 11),
    unit(27, "minutes", {356, 268, 54, 17}, ClientCaches, 17),
    check("chkSharingClient_afp_debug_syslog", "Log debugging info", {174, 50, 201, 20}, ClientCaches, 0),
    check("chkSharingClient_afp_no_volChange_caching", "No volume change caching", {174, 74, 201, 20}, ClientCaches, 1),
    check("chkSharingClient_afp_allow_submounts", "Allow submounts", {174, 50, 204, 20}, ClientGeneral, 0),
    check("chkSharingClient_afp_no_kQueues", "No kernel event queues", {174, 146, 204, 20}, ClientGeneral, 4),
    check("chkSharingClient_afp_immutable_dirs", "Immutable directories", {174, 170, 204, 20}, ClientGeneral, 5),
    field("txtSharingClient_afp_mount_defaultFlags", {174, 310, 42, 22}, ClientGeneral, 11, "#####", 5),
    heading(11, "Mount Flags", {174, 292, 75, 14}, ClientGeneral, 10),
    field("txtSharingClient_afp_host_prefs_version", {174, 258, 42, 22}, ClientGeneral, 9, "#####", 5),
    heading(23, "Host Prefs Version", {174, 240, 135, 14}, ClientGeneral, 8),
    check("chkSharingClient_afp_softautomount_vols", "Soft auto-mount volumes", {174, 98, 204, 20}, ClientGeneral, 2),
    check("chkSharingClient_afp_softmount_vols", "Soft mount volumes", {174, 74, 204, 20}, ClientGeneral, 1),
    check("chkSharingClient_afp_voldlog_skipIfOnly", "Vold log skip if only", {174, 98, 201, 20}, ClientCaches, 2),
    separator(12, {174, 82, 503, 2}, ClientConnection, 2),
    separator(15, {174, 130, 503, 2}, ClientAuthentication, 6),
    separator(16, {174, 225, 503, 2}, ClientAuthentication, 11),
    separator(17, {174, 226, 503, 2}, ClientGeneral, 7),
    [] {
        // Keeps the heading's SmallSystem bold look but joins the lblBigInfo array at index 33.
        ControlRow row =
            heading(33, "Disabled User Authentication Methods (UAMs)", {174, 239, 271, 14}, ClientAuthentication, 12);
        row.name = "lblBigInfo";
        row.make = member<ccAFPSettingsLblBigInfo>;
        return row;
    }(),
    bar("btnWINSAddAddress", SettingsPaneParts::AddSegment, {174, 356, 33, 23}, 14, true,
        {on<&UtilityButtonBar::Action, &Pane::btnWINSAddAddress_Action>,
         answer<&UtilityButtonBar::ProvideIconsHook, &Pane::btnWINSAddAddress_ProvideIcons>}),
    bar("btnWINSRemoveAddress", SettingsPaneParts::RemoveSegment, {207, 356, 32, 23}, 15, false,
        {on<&UtilityButtonBar::Action, &Pane::btnWINSRemoveAddress_Action>,
         answer<&UtilityButtonBar::ProvideIconsHook, &Pane::btnWINSRemoveAddress_ProvideIcons>}),
    bar("cvsWINSBar", SettingsPaneParts::FillerSegment, {239, 356, 206, 23}, 16, true, {}),
    UAMList,
    check("chkSharingClient_afp_no_caseSensitiveVols", "No case-sensitive volumes", {174, 122, 204, 20}, ClientGeneral,
          3),
    check("chkSharingClient_afp_login_displayGreeting", "Display login greeting", {174, 194, 204, 20}, ClientGeneral,
          6),
    unit(31, "milliseconds", {256, 117, 82, 17}, ClientConnection, 7),
    heading(24, "Max. I/O Tolerance", {174, 96, 164, 14}, ClientConnection, 3),
    number("txtSharingClient_afp_maxIOToleranceMSecs", {174, 114, 74, 22}, 6, "####"),
    unit(32, "milliseconds", {434, 117, 82, 17}, ClientConnection, 10),
    number("txtSharingClient_afp_minIOToleranceMSecs", {352, 114, 74, 22}, 8, "####"),
    heading(30, "Min. I/O Tolerance", {352, 96, 164, 14}, ClientConnection, 4),
    number("txtSharingClient_afp_active_timeout", {528, 113, 74, 22}, 9, "####"),
    heading(6, "Active Timeout", {528, 96, 149, 14}, ClientConnection, 5),
    unit(21, "minutes", {610, 116, 67, 17}, ClientConnection, 11),
    number("txtSharingClient_afp_reconnect_interval", {528, 217, 70, 22}, 28, "####"),
    heading(7, "Reconnect Interval", {528, 199, 149, 14}, ClientConnection, 23),
    unit(23, "minutes", {606, 220, 71, 17}, ClientConnection, 29),
    number("txtSharingClient_afp_reconnect_max_time", {528, 269, 70, 22}, 35, "####"),
    heading(10, "Max. Reconnect Time", {528, 251, 149, 14}, ClientConnection, 32),
    unit(34, "milliseconds", {256, 168, 82, 17}, ClientConnection, 16),
    number("txtSharingClient_afp_maxSingleIOToleranceMSecs", {174, 165, 74, 22}, 15, "########"),
    heading(27, "Max. I/O Single Tolerance", {174, 147, 164, 14}, ClientConnection, 12),
    unit(35, "milliseconds", {434, 168, 82, 17}, ClientConnection, 18),
    number("txtSharingClient_afp_minSingleIOToleranceMSecs", {352, 165, 74, 22}, 17, "########"),
    heading(31, "Min. I/O Single Tolerance", {352, 147, 164, 14}, ClientConnection, 13),
    unit(19, "bytes", {256, 220, 82, 17}, ClientConnection, 25),
    number("txtSharingClient_afp_wan_quantum", {174, 217, 74, 22}, 24, "########"),
    heading(12, "WAN Quantum", {174, 199, 164, 14}, ClientConnection, 21),
    heading(8, "WAN Threshold", {352, 199, 164, 14}, ClientConnection, 22),
    unit(20, "milliseconds", {434, 220, 82, 17}, ClientConnection, 27),
    number("txtSharingClient_afp_wan_threshold", {352, 217, 74, 22}, 26, "########"),
    number("txtSharingClient_afp_maxQuantumNbr", {174, 269, 74, 22}, 33, "####"),
    heading(25, "Max. Quantum Number", {174, 252, 164, 14}, ClientConnection, 30),
    number("txtSharingClient_afp_minQuantumNbr", {350, 269, 74, 22}, 34, "####"),
    heading(29, "Min. Quantum Number", {350, 252, 135, 14}, ClientConnection, 31),
    number("txtSharingClient_afp_maxQuantumSize", {174, 321, 74, 22}, 38, "########"),
    heading(26, "Max. Quantum Size", {174, 303, 164, 14}, ClientConnection, 36),
    number("txtSharingClient_afp_minQuantumSize", {350, 321, 74, 22}, 39, "########"),
    heading(28, "Min. Quantum Size", {350, 303, 135, 14}, ClientConnection, 37),
    unit(22, "minutes", {610, 168, 67, 17}, ClientConnection, 20),
    number("txtSharingClient_afp_idle_timeout", {528, 165, 74, 22}, 19, "####"),
    heading(3, "Idle Timeout", {528, 147, 149, 14}, ClientConnection, 14),
    separator(13, {174, 130, 503, 2}, ClientCaches, 3),
    // The frame's lines and the buttons under the pages.
    BottomButton("btnApply", "Apply", {608, 415, 80, 23}, 7, on<&TexturedButtonQVR::Action, &Pane::btnApply_Action>,
                 false),
    LineCanvas("cvsVert", {149, 0, 1, 450}, 1, on<&CanvasQVR::Paint, &Pane::cvsVert_Paint>),
    LineCanvas("cvsHoriz", {150, 403, 550, 1}, 3, on<&CanvasQVR::Paint, &Pane::cvsHoriz_Paint>),
    BottomButton("btnDefaults", "Insert Defaults", {384, 415, 120, 23}, 5,
                 on<&TexturedButtonQVR::Action, &Pane::btnDefaults_Action>),
    BottomButton("btnReload", "Reload", {516, 415, 80, 23}, 6, on<&TexturedButtonQVR::Action, &Pane::btnReload_Action>),
    BottomButton("btnUserOpenInAccounts", "Open Network Preferences", {162, 415, 191, 23}, 4,
                 on<&TexturedButtonQVR::Action, &Pane::btnUserOpenInAccounts_Action>, true,
                 Lock::LockLeft | Lock::LockBottom),
};

// Fails the build when a row is added or removed without this count being updated.
static_assert(std::size(Rows) == 198);

} // namespace

namespace ccAFPSettingsLayout {

// Returns a view of the static table. The table lives for the whole program, so callers may keep
// the span.
std::span<const ControlRow> Controls()
{
    return Rows;
}

} // namespace ccAFPSettingsLayout

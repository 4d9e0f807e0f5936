/*
 * Describes every control of the SMB pane as a constexpr ControlRow table, which
 * ControlTable::build walks in order from the pane's constructor. Small constexpr builders fill
 * the shared ControlRow fields and differ in control class, font, locks, enabled state and hooks.
 * Each page row names its panMain page, its rect in pane coordinates and its focus position within
 * the page. Hooks tie a control's signal (on) or callback query (answer) to a pane member
 * function. The static_assert keeps the row count at the pane's stated 71.
 */
#include "panes/smb/ccSMBSettingsLayout.h"

#include "kit/canvas/TexturedButtonQVR.h"
#include "kit/canvas/UtilityButtonBar.h"
#include "kit/popup/ComboBoxUndo.h"
#include "kit/popup/PopupMenuQVR.h"
#include "kit/sidebar/SidebarListbox.h"
#include "kit/text/TextFieldUndo.h"
#include "panes/SettingsPaneParts.h"
#include "panes/smb/ccSMBSettings.h"

#include <QCheckBox>
#include <QComboBox>

namespace {

using Rect = ControlRow::Rect;
using Lock = AnchorLayout::Lock;
using ControlTable::answer;
using ControlTable::make;
using ControlTable::on;
using SettingsPaneParts::BottomButton;
using SettingsPaneParts::LineCanvas;
using Pane = ccSMBSettings;

using namespace LockSet;
// Entries and the address list are given this empty lock set.
constexpr AnchorLayout::Locks Unlocked = {};
// The parent name for every page control. panMain comes second in Rows, before any row that names
// it as parent.
constexpr char Main[] = "panMain";
constexpr char System[] = "System";
// Labels use SmallSystem; entries and check boxes use System.
constexpr char SmallSystem[] = "SmallSystem";

// A change that only enables Apply.
constexpr ControlRow::Hook TextChange = on<&TextFieldUndo::TextChange, &Pane::ReportChange>;
// stateChanged fires for every state, including the PartiallyChecked that loads and Insert
// Defaults set.
constexpr ControlRow::Hook CheckAction = on<&QCheckBox::stateChanged, &Pane::ReportChange>;
// currentIndexChanged also fires while fillPopup rebuilds a popup during a load, when ReportChange
// ignores it.
constexpr ControlRow::Hook PopupChange = on<&QComboBox::currentIndexChanged, &Pane::ReportChange>;

using Maker = QWidget *(*)(QWidget *, const ControlRow &);

// The pages of panMain, from 1.
constexpr int General = 1;
constexpr int Security = 2;
constexpr int WINS = 3;
// Page numbers are passed through onPage unchanged into row.page.
constexpr int Advanced = 4;

// A control on page (from 1) of panMain, tab its place in the page's focus
// order; the functions below add their class's values.
constexpr ControlRow onPage(const char *name, Maker make, Rect rect, int page, int tab)
{
    // tab counts within the page. The top-level rows instead share 0–7 among themselves: sidebar
    // 0, cvsVert 1, panMain 2, cvsHoriz 3 and the bottom buttons 4–7.
    return {.name = name, .make = make, .rect = rect, .parent = Main, .page = page, .tabIndex = tab};
}

// A caption is bold; a help text is dimmed (disabled) and may wrap.
constexpr ControlRow label(int index, Rect rect, int page, int tab, const char *text, bool isHelp, bool multiline)
{
    // All labels share one name and differ only by index. The table uses 0–11, 13, 17–22 and
    // 24–27, none of them twice, which is what lets lblBigInfo(index) find a single label.
    ControlRow row = onPage("lblBigInfo", ControlTable::Label, rect, page, tab);
    row.index = index;
    row.caption = text;
    row.font = SmallSystem;
    row.bold = !isHelp;
    row.enabled = !isHelp;
    row.multiline = multiline;
    return row;
}

// Bold, enabled and single-line: a field's heading.
constexpr ControlRow caption(int index, Rect rect, int page, int tab, const char *text)
{
    return label(index, rect, page, tab, text, false, false);
}

// Help texts wrap by default. Only the two Kerberos realm hints on Advanced and the log-level
// range on General pass false.
constexpr ControlRow help(int index, Rect rect, int page, int tab, const char *text, bool multiline = true)
{
    return label(index, rect, page, tab, text, true, multiline);
}

constexpr ControlRow separator(int index, int top, int page, int tab)
{
    // Every separator spans x 162 to 686 and is two pixels high; only top and page differ.
    ControlRow row = onPage("sepMain", ControlTable::Separator, {162, top, 524, 2}, page, tab);
    row.index = index;
    return row;
}

// Text fields, popups and the combo box keep no lock.
constexpr ControlRow entry(const char *name, Maker make, Rect rect, int page, int tab,
                           std::array<ControlRow::Hook, 3> hooks)
{
    ControlRow row = onPage(name, make, rect, page, tab);
    // Page controls made through entry keep no anchor locks.
    row.locks = Unlocked;
    row.font = System;
    row.hooks = hooks;
    return row;
}

constexpr ControlRow field(const char *name, Rect rect, int page, int tab, const char *mask = nullptr, int limit = 0,
                           std::array<ControlRow::Hook, 3> hooks = {TextChange})
{
    // For example, txtMaxConnections takes "#####" with limit 5 and txtLogLevel takes "##" with
    // limit 2. txtNetBIOSName and txtPasswordServer get limit 15 without a mask. Without hooks, a
    // field reports only TextChange.
    ControlRow row = entry(name, make<TextFieldUndo>, rect, page, tab, hooks);
    row.mask = mask;
    row.limit = limit;
    return row;
}

constexpr ControlRow popup(const char *name, Rect rect, int page, int tab)
{
    ControlRow row = entry(name, make<PopupMenuQVR>, rect, page, tab, {PopupChange});
    // Popups start with no selection (-1); fillPopup selects a row on load.
    row.list.selected = -1;
    return row;
}

constexpr ControlRow check(const char *name, const char *text, int top, int width, int page, int tab)
{
    // Check boxes sit at x 162 and are 20 pixels high; only top and width vary, 300 on Security
    // and 209 on General.
    ControlRow row = onPage(name, ControlTable::CheckBox, {162, top, width, 20}, page, tab);
    row.caption = text;
    row.font = System;
    row.hooks = {CheckAction};
    return row;
}

constexpr ControlRow bar(const char *name, Maker make, Rect rect, int tab, bool enabled,
                         std::array<ControlRow::Hook, 3> hooks)
{
    // All three segments sit on the WINS page at y 368, filling 162 to 421, the list's width.
    // Remove is created disabled and is enabled by lstWINSServerAddressList_Change.
    ControlRow row = onPage(name, make, rect, WINS, tab);
    row.enabled = enabled;
    row.hooks = hooks;
    return row;
}

constexpr ControlRow addressList()
{
    // At 162, 134 with a size of 259 by 234, the list ends at y 368, where the button bar begins.
    ControlRow row = onPage("lstWINSServerAddressList", ControlTable::SourceList, {162, 134, 259, 234}, WINS, 5);
    row.locks = Unlocked;
    row.list = {.rowHeight = 20, .style = SidebarListbox::StyleStriped, .verticalScrollBar = true, .border = true};
    // The hooks follow the pane's handler order: Change updates Remove, KeyDown may delete rows,
    // and CellTextChange enables Apply.
    row.hooks = {on<&SidebarListbox::Change, &Pane::lstWINSServerAddressList_Change>,
                 answer<&SidebarListbox::KeyDown, &Pane::lstWINSServerAddressList_KeyDown>,
                 on<&Listbox::CellTextChange, &Pane::lstWINSServerAddressList_CellTextChange>};
    return row;
}

// In creation order: the 71 controls, each with its hooks in the order the
// pane declares its handlers.
constexpr ControlRow Rows[] = {
    {.name = "lstNavigation",
     .make = ControlTable::SourceList,
     .rect = {0, 0, 149, 450},
     .tabIndex = 0,
     .list = {.rows = "General\rSecurity\rWINS\rAdvanced",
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
     .list = {.pages = 4}},
    caption(2, {162, 14, 195, 14}, General, 0, "NetBIOS Name"),
    field("txtNetBIOSName", {162, 32, 195, 22}, General, 2, nullptr, 15),
    field("txtServerDescription", {162, 80, 524, 22}, General, 5),
    caption(0, {162, 62, 524, 14}, General, 4, "Server Description"),
    field("txtWorkgroup", {369, 32, 317, 22}, General, 3, nullptr, 0,
          {answer<&TextFieldUndo::KeyDown, &Pane::txtWorkgroup_KeyDown>, TextChange}),
    caption(1, {369, 14, 317, 14}, General, 1, "Workgroup"),
    caption(4, {162, 14, 526, 14}, Advanced, 0, "Local Kerberos Realm"),
    field("txtLocalKerberosRealm", {162, 32, 526, 22}, Advanced, 1),
    field("txtKerberosRealm", {162, 102, 526, 22}, Advanced, 4),
    caption(21, {162, 84, 147, 14}, Advanced, 3, "Kerberos Realm"),
    caption(22, {162, 154, 526, 14}, Advanced, 6, "NetBIOS Scope"),
    field("txtNetBIOSScope", {162, 172, 526, 22}, Advanced, 7),
    popup("popNetBIOSNodeType", {162, 256, 105, 20}, Advanced, 10),
    caption(17, {162, 238, 526, 14}, Advanced, 9, "NetBIOS Node Type"),
    caption(5, {382, 128, 70, 14}, General, 9, "Max Clients"),
    field("txtMaxConnections", {382, 146, 50, 22}, General, 13, "#####", 5),
    field("txtLogLevel", {464, 146, 28, 22}, General, 14, "##", 2),
    caption(19, {464, 128, 58, 14}, General, 10, "Log Level"),
    check("chkAllowKerberosAuth", "Allow kerberos authentication", 14, 300, Security, 0),
    check("chkAllowNTLM2Auth", "Allow NTLMv2 authentication", 86, 300, Security, 3),
    check("chkAllowLanManAuth", "Allow LanManager authentication", 38, 300, Security, 1),
    check("chkAllowNTLMAuth", "Allow NTLMv1 authentication", 62, 300, Security, 2),
    popup("popMasterBrowser", {279, 147, 92, 20}, General, 12),
    caption(24, {279, 128, 92, 14}, General, 8, "Master Browser"),
    check("chkRegisterWINSName", "Register WINS name", 38, 154, WINS, 1),
    check("chkEnabledServicesWins", "Enable WINS server", 14, 154, WINS, 0),
    bar("btnWINSAddAddress", SettingsPaneParts::AddSegment, {162, 368, 33, 23}, 7, true,
        {on<&UtilityButtonBar::Action, &Pane::btnWINSAddAddress_Action>,
         answer<&UtilityButtonBar::ProvideIconsHook, &Pane::btnWINSAddAddress_ProvideIcons>}),
    bar("btnWINSRemoveAddress", SettingsPaneParts::RemoveSegment, {195, 368, 32, 23}, 8, false,
        {on<&UtilityButtonBar::Action, &Pane::btnWINSRemoveAddress_Action>,
         answer<&UtilityButtonBar::ProvideIconsHook, &Pane::btnWINSRemoveAddress_ProvideIcons>}),

    bar("cvsWINSBar", SettingsPaneParts::FillerSegment, {227, 368, 194, 23}, 9, true, {}),
    addressList(),
    caption(18, {162, 116, 259, 14}, WINS, 4, "WINS Server Address List"),
    check("chkVirtualHomesShares", "Give users access to their home directory", 132, 300, Security, 5),
    check("chkVirtualAdminShares", "Give admins access to all volumes", 156, 300, Security, 6),
    check("chkSigningRequired", "Signing is required", 226, 300, Security, 9),
    check("chkSMBSigningEnabled", "Signing enabled", 202, 300, Security, 8),
    check("chkAclsEnabled", "Enable Access Control Lists", 272, 300, Security, 11),
    field("txtPasswordServer", {162, 336, 120, 22}, Security, 14, nullptr, 15),
    caption(3, {162, 318, 147, 14}, Security, 13, "Password Server IP"),
    separator(0, 114, General, 6),
    check("chkAllowGuests", "Allow guest access", 194, 209, General, 17),
    check("chkEnabledServicesDisk", "Enable file sharing", 218, 209, General, 18),
    check("chkEnabledServicesPrint", "Enable printer sharing", 242, 209, General, 19),
    separator(1, 180, General, 16),
    separator(2, 274, General, 20),
    check("chkSuspendServices", "Suspend all sharing services", 288, 209, General, 21),
    separator(4, 188, Security, 7),
    separator(5, 258, Security, 10),
    separator(6, 304, Security, 12),
    separator(3, 118, Security, 4),
    help(6, {162, 364, 524, 28}, Security, 15,
         "The IPv4 address of a server to use for pass-through authentication. This is a server that you trust "
         "enough to authenticate users on your behalf."),
    separator(7, 102, WINS, 3),
    help(25, {433, 134, 253, 56}, WINS, 6,
         "A list of WINS servers the NetBIOS name should be registered with. This is a list of *IPv4* addresses "
         "in dotted-quad notation. No IPv6, no hostnames, no NetBIOS names."),
    help(8, {162, 58, 526, 14}, Advanced, 2,
         "The name of the local Kerberos realm. This will generally be of the form LKDC:SHA1.hexcode", false),
    help(9, {162, 128, 526, 14}, Advanced, 5, "The name of the managed Kerberos realm.", false),
    help(10, {162, 198, 526, 28}, Advanced, 8,
         "The NetBIOS scope identifier is an optional string of characters that identify different logical "
         "NetBIOS networks that run on the same physical TCP/IP network."),
    help(11, {162, 280, 526, 28}, Advanced, 11,
         "This key is provided because the SystemConfiguration framework defines it. It currently has no effect "
         "on the SMB configuration."),
    popup("popServerRole", {162, 338, 376, 20}, Advanced, 13),
    caption(26, {162, 320, 526, 14}, Advanced, 12, "Server Role"),

    help(13, {162, 362, 526, 14}, Advanced, 14, "This option defines the role this server is playing in the network."),
    // A row chosen again raises no index change, yet its number must
    // replace the caption the combo box puts in its text.
    entry("cmbDOSCodePage", ControlTable::ComboBox, {162, 147, 105, 20}, General, 11,
          {on<&QComboBox::currentIndexChanged, &Pane::cmbDOSCodePage_Change>,
           on<&ComboBoxUndo::TextChanged, &Pane::ReportChange>,
           on<&QComboBox::activated, &Pane::cmbDOSCodePage_Change>}),
    caption(7, {162, 128, 105, 14}, General, 7, "DOS Code Page"),
    help(20, {500, 151, 186, 14}, General, 15, "1 = Minimal; 10 = Maximum", false),
    help(27, {182, 62, 504, 28}, WINS, 2,
         "Whether the NetBIOS name of this server should be registered with a WINS server. You also need to set at "
         "least one address in WINS Server Address List."),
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

// Adding or removing a row must change this count, which the pane's documented control count
// matches.
static_assert(std::size(Rows) == 71);

} // namespace

namespace ccSMBSettingsLayout {

std::span<const ControlRow> Controls()
{
    // A span over the static table, valid for the program's life, which build walks front to back.
    return Rows;
}

} // namespace ccSMBSettingsLayout

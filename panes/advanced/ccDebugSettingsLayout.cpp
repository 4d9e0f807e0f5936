/*
 * Describes the advanced settings pane as a constant table of ControlRow entries, which
 * ccDebugSettings builds in its constructor. Small constexpr helpers fill in the fields shared by
 * each kind of row: check box, help text, proxy caption and proxy field. Template makers bind each
 * control's text as a function pointer, so a row needs no text of its own. Every row but the tab
 * panel's names that panel as parent and picks one of its five pages. ControlTable::on pairs a
 * control's signal with the pane's handler.
 */
#include "panes/advanced/ccDebugSettingsLayout.h"

#include "kit/text/TextFieldUndo.h"
#include "panes/advanced/ccDebugSettings.h"

#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>

namespace {

using Rect = ControlRow::Rect;
using Lock = AnchorLayout::Lock;
using ControlTable::on;
using Pane = ccDebugSettings;
using Text = QString (*)(const QString &);
using Maker = QWidget *(*)(QWidget *, const ControlRow &);

using namespace LockSet;
// Both the tab panel's own row name and the parent that every other row names, so both uses must
// stay the same string.
constexpr char Tabs[] = "tabAdvanced";
constexpr char System[] = "System";
// Font names given to rows; the debug height check counts SmallSystem text in 14-pixel lines and
// other text in 17-pixel lines.
constexpr char SmallSystem[] = "SmallSystem";

// The pages of tabAdvanced, from 1.
constexpr int General = 1;
constexpr int AppStore = 2;
constexpr int Errors = 3;
constexpr int Debugging = 4;
constexpr int Web = 5;

// The tab panel's pages, captioned in page order.
QWidget *tabPanel(QWidget *parent, const ControlRow &)
{
    auto *tabs = new QTabWidget(parent);
    // The captions run from General to Web, matching page constants 1 to 5; reordering only one of
    // the two lists would put rows on the wrong tab.
    for (Text caption :
         {&Pane::kGUI_General, &Pane::kGUI_AppStore, &Pane::kGUI_Errors, &Pane::kGUI_Debugging, &Pane::kGUI_Web})
        tabs->addTab(new QWidget, caption({}));
    tabs->setCurrentIndex(0);
    return tabs;
}

// Controls whose text is a named text, fetched once as the control is made.
template <Text caption> QWidget *checkBox(QWidget *parent, const ControlRow &)
{
    auto *box = new QCheckBox(parent);
    // The text is fetched now, with an empty language, that is the user's.
    box->setText(caption({}));
    return box;
}

template <Text caption> QWidget *label(QWidget *parent, const ControlRow &row)
{
    // ControlTable::Label makes the label from the row, and then the named text replaces its text.
    auto *text = static_cast<QLabel *>(ControlTable::Label(parent, row));
    text->setText(caption({}));
    return text;
}

// A control on page (from 1) of the tab panel; tab is its place in the
// page's focus order (-1 for one that takes no focus).
constexpr ControlRow onTab(const char *name, Maker make, Rect rect, AnchorLayout::Locks locks, int page, int tab)
{
    return {.name = name,
            .make = make,
            .rect = rect,
            .locks = locks,
            .font = System,
            .parent = Tabs,
            .page = page,
            .tabIndex = tab};
}

template <Text caption>
constexpr ControlRow check(const char *name, int top, int width, int page, int tab, ControlRow::Hook action)
{
    // Every check box is 20 high, the standard height that the debug height check expects of a
    // QCheckBox.
    ControlRow row = onTab(name, checkBox<caption>, {32, top, width, 20}, LT, page, tab);
    row.hooks = {action};
    return row;
}

// A help text under a check box: small, wrapping, held to both sides.
constexpr ControlRow help(int index, Maker make, Rect rect, int page)
{
    ControlRow row = onTab("lblSmallInfo", make, rect, LTR, page, -1);
    row.index = index;
    row.font = SmallSystem;
    // Help heights are whole 14-pixel SmallSystem lines, 28 for two lines and 42 for three, which
    // the debug height check accepts for a label at the default size.
    row.multiline = true;
    return row;
}

// A proxy field's caption: one right-aligned line.
constexpr ControlRow caption(int index, Maker make, Rect rect, AnchorLayout::Locks locks)
{
    ControlRow row = onTab("lblBigInfo", make, rect, locks, Web, -1);
    row.index = index;
    // Captions are 17 high, one 17-pixel line of the System font by the debug height check's
    // measure.
    row.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return row;
}

// A proxy field: disabled until the proxy box is ticked.
constexpr ControlRow field(const char *name, Rect rect, AnchorLayout::Locks locks, int tab, ControlRow::Hook change)
{
    ControlRow row = onTab(name, ControlTable::make<TextFieldUndo>, rect, locks, Web, tab);
    // Both fields start disabled; chkEnableProxy_Action, which LoadSettings runs, enables them
    // while the box is ticked.
    row.enabled = false;
    row.hooks = {change};
    return row;
}

constexpr ControlRow portField()
{
    ControlRow row = field("txtProxyPort", {391, 167, 58, 22}, TR, 3,
                           on<&TextFieldUndo::TextChange, &Pane::txtProxyPort_TextChange>);
    // Digits only, at most six; a validator rather than an input mask, whose
    // padding would change the text.
    row.mask = "######";
    row.limit = 6;
    return row;
}

// A row's page and tabIndex give its tab and its focus place within that page. The lblSmallInfo
// indices are 0, 1 and 2 on General, 5 and 6 on App Store, 12 on Errors, 13 on Debugging, and 3
// and 14 on Web, as the header's list of indices states.
constexpr ControlRow Rows[] = {
    {.name = Tabs, .make = tabPanel, .rect = {20, 6, 441, 415}, .locks = LTR, .font = System, .tabIndex = 0},
    check<&Pane::kGUI_LiveSearch>("chkEnableLiveSearch", 47, 417, General, 0,
                                  on<&QCheckBox::toggled, &Pane::chkEnableLiveSearch_Action>),
    help(0, label<&Pane::kGUI_LiveSearchHelp>, {52, 71, 397, 28}, General),
    check<&Pane::kGUI_DoNotAskRateAgain>("chkAppStoreRateDontAskAgain", 47, 417, AppStore, 0,
                                         on<&QCheckBox::toggled, &Pane::chkAppStoreRateDontAskAgain_Action>),
    check<&Pane::kGUI_UserHasRatedAppStore>("chkAppStoreRateHasRated", 103, 417, AppStore, 1,
                                            on<&QCheckBox::toggled, &Pane::chkAppStoreRateHasRated_Action>),
    help(1, label<&Pane::kGUI_ResolveFileLocationsExtensivelyHelp>, {52, 127, 397, 28}, General),
    check<&Pane::kGUI_ResolveFileLocationsExtensively>(
        "chkResolveFileLocationsExtensively", 103, 417, General, 1,
        on<&QCheckBox::toggled, &Pane::chkResolveFileLocationsExtensively_Action>),
    check<&Pane::kGUI_AlertUnsupported>("chkShowUnsupportedWarning", 47, 416, Errors, 0,
                                        on<&QCheckBox::toggled, &Pane::chkShowUnsupportedWarning_Action>),
    help(12, label<&Pane::kGUI_AlertUnsupportedHelp>, {52, 71, 396, 28}, Errors),
    help(5, label<&Pane::kGUI_DoNotAskRateAgainHelp>, {52, 71, 397, 28}, AppStore),
    help(6, label<&Pane::kGUI_UserHasRatedAppStoreHelp>, {52, 127, 397, 28}, AppStore),
    help(2, label<&Pane::kGUI_IntialSetupCompleteHelp>, {52, 183, 397, 28}, General),
    check<&Pane::kGUI_IntialSetupComplete>("chkCompletedInitialSetup", 159, 417, General, 2,
                                           on<&QCheckBox::toggled, &Pane::chkCompletedInitialSetup_Action>),
    check<&Pane::kGUI_DebuggingMode>("chkShowDebugMenu", 47, 417, Debugging, 0,
                                     on<&QCheckBox::toggled, &Pane::chkShowDebugMenu_Action>),
    help(13, label<&Pane::kGUI_DebuggingModeHelp>, {52, 71, 397, 42}, Debugging),
    check<&Pane::kGUI_UltraDebuggingMode>("chkUltraDebugMode", 117, 417, Debugging, 1,
                                          on<&QCheckBox::toggled, &Pane::chkUltraDebugMode_Action>),
    help(3, label<&Pane::kGUI_AllowCheckingWebNoticesHelp>, {53, 71, 396, 28}, Web),
    check<&Pane::kGUI_AllowCheckingWebNotices>("chkWebNoticesCheckEnabled", 47, 417, Web, 0,
                                               on<&QCheckBox::toggled, &Pane::chkWebNoticesCheckEnabled_Action>),
    check<&Pane::kGUI_EnableProxies>("chkEnableProxy", 103, 417, Web, 1,
                                     on<&QCheckBox::toggled, &Pane::chkEnableProxy_Action>),
    caption(2, label<&Pane::kGUI_Address>, {53, 170, 60, 17}, LT),
    field("txtProxyAddress", {121, 167, 217, 22}, LTR, 2,
          on<&TextFieldUndo::TextChange, &Pane::txtProxyAddress_TextChange>),
    caption(3, label<&Pane::kGUI_Port>, {350, 170, 33, 17}, TR),
    portField(),
    [] {
        // The one text that is not a named text.
        ControlRow row = help(14, ControlTable::Label, {53, 127, 396, 28}, Web);
        // Set on the row instead of through a template maker, so no kGUI_ lookup or translation
        // applies to it.
        row.caption = "Used when checking for web notices, software updates, reporting bugs, and virtually any other "
                      "time this product needs to connect to the web.";
        return row;
    }(),
};

} // namespace

namespace ccDebugSettingsLayout {

std::span<const ControlRow> Controls()
{
    // The span views the static array, so it stays valid for the whole run of the program.
    return Rows;
}

} // namespace ccDebugSettingsLayout

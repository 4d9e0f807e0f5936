/*
 * Builds the Preferences window: every control is made once on its page, and the toolbar switches
 * pages through ChangeTitle. Each pane fixes the content at the current width and at a height that
 * reaches the bottom of its lowest control plus a margin, so the user never resizes the window.
 * The two check boxes write their preferences as soon as they toggle, except while
 * ConfigureControls sets them from stored values. The toolbar shows the Debug item only in
 * debugging mode, and Close stores the page shown.
 */
#include "app/windows/wndPreferences.h"

#include "app/windows/ToolbarItemTable.h"
#include "common/prefs/CorePreferences.h"
#include "common/prefs/GlobalMethodsDebugging.h"
#include "common/prefs/PreferenceKeys.h"
#include "common/prefs/WindowPrefs.h"
#include "kit/layout/ControlTable.h"
#include "shell/menuMain.h"

#include <QCheckBox>

#include <iterator>

namespace {

// Both the layout size of the controls and the content's first fixed size.
constexpr QSize DesignSize(481, 490);
constexpr qint32 PanelCount = 4;

// Anchors the left, top and right edges, so these panes follow the content's width.
constexpr AnchorLayout::Locks Wide = AnchorLayout::LockTopLeft | AnchorLayout::LockRight;

// The controls in creation order, each on its page.
struct PageRow
{
    ControlRow control;
    qint32 page;
};

constexpr PageRow Controls[] = {
    {{"chkShowInvisible",
      ControlTable::make<QCheckBox>,
      {20, 14, 441, 20},
      AnchorLayout::LockTopLeft,
      "Show invisible files when choosing share folders",
      "System"},
     0},
    {{"chkShowConfirm",
      ControlTable::make<QCheckBox>,
      {20, 38, 441, 20},
      AnchorLayout::LockTopLeft,
      "Show dialog to confirm share deletions",
      "System"},
     0},
    {{"ccSoftwareUpdate1", ControlTable::make<ccSoftwareUpdate>, {0, 0, 481, 215}, Wide}, 1},
    // The Debug pane is 441 high once open (it sets its own height then).
    {{"ccDebugSettings1", ControlTable::make<ccDebugSettings>, {0, 0, 481, 441}, Wide}, 2},
};

// The panes by page: title, toolbar item, and the control whose bottom
// (plus a margin) is the content height.
struct Pane
{
    const char *title;
    const char *toolbarItem;
    const char *lowest;
    qint32 margin;
};

// Content heights: General takes chkShowConfirm's 38 + 20 plus margin 20, giving 78; Software
// Update takes 0 + 215 with no margin, giving 215.
constexpr Pane Panes[] = {
    {"General", "btnGeneral", "chkShowConfirm", 20},
    {"Software Update", "btnSoftwareUpdate", "ccSoftwareUpdate1", 0},
    {"Debug", "btnDebug", "ccDebugSettings1", 0},
};
constexpr qint32 PaneCount = qint32(std::size(Panes));

constexpr ToolbarItemRow ToolbarItems[] = {
    {"btnGeneral", "General", "picToolbarGeneral", CrossToolbarItemQVR::ToggleButton},
    {"btnSoftwareUpdate", "Software Update", "picToolbarSoftwareUpdate", CrossToolbarItemQVR::ToggleButton},
    // Only in debugging mode.
    {"btnDebug", "Debug", "picToolbarDebug", CrossToolbarItemQVR::ToggleButton},
};

} // namespace

wndPreferences::wndPreferences(QWidget *parent)
    : PagedWindow(PanelCount, DesignSize, parent), m_toolbar(new CrossToolbarQVR(this))
{
    IncludeInWindowMenu = false;
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Fixed at the design size until a page sets its own height.
    SetContentLimits({DesignSize, DesignSize, false});
    // All controls are built now, because ChangeTitle finds each page's lowest control by name and
    // needs it to exist.
    for (const PageRow &row : Controls)
        ControlTable::build(panMain()->widget(row.page), DesignSize, std::span(&row.control, 1));
    menuMain::Instance().BuildBar(this);
    // Each toggle writes its preference at once; CheckBoxAction drops the write while
    // assigningValues is set.
    connect(chkShowInvisible(), &QCheckBox::toggled, this,
            [this] { CheckBoxAction(chkShowInvisible(), PreferenceKeys::ShowInvisibleFiles); });
    connect(chkShowConfirm(), &QCheckBox::toggled, this,
            [this] { CheckBoxAction(chkShowConfirm(), PreferenceKeys::ShowConfirmDelete); });
    connect(m_toolbar, &CrossToolbarQVR::Action, this, &wndPreferences::xToolbar_Action);
}

QCheckBox *wndPreferences::chkShowInvisible() const
{
    return ControlTable::control<QCheckBox>(this, "chkShowInvisible");
}

QCheckBox *wndPreferences::chkShowConfirm() const
{
    return ControlTable::control<QCheckBox>(this, "chkShowConfirm");
}

ccSoftwareUpdate *wndPreferences::ccSoftwareUpdate1() const
{
    return ControlTable::control<ccSoftwareUpdate>(this, "ccSoftwareUpdate1");
}

ccDebugSettings *wndPreferences::ccDebugSettings1() const
{
    return ControlTable::control<ccDebugSettings>(this, "ccDebugSettings1");
}

void wndPreferences::ChangeTitle(qint32 pane, bool animate)
{
    if (pane < 0 || pane >= PaneCount || IsSwitching())
        return;
    const Pane &spec = Panes[pane];
    const QWidget *lowest = findChild<QWidget *>(QLatin1String(spec.lowest));
    // Keeps the current width and takes only the height from the page.
    const QSize target(ContentSize().width(), lowest->y() + lowest->height() + spec.margin);
    setWindowTitle(QString::fromUtf8(spec.title));
    m_toolbar->SetButtonPushed(QString::fromUtf8(spec.toolbarItem), true);
    // The minimum, maximum and target are the same size, so the page's content is fixed and the
    // window cannot be resized.
    ShowPage(pane, target, {target, target, false}, animate);
}

void wndPreferences::ConfigureControls()
{
    // Saves the previous flag and restores it instead of clearing it, so a nested call leaves the
    // flag as the caller had it.
    const bool assigning = assigningValues;
    assigningValues = true;
    chkShowInvisible()->setChecked(CorePreferences::GetPrefsBoolValue(PreferenceKeys::ShowInvisibleFiles));
    chkShowConfirm()->setChecked(CorePreferences::GetPrefsBoolValue(PreferenceKeys::ShowConfirmDelete));
    assigningValues = assigning;
}

void wndPreferences::CheckBoxAction(QCheckBox *box, const QString &key)
{
    if (!assigningValues)
        CorePreferences::SetPrefsValue(key, box->isChecked(), false);
}

void wndPreferences::ToolbarInitialize()
{
    const WindowPrefs state = CoreApplication::GetPrefsWindowValue(PreferenceKeys::WindowPreferences);
    // Takes the first two rows always and the third, Debug, only when debugging is enabled; the
    // Debug page itself is built either way.
    const std::span<const ToolbarItemRow> rows(ToolbarItems, GlobalMethods::DebuggingEnabledQVR() ? 3 : 2);
    KeepContentSize([&] {
        m_toolbar->CreateToolbar(QStringLiteral("wndPreferences.R1"), false, false, state.ToolbarViewMode,
                                 state.ToolbarViewSize, true, ToolbarItemTable::Items(rows));
    });
}

void wndPreferences::xToolbar_Action(const CrossToolbarItemQVR &item)
{
    ToolbarHandleClickQVR(item.Identifier);
}

void wndPreferences::ToolbarHandleClickQVR(const QString &identifier)
{
    // An identifier that matches no pane is ignored, with no message as in the main window.
    for (qint32 pane = 0; pane < PaneCount; ++pane) {
        if (identifier.compare(QLatin1String(Panes[pane].toolbarItem), Qt::CaseInsensitive) == 0) {
            ChangeTitle(pane, true);
            return;
        }
    }
}

void wndPreferences::Open()
{
    IncludeInWindowMenu = false;
}

void wndPreferences::Close()
{
    // Only the page index is stored; the page's size follows from its controls.
    CoreApplication::SetPrefsValue(this, PreferenceKeys::WindowPreferences, panMain()->Value());
}

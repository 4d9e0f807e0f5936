/*
 * Runs the SMB settings pane's widgets. The constructor builds every control from the layout
 * table. The generated accessors look each control up by name, and by index for the two arrays, at
 * every call. The event handlers that the table hooks up react to navigation, WINS address
 * editing, line painting and the bottom buttons. Changes reach the Apply button through
 * RaiseHasChanged in two ways: directly for list edits and removals, or through ReportChange,
 * which stays silent while assigningValues is set during a load.
 */
#include "panes/smb/ccSMBSettings.h"

#include "common/SystemPreferencePanes.h"
#include "common/pictures/BundlePictures.h"
#include "kit/canvas/CanvasQVR.h"
#include "kit/canvas/TexturedButtonQVR.h"
#include "kit/canvas/UtilityButtonBar.h"
#include "kit/popup/ComboBoxUndo.h"
#include "kit/popup/PopupMenuQVR.h"
#include "kit/sidebar/SidebarListbox.h"
#include "kit/text/TextFieldUndo.h"
#include "panes/SettingsPaneParts.h"
#include "panes/smb/ccSMBSettingsLayout.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>

#include <array>

namespace {

// The sidebar rows' icons, by row.
constexpr std::array NavigationIcons = {"picNaviGeneral", "picNaviSecurity", "picNaviWINS", "picNaviAdvanced"};

} // namespace

// Builds the controls in the layout table's order, with rects in pane coordinates against
// DesignSize. Every accessor and hooked handler below depends on this build having run.
ccSMBSettings::ccSMBSettings(QWidget *parent) : ContainerQVR(parent)
{
    // Where the layout puts the pane until its owner places it.
    setGeometry(QRect(QPoint(32, 32), ccSMBSettingsLayout::DesignSize));
    ControlTable::build(this, ccSMBSettingsLayout::DesignSize, ccSMBSettingsLayout::Controls(),
                        ControlTable::PaneCoordinates);
}

// Expands to one const accessor per FERROLIN_SMB_CONTROLS entry. Each accessor looks up its
// control by the stringised name and class at every call, so no pointer is cached. Renaming an
// entry also requires the layout row's name to match.
#define FERROLIN_SMB_ACCESSOR(name, Class)                                                                             \
    Class *ccSMBSettings::name() const                                                                                 \
    {                                                                                                                  \
        return ControlTable::control<Class>(this, #name);                                                              \
    }
FERROLIN_SMB_CONTROLS(FERROLIN_SMB_ACCESSOR)
#undef FERROLIN_SMB_ACCESSOR

QLabel *ccSMBSettings::lblBigInfo(qint32 index) const
{
    // lblBigInfo is an array of labels sharing one name, and index picks one. For example,
    // lblBigInfo(2) is the "NetBIOS Name" caption, which the layout creates with index 2.
    return ControlTable::control<QLabel>(this, "lblBigInfo", index);
}

QFrame *ccSMBSettings::sepMain(qint32 index) const
{
    // Indexes 0–2 are General's separators, 3–6 are Security's and 7 is WINS'.
    return ControlTable::control<QFrame>(this, "sepMain", index);
}

void ccSMBSettings::RaiseHasChanged()
{
    // Unconditional, unlike ReportChange. It is used wherever a change must count regardless of
    // assigningValues.
    btnApply()->setEnabled(true);
}

void ccSMBSettings::ReportChange()
{
    // Drops the change events fired while LoadSambaConfig or btnDefaults_Action fill the controls,
    // so a load leaves Apply as the loader set it.
    if (!assigningValues)
        RaiseHasChanged();
}

void ccSMBSettings::lstNavigation_Change()
{
    // Sidebar rows and panMain pages share their order, so row 0 (General) shows page 0.
    panMain()->setCurrentIndex(lstNavigation()->ListIndex());
}

PictureQVR ccSMBSettings::lstNavigation_GetCustomRowIcon(qint32 row)
{
    // Rows outside the four icon names, such as -1 or 4, get an empty picture.
    if (row < 0 || row >= qint32(NavigationIcons.size()))
        return {};
    return BundlePictures::pair(QString::fromLatin1(NavigationIcons.at(row)));
}

bool ccSMBSettings::txtWorkgroup_KeyDown(const QString &key)
{
    // Returns true only for a single space, which the header describes as swallowing it; every
    // other key passes through to the field.
    return key == QLatin1String(" ");
}

void ccSMBSettings::cmbDOSCodePage_Change()
{
    ComboBoxUndo *codePage = cmbDOSCodePage();
    // When a row is chosen, its tag, the code page number, replaces the caption in the edit text.
    // For example, picking "Latin 1 (Western European)" leaves "850", which RefusedValue checks as
    // a number. Typed text (index -1) is kept as is.
    if (codePage->currentIndex() != -1)
        codePage->setEditText(codePage->itemData(codePage->currentIndex()).toString());
    ReportChange();
}

void ccSMBSettings::btnWINSAddAddress_Action()
{
    SidebarListbox *addresses = lstWINSServerAddressList();
    // Appends an empty editable row and opens it for editing at once. Apply is enabled later by
    // the cell text change, not here.
    addresses->AddRow(QStringList{QString()});
    addresses->SetCellType(addresses->LastIndex(), 0, Listbox::TypeEditable);
    addresses->EditCell(addresses->LastIndex(), 0);
}

PictureQVR ccSMBSettings::btnWINSAddAddress_ProvideIcons()
{
    return BundlePictures::pair(QStringLiteral("picGlyphAdd"));
}

void ccSMBSettings::btnWINSRemoveAddress_Action()
{
    // Apply is enabled only when RemoveSelectedRows reports that rows went.
    if (SettingsPaneParts::RemoveSelectedRows(lstWINSServerAddressList(), false))
        RaiseHasChanged();
}

PictureQVR ccSMBSettings::btnWINSRemoveAddress_ProvideIcons()
{
    return BundlePictures::pair(QStringLiteral("picGlyphRemove"));
}

void ccSMBSettings::lstWINSServerAddressList_Change()
{
    // Remove is usable only while at least one row is selected; the layout creates it disabled.
    btnWINSRemoveAddress()->setEnabled(lstWINSServerAddressList()->SelCount() > 0);
}

bool ccSMBSettings::lstWINSServerAddressList_KeyDown(const QString &key)
{
    // Only a delete key with a selected row is consumed and removes rows. Any other key, or no
    // selection (ListIndex -1), falls through to the list.
    if (lstWINSServerAddressList()->ListIndex() == -1 || !SettingsPaneParts::IsDeleteKey(key))
        return false;
    btnWINSRemoveAddress_Action();
    return true;
}

void ccSMBSettings::lstWINSServerAddressList_CellTextChange()
{
    // Calls RaiseHasChanged rather than ReportChange, so every cell edit enables Apply.
    RaiseHasChanged();
}

void ccSMBSettings::cvsVert_Paint(QPainter &g)
{
    // The vertical and horizontal canvases paint through the same helper, which is passed the
    // pane.
    SettingsPaneParts::PaintLine(this, g);
}

void ccSMBSettings::cvsHoriz_Paint(QPainter &g)
{
    SettingsPaneParts::PaintLine(this, g);
}

void ccSMBSettings::btnReload_Action()
{
    // Rereads the saved settings file, discarding unsaved edits and disabling Apply.
    LoadSambaConfig(false);
}

void ccSMBSettings::btnUserOpenInAccounts_Action()
{
    // Opens the system's Network preference pane.
    SystemPreferencePanes::Open(QStringLiteral("Network"));
}

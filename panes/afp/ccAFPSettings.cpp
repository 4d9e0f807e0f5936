/*
 * The AFP settings pane's behaviour. The constructor builds every control from the layout table.
 * The macro-made accessors then find each control by its name, so the pane keeps no pointers. The
 * event handlers switch the sidebar's pages, enable sub-boxes from their master boxes, fill log
 * paths from a save dialog, and edit the disabled-UAM list. Edits reach Apply through
 * ReportChange, which stays silent while assigningValues is set, or directly through
 * RaiseHasChanged for list edits.
 */
#include "panes/afp/ccAFPSettings.h"

#include "common/SystemPreferencePanes.h"
#include "common/files/FolderItemIcons.h"
#include "common/files/FolderItemSupport.h"
#include "common/pictures/BundlePictures.h"
#include "kit/canvas/CanvasQVR.h"
#include "kit/canvas/TexturedButtonQVR.h"
#include "kit/canvas/UtilityButtonBar.h"
#include "kit/popup/PopupMenuQVR.h"
#include "kit/sidebar/SidebarListbox.h"
#include "kit/text/TextFieldUndo.h"
#include "panes/SettingsPaneParts.h"
#include "panes/afp/ccAFPSettingsLayout.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>

#include <array>

namespace {

// The sidebar rows' icons, by row.
constexpr std::array NavigationIcons = {"picNaviGeneral", "picNaviConnections", "picNaviIdleDisconnect",
                                        "picNaviLogging", "picNaviClient"};

} // namespace

ccAFPSettings::ccAFPSettings(QWidget *parent) : ContainerQVR(parent)
{
    // Where the layout puts the pane until its owner places it.
    setGeometry(QRect(QPoint(32, 32), ccAFPSettingsLayout::DesignSize));
    // The geometry is set first, so the pane already has its design size when the table places the
    // controls in pane coordinates.
    ControlTable::build(this, ccAFPSettingsLayout::DesignSize, ccAFPSettingsLayout::Controls(),
                        ControlTable::PaneCoordinates);
}

// #name turns the accessor's own name into the lookup key, so each entry must match a control name
// the layout gives.
#define FERROLIN_AFP_SINGLE(name, Class)                                                                               \
    Class *ccAFPSettings::name() const                                                                                 \
    {                                                                                                                  \
        return ControlTable::control<Class>(this, #name);                                                              \
    }
// Array members share one name and are told apart by index; an index the layout did not make
// yields nullptr.
#define FERROLIN_AFP_ARRAY(name, Class)                                                                                \
    Class *ccAFPSettings::name(qint32 index) const                                                                     \
    {                                                                                                                  \
        return ControlTable::control<Class>(this, #name, index);                                                       \
    }
// One accessor is defined for each entry in FERROLIN_AFP_CONTROLS, in the same shape the header
// declares.
FERROLIN_AFP_CONTROLS(FERROLIN_AFP_SINGLE, FERROLIN_AFP_ARRAY)
#undef FERROLIN_AFP_SINGLE
#undef FERROLIN_AFP_ARRAY

void ccAFPSettings::RaiseHasChanged()
{
    btnApply()->setEnabled(true);
}

void ccAFPSettings::ReportChange()
{
    // This gate lets the load code fill the controls without marking the pane as changed.
    if (!assigningValues)
        RaiseHasChanged();
}

void ccAFPSettings::lstNavigation_Change()
{
    // The sidebar row index is used directly as the page index, so rows and pages must stay in the
    // same order.
    panMain()->setCurrentIndex(lstNavigation()->ListIndex());
}

PictureQVR ccAFPSettings::lstNavigation_GetCustomRowIcon(qint32 row)
{
    // There are five icons, so rows 0 to 4 get a picture; -1 (no row) or 5 returns an empty
    // PictureQVR.
    if (row < 0 || row >= qint32(NavigationIcons.size()))
        return {};
    return BundlePictures::pair(QString::fromLatin1(NavigationIcons.at(row)));
}

void ccAFPSettings::chkSharingIdleDisconnectOnOff_Action()
{
    // The sub-boxes follow the master box even while values are being assigned; only the Apply
    // step is gated.
    EnableSubBoxes(chkSharingIdleDisconnectOnOff(),
                   {chkSharingidleDisconnectFlagAdminUsers(), chkSharingidleDisconnectFlagGuestUsers(),
                    chkSharingidleDisconnectFlagUsersWithOpenFiles(), chkSharingidleDisconnectFlagRegisteredUsers()});
    ReportChange();
}

void ccAFPSettings::chkSharingActivityLog_Action()
{
    EnableSubBoxes(chkSharingActivityLog(),
                   {chkSharingloggingAttributesLogCreateFile(), chkSharingloggingAttributesLogOpenFork(),
                    chkSharingloggingAttributesLogLogout(), chkSharingloggingAttributesLogDelete(),
                    chkSharingloggingAttributesLogCreateDir(), chkSharingloggingAttributesLogLogin()});
    ReportChange();
}

void ccAFPSettings::btnSharingActivityLog_Action()
{
    ChooseLogFile(QStringLiteral("AppleFileServiceAccess.log"), txtSharingActivityLogPath());
}

void ccAFPSettings::btnSharingErrorLog_Action()
{
    ChooseLogFile(QStringLiteral("AppleFileServiceError.log"), txtSharingErrorLogPath());
}

void ccAFPSettings::btnWINSAddAddress_Action()
{
    SidebarListbox *uams = lstSharingClient_afp_disabled_uams();
    // A row with one empty cell is added, made editable and opened for typing. Apply is enabled
    // later by the cell-text handler, not here.
    uams->AddRow(QStringList{QString()});
    uams->SetCellType(uams->LastIndex(), 0, Listbox::TypeEditable);
    uams->EditCell(uams->LastIndex(), 0);
}

PictureQVR ccAFPSettings::btnWINSAddAddress_ProvideIcons()
{
    return BundlePictures::pair(QStringLiteral("picGlyphAdd"));
}

void ccAFPSettings::btnWINSRemoveAddress_Action()
{
    // Apply is enabled only when RemoveSelectedRows reports true.
    if (SettingsPaneParts::RemoveSelectedRows(lstSharingClient_afp_disabled_uams(), true))
        RaiseHasChanged();
}

PictureQVR ccAFPSettings::btnWINSRemoveAddress_ProvideIcons()
{
    return BundlePictures::pair(QStringLiteral("picGlyphRemove"));
}

void ccAFPSettings::lstSharingClient_afp_disabled_uams_Change()
{
    // Remove is enabled only while at least one row is selected.
    btnWINSRemoveAddress()->setEnabled(lstSharingClient_afp_disabled_uams()->SelCount() > 0);
}

bool ccAFPSettings::lstSharingClient_afp_disabled_uams_KeyDown(const QString &key)
{
    // Returning false leaves the key to the list's default handling. It is taken over only when a
    // row is current and the key is a delete key.
    if (lstSharingClient_afp_disabled_uams()->ListIndex() == -1 || !SettingsPaneParts::IsDeleteKey(key))
        return false;
    btnWINSRemoveAddress_Action();
    return true;
}

void ccAFPSettings::lstSharingClient_afp_disabled_uams_CellTextChange()
{
    RaiseHasChanged();
}

void ccAFPSettings::cvsVert_Paint(QPainter &g)
{
    // Both canvases are painted by the same shared line painter.
    SettingsPaneParts::PaintLine(this, g);
}

void ccAFPSettings::cvsHoriz_Paint(QPainter &g)
{
    SettingsPaneParts::PaintLine(this, g);
}

void ccAFPSettings::btnReload_Action()
{
    // Passing false reloads from the settings files, not from the server's defaults.
    LoadAFPConfig(false);
}

void ccAFPSettings::btnUserOpenInAccounts_Action()
{
    SystemPreferencePanes::Open(QStringLiteral("Network"));
}

void ccAFPSettings::EnableSubBoxes(const QCheckBox *master, std::initializer_list<QCheckBox *> boxes)
{
    // A partially checked master counts as off, so its sub-boxes are disabled.
    const bool enabled = master->checkState() == Qt::Checked;
    for (QCheckBox *box : boxes)
        box->setEnabled(enabled);
}

void ccAFPSettings::ChooseLogFile(const QString &proposedName, TextFieldUndo *field)
{
    const FolderItem file = FolderItemExtension::GetSaveFileQVR(QString(), QString(), proposedName, FolderItem());
    // A null FolderItem means the dialog was cancelled, and the field keeps its text.
    if (file.isNull())
        return;
    field->setText(FolderItemExtension::UnixPathQVR(file, false));
}

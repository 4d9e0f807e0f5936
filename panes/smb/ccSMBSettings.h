#pragma once

#include "common/pictures/PictureQVR.h"
#include "kit/window/ContainerQVR.h"
#include "platform/core/PlistValue.h"

class CanvasQVR;
class ComboBoxUndo;
class PopupMenuQVR;
class QCheckBox;
class QFrame;
class QLabel;
class QPainter;
class QStackedWidget;
class SidebarListbox;
class TextFieldUndo;
class TexturedButtonQVR;
class UtilityButtonBar;

// The pane's single controls by name and class, in the order in which its
// layout first creates them; the layout (ccSMBSettingsLayout) makes them and
// the accessors below find them by these names. The two control arrays,
// lblBigInfo and sepMain, have accessors by index.
#define FERROLIN_SMB_CONTROLS(X)                                                                                       \
    X(lstNavigation, SidebarListbox)                                                                                   \
    X(panMain, QStackedWidget)                                                                                         \
    X(txtNetBIOSName, TextFieldUndo)                                                                                   \
    X(txtServerDescription, TextFieldUndo)                                                                             \
    X(txtWorkgroup, TextFieldUndo)                                                                                     \
    X(txtLocalKerberosRealm, TextFieldUndo)                                                                            \
    X(txtKerberosRealm, TextFieldUndo)                                                                                 \
    X(txtNetBIOSScope, TextFieldUndo)                                                                                  \
    X(popNetBIOSNodeType, PopupMenuQVR)                                                                                \
    X(txtMaxConnections, TextFieldUndo)                                                                                \
    X(txtLogLevel, TextFieldUndo)                                                                                      \
    X(chkAllowKerberosAuth, QCheckBox)                                                                                 \
    X(chkAllowNTLM2Auth, QCheckBox)                                                                                    \
    X(chkAllowLanManAuth, QCheckBox)                                                                                   \
    X(chkAllowNTLMAuth, QCheckBox)                                                                                     \
    X(popMasterBrowser, PopupMenuQVR)                                                                                  \
    X(chkRegisterWINSName, QCheckBox)                                                                                  \
    X(chkEnabledServicesWins, QCheckBox)                                                                               \
    X(btnWINSAddAddress, UtilityButtonBar)                                                                             \
    X(btnWINSRemoveAddress, UtilityButtonBar)                                                                          \
    X(cvsWINSBar, UtilityButtonBar)                                                                                    \
    X(lstWINSServerAddressList, SidebarListbox)                                                                        \
    X(chkVirtualHomesShares, QCheckBox)                                                                                \
    X(chkVirtualAdminShares, QCheckBox)                                                                                \
    X(chkSigningRequired, QCheckBox)                                                                                   \
    X(chkSMBSigningEnabled, QCheckBox)                                                                                 \
    X(chkAclsEnabled, QCheckBox)                                                                                       \
    X(txtPasswordServer, TextFieldUndo)                                                                                \
    X(chkAllowGuests, QCheckBox)                                                                                       \
    X(chkEnabledServicesDisk, QCheckBox)                                                                               \
    X(chkEnabledServicesPrint, QCheckBox)                                                                              \
    X(chkSuspendServices, QCheckBox)                                                                                   \
    X(popServerRole, PopupMenuQVR)                                                                                     \
    X(cmbDOSCodePage, ComboBoxUndo)                                                                                    \
    X(btnApply, TexturedButtonQVR)                                                                                     \
    X(cvsVert, CanvasQVR)                                                                                              \
    X(cvsHoriz, CanvasQVR)                                                                                             \
    X(btnDefaults, TexturedButtonQVR)                                                                                  \
    X(btnReload, TexturedButtonQVR)                                                                                    \
    X(btnUserOpenInAccounts, TexturedButtonQVR)

// The SMB server settings pane, on the main window's fifth page: a sidebar
// of four rows, the page panel of their four pages (General, Security,
// WINS, Advanced), one-pixel lines beside and under the pages, and the
// buttons under them. Its 71 controls come from its layout table; the pane
// keeps no reference to any of them and reaches each through its accessor.
// While the pane's own code fills the controls, assigningValues is set and
// edits are not reported; otherwise an edit enables Apply.
class ccSMBSettings : public ContainerQVR
{
    Q_OBJECT
public:
    explicit ccSMBSettings(QWidget *parent = nullptr);

    // Fills the pane from the SMB server's settings file, or from its defaults with loadDefaults.
    virtual void LoadSambaConfig(bool loadDefaults);

    // The controls; nullptr for what the layout did not create.
#define FERROLIN_SMB_ACCESSOR(name, Class) Class *name() const;
    FERROLIN_SMB_CONTROLS(FERROLIN_SMB_ACCESSOR)
#undef FERROLIN_SMB_ACCESSOR
    QLabel *lblBigInfo(qint32 index) const;
    QFrame *sepMain(qint32 index) const;

    // Enables Apply: the controls hold changes that are not saved.
    void RaiseHasChanged();

    // The handlers the layout hooks to the controls' events.
    // The plain change handlers of the text fields, check boxes, popups
    // and the combo box's text: RaiseHasChanged unless assigningValues.
    void ReportChange();
    void lstNavigation_Change();
    PictureQVR lstNavigation_GetCustomRowIcon(qint32 row);
    // Swallows a typed space.
    bool txtWorkgroup_KeyDown(const QString &key);
    void cmbDOSCodePage_Change();
    void btnWINSAddAddress_Action();
    PictureQVR btnWINSAddAddress_ProvideIcons();
    void btnWINSRemoveAddress_Action();
    PictureQVR btnWINSRemoveAddress_ProvideIcons();
    void lstWINSServerAddressList_Change();
    bool lstWINSServerAddressList_KeyDown(const QString &key);
    void lstWINSServerAddressList_CellTextChange();
    void cvsVert_Paint(QPainter &g);
    void cvsHoriz_Paint(QPainter &g);
    void btnReload_Action();
    void btnUserOpenInAccounts_Action();
    // Resets the controls to the server's defaults, leaving Apply enabled.
    void btnDefaults_Action();
    void btnApply_Action();

signals:
    // Raised as a load begins, with the loader's argument.
    void loadStarted(bool loadDefaults);

private:
    // Writes what the controls show as the server's new settings file through
    // the helper tool, synchronises the SMB preferences and reloads; every
    // failure is shown in a message box.
    void SaveSambaConfig();
    // "" when every typed value may be saved; else the line that names the
    // first field and value that may not.
    QString RefusedValue() const;
    // The settings file's new dictionary: only what the user set.
    PlistValue SettingsDictionary() const;

    bool assigningValues = false;
};

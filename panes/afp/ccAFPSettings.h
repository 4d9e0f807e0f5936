#pragma once

#include "common/pictures/PictureQVR.h"
#include "kit/window/ContainerQVR.h"
#include "platform/core/PlistValue.h"

class CanvasQVR;
class PopupMenuQVR;
class QCheckBox;
class QFrame;
class QLabel;
class QPainter;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class SidebarListbox;
class TextFieldUndo;
class TexturedButtonQVR;
class UtilityButtonBar;

// The pane's control names with their classes, in the order in which its
// layout first creates each name: X for a single control, A for a control
// array (its members are reached by index and typed as the class given).
// The layout (ccAFPSettingsLayout) makes the controls; the accessors below
// find them by these names.
#define FERROLIN_AFP_CONTROLS(X, A)                                                                                    \
    X(lstNavigation, SidebarListbox)                                                                                   \
    X(panMain, QStackedWidget)                                                                                         \
    A(sepMain, QFrame)                                                                                                 \
    X(chkSharingSpecialAdminPrivs, QCheckBox)                                                                          \
    X(chkSharingAttemptAdminAuth, QCheckBox)                                                                           \
    X(chkSharingAdmin31GetsSp, QCheckBox)                                                                              \
    X(chkSharingAdminGetsSp, QCheckBox)                                                                                \
    X(chkSharingAutoRestart, QCheckBox)                                                                                \
    X(chkSharingBitLocking, QCheckBox)                                                                                 \
    X(lblPermissionsModel, QLabel)                                                                                     \
    X(popSharingPermissionsModel, PopupMenuQVR)                                                                        \
    X(chkSharingSendGreetingOnce, QCheckBox)                                                                           \
    X(txtSharingLoginGreeting, TextFieldUndo)                                                                          \
    A(lblSmallInfo, QLabel)                                                                                            \
    X(txtSharingKerberosName, TextFieldUndo)                                                                           \
    X(chkSharingUpdateHomeDirQuota, QCheckBox)                                                                         \
    X(chkSharingCreateHomeDir, QCheckBox)                                                                              \
    X(chkSharingGuestAccess, QCheckBox)                                                                                \
    X(chkSharingAllowRootLogin, QCheckBox)                                                                             \
    X(chkSharingRegisterBonjour, QCheckBox)                                                                            \
    X(chkSharingRegisterAppleTalk, QCheckBox)                                                                          \
    X(txtSharingTCPQuantum, TextFieldUndo)                                                                             \
    X(txtSharingMaxConnections, TextFieldUndo)                                                                         \
    X(txtSharingServerTokenKeyTTL, TextFieldUndo)                                                                      \
    A(lblBigInfo, QLabel)                                                                                              \
    X(txtSharingReconnectTokenTTL, TextFieldUndo)                                                                      \
    X(txtSharingMaxThreads, TextFieldUndo)                                                                             \
    X(txtSharingMaxGuests, TextFieldUndo)                                                                              \
    X(txtSharingTickleTime, TextFieldUndo)                                                                             \
    X(txtSharingAfpTCPPort, TextFieldUndo)                                                                             \
    X(txtSharingClientSleepTime, TextFieldUndo)                                                                        \
    X(chkSharingClientSleepOnOff, QCheckBox)                                                                           \
    X(txtSharingIdleDisconnectTime, TextFieldUndo)                                                                     \
    X(txtSharingIdleDisconnectMsg, TextFieldUndo)                                                                      \
    X(chkSharingidleDisconnectFlagRegisteredUsers, QCheckBox)                                                          \
    X(chkSharingidleDisconnectFlagUsersWithOpenFiles, QCheckBox)                                                       \
    X(chkSharingidleDisconnectFlagGuestUsers, QCheckBox)                                                               \
    X(chkSharingidleDisconnectFlagAdminUsers, QCheckBox)                                                               \
    X(chkSharingIdleDisconnectOnOff, QCheckBox)                                                                        \
    X(chkSharingloggingAttributesLogOpenFork, QCheckBox)                                                               \
    X(chkSharingloggingAttributesLogCreateDir, QCheckBox)                                                              \
    X(chkSharingloggingAttributesLogLogout, QCheckBox)                                                                 \
    X(chkSharingloggingAttributesLogLogin, QCheckBox)                                                                  \
    X(btnSharingActivityLog, QPushButton)                                                                              \
    X(txtSharingActivityLogTime, TextFieldUndo)                                                                        \
    X(btnSharingErrorLog, QPushButton)                                                                                 \
    X(txtSharingErrorLogTime, TextFieldUndo)                                                                           \
    X(txtSharingErrorLogSize, TextFieldUndo)                                                                           \
    X(txtSharingErrorLogPath, TextFieldUndo)                                                                           \
    X(txtSharingActivityLogSize, TextFieldUndo)                                                                        \
    X(txtSharingActivityLogPath, TextFieldUndo)                                                                        \
    X(chkSharingloggingAttributesLogDelete, QCheckBox)                                                                 \
    X(chkSharingloggingAttributesLogCreateFile, QCheckBox)                                                             \
    X(chkSharingActivityLog, QCheckBox)                                                                                \
    X(popSharingEncoding, PopupMenuQVR)                                                                                \
    X(popSharingAuthenticationMode, PopupMenuQVR)                                                                      \
    X(popSharingReconnectFlag, PopupMenuQVR)                                                                           \
    X(chkSharingNoNetworkUsers, QCheckBox)                                                                             \
    X(chkSharingSSHTunnel, QCheckBox)                                                                                  \
    X(txtSharingreconnectTTLInMin, TextFieldUndo)                                                                      \
    X(lblSharingTCPWindowSize, QLabel)                                                                                 \
    X(txtSharingTCPWindowSize, TextFieldUndo)                                                                          \
    X(tabClient, QTabWidget)                                                                                           \
    X(chkSharingClient_afp_forceKerberosOnly, QCheckBox)                                                               \
    X(chkSharingClient_afp_cleartext_allow, QCheckBox)                                                                 \
    X(chkSharingClient_afp_cleartext_warn, QCheckBox)                                                                  \
    X(chkSharingClient_afp_keychain_add, QCheckBox)                                                                    \
    X(chkSharingClient_afp_keychain_search, QCheckBox)                                                                 \
    X(chkSharingClient_afp_reconnect_allow, QCheckBox)                                                                 \
    X(chkSharingClient_afp_ssh_allow, QCheckBox)                                                                       \
    X(chkSharingClient_afp_prefer_IPv4, QCheckBox)                                                                     \
    X(chkSharingClient_afp_use_default_name, QCheckBox)                                                                \
    X(txtSharingClient_afp_default_name, TextFieldUndo)                                                                \
    X(chkSharingClient_afp_use_short_name, QCheckBox)                                                                  \
    X(txtSharingClient_afp_debug_level, TextFieldUndo)                                                                 \
    X(txtSharingClient_afp_maxDirCache, TextFieldUndo)                                                                 \
    X(txtSharingClient_afp_maxFileCache, TextFieldUndo)                                                                \
    X(txtSharingClient_afp_minDirCache, TextFieldUndo)                                                                 \
    X(txtSharingClient_afp_minFileCache, TextFieldUndo)                                                                \
    X(chkSharingClient_afp_debug_syslog, QCheckBox)                                                                    \
    X(chkSharingClient_afp_no_volChange_caching, QCheckBox)                                                            \
    X(chkSharingClient_afp_allow_submounts, QCheckBox)                                                                 \
    X(chkSharingClient_afp_no_kQueues, QCheckBox)                                                                      \
    X(chkSharingClient_afp_immutable_dirs, QCheckBox)                                                                  \
    X(txtSharingClient_afp_mount_defaultFlags, TextFieldUndo)                                                          \
    X(txtSharingClient_afp_host_prefs_version, TextFieldUndo)                                                          \
    X(chkSharingClient_afp_softautomount_vols, QCheckBox)                                                              \
    X(chkSharingClient_afp_softmount_vols, QCheckBox)                                                                  \
    X(chkSharingClient_afp_voldlog_skipIfOnly, QCheckBox)                                                              \
    X(btnWINSAddAddress, UtilityButtonBar)                                                                             \
    X(btnWINSRemoveAddress, UtilityButtonBar)                                                                          \
    X(cvsWINSBar, UtilityButtonBar)                                                                                    \
    X(lstSharingClient_afp_disabled_uams, SidebarListbox)                                                              \
    X(chkSharingClient_afp_no_caseSensitiveVols, QCheckBox)                                                            \
    X(chkSharingClient_afp_login_displayGreeting, QCheckBox)                                                           \
    X(txtSharingClient_afp_maxIOToleranceMSecs, TextFieldUndo)                                                         \
    X(txtSharingClient_afp_minIOToleranceMSecs, TextFieldUndo)                                                         \
    X(txtSharingClient_afp_active_timeout, TextFieldUndo)                                                              \
    X(txtSharingClient_afp_reconnect_interval, TextFieldUndo)                                                          \
    X(txtSharingClient_afp_reconnect_max_time, TextFieldUndo)                                                          \
    X(txtSharingClient_afp_maxSingleIOToleranceMSecs, TextFieldUndo)                                                   \
    X(txtSharingClient_afp_minSingleIOToleranceMSecs, TextFieldUndo)                                                   \
    X(txtSharingClient_afp_wan_quantum, TextFieldUndo)                                                                 \
    X(txtSharingClient_afp_wan_threshold, TextFieldUndo)                                                               \
    X(txtSharingClient_afp_maxQuantumNbr, TextFieldUndo)                                                               \
    X(txtSharingClient_afp_minQuantumNbr, TextFieldUndo)                                                               \
    X(txtSharingClient_afp_maxQuantumSize, TextFieldUndo)                                                              \
    X(txtSharingClient_afp_minQuantumSize, TextFieldUndo)                                                              \
    X(txtSharingClient_afp_idle_timeout, TextFieldUndo)                                                                \
    X(btnApply, TexturedButtonQVR)                                                                                     \
    X(cvsVert, CanvasQVR)                                                                                              \
    X(cvsHoriz, CanvasQVR)                                                                                             \
    X(btnDefaults, TexturedButtonQVR)                                                                                  \
    X(btnReload, TexturedButtonQVR)                                                                                    \
    X(btnUserOpenInAccounts, TexturedButtonQVR)

// The AFP settings pane, on the main window's fourth page: a sidebar of five
// rows, the page panel of their five pages (General, Connection, Idle
// Disconnect, Logging, Client, the last a tab panel of four tabs), one-pixel
// lines beside and under the pages, and the buttons under them. Its 198
// controls come from its layout table; the pane keeps no reference to any
// of them and reaches each through its accessor. While the pane's own code
// fills the controls, assigningValues is set and edits are not reported;
// otherwise an edit enables Apply.
class ccAFPSettings : public ContainerQVR
{
    Q_OBJECT
public:
    explicit ccAFPSettings(QWidget *parent = nullptr);

    // Fills the pane from the AFP settings files, the server part from the server's defaults with loadDefaults.
    virtual void LoadAFPConfig(bool loadDefaults);

    // The controls; nullptr for a name or member index the layout did not create.
#define FERROLIN_AFP_SINGLE(name, Class) virtual Class *name() const;
#define FERROLIN_AFP_ARRAY(name, Class) virtual Class *name(qint32 index) const;
    FERROLIN_AFP_CONTROLS(FERROLIN_AFP_SINGLE, FERROLIN_AFP_ARRAY)
#undef FERROLIN_AFP_SINGLE
#undef FERROLIN_AFP_ARRAY

    // Enables Apply: the controls hold changes that are not saved.
    virtual void RaiseHasChanged();

    // The check-box state of the Boolean under subKey inside the dictionary
    // under key: indeterminate unless both are there.
    virtual Qt::CheckState GetCFSubValue(const PlistValue &dictionary, const QString &key, const QString &subKey);

    // The handlers the layout hooks to the controls' events.
    // The plain change handler of the check boxes, text fields and popups:
    // RaiseHasChanged unless assigningValues.
    void ReportChange();
    void lstNavigation_Change();
    PictureQVR lstNavigation_GetCustomRowIcon(qint32 row);
    // The master boxes enable their sub-boxes while they are Checked.
    void chkSharingIdleDisconnectOnOff_Action();
    void chkSharingActivityLog_Action();
    // "Choose...": the chosen file's full path goes into the log's path field.
    void btnSharingActivityLog_Action();
    void btnSharingErrorLog_Action();
    void btnWINSAddAddress_Action();
    PictureQVR btnWINSAddAddress_ProvideIcons();
    void btnWINSRemoveAddress_Action();
    PictureQVR btnWINSRemoveAddress_ProvideIcons();
    void lstSharingClient_afp_disabled_uams_Change();
    bool lstSharingClient_afp_disabled_uams_KeyDown(const QString &key);
    void lstSharingClient_afp_disabled_uams_CellTextChange();
    void cvsVert_Paint(QPainter &g);
    void cvsHoriz_Paint(QPainter &g);
    void btnReload_Action();
    void btnUserOpenInAccounts_Action();
    // Resets the settings controls and loads the server's defaults, leaving Apply enabled.
    void btnDefaults_Action();
    void btnApply_Action();

signals:
    // Raised as a load begins, with the loader's argument.
    void loadStarted(bool loadDefaults);

private:
    // Writes what the controls show as the three settings files through the
    // helper tool and reloads; every failure is shown in a message box.
    void SaveAFPConfig();
    // The server encoding popup's rows anew, none selected.
    void PopulateEncodings();
    // "" when every typed text may be saved; else the line that names the
    // first field and value that may not.
    QString RefusedValue() const;
    // The new dictionary of one settings file: only what the user set.
    PlistValue SettingsDictionary(int file) const;

    // Sets each named box enabled exactly while master is Checked.
    void EnableSubBoxes(const QCheckBox *master, std::initializer_list<QCheckBox *> boxes);
    // Puts the full path of a file the user picks into field; a cancel changes nothing.
    void ChooseLogFile(const QString &proposedName, TextFieldUndo *field);

    bool assigningValues = false;
};

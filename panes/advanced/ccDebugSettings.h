#pragma once

#include "kit/window/ContainerQVR.h"

class QCheckBox;
class QLabel;
class QTabWidget;
class TextFieldUndo;

// The check boxes that store a switch of their own under a Boolean key, in
// the order LoadSettings fills them: control name and preference key.
#define FERROLIN_ADVANCED_SWITCHES(X)                                                                                  \
    X(chkEnableLiveSearch, EnableLiveSearch)                                                                           \
    X(chkResolveFileLocationsExtensively, ResolveFileLocationsExtensively)                                             \
    X(chkCompletedInitialSetup, CompletedInitialSetup)                                                                 \
    X(chkWebNoticesCheckEnabled, WebNoticesCheckEnabled)                                                               \
    X(chkAppStoreRateDontAskAgain, AppStoreRateDontAskAgain)                                                           \
    X(chkAppStoreRateHasRated, AppStoreRateHasRated)                                                                   \
    X(chkShowUnsupportedWarning, ShowUnsupportedWarning)                                                               \
    X(chkShowDebugMenu, ShowDebugMenu)                                                                                 \
    X(chkUltraDebugMode, UltraDebugMode)

// The pane's named texts, each looked up as "ccDebugSettings.kGUI_<name>".
#define FERROLIN_ADVANCED_TEXTS(X)                                                                                     \
    X(General)                                                                                                         \
    X(AppStore)                                                                                                        \
    X(Errors)                                                                                                          \
    X(Debugging)                                                                                                       \
    X(Web)                                                                                                             \
    X(LiveSearch)                                                                                                      \
    X(LiveSearchHelp)                                                                                                  \
    X(ResolveFileLocationsExtensively)                                                                                 \
    X(ResolveFileLocationsExtensivelyHelp)                                                                             \
    X(IntialSetupComplete)                                                                                             \
    X(IntialSetupCompleteHelp)                                                                                         \
    X(DoNotAskRateAgain)                                                                                               \
    X(DoNotAskRateAgainHelp)                                                                                           \
    X(UserHasRatedAppStore)                                                                                            \
    X(UserHasRatedAppStoreHelp)                                                                                        \
    X(AlertUnsupported)                                                                                                \
    X(AlertUnsupportedHelp)                                                                                            \
    X(DebuggingMode)                                                                                                   \
    X(DebuggingModeHelp)                                                                                               \
    X(UltraDebuggingMode)                                                                                              \
    X(AllowCheckingWebNotices)                                                                                         \
    X(AllowCheckingWebNoticesHelp)                                                                                     \
    X(EnableProxies)                                                                                                   \
    X(Address)                                                                                                         \
    X(Port)

// The advanced settings pane, the Preferences window's Debug page: five tabs
// (General, App Store, Errors, Debugging, Web) of the program's own
// switches and the HTTP proxy's address and port. Every control stands for
// one preference and writes it the moment the user changes it; there is no
// Apply. The proxy fields are enabled exactly while the proxy box is ticked.
class ccDebugSettings : public ContainerQVR
{
    Q_OBJECT
public:
    explicit ccDebugSettings(QWidget *parent = nullptr);

    // True while LoadSettings fills the controls: the handlers then write
    // nothing.
    bool assigning_values = false;

    // Fills every control from the preferences, writing nothing.
    void LoadSettings();

    // The texts in the given language (empty: the user's), English where it
    // has no translation.
#define FERROLIN_ADVANCED_TEXT(name) static QString kGUI_##name(const QString &language = QString());
    FERROLIN_ADVANCED_TEXTS(FERROLIN_ADVANCED_TEXT)
#undef FERROLIN_ADVANCED_TEXT

    // The controls.
    QTabWidget *tabAdvanced() const;
#define FERROLIN_ADVANCED_ACCESSOR(name, key) QCheckBox *name() const;
    FERROLIN_ADVANCED_SWITCHES(FERROLIN_ADVANCED_ACCESSOR)
#undef FERROLIN_ADVANCED_ACCESSOR
    QCheckBox *chkEnableProxy() const;
    TextFieldUndo *txtProxyAddress() const;
    TextFieldUndo *txtProxyPort() const;
    // The help texts (members 0, 1, 2, 3, 5, 6, 12, 13, 14) and the proxy
    // fields' captions (members 2, 3); nullptr for another index.
    QLabel *lblSmallInfo(qint32 index) const;
    QLabel *lblBigInfo(qint32 index) const;

    // The handlers of the boxes' and fields' changes.
#define FERROLIN_ADVANCED_HANDLER(name, key) void name##_Action();
    FERROLIN_ADVANCED_SWITCHES(FERROLIN_ADVANCED_HANDLER)
#undef FERROLIN_ADVANCED_HANDLER
    // Enables both proxy fields by the box, also while loading.
    void chkEnableProxy_Action();
    void txtProxyAddress_TextChange();
    void txtProxyPort_TextChange();

signals:
    // LoadSettings has filled the controls.
    void settingsLoaded();

protected:
    // Takes the pane's own height, whatever its window made it.
    void Open() override;

private:
    void StoreSwitch(const QCheckBox *box, const QString &key);
    void StoreText(const TextFieldUndo *field, const QString &key);
};

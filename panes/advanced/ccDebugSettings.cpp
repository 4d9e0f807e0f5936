#include "panes/advanced/ccDebugSettings.h"

#include "common/prefs/CorePreferences.h"
#include "common/prefs/PreferenceKeys.h"
#include "kit/layout/ControlTable.h"
#include "kit/text/TextFieldUndo.h"
#include "panes/advanced/ccDebugSettingsLayout.h"
#include "shell/GlobalLocalization.h"

#include <QCheckBox>
#include <QLabel>
#include <QLocale>
#include <QScopeGuard>
#include <QTabWidget>

namespace {

// Looks the text up as "ccDebugSettings." plus its name and passes the English text along as the
// fallback.
QString text(const char *name, const char *english, const QString &language)
{
    return GlobalLocalization::Lookup(QStringLiteral("ccDebugSettings.") + QLatin1String(name),
                                      QString::fromUtf8(english), language);
}

// The decimal text of a number: 80, never 80.0; a fraction as it is.
QString decimalText(double number)
{
    // 8080.0 gives "8080" and 0.5 gives "0.5": fixed notation with the fewest digits that still
    // read back as the same number, so no exponent appears.
    return QString::number(number, 'f', QLocale::FloatingPointShortest);
}

} // namespace

// Each use defines one kGUI_ function keyed by "kGUI_" and the name: kGUI_Port looks up
// "ccDebugSettings.kGUI_Port" with "Port:" as the English text.
#define FERROLIN_ADVANCED_TEXT(name, english)                                                                          \
    QString ccDebugSettings::kGUI_##name(const QString &language)                                                      \
    {                                                                                                                  \
        return text("kGUI_" #name, english, language);                                                                 \
    }

FERROLIN_ADVANCED_TEXT(General, "General")
FERROLIN_ADVANCED_TEXT(AppStore, "App Store")
FERROLIN_ADVANCED_TEXT(Errors, "Errors")
FERROLIN_ADVANCED_TEXT(Debugging, "Debugging")
FERROLIN_ADVANCED_TEXT(Web, "Web")
FERROLIN_ADVANCED_TEXT(LiveSearch, "Live search")
FERROLIN_ADVANCED_TEXT(LiveSearchHelp,
                       "When searching a list will search live instead of waiting for the enter key to be pressed.")
FERROLIN_ADVANCED_TEXT(ResolveFileLocationsExtensively, "Resolve file locations extensively")
FERROLIN_ADVANCED_TEXT(ResolveFileLocationsExtensivelyHelp,
                       "Will go above and beyond the call of duty when trying to locate files. Will mount disks, "
                       "connect to servers, etc. to try and find them.")
FERROLIN_ADVANCED_TEXT(IntialSetupComplete, "Initial setup complete")
FERROLIN_ADVANCED_TEXT(IntialSetupCompleteHelp, "Unchecking this box will prompt the user with the initial setup "
                                                "dialog on the next restart (non-App Store copies only).")
FERROLIN_ADVANCED_TEXT(DoNotAskRateAgain, "Do not ask to rate product again")
FERROLIN_ADVANCED_TEXT(DoNotAskRateAgainHelp,
                       "Will no longer ask the user to rate the product on the App Store after a period of time "
                       "passes.")
FERROLIN_ADVANCED_TEXT(UserHasRatedAppStore, "User has rated this product on App Store")
FERROLIN_ADVANCED_TEXT(UserHasRatedAppStoreHelp,
                       "If the user has clicked the button to rate this app on the App Store. Enabling this feature "
                       "will prevent the prompt from being shown again.")
FERROLIN_ADVANCED_TEXT(AlertUnsupported, "Alert if being run on an unsupported system")
FERROLIN_ADVANCED_TEXT(AlertUnsupportedHelp, "Will display a warning if the application is being run on an "
                                             "operating system which is not offically supported.")
FERROLIN_ADVANCED_TEXT(DebuggingMode, "Debugging mode")
FERROLIN_ADVANCED_TEXT(DebuggingModeHelp,
                       "May require a restart. Will show more errors and log more detail to the system console and "
                       "show this panel in Preferences. Additionally, a Debug menu might be shown.")
FERROLIN_ADVANCED_TEXT(UltraDebuggingMode, "Ultra debugging mode")
FERROLIN_ADVANCED_TEXT(AllowCheckingWebNotices, "Allow checking for web notices")
FERROLIN_ADVANCED_TEXT(AllowCheckingWebNoticesHelp, "Web notices are news items from Vorlek Software's web server "
                                                    "that are displayed in-program as they become available.")
FERROLIN_ADVANCED_TEXT(EnableProxies, "Enable proxy support for HTTP Sockets")
FERROLIN_ADVANCED_TEXT(Address, "Address:")
FERROLIN_ADVANCED_TEXT(Port, "Port:")

#undef FERROLIN_ADVANCED_TEXT

ccDebugSettings::ccDebugSettings(QWidget *parent) : ContainerQVR(parent)
{
    // The pane is sized to its design size before its rows are built against that same size.
    resize(ccDebugSettingsLayout::DesignSize);
    ControlTable::build(this, ccDebugSettingsLayout::DesignSize, ccDebugSettingsLayout::Controls(),
                        ControlTable::PaneCoordinates);
}

void ccDebugSettings::Open()
{
    resize(width(), ccDebugSettingsLayout::DesignSize.height());
}

void ccDebugSettings::LoadSettings()
{
    {
        // The previous flag is kept and put back rather than cleared, so a load inside another
        // load leaves the flag set.
        const bool assigning = assigning_values;
        assigning_values = true;
        // Whatever leaves this block, the pane can store changes again.
        const auto restore = qScopeGuard([this, assigning] { assigning_values = assigning; });

        struct Switch
        {
            QCheckBox *box;
            QLatin1String key;
        };
#define FERROLIN_ADVANCED_SWITCH(name, key) {name(), PreferenceKeys::key},
        // Each SWITCHES entry expands to "{accessor(), key},", so the array holds the nine
        // ordinary switches followed by the proxy box.
        const Switch switches[] = {
            FERROLIN_ADVANCED_SWITCHES(FERROLIN_ADVANCED_SWITCH){chkEnableProxy(), PreferenceKeys::ProxyEnabled}};
#undef FERROLIN_ADVANCED_SWITCH
        // Any handler these changes raise reaches StoreSwitch, which writes nothing while
        // assigning_values is set.
        for (const auto &[box, key] : switches)
            box->setChecked(CorePreferences::GetPrefsBoolValue(key));
        // A box set to the value it had raises nothing: the proxy fields
        // follow the box here, before their texts are set.
        chkEnableProxy_Action();
        txtProxyAddress()->setText(CorePreferences::GetPrefsStrValue(PreferenceKeys::ProxyAddress));
        // The port is kept as a number and shown through decimalText, so 8080 appears as "8080"
        // and never with a fraction.
        txtProxyPort()->setText(decimalText(CorePreferences::GetPrefsNumberValue(PreferenceKeys::ProxyPort)));
    }
    // Emitted after the guard has restored assigning_values, so changes that receivers make are
    // stored again, unless an outer load still holds the flag.
    emit settingsLoaded();
}

QTabWidget *ccDebugSettings::tabAdvanced() const
{
    // "tabAdvanced" must match the Tabs row name in the layout.
    return ControlTable::control<QTabWidget>(this, "tabAdvanced");
}

// The switch's own name is also the control name looked up, so each entry's first part must equal
// the name of its row in the layout.
#define FERROLIN_ADVANCED_ACCESSOR(name, key)                                                                          \
    QCheckBox *ccDebugSettings::name() const                                                                           \
    {                                                                                                                  \
        return ControlTable::control<QCheckBox>(this, #name);                                                          \
    }
FERROLIN_ADVANCED_SWITCHES(FERROLIN_ADVANCED_ACCESSOR)
FERROLIN_ADVANCED_ACCESSOR(chkEnableProxy, ProxyEnabled)
#undef FERROLIN_ADVANCED_ACCESSOR

TextFieldUndo *ccDebugSettings::txtProxyAddress() const
{
    return ControlTable::control<TextFieldUndo>(this, "txtProxyAddress");
}

TextFieldUndo *ccDebugSettings::txtProxyPort() const
{
    return ControlTable::control<TextFieldUndo>(this, "txtProxyPort");
}

QLabel *ccDebugSettings::lblSmallInfo(qint32 index) const
{
    // Help texts and proxy captions share one name each and are told apart by the index field of
    // their layout rows.
    return ControlTable::control<QLabel>(this, "lblSmallInfo", index);
}

QLabel *ccDebugSettings::lblBigInfo(qint32 index) const
{
    return ControlTable::control<QLabel>(this, "lblBigInfo", index);
}

// Each generated handler only stores its box; unlike the proxy box, none of them enables another
// control.
#define FERROLIN_ADVANCED_HANDLER(name, key)                                                                           \
    void ccDebugSettings::name##_Action()                                                                              \
    {                                                                                                                  \
        StoreSwitch(name(), PreferenceKeys::key);                                                                      \
    }
FERROLIN_ADVANCED_SWITCHES(FERROLIN_ADVANCED_HANDLER)
#undef FERROLIN_ADVANCED_HANDLER

void ccDebugSettings::chkEnableProxy_Action()
{
    // Enabling follows the box even during a load; only the store below is held back by
    // assigning_values.
    const bool enabled = chkEnableProxy()->isChecked();
    txtProxyAddress()->setEnabled(enabled);
    txtProxyPort()->setEnabled(enabled);
    StoreSwitch(chkEnableProxy(), PreferenceKeys::ProxyEnabled);
}

void ccDebugSettings::txtProxyAddress_TextChange()
{
    StoreText(txtProxyAddress(), PreferenceKeys::ProxyAddress);
}

void ccDebugSettings::txtProxyPort_TextChange()
{
    StoreText(txtProxyPort(), PreferenceKeys::ProxyPort);
}

void ccDebugSettings::StoreSwitch(const QCheckBox *box, const QString &key)
{
    // The box's current state is written under its key each time the handler runs, whether or not
    // the value differs from the stored one.
    if (!assigning_values)
        CorePreferences::SetPrefsValue(key, box->isChecked(), false);
}

void ccDebugSettings::StoreText(const TextFieldUndo *field, const QString &key)
{
    // The whole text as the field leaves it; an empty one removes the key.
    if (!assigning_values)
        CorePreferences::SetPrefsValue(key, field->text());
}

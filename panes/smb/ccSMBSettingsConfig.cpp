// The SMB pane's data: the settings file (or the server's defaults) into the
// controls, and the controls into a new settings file written by the helper
// tool, followed by the SMB preference synchronisation.
#include "panes/smb/ccSMBSettings.h"

#include "commands/GlobalAuthorization.h"
#include "common/core/UserMessages.h"
#include "common/engine/CoreEngine.h"
#include "kit/canvas/TexturedButtonQVR.h"
#include "kit/popup/ComboBoxUndo.h"
#include "kit/popup/PopupMenuQVR.h"
#include "kit/sidebar/SidebarListbox.h"
#include "kit/text/TextFieldUndo.h"
#include "panes/settings/SettingsFile.h"
#include "panes/settings/SettingsReplacement.h"
#include "panes/settings/SettingsSave.h"
#include "platform/core/ControlCharacters.h"
#include "platform/core/FolderItem.h"
#include "platform/core/SambaSettings.h"
#include "platform/core/SystemRoot.h"

#include <QCheckBox>
#include <QRegularExpression>

#include <span>
#include <utility>

namespace {

// The settings file without its extension. The loader appends ".plist", while SettingsReplacement
// receives the bare path.
constexpr char SettingsPath[] = "/Library/Preferences/SystemConfiguration/com.apple.smb.server";
// Whether this exists under SystemRoot decides between ServerDefaults and DesktopDefaults when
// loading defaults.
constexpr char ServerMarker[] = "/System/Library/CoreServices/ServerVersion.plist";
constexpr char ServerDefaults[] =
    "/System/Library/CoreServices/SmbFileServer.bundle/Versions/A/Resources/ServerDefaults.plist";
constexpr char DesktopDefaults[] =
    "/System/Library/CoreServices/SmbFileServer.bundle/Versions/A/Resources/DesktopDefaults.plist";
using SettingsSave::FailedToSave;

// Each ...Key names an entry in the settings dictionary, and the matching ...Field is the caption
// a refusal names.
constexpr char CodePageKey[] = "DOSCodePage";
constexpr char CodePageField[] = "DOS Code Page";
constexpr char AddressesKey[] = "WINSServerAddressList";
constexpr char AddressField[] = "WINS Server Address";
constexpr char ServicesKey[] = "EnabledServices";

using Pane = ccSMBSettings;

// What a value must look like beyond what smb.conf can hold.
enum class Form { Text, DottedQuad, Number };

// The text fields, in the order a save writes them; field is the caption
// that names the field in a refusal.
struct TextSetting
{
    const char *key;
    // A pointer to the accessor, called as (this->*control)(). This lets the table hold no widget
    // pointers and stay constexpr.
    TextFieldUndo *(Pane::*control)() const;
    const char *field;
    // Only PasswordServer asks for more than Text, namely a dotted quad.
    Form form = Form::Text;
};

// The first field in this order that fails validation is the one reported.
constexpr TextSetting TextSettings[] = {
    {"NetBIOSName", &Pane::txtNetBIOSName, "NetBIOS Name"},
    {"Workgroup", &Pane::txtWorkgroup, "Workgroup"},
    {"ServerDescription", &Pane::txtServerDescription, "Server Description"},
    {"MaxClients", &Pane::txtMaxConnections, "Max Clients"},
    {"LoggingLevel", &Pane::txtLogLevel, "Log Level"},
    {"PasswordServer", &Pane::txtPasswordServer, "Password Server IP", Form::DottedQuad},
    {"LocalKerberosRealm", &Pane::txtLocalKerberosRealm, "Local Kerberos Realm"},
    {"KerberosRealm", &Pane::txtKerberosRealm, "Kerberos Realm"},
    {"NetBIOSScope", &Pane::txtNetBIOSScope, "NetBIOS Scope"},
};

// The check boxes, in the order a save writes them.
struct CheckSetting
{
    const char *key;
    QCheckBox *(Pane::*control)() const;
};

// Insert Defaults puts every box here into PartiallyChecked before loading the defaults file.
constexpr CheckSetting CheckSettings[] = {
    {"AllowGuestAccess", &Pane::chkAllowGuests},
    {"SuspendServices", &Pane::chkSuspendServices},
    {"AllowKerberosAuth", &Pane::chkAllowKerberosAuth},
    {"AllowLanManAuth", &Pane::chkAllowLanManAuth},
    {"AllowNTLMAuth", &Pane::chkAllowNTLMAuth},
    {"AllowNTLM2Auth", &Pane::chkAllowNTLM2Auth},
    {"VirtualHomeShares", &Pane::chkVirtualHomesShares},
    {"VirtualAdminShares", &Pane::chkVirtualAdminShares},
    {"SigningEnabled", &Pane::chkSMBSigningEnabled},
    {"SigningRequired", &Pane::chkSigningRequired},
    {"AclsEnabled", &Pane::chkAclsEnabled},
    {"RegisterWINSName", &Pane::chkRegisterWINSName},
};

// The words of EnabledServices and their boxes, in the order a save writes them.
constexpr CheckSetting Services[] = {
    {"print", &Pane::chkEnabledServicesPrint},
    {"wins", &Pane::chkEnabledServicesWins},
    {"disk", &Pane::chkEnabledServicesDisk},
};

// text is what the popup shows and tag is what gets stored. The empty tag marks Default, which
// writes no key.
struct PopupRow
{
    const char *text;
    const char *tag;
};

// Choosing "Default" makes selectedTag return "", so SettingsDictionary leaves MasterBrowser out.
constexpr PopupRow MasterBrowserRows[] = {{"Default", ""}, {"Local", "Local"}, {"Domain", "Domain"}, {"None", "None"}};

constexpr PopupRow NodeTypeRows[] = {
    {"Default", ""}, {"Broadcast", "Broadcast"}, {"Peer", "Peer"}, {"Mixed", "Mixed"}, {"Hybrid", "Hybrid"}};

// Only the tag, the word before each caption's dash, is stored; for example, "Standalone".
constexpr PopupRow ServerRoleRows[] = {
    {"Default", ""},
    {"ActiveDirectoryMember - member of an AD domain", "ActiveDirectoryMember"},
    {"PrimaryDomainController - PDC in an NT4 domain", "PrimaryDomainController"},
    {"BackupDomainController - BDC in an NT4 domain", "BackupDomainController"},
    {"DomainMember - member of an NT4 domain", "DomainMember"},
    {"Standalone - server in an unmanaged network", "Standalone"},
};

// The popups, in the order a save writes them.
struct PopupSetting
{
    const char *key;
    PopupMenuQVR *(Pane::*control)() const;
    // A view onto one of the row arrays above, so each popup entry can reference a list of a
    // different length.
    std::span<const PopupRow> rows;
    const char *field;
};

constexpr PopupSetting PopupSettings[] = {
    {"MasterBrowser", &Pane::popMasterBrowser, MasterBrowserRows, "Master Browser"},
    {"NetBIOSNodeType", &Pane::popNetBIOSNodeType, NodeTypeRows, "NetBIOS Node Type"},
    {"ServerRole", &Pane::popServerRole, ServerRoleRows, "Server Role"},
};

struct CodePage
{
    const char *text;
    qint32 number;
};

// The number is the row's tag. cmbDOSCodePage_Change copies it into the edit text as a string.
constexpr CodePage CodePages[] = {
    {"Latin (US)", 437},
    {"Win 95 Greek", 737},
    {"Latin 1 (Western European)", 850},
    {"Latin 2 (Eastern European)", 852},
    {"Icelandic", 861},
    {"Cyrillic (Russian)", 866},
    {"Japanese Shift-JIS", 932},
    {"Simplified Chinese", 936},
    {"Korean Hangul", 949},
    {"Traditional Chinese", 950},
};

QString text(const char *latin1)
{
    // Table strings are Latin-1 literals, and every key, caption and path goes through here.
    return QString::fromLatin1(latin1);
}

bool isDottedQuad(const QString &address)
{
    static const QRegularExpression quad(QStringLiteral(
        "^((25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])\\.){3}(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])$"));
    return quad.match(address).hasMatch();
}

bool isNumber(const QString &value)
{
    // ASCII digits only, with no sign, space or point. "850" passes and " 850" fails.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(value).hasMatch();
}

// "" when the value may be written as the key's (an empty one is not
// written); else the line that refuses it. The SMB preference
// synchronisation would leave out of smb.conf what SambaSettings refuses.
QString checkValue(const char *field, const char *key, const QString &value, Form form)
{
    // The control-character check runs first, even on empty values. An empty value without such a
    // refusal returns "" at once, skipping the form and SambaSettings checks.
    const QString refusal = ControlCharacters::check(text(field), value);
    if (!refusal.isEmpty() || value.isEmpty())
        return refusal;
    if (form == Form::DottedQuad && !isDottedQuad(value))
        return QStringLiteral("The %1 \"%2\" is not an IPv4 address in dotted-quad notation.").arg(text(field), value);
    if (form == Form::Number && !isNumber(value))
        return QStringLiteral("The %1 \"%2\" is not a number.").arg(text(field), value);
    // Asked last and with the key, so a well-formed number or address can still be refused by the
    // key's own limits.
    const QString problem = SambaSettings::Problem(text(key), value);
    if (!problem.isEmpty())
        return QStringLiteral("The %1 \"%2\" cannot be saved: %3.").arg(text(field), value, problem);
    return {};
}

// The tag of the popup's selected row as text; "" for no selection.
QString selectedTag(const PopupMenuQVR &popup)
{
    // currentData is the row's tag. With no selection the variant is invalid and its string is "".
    return popup.currentData().toString();
}

// The popup's rows anew, the stored value's row selected; a value no row is
// tagged with gets a row of its own.
void fillPopup(PopupMenuQVR &popup, std::span<const PopupRow> rows, const QString &value)
{
    // Rebuilding from the table on every load drops any extra row that an earlier value added.
    popup.clear();
    for (const PopupRow &row : rows)
        popup.AddRowWithTagQVR(text(row.text), text(row.tag));
    // When no row carries the value, currentIndex stays -1 and the branch below adds one.
    popup.SetPopupSelectionQVR(value, true, -1, false);
    if (popup.currentIndex() == -1) {
        // For example, a stored MasterBrowser of "Auto" gets a row showing and tagged "Auto", so a
        // save writes it back unchanged.
        popup.AddRowWithTagQVR(value, value);
        popup.setCurrentIndex(popup.count() - 1);
    }
}

} // namespace

void ccSMBSettings::LoadSambaConfig(bool loadDefaults)
{
    // Emitted before any control changes.
    emit loadStarted(loadDefaults);
    // Keeps the previous flag, so a call nested in btnDefaults_Action restores true rather than
    // false.
    const bool wasAssigning = std::exchange(assigningValues, true);
    QString source = text(SettingsPath) + QStringLiteral(".plist");
    if (loadDefaults)
        source = text(FolderItem(SystemRoot::path(text(ServerMarker))).exists() ? ServerDefaults : DesktopDefaults);
    const PlistValue settings = SettingsFile::ReadDictionary(source);

    ComboBoxUndo *codePage = cmbDOSCodePage();
    // Rows are rebuilt, then the text is set straight from the stored value rather than by
    // selecting a row, so it shows the number, such as "437".
    codePage->clear();
    for (const CodePage &page : CodePages)
        codePage->AddRowWithTagQVR(text(page.text), page.number);
    codePage->setEditText(CoreEngine::CFGetValueQVR(settings, text(CodePageKey), QString()));

    for (const PopupSetting &popup : PopupSettings)
        fillPopup(*(this->*popup.control)(), popup.rows,
                  CoreEngine::CFGetValueQVR(settings, text(popup.key), QString()));

    SidebarListbox *addresses = lstWINSServerAddressList();
    // Cleared first so that reloading does not append to the old rows; each address becomes a
    // one-cell row.
    addresses->DeleteAllRows();
    for (const QString &address : CoreEngine::CFGetValueArrayQVR(settings, text(AddressesKey)))
        addresses->AddRow({address});

    for (const TextSetting &setting : TextSettings)
        (this->*setting.control)()->setText(CoreEngine::CFGetValueQVR(settings, text(setting.key), QString()));
    for (const CheckSetting &setting : CheckSettings)
        (this->*setting.control)()->setCheckState(CoreEngine::CFGetValueQVR(settings, text(setting.key)));

    // A load never leaves a service box unchecked.
    const QStringList services = CoreEngine::CFGetValueArrayQVR(settings, text(ServicesKey));
    // Matching ignores case, so "Disk" checks the disk box. An absent service gets
    // PartiallyChecked, which a save does not write.
    for (const CheckSetting &service : Services)
        (this->*service.control)()->setCheckState(
            services.contains(text(service.key), Qt::CaseInsensitive) ? Qt::Checked : Qt::PartiallyChecked);

    // Clears any Apply enablement left from earlier edits; btnDefaults_Action enables it again
    // afterwards.
    btnApply()->setEnabled(false);
    assigningValues = wasAssigning;
}

// Blanks the controls, then loads the bundled defaults, with assigningValues held true across both
// so that none of these fills reports a change.
void ccSMBSettings::btnDefaults_Action()
{
    const bool wasAssigning = std::exchange(assigningValues, true);
    cmbDOSCodePage()->setEditText(QString());
    for (const PopupSetting &popup : PopupSettings)
        (this->*popup.control)()->SetPopupSelectionQVR(QString(), true, -1, false);
    lstWINSServerAddressList()->DeleteAllRows();
    for (const TextSetting &setting : TextSettings)
        (this->*setting.control)()->clear();
    for (const CheckSetting &setting : CheckSettings)
        (this->*setting.control)()->setCheckState(Qt::PartiallyChecked);
    for (const CheckSetting &service : Services)
        (this->*service.control)()->setCheckState(Qt::PartiallyChecked);
    LoadSambaConfig(true);
    assigningValues = wasAssigning;
    // Enabled explicitly because LoadSambaConfig disabled Apply, yet the defaults are not saved
    // until Apply is pressed.
    RaiseHasChanged();
}

void ccSMBSettings::btnApply_Action()
{
    SaveSambaConfig();
}

void ccSMBSettings::SaveSambaConfig()
{
    // Blank address rows are dropped before validation, so a row that was added but never typed in
    // is neither refused nor written.
    SettingsSave::DropBlankRows(lstWINSServerAddressList());
    // Validation happens before anything is written; the first refusal is shown and the save
    // stops.
    const QString refusal = RefusedValue();
    if (!refusal.isEmpty()) {
        UserMessages::ShowMessage(text(FailedToSave), refusal);
        return;
    }

    // The dictionary holds only values that were set. Writing it to a temporary file gets the
    // FailedToSave title for its own failure message, and a failure stops the save.
    SettingsReplacement settings(text(SettingsPath), SettingsDictionary());
    if (!settings.WriteTemporaryFile(text(FailedToSave)))
        return;
    // The document carries the file replacement first and the synchronisation after it, so
    // smb.conf is generated from the new file.
    QDomDocument document = GlobalAuthorization::CreateQVRAuthHelperCommandXML();
    settings.AppendCommands(document);
    // Its failure is the save's failure too, not a success.
    GlobalAuthorization::AppendQVRAuthHelperCmdQVR(document, true, QStringLiteral("/usr/bin/sudo"),
                                                   {QStringLiteral("-u"), QStringLiteral("root"),
                                                    QStringLiteral("/usr/libexec/samba/synchronize-preferences"),
                                                    QStringLiteral("--verbose")});

    // The callback given to Run reloads from the settings file, showing what was written and
    // disabling Apply.
    SettingsSave::Run(document, [this] { LoadSambaConfig(false); });
}

// Checks the code page, then the popups, then the text fields, then each address row. Once refusal
// is non-empty, every later check is skipped.
QString ccSMBSettings::RefusedValue() const
{
    // After a row pick, the combo's text holds the number, such as "850". A caption such as "Latin
    // (US)" would fail the number check.
    QString refusal = checkValue(CodePageField, CodePageKey, cmbDOSCodePage()->currentText(), Form::Number);
    for (const PopupSetting &popup : PopupSettings) {
        if (refusal.isEmpty())
            refusal = checkValue(popup.field, popup.key, selectedTag(*(this->*popup.control)()), Form::Text);
    }
    for (const TextSetting &setting : TextSettings) {
        if (refusal.isEmpty())
            refusal = checkValue(setting.field, setting.key, (this->*setting.control)()->text(), setting.form);
    }
    const SidebarListbox *addresses = lstWINSServerAddressList();
    for (qint32 row = 0; row < addresses->ListCount() && refusal.isEmpty(); ++row)
        refusal = checkValue(AddressField, AddressesKey, addresses->Cell(row, 0), Form::DottedQuad);
    return refusal;
}

PlistValue ccSMBSettings::SettingsDictionary() const
{
    PlistValue settings = PlistValue::dictionary();
    CoreEngine::CFSetDictValueQVR(settings, cmbDOSCodePage(), text(CodePageKey));
    for (const PopupSetting &popup : PopupSettings) {
        const QString tag = selectedTag(*(this->*popup.control)());
        // Default's empty tag writes no key.
        if (!tag.isEmpty())
            settings.insert(text(popup.key), PlistValue::fromString(tag));
    }

    const SidebarListbox *addresses = lstWINSServerAddressList();
    // An empty list writes no key rather than an empty array.
    if (addresses->ListCount() > 0) {
        PlistValue list = PlistValue::array();
        for (qint32 row = 0; row < addresses->ListCount(); ++row)
            list.append(PlistValue::fromString(addresses->Cell(row, 0)));
        settings.insert(text(AddressesKey), list);
    }

    for (const TextSetting &setting : TextSettings)
        CoreEngine::CFSetDictValueQVR(settings, (this->*setting.control)(), text(setting.key));
    for (const CheckSetting &setting : CheckSettings)
        CoreEngine::CFSetDictValueQVR(settings, (this->*setting.control)(), text(setting.key));

    PlistValue services = PlistValue::array();
    for (const CheckSetting &service : Services) {
        // Only Checked counts; PartiallyChecked, the load's state for an absent service, is not
        // written.
        if ((this->*service.control)()->checkState() == Qt::Checked)
            services.append(PlistValue::fromString(text(service.key)));
    }
    // When no service is Checked, no EnabledServices key is written at all.
    if (services.count() > 0)
        settings.insert(text(ServicesKey), services);
    return settings;
}

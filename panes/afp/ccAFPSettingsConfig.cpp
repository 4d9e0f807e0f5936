// The AFP pane's data: the AFP server, AFP client and network-authorization
// settings files (or the server's defaults) into the controls, and the
// controls into three new settings files written by the helper tool in one
// batch. One table ties every key to its control for the load, the save and
// Insert Defaults alike.
#include "panes/afp/ccAFPSettings.h"

#include "commands/GlobalAuthorization.h"
#include "common/core/GlobalMethods.h"
#include "common/core/UserMessages.h"
#include "common/engine/CoreEngine.h"
#include "kit/canvas/TexturedButtonQVR.h"
#include "kit/popup/PopupMenuQVR.h"
#include "kit/sidebar/SidebarListbox.h"
#include "kit/text/TextFieldUndo.h"
#include "panes/settings/SettingsFile.h"
#include "panes/settings/SettingsReplacement.h"
#include "panes/settings/SettingsSave.h"
#include "platform/core/ControlCharacters.h"

#include <QCheckBox>
#include <QLabel>

#include <memory>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

using Pane = ccAFPSettings;

using SettingsSave::FailedToSave;
// The system version passed to GlobalMethods::IsAtLeastOS by applies(). It divides From106
// settings from Before106 ones.
constexpr qint32 SnowLeopard = 0x1060;

// The three settings files, in the order they are loaded and saved.
enum File { Server, Client, Network, FileCount };

// Where one settings file is read and written. The path has no extension because the save hands it
// to SettingsReplacement as it stands, while the load appends ".plist" to read it.
struct SettingsFileName
{
    const char *path; // without ".plist"
    // A complete alternate file that Insert Defaults reads instead of the live one. Only the
    // server has one, so where this is null a defaults load rereads the live file.
    const char *defaults;
};

// Indexed by File, so its rows must stay in the enum's order.
constexpr SettingsFileName Files[FileCount] = {
    {"/Library/Preferences/com.apple.AppleFileServer",
     "/System/Library/CoreServices/AppleFileServer.app/Contents/Resources/Defaults.plist"},
    {"/Library/Preferences/com.apple.AppleShareClient", nullptr},
    {"/Library/Preferences/com.apple.NetworkAuthorization", nullptr},
};

// Chooses the control class that control<> expects and the branch taken by the load, reset and
// save. SubBoolean is a box whose state lives under subKey inside a dictionary stored at key.
enum class Kind { Boolean, Text, Popup, List, SubBoolean };

// The systems on which a setting is read and written; elsewhere its control is hidden.
enum class Only { Any, From106, Before106 };

// One row of a fixed popup: text is what the user sees, tag is what the file stores.
struct PopupRow
{
    const char *text;
    const char *tag;
};

// Each table starts with a Default row tagged "". Selecting it makes selectedTag return empty
// text, so the save leaves the key out of the file.
constexpr PopupRow PermissionsRows[] = {{"Default", ""},
                                        {"Classic Permissions", "classic_permissions"},
                                        {"UNIX-Style But Admin Has Root", "unix_with_classic_admin_permissions"},
                                        {"Strict UNIX", "unix_permissions"}};
constexpr PopupRow AuthenticationRows[] = {
    {"Default", ""}, {"Standard", "standard"}, {"Kerberos", "kerberos"}, {"Both", "standard_and_kerberos"}};
constexpr PopupRow ReconnectRows[] = {
    {"Default", ""}, {"None", "none"}, {"All", "all"}, {"No Admin Kills", "no_admin_kills"}};

using Control = QWidget *(*)(const Pane &);

// Binds one key of one file to one control. The load, RefusedValue, the save and Insert Defaults
// all walk the same Settings table.
struct Setting
{
    File file;
    const char *key;
    Kind kind;
    // Returns the pane's widget for the key. A captureless lambda converts to this function
    // pointer, which keeps the table constexpr.
    Control control;
    // Read only for Kind::SubBoolean.
    const char *subKey = nullptr;
    // Settings that do not apply are neither read nor written, and the load hides their controls.
    Only only = Only::Any;
    Control caption = nullptr;           // hidden with the control
    std::span<const PopupRow> rows = {}; // a popup's rows; none: the encodings
};

// Wraps a pane accessor as a captureless lambda, so each table entry can name its control by
// member function.
#define FERROLIN_CONTROL(name) [](const Pane &pane) -> QWidget * { return pane.name(); }
// A plain check box entry: Boolean kind, with every later field left at its default.
#define BOX(file, key, name)                                                                                           \
    Setting                                                                                                            \
    {                                                                                                                  \
        file, key, Kind::Boolean, FERROLIN_CONTROL(name)                                                               \
    }
// A text field entry, otherwise built like BOX.
#define FIELD(file, key, name)                                                                                         \
    Setting                                                                                                            \
    {                                                                                                                  \
        file, key, Kind::Text, FERROLIN_CONTROL(name)                                                                  \
    }
// A box inside a nested dictionary; the file is fixed to Server.
#define SUBBOX(key, subKey, name)                                                                                      \
    Setting                                                                                                            \
    {                                                                                                                  \
        Server, key, Kind::SubBoolean, FERROLIN_CONTROL(name), subKey                                                  \
    }

// In the order of the load, which is also the order of the save's keys and of Insert Defaults' reset.
constexpr Setting Settings[] = {
    BOX(Server, "registerAppleTalk", chkSharingRegisterAppleTalk),
    BOX(Server, "registerNSL", chkSharingRegisterBonjour),
    BOX(Server, "specialAdminPrivs", chkSharingSpecialAdminPrivs),
    BOX(Server, "attemptAdminAuth", chkSharingAttemptAdminAuth),
    BOX(Server, "allowRootLogin", chkSharingAllowRootLogin),
    BOX(Server, "guestAccess", chkSharingGuestAccess),
    BOX(Server, "admin31GetsSp", chkSharingAdmin31GetsSp),
    BOX(Server, "adminGetsSp", chkSharingAdminGetsSp),
    BOX(Server, "createHomeDir", chkSharingCreateHomeDir),
    BOX(Server, "updateHomeDirQuota", chkSharingUpdateHomeDirQuota),
    BOX(Server, "autoRestart", chkSharingAutoRestart),
    {Server, "lock_manager", Kind::Boolean, FERROLIN_CONTROL(chkSharingBitLocking), nullptr, Only::From106},
    FIELD(Server, "kerberosPrincipal", txtSharingKerberosName),
    FIELD(Server, "loginGreeting", txtSharingLoginGreeting),
    BOX(Server, "sendGreetingOnce", chkSharingSendGreetingOnce),
    {Server, "permissionsModel", Kind::Popup, FERROLIN_CONTROL(popSharingPermissionsModel), nullptr, Only::Before106,
     FERROLIN_CONTROL(lblPermissionsModel), PermissionsRows},
    FIELD(Server, "TCPQuantum", txtSharingTCPQuantum),
    FIELD(Server, "maxConnections", txtSharingMaxConnections),
    FIELD(Server, "recon1SrvrKeyTTLHrs", txtSharingServerTokenKeyTTL),
    FIELD(Server, "recon1TokenTTLMins", txtSharingReconnectTokenTTL),
    FIELD(Server, "reconnectTTLInMin", txtSharingreconnectTTLInMin),
    FIELD(Server, "maxThreads", txtSharingMaxThreads),
    FIELD(Server, "maxGuests", txtSharingMaxGuests),
    FIELD(Server, "tickleTime", txtSharingTickleTime),
    FIELD(Server, "afpTCPPort", txtSharingAfpTCPPort),
    {Server, "tcpWindowSize", Kind::Text, FERROLIN_CONTROL(txtSharingTCPWindowSize), nullptr, Only::From106,
     FERROLIN_CONTROL(lblSharingTCPWindowSize)},
    {Server, "afpServerEncoding", Kind::Popup, FERROLIN_CONTROL(popSharingEncoding)},
    {Server, "authenticationMode", Kind::Popup, FERROLIN_CONTROL(popSharingAuthenticationMode), nullptr, Only::Any,
     nullptr, AuthenticationRows},
    {Server, "reconnectFlag", Kind::Popup, FERROLIN_CONTROL(popSharingReconnectFlag), nullptr, Only::Any, nullptr,
     ReconnectRows},
    BOX(Server, "noNetworkUsers", chkSharingNoNetworkUsers),
    {Server, "SSHTunnel", Kind::Boolean, FERROLIN_CONTROL(chkSharingSSHTunnel), nullptr, Only::Before106},
    BOX(Server, "idleDisconnectOnOff", chkSharingIdleDisconnectOnOff),
    SUBBOX("idleDisconnectFlag", "adminUsers", chkSharingidleDisconnectFlagAdminUsers),
    SUBBOX("idleDisconnectFlag", "guestUsers", chkSharingidleDisconnectFlagGuestUsers),
    SUBBOX("idleDisconnectFlag", "usersWithOpenFiles", chkSharingidleDisconnectFlagUsersWithOpenFiles),
    SUBBOX("idleDisconnectFlag", "registeredUsers", chkSharingidleDisconnectFlagRegisteredUsers),
    FIELD(Server, "clientSleepTime", txtSharingClientSleepTime),
    BOX(Server, "clientSleepOnOff", chkSharingClientSleepOnOff),
    FIELD(Server, "idleDisconnectTime", txtSharingIdleDisconnectTime),
    FIELD(Server, "idleDisconnectMsg", txtSharingIdleDisconnectMsg),
    BOX(Server, "activityLog", chkSharingActivityLog),
    SUBBOX("loggingAttributes", "logCreateFile", chkSharingloggingAttributesLogCreateFile),
    SUBBOX("loggingAttributes", "logOpenFork", chkSharingloggingAttributesLogOpenFork),
    SUBBOX("loggingAttributes", "logLogout", chkSharingloggingAttributesLogLogout),
    SUBBOX("loggingAttributes", "logDelete", chkSharingloggingAttributesLogDelete),
    SUBBOX("loggingAttributes", "logCreateDir", chkSharingloggingAttributesLogCreateDir),
    SUBBOX("loggingAttributes", "logLogin", chkSharingloggingAttributesLogLogin),
    FIELD(Server, "activityLogPath", txtSharingActivityLogPath),
    FIELD(Server, "activityLogSize", txtSharingActivityLogSize),
    FIELD(Server, "activityLogTime", txtSharingActivityLogTime),
    FIELD(Server, "errorLogPath", txtSharingErrorLogPath),
    FIELD(Server, "errorLogSize", txtSharingErrorLogSize),
    FIELD(Server, "errorLogTime", txtSharingErrorLogTime),

    BOX(Client, "afp_allow_submounts", chkSharingClient_afp_allow_submounts),
    BOX(Client, "afp_softmount_vols", chkSharingClient_afp_softmount_vols),
    BOX(Client, "afp_softautomount_vols", chkSharingClient_afp_softautomount_vols),
    BOX(Client, "afp_no_caseSensitiveVols", chkSharingClient_afp_no_caseSensitiveVols),
    BOX(Client, "afp_no_kQueues", chkSharingClient_afp_no_kQueues),
    BOX(Client, "afp_immutable_dirs", chkSharingClient_afp_immutable_dirs),
    BOX(Client, "afp_login_displayGreeting", chkSharingClient_afp_login_displayGreeting),
    FIELD(Client, "afp_host_prefs_version", txtSharingClient_afp_host_prefs_version),
    FIELD(Client, "afp_mount_defaultFlags", txtSharingClient_afp_mount_defaultFlags),
    BOX(Client, "afp_forceKerberosOnly", chkSharingClient_afp_forceKerberosOnly),
    BOX(Client, "afp_cleartext_allow", chkSharingClient_afp_cleartext_allow),
    BOX(Client, "afp_cleartext_warn", chkSharingClient_afp_cleartext_warn),
    BOX(Client, "afp_keychain_add", chkSharingClient_afp_keychain_add),
    BOX(Client, "afp_keychain_search", chkSharingClient_afp_keychain_search),
    BOX(Client, "afp_ssh_allow", chkSharingClient_afp_ssh_allow),
    {Client, "afp_disabled_uams", Kind::List, FERROLIN_CONTROL(lstSharingClient_afp_disabled_uams)},
    BOX(Client, "afp_reconnect_allow", chkSharingClient_afp_reconnect_allow),
    BOX(Client, "afp_prefer_IPv4", chkSharingClient_afp_prefer_IPv4),
    FIELD(Client, "afp_maxIOToleranceMSecs", txtSharingClient_afp_maxIOToleranceMSecs),
    FIELD(Client, "afp_minIOToleranceMSecs", txtSharingClient_afp_minIOToleranceMSecs),
    FIELD(Client, "afp_active_timeout", txtSharingClient_afp_active_timeout),
    FIELD(Client, "afp_maxSingleIOToleranceMSecs", txtSharingClient_afp_maxSingleIOToleranceMSecs),
    FIELD(Client, "afp_minSingleIOToleranceMSecs", txtSharingClient_afp_minSingleIOToleranceMSecs),
    FIELD(Client, "afp_idle_timeout", txtSharingClient_afp_idle_timeout),
    FIELD(Client, "afp_wan_quantum", txtSharingClient_afp_wan_quantum),
    FIELD(Client, "afp_wan_threshold", txtSharingClient_afp_wan_threshold),
    FIELD(Client, "afp_reconnect_interval", txtSharingClient_afp_reconnect_interval),
    FIELD(Client, "afp_maxQuantumNbr", txtSharingClient_afp_maxQuantumNbr),
    FIELD(Client, "afp_minQuantumNbr", txtSharingClient_afp_minQuantumNbr),
    FIELD(Client, "afp_reconnect_max_time", txtSharingClient_afp_reconnect_max_time),
    FIELD(Client, "afp_maxQuantumSize", txtSharingClient_afp_maxQuantumSize),
    FIELD(Client, "afp_minQuantumSize", txtSharingClient_afp_minQuantumSize),
    BOX(Client, "afp_debug_syslog", chkSharingClient_afp_debug_syslog),
    BOX(Client, "afp_no_volChange_caching", chkSharingClient_afp_no_volChange_caching),
    BOX(Client, "afp_voldlog_skipIfOnly", chkSharingClient_afp_voldlog_skipIfOnly),
    FIELD(Client, "afp_debug_level", txtSharingClient_afp_debug_level),
    FIELD(Client, "afp_maxDirCache", txtSharingClient_afp_maxDirCache),
    FIELD(Client, "afp_minDirCache", txtSharingClient_afp_minDirCache),
    FIELD(Client, "afp_maxFileCache", txtSharingClient_afp_maxFileCache),
    FIELD(Client, "afp_minFileCache", txtSharingClient_afp_minFileCache),

    FIELD(Network, "DefaultName", txtSharingClient_afp_default_name),
    BOX(Network, "UseDefaultName", chkSharingClient_afp_use_default_name),
    BOX(Network, "UseShortName", chkSharingClient_afp_use_short_name),
};

#undef SUBBOX
#undef FIELD
#undef BOX
#undef FERROLIN_CONTROL

// Stops the build when an entry is added or removed without this count being updated.
static_assert(std::size(Settings) == 96);

// The table's strings are plain char literals; this turns them into QString as Latin-1.
QString text(const char *latin1)
{
    return QString::fromLatin1(latin1);
}

// Whether the setting belongs to the running system version.
bool applies(const Setting &setting)
{
    // A setting with Only::Any applies on every system.
    if (setting.only == Only::Any)
        return true;
    // Compares "is the system at least SnowLeopard" with "is the setting From106". On such a
    // system a From106 setting gives true == true and applies, while Before106 gives true == false
    // and is skipped. On an older system the answers swap.
    return GlobalMethods::IsAtLeastOS(SnowLeopard) == (setting.only == Only::From106);
}

// The setting's control, of the class its kind gives.
template <class Widget> Widget *control(const Pane &pane, const Setting &setting)
{
    // qobject_cast yields null when the accessor returns a widget of another class, so an entry
    // whose kind does not match its control ends up here.
    auto *widget = qobject_cast<Widget *>(setting.control(pane));
    // Throws instead of dereferencing null; the message names the key, so the wrong table entry is
    // easy to find.
    if (widget == nullptr)
        throw std::logic_error(std::string("The AFP pane has no control for ") + setting.key);
    return widget;
}

// The popup's rows anew, none selected.
void fillRows(PopupMenuQVR &popup, std::span<const PopupRow> rows)
{
    // Clearing first keeps a reload from appending the rows a second time.
    popup.clear();
    for (const PopupRow &row : rows)
        popup.AddRowWithTagQVR(text(row.text), text(row.tag));
    // Leaves no row selected, so selectTag decides the selection from the stored value alone.
    popup.setCurrentIndex(-1);
}

// Selects the row tagged with the stored text; a text no row is tagged with
// gets a row of its own.
void selectTag(PopupMenuQVR &popup, const QString &value)
{
    // Looks for the row whose tag is value. When none matches, currentIndex is still -1 from
    // fillRows or PopulateEncodings.
    popup.SetPopupSelectionQVR(value, true, -1, false);
    if (popup.currentIndex() != -1)
        return;
    // Example: a stored permissionsModel of "custom" gets a row shown and tagged "custom", which
    // is then selected. A later save therefore writes "custom" back instead of dropping it.
    popup.AddRowWithTagQVR(value, value);
    popup.setCurrentIndex(popup.count() - 1);
}

// Replaces the list's rows with one single-column row per stored string, in stored order.
void loadList(SidebarListbox &list, const QStringList &rows)
{
    list.DeleteAllRows();
    for (const QString &row : rows) {
        list.AddRow(QStringList{row});
        // Makes the just-added row's only cell editable, so the user can change the name in place.
        list.SetCellType(list.LastIndex(), 0, Listbox::TypeEditable);
    }
}

// Puts the unset state into the setting's control: what a save does not write.
void reset(const Pane &pane, const Setting &setting)
{
    switch (setting.kind) {
    case Kind::Boolean:
    case Kind::SubBoolean:
        // Partial is also the state GetCFSubValue reports when the nested dictionary is missing.
        control<QCheckBox>(pane, setting)->setCheckState(Qt::PartiallyChecked);
        break;
    case Kind::Text:
        control<TextFieldUndo>(pane, setting)->setText(QString());
        break;
    case Kind::Popup:
        control<PopupMenuQVR>(pane, setting)->SetPopupSelectionQVR(QString(), true, 0, false);
        break;
    case Kind::List:
        // An empty list writes no key at all in SettingsDictionary.
        control<SidebarListbox>(pane, setting)->DeleteAllRows();
        break;
    }
}

// The popup's selected tag as text; "" for no selection.
QString selectedTag(const PopupMenuQVR &popup)
{
    // No selection and the Default row both give empty text here, and the save treats them alike.
    return popup.currentIndex() == -1 ? QString() : popup.currentData().toString();
}

// Builds a plist array of the rows' first-column strings, top row first.
PlistValue listValue(const SidebarListbox &list)
{
    PlistValue rows = PlistValue::array();
    for (qint32 row = 0; row < list.ListCount(); ++row)
        rows.append(PlistValue::fromString(list.Cell(row, 0)));
    return rows;
}

} // namespace

// Fills every control from the three files in turn. Each file is read once, then the whole table
// is scanned for that file's entries, so controls are filled in table order within each file.
void ccAFPSettings::LoadAFPConfig(bool loadDefaults)
{
    // Emitted before any control changes, with the flag telling listeners whether this is a
    // defaults load.
    emit loadStarted(loadDefaults);
    // assigningValues is raised for the whole load. The previous value is saved and restored
    // rather than reset to false, so a load nested inside btnDefaults_Action leaves that caller's
    // flag as it was.
    const bool wasAssigning = std::exchange(assigningValues, true);
    for (int file = Server; file < FileCount; ++file) {
        // Example: Insert Defaults reaches the Client file, which has no defaults path, so source
        // is null and the live Client plist is read. Only the server switches to its defaults
        // file.
        const char *source = loadDefaults && Files[file].defaults ? Files[file].defaults : nullptr;
        const PlistValue settings =
            SettingsFile::ReadDictionary(source ? text(source) : text(Files[file].path) + QStringLiteral(".plist"));
        for (const Setting &setting : Settings) {
            if (setting.file != file)
                continue;
            if (!applies(setting)) {
                // The control keeps whatever it held and is only hidden; its caption, if the entry
                // names one, is hidden too.
                setting.control(*this)->hide();
                if (setting.caption)
                    setting.caption(*this)->hide();
                continue;
            }
            const QString key = text(setting.key);
            switch (setting.kind) {
            case Kind::Boolean:
                // The two-argument CFGetValueQVR returns the check state for the stored key
                // directly.
                control<QCheckBox>(*this, setting)->setCheckState(CoreEngine::CFGetValueQVR(settings, key));
                break;
            case Kind::SubBoolean:
                control<QCheckBox>(*this, setting)->setCheckState(GetCFSubValue(settings, key, text(setting.subKey)));
                break;
            case Kind::Text:
                // A missing key is shown as an empty field.
                control<TextFieldUndo>(*this, setting)->setText(CoreEngine::CFGetValueQVR(settings, key, QString()));
                break;
            case Kind::Popup: {
                PopupMenuQVR *popup = control<PopupMenuQVR>(*this, setting);
                // Only the encoding entry has no rows, and PopulateEncodings fills
                // popSharingEncoding itself, so popup here is that same control.
                if (setting.rows.empty())
                    PopulateEncodings();
                else
                    fillRows(*popup, setting.rows);
                // The empty default lets an absent key land on the Default row of a fixed popup.
                selectTag(*popup, CoreEngine::CFGetValueQVR(settings, key, QStringLiteral("")));
                break;
            }
            case Kind::List:
                loadList(*control<SidebarListbox>(*this, setting), CoreEngine::CFGetValueArrayQVR(settings, key));
                break;
            }
        }
    }
    // The controls now match what was just read, so there is nothing to apply.
    btnApply()->setEnabled(false);
    assigningValues = wasAssigning;
}

// Returns Partial when dictionary is not a dictionary, or when its value at key is not one.
// Otherwise it returns the state of subKey inside that inner dictionary.
Qt::CheckState ccAFPSettings::GetCFSubValue(const PlistValue &dictionary, const QString &key, const QString &subKey)
{
    const PlistValue inner = dictionary.kind() == PlistValue::Kind::Dictionary ? dictionary.value(key) : PlistValue();
    if (inner.kind() != PlistValue::Kind::Dictionary)
        return Qt::PartiallyChecked;
    return CoreEngine::CFGetValueQVR(inner, subKey);
}

// Resets every entry, then loads with defaults. Only the server has a defaults file, so the client
// and network controls come back from their live files.
void ccAFPSettings::btnDefaults_Action()
{
    const bool wasAssigning = std::exchange(assigningValues, true);
    // The reset covers all 96 entries, including those applies() rules out, which the load then
    // skips and leaves in the unset state.
    for (const Setting &setting : Settings)
        reset(*this, setting);
    LoadAFPConfig(true);
    assigningValues = wasAssigning;
    // Called only after the flag is back to its old value, because the load has just ended by
    // disabling Apply.
    RaiseHasChanged();
}

void ccAFPSettings::btnApply_Action()
{
    SaveAFPConfig();
}

// Saves in three stages, so no file is replaced unless everything is ready. First bad text is
// refused, then all three temporary files are written, then one helper command document is run for
// all of them.
void ccAFPSettings::SaveAFPConfig()
{
    // Blank UAM rows are removed first, so neither the check nor the saved array sees them.
    SettingsSave::DropBlankRows(lstSharingClient_afp_disabled_uams());
    // Empty text means every value checked passed. Otherwise the first refusal is shown and
    // nothing is written.
    const QString refusal = RefusedValue();
    if (!refusal.isEmpty()) {
        UserMessages::ShowMessage(text(FailedToSave), refusal);
        return;
    }

    std::vector<std::unique_ptr<SettingsReplacement>> files;
    // One replacement per file, in File order, each holding the dictionary the controls produce at
    // this moment.
    for (int file = Server; file < FileCount; ++file)
        files.push_back(std::make_unique<SettingsReplacement>(text(Files[file].path), SettingsDictionary(file)));
    for (const auto &file : files) {
        // Every temporary file is written before any command is built. The first failure ends the
        // save, and no file is replaced.
        if (!file->WriteTemporaryFile(text(FailedToSave)))
            return;
    }
    // The commands for all three files go into one authorization helper document, so the helper
    // runs them as one batch.
    QDomDocument document = GlobalAuthorization::CreateQVRAuthHelperCommandXML();
    for (const auto &file : files)
        file->AppendCommands(document);

    // The callback reloads the live files, not the defaults.
    SettingsSave::Run(document, [this] { LoadAFPConfig(false); });
}

// Returns the first refusal from ControlCharacters::check, or empty text. Applicable text fields
// are checked first, in table order, then each row of the UAM list.
QString ccAFPSettings::RefusedValue() const
{
    QString refusal;
    for (const Setting &setting : Settings) {
        // Once refusal holds a message, later fields are not checked. Hidden fields are skipped
        // because the save leaves them out anyway.
        if (refusal.isEmpty() && setting.kind == Kind::Text && applies(setting))
            refusal = ControlCharacters::check(text(setting.key), control<TextFieldUndo>(*this, setting)->text());
    }
    const SidebarListbox *uams = lstSharingClient_afp_disabled_uams();
    for (qint32 row = 0; row < uams->ListCount() && refusal.isEmpty(); ++row)
        refusal = ControlCharacters::check(QStringLiteral("afp_disabled_uams"), uams->Cell(row, 0));
    return refusal;
}

// Builds one file's dictionary from scratch, so the written file holds only keys that the table
// names for that file and that apply to this system.
PlistValue ccAFPSettings::SettingsDictionary(int file) const
{
    PlistValue settings = PlistValue::dictionary();
    for (const Setting &setting : Settings) {
        if (setting.file != file || !applies(setting))
            continue;
        const QString key = text(setting.key);
        switch (setting.kind) {
        case Kind::Boolean:
        case Kind::Text:
            // CFSetDictValueQVR takes the widget itself and decides from its state what, if
            // anything, to store under key.
            CoreEngine::CFSetDictValueQVR(settings, setting.control(*this), key);
            break;
        case Kind::SubBoolean: {
            // Always written, even when none of its boxes is set.
            PlistValue inner = settings.contains(key) ? settings.value(key) : PlistValue::dictionary();
            CoreEngine::CFSetDictValueQVR(inner, setting.control(*this), text(setting.subKey));
            settings.insert(key, inner);
            break;
        }
        case Kind::Popup: {
            const QString tag = selectedTag(*control<PopupMenuQVR>(*this, setting));
            // An empty tag, from no selection or the Default row, leaves the key out.
            if (!tag.isEmpty())
                settings.insert(key, PlistValue::fromString(tag));
            break;
        }
        case Kind::List: {
            const SidebarListbox *list = control<SidebarListbox>(*this, setting);
            // An empty list leaves the key out rather than writing an empty array.
            if (list->ListCount() > 0)
                settings.insert(key, listValue(*list));
            break;
        }
        }
    }
    return settings;
}

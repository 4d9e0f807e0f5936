// The SMB pane's settings: loaded from fixture files the tests write (XML and
// binary), reset to the server's defaults, and saved through the real fl_task
// and stand-in tools on a temporary system root; the scripted authorization
// plays the person at the password dialog and records each batch.
#include "kit/canvas/TexturedButtonQVR.h"
#include "kit/canvas/UtilityButtonBar.h"
#include "kit/popup/ComboBoxUndo.h"
#include "kit/popup/PopupMenuQVR.h"
#include "kit/sidebar/SidebarListbox.h"
#include "kit/text/TextFieldUndo.h"
#include "panes/smb/ccSMBSettings.h"
#include "platform/core/Bundle.h"
#include "platform/core/FakeAuthorization.h"
#include "platform/core/FolderItem.h"
#include "tests/panes/SettingsSaveFixture.h"
#include "tests/support/AuthorizationScope.h"
#include "tests/support/BatchDocument.h"
#include "tests/support/PrivateTemporaryFolder.h"
#include "tests/support/Recorders.h"
#include "tests/support/ScriptedBundle.h"
#include "tests/support/TempSystem.h"
#include "tests/support/TestPrinters.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Every path below is mapped under the temporary system root by system.path, so the tests never
// touch the real files.
constexpr char SettingsMacPath[] = "/Library/Preferences/SystemConfiguration/com.apple.smb.server.plist";
// The settings path without its .plist suffix, the form the tests pass to defaults for write and
// delete.
constexpr char SettingsDomain[] = "/Library/Preferences/SystemConfiguration/com.apple.smb.server";
// Once this file exists, Defaults fills the pane with the server's defaults instead of the
// desktop's.
constexpr char ServerMarker[] = "/System/Library/CoreServices/ServerVersion.plist";
// The tool each save ends with; it turns the settings into smb.conf.
constexpr char Synchronize[] = "/usr/libexec/samba/synchronize-preferences";

// Builds a property list array whose string entries keep the order given.
PlistValue strings(const QStringList &texts)
{
    PlistValue list = PlistValue::array();
    for (const QString &text : texts)
        list.append(PlistValue::fromString(text));
    return list;
}

// Uses pane, system, script, recorder and temporary from SettingsSaveFixture; each test reads and
// writes the SMB settings file under the temporary root.
class SMBConfig : public SettingsSaveFixture<ccSMBSettings>
{
protected:
    QString settingsFile() const { return system.path(QLatin1String(SettingsMacPath)); }

    // binary picks the binary property list encoding, so a load can be checked against both
    // encodings of the same dictionary.
    void writeSettings(const PlistValue &settings, bool binary = false) const
    {
        writeFile(settingsFile(), binary ? settings.toBinary() : settings.toXml());
    }
    // Reads the file back whatever encoding it has; the tests check its kind before trusting its
    // keys.
    PlistValue savedSettings() const { return PlistValue::readFile(settingsFile()); }

    // Every shown control of the 29 the load fills, in one line per control.
    QStringList shown()
    {
        // The code page line is always present, even when empty, which is why unset() begins with
        // an empty code page.
        QStringList lines{QStringLiteral("code page: ") + pane.cmbDOSCodePage()->currentText()};
        for (PopupMenuQVR *popup : {pane.popMasterBrowser(), pane.popNetBIOSNodeType(), pane.popServerRole()})
            lines.append(popup->objectName() + QStringLiteral(": ") + popup->currentText());
        // Empty text fields are skipped, so an unset pane lists no text field at all.
        for (TextFieldUndo *field : pane.findChildren<TextFieldUndo *>())
            if (!field->text().isEmpty())
                lines.append(field->objectName() + QStringLiteral(": ") + field->text());
        // A partially checked box is how the pane shows a key the settings lack, so only boxes
        // loaded or ticked to on or off are listed.
        for (QCheckBox *box : pane.findChildren<QCheckBox *>())
            if (box->checkState() != Qt::PartiallyChecked)
                lines.append(box->objectName() + (box->isChecked() ? QStringLiteral(": on") : QStringLiteral(": off")));
        const SidebarListbox *addresses = pane.lstWINSServerAddressList();
        for (qint32 row = 0; row < addresses->ListCount(); ++row)
            lines.append(QStringLiteral("WINS: ") + addresses->Cell(row, 0));
        // Sorting makes the comparison independent of the order findChildren returns the controls
        // in.
        lines.sort();
        return lines;
    }
    // What shown() gives for a pane with nothing loaded: an empty code page and the three popups
    // on their Default row.
    static QStringList unset()
    {
        return {"code page: ", "popMasterBrowser: Default", "popNetBIOSNodeType: Default", "popServerRole: Default"};
    }

    // Unlike shown(), keeps the list's row order, so dropped or reordered rows are noticed.
    QStringList addresses() const
    {
        QStringList cells;
        for (qint32 row = 0; row < pane.lstWINSServerAddressList()->ListCount(); ++row)
            cells.append(pane.lstWINSServerAddressList()->Cell(row, 0));
        return cells;
    }
    void apply() { click(pane.btnApply()); }

    // The command every recorded batch ends with, whether or not the settings file was replaced or
    // removed.
    static BatchCommand synchronize()
    {
        return {
            true,
            QStringLiteral("/usr/bin/sudo"),
            {QStringLiteral("-u"), QStringLiteral("root"), QLatin1String(Synchronize), QStringLiteral("--verbose")}};
    }
    // The temporary file is moved over the settings first; mode and owner are then set on the
    // moved file at its final path.
    QList<BatchCommand> replacement(const QString &temporary) const
    {
        return {{true, QStringLiteral("/bin/mv"), {QStringLiteral("-f"), temporary, settingsFile()}},
                {true, QStringLiteral("/bin/chmod"), {QStringLiteral("644"), settingsFile()}},
                {true, QStringLiteral("/usr/sbin/chown"), {QStringLiteral("root:wheel"), settingsFile()}}};
    }
    // The batch removes the existing settings through the domain path before writing anything new.
    BatchCommand removal() const
    {
        return {false,
                QStringLiteral("/usr/bin/defaults"),
                {QStringLiteral("delete"), system.path(QLatin1String(SettingsDomain))}};
    }

    // A pane whose controls all stay unset.
    void clearEveryControl()
    {
        pane.LoadSambaConfig(false);
        QFile::remove(settingsFile());
        pane.LoadSambaConfig(false);
    }
};

TEST_F(SMBConfig, FilesWithoutADictionaryLeaveEveryControlUnset)
{
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        qsizetype messages;
        const char *message;
    };
    const Case cases[] = {
        {"no file", [this] { QFile::remove(settingsFile()); }, 0, ""},
        {"an array at the root", [this] { writeSettings(strings({"disk"})); }, 1, SettingsMacPath},
        {"a binary array at the root", [this] { writeSettings(strings({"disk"}), true); }, 1, SettingsMacPath},
        {"a folder in the file's place",
         [this] {
             QFile::remove(settingsFile());
             // A directory at the file's path makes the read fail for a reason other than a bad
             // format.
             QDir().mkpath(settingsFile());
         },
         1, "cannot be read"},
        {"no property list", [this] { writeFile(settingsFile(), "Workgroup = OFFICE\n"); }, 1, SettingsMacPath},
    };
    // The unknown MasterBrowser value makes the popup grow a fifth row, so every case can show
    // that a failed load drops it again.
    PlistValue earlier = savedSettings();
    earlier.insert(QStringLiteral("MasterBrowser"), PlistValue::fromString(QStringLiteral("Elsewhere")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeSettings(earlier);
        pane.LoadSambaConfig(false); // values shown, a row appended
        // Proves the extra row exists before the case is arranged, so the later count of 4 really
        // comes from the second load.
        ASSERT_EQ(pane.popMasterBrowser()->count(), 5);
        c.arrange();
        // Messages from the first load are cleared so only the failing load's messages are
        // counted.
        recorder.shown.clear();
        // The pane is marked changed so the test can see the load turn Apply off again.
        pane.RaiseHasChanged();
        pane.LoadSambaConfig(false);
        EXPECT_EQ(shown(), unset());
        EXPECT_EQ(pane.popMasterBrowser()->count(), 4);
        EXPECT_FALSE(pane.btnApply()->isEnabled());
        ASSERT_EQ(recorder.shown.size(), c.messages) << recorder.shown.join(QLatin1String("|")).toStdString();
        EXPECT_TRUE(recorder.shown.join(QLatin1String("|")).contains(QLatin1String(c.message)))
            << recorder.shown.join(QLatin1String("|")).toStdString();
        // Removes the directory the folder case made; for the other cases the next writeSettings
        // replaces the file.
        QDir(settingsFile()).removeRecursively();
    }
}

TEST_F(SMBConfig, ValuesLoadFromXmlAndBinaryFiles)
{
    // The values mix types on purpose: numbers as integers, yes and no as strings, booleans, text
    // where an array is expected, and a key no control uses.
    PlistValue settings = PlistValue::dictionary();
    settings.insert(QStringLiteral("DOSCodePage"), PlistValue::fromInteger(850));
    settings.insert(QStringLiteral("MaxClients"), PlistValue::fromInteger(25));
    settings.insert(QStringLiteral("Workgroup"), PlistValue::fromString(QStringLiteral("OFFICE")));
    settings.insert(QStringLiteral("MasterBrowser"), PlistValue::fromString(QStringLiteral("Local")));
    // An empty node type selects the Default row rather than adding a row of its own.
    settings.insert(QStringLiteral("NetBIOSNodeType"), PlistValue::fromString(QStringLiteral("")));
    settings.insert(QStringLiteral("ServerRole"), PlistValue::fromString(QStringLiteral("Standalone")));
    settings.insert(QStringLiteral("AllowGuestAccess"), PlistValue::fromString(QStringLiteral("no")));
    settings.insert(QStringLiteral("AllowKerberosAuth"), PlistValue::fromInteger(0));
    settings.insert(QStringLiteral("AllowNTLMAuth"), PlistValue::fromString(QStringLiteral("1")));
    settings.insert(QStringLiteral("AllowNTLM2Auth"), PlistValue::fromString(QStringLiteral("yes")));
    settings.insert(QStringLiteral("SigningRequired"), PlistValue::fromBoolean(true));
    settings.insert(QStringLiteral("EnabledServices"), strings({"disk"}));
    settings.insert(QStringLiteral("WINSServerAddressList"), strings({"10.0.0.3", "10.0.0.1", "10.0.0.2"}));
    // An array where text is expected leaves txtPasswordServer empty, so it is missing from the
    // expected lines.
    settings.insert(QStringLiteral("PasswordServer"), strings({"not", "text"}));
    settings.insert(QStringLiteral("Unshown"), PlistValue::fromString(QStringLiteral("ignored")));
    // Sorted the way shown() sorts, with the WINS addresses in ascending order.
    const QStringList expected{"WINS: 10.0.0.1",
                               "WINS: 10.0.0.2",
                               "WINS: 10.0.0.3",
                               "chkAllowGuests: off",
                               "chkAllowKerberosAuth: off",
                               "chkAllowNTLM2Auth: on",
                               "chkAllowNTLMAuth: on",
                               "chkEnabledServicesDisk: on",
                               "chkSigningRequired: on",
                               "code page: 850",
                               "popMasterBrowser: Local",
                               "popNetBIOSNodeType: Default",
                               "popServerRole: Standalone - server in an unmanaged network",
                               "txtMaxConnections: 25",
                               "txtWorkgroup: OFFICE"};
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "XML");
        writeSettings(settings, binary);
        pane.RaiseHasChanged();
        pane.LoadSambaConfig(false);
        EXPECT_EQ(shown(), expected);
        // print and wins are missing from EnabledServices, so their boxes stay partially checked
        // rather than turning off.
        EXPECT_EQ(pane.chkEnabledServicesPrint()->checkState(), Qt::PartiallyChecked);
        EXPECT_EQ(pane.chkEnabledServicesWins()->checkState(), Qt::PartiallyChecked);
        // 850 matches an existing row, so loading it adds no row and the count stays 10.
        EXPECT_EQ(pane.cmbDOSCodePage()->count(), 10);
        EXPECT_EQ(pane.cmbDOSCodePage()->itemData(2), QVariant(850));
        SidebarListbox *addresses = pane.lstWINSServerAddressList();
        // Loaded addresses are checked not to open as editable cells.
        for (qint32 row = 0; row < addresses->ListCount(); ++row)
            EXPECT_NE(addresses->CellType(row, 0), Listbox::TypeEditable) << "loaded rows are not edited in place";
        // Loading marks nothing as changed, even after RaiseHasChanged, so Apply is off.
        EXPECT_FALSE(pane.btnApply()->isEnabled());
        EXPECT_TRUE(recorder.shown.isEmpty());
    }
}

TEST_F(SMBConfig, AStoredValueWithoutARowGetsARowOfItsOwnUntilTheNextLoad)
{
    struct Case
    {
        const char *stored; // nullptr: no key
        int rows;
        int selected;
        const char *text;
    };
    // Cases run in order on the same pane: "domain" selects the Domain row, so the match ignores
    // case; the second "Elsewhere" still gives 5 rows, so no duplicate is added; the keyless load
    // after it drops the extra row again.
    const Case cases[] = {
        {"Local", 4, 1, "Local"},         {"domain", 4, 2, "Domain"},       {"", 4, 0, "Default"},
        {"Elsewhere", 5, 4, "Elsewhere"}, {"Elsewhere", 5, 4, "Elsewhere"}, {nullptr, 4, 0, "Default"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(no key)");
        PlistValue settings = PlistValue::dictionary();
        if (c.stored)
            settings.insert(QStringLiteral("MasterBrowser"), PlistValue::fromString(QLatin1String(c.stored)));
        writeSettings(settings);
        pane.LoadSambaConfig(false);
        EXPECT_EQ(pane.popMasterBrowser()->count(), c.rows);
        EXPECT_EQ(pane.popMasterBrowser()->currentIndex(), c.selected);
        EXPECT_EQ(pane.popMasterBrowser()->currentText(), QLatin1String(c.text));
    }
}

TEST_F(SMBConfig, InsertDefaultsReadsTheServersOrTheDesktopsDefaultsAndReloadReadsTheSettings)
{
    // Workgroup is edited first so the Defaults click must overwrite it with WORKGROUP.
    pane.LoadSambaConfig(false);
    pane.txtWorkgroup()->setText(QStringLiteral("EDITED"));
    click(pane.btnDefaults());
    const QStringList desktop = shown();
    EXPECT_TRUE(desktop.contains(QStringLiteral("txtServerDescription: Mac OS X")));
    EXPECT_TRUE(desktop.contains(QStringLiteral("txtWorkgroup: WORKGROUP")));
    // The desktop defaults leave print sharing on only for the server defaults checked below.
    EXPECT_FALSE(desktop.contains(QStringLiteral("chkEnabledServicesPrint: on")));
    EXPECT_TRUE(pane.btnApply()->isEnabled());
    click(pane.btnDefaults());
    // Pressing Defaults a second time must give the same lines.
    EXPECT_EQ(shown(), desktop) << "twice gives the same";

    // An empty dictionary is enough; only the file's presence is checked by the pane.
    writeFile(system.path(QLatin1String(ServerMarker)), PlistValue::dictionary().toXml());
    click(pane.btnDefaults());
    const QStringList server = shown();
    EXPECT_TRUE(server.contains(QStringLiteral("txtServerDescription: Mac OS X Server")));
    EXPECT_TRUE(server.contains(QStringLiteral("chkEnabledServicesPrint: on")));
    EXPECT_TRUE(pane.btnApply()->isEnabled());

    // Reload replaces the defaults with the saved settings, whose description is Demo Mac, and
    // turns Apply off.
    click(pane.btnReload());
    EXPECT_TRUE(shown().contains(QStringLiteral("txtServerDescription: Demo Mac")));
    EXPECT_FALSE(pane.btnApply()->isEnabled());
    // A keystroke after the loads must turn Apply on again, so loading did not stop edits from
    // being reported.
    QTest::keyClicks(pane.txtNetBIOSName(), QStringLiteral("X"));
    EXPECT_TRUE(pane.btnApply()->isEnabled()) << "edits are reported again after the loads";
    EXPECT_TRUE(recorder.shown.isEmpty()) << recorder.shown.join(QLatin1String("|")).toStdString();
}

TEST_F(SMBConfig, TheBatchReplacesTheFileOnlyWhenTheDictionaryHasKeysAndAlwaysSynchronises)
{
    script->startStatus = Authorization::Denied; // record the batch, run nothing
    struct Case
    {
        const char *name;
        bool fileExists;
        bool keys;
    };
    // The four combinations of an existing file and a dictionary with keys; only the keys decide
    // whether a replacement is in the batch.
    const Case cases[] = {
        {"keys, with the file", true, true},
        {"no keys, with the file", true, false},
        {"keys, no file", false, true},
        {"no keys, no file", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Executions are per case, so they are cleared before each apply.
        script->executions.clear();
        clearEveryControl();
        if (c.fileExists)
            writeSettings(PlistValue::dictionary());
        if (c.keys)
            pane.txtWorkgroup()->setText(QStringLiteral("OFFICE"));
        pane.RaiseHasChanged();
        apply();
        const QList<BatchCommand> commands = batch();
        ASSERT_FALSE(commands.isEmpty());
        QList<BatchCommand> expected;
        // With the file present, its removal comes first in the expected batch.
        if (c.fileExists)
            expected.append(removal());
        QString moved;
        if (c.keys) {
            // The temporary file's name is taken from the recorded mv command, its second argument
            // after -f, since the pane chooses it.
            moved = commands.value(expected.size()).arguments.value(1);
            EXPECT_TRUE(moved.startsWith(temporary.path() + QStringLiteral("/QVRTemp-"))) << moved.toStdString();
            expected += replacement(moved);
        }
        // Synchronisation closes every batch, including one that only removes or only
        // synchronises.
        expected.append(synchronize());
        EXPECT_EQ(commands, expected);
        // With the batch denied, the temporary file that mv would have moved must already be
        // deleted.
        EXPECT_FALSE(!moved.isEmpty() && QFile::exists(moved)) << "the file that was never moved is gone";
        EXPECT_EQ(temporary.leftovers(), QStringList{});
    }
}

TEST_F(SMBConfig, AnEmptyDictionaryRemovesTheSettingsAndLeavesNoTemporaryFile)
{
    // With no keys and an existing file, the batch removes the file and synchronises, and this
    // time the batch is allowed to run.
    clearEveryControl();
    writeSettings(PlistValue::dictionary());
    pane.RaiseHasChanged();
    apply();
    EXPECT_TRUE(recorder.shown.isEmpty()) << recorder.shown.join(QLatin1String("|")).toStdString();
    EXPECT_FALSE(QFile::exists(settingsFile()));
    EXPECT_EQ(temporary.leftovers(), QStringList{});
    EXPECT_TRUE(QFile::exists(system.path(QStringLiteral("/var/db/samba/smb.conf"))))
        << "the server's defaults were synchronised";
    EXPECT_FALSE(pane.btnApply()->isEnabled());
}

TEST_F(SMBConfig, ApplyWritesTheSettingsThroughTheHelperAndSynchronisesSamba)
{
    // smb.conf is removed first, so its presence afterwards shows the synchronisation wrote it.
    QFile::remove(system.path(QStringLiteral("/var/db/samba/smb.conf")));
    pane.LoadSambaConfig(false);
    page(0);
    pane.txtWorkgroup()->selectAll();
    // Typed with a space; the pane keeps only SALESTEAM, as the saved value and the shown text
    // both show.
    QTest::keyClicks(pane.txtWorkgroup(), QStringLiteral("SALES TEAM"));
    pane.txtServerDescription()->selectAll();
    QTest::keyClicks(pane.txtServerDescription(), QStringLiteral("Front office"));
    pane.txtMaxConnections()->selectAll();
    QTest::keyClicks(pane.txtMaxConnections(), QStringLiteral("42"));
    // Row 5 of the code page list is saved as 866.
    pane.cmbDOSCodePage()->setCurrentIndex(5);
    tick(pane.chkEnabledServicesPrint());
    tick(pane.chkSuspendServices());
    page(1);
    tick(pane.chkAllowNTLMAuth());
    tick(pane.chkSigningRequired());
    QTest::keyClicks(pane.txtPasswordServer(), QStringLiteral("10.1.2.3"));
    page(2);
    tick(pane.chkRegisterWINSName());
    // The add button opens an editor on the new row, which must exist before typing into it.
    click(pane.btnWINSAddAddress());
    SidebarListbox *list = pane.lstWINSServerAddressList();
    ASSERT_NE(list->ActiveCellEditor(), nullptr);
    QTest::keyClicks(list->ActiveCellEditor(), QStringLiteral("10.0.0.7"));
    QTest::keyClick(list->ActiveCellEditor(), Qt::Key_Return);
    // A second added row left empty is not saved: the list ends with two addresses.
    click(pane.btnWINSAddAddress()); // left empty
    page(3);
    // Row 4 of the role popup saves DomainMember and row 4 of the node type saves Hybrid; row 0 of
    // the master browser is Default, which saves no key.
    pane.popServerRole()->setCurrentIndex(4);
    pane.popNetBIOSNodeType()->setCurrentIndex(4);
    pane.popMasterBrowser()->setCurrentIndex(0);
    ASSERT_TRUE(pane.btnApply()->isEnabled());

    apply();
    EXPECT_TRUE(recorder.shown.isEmpty()) << recorder.shown.join(QLatin1String("|")).toStdString();
    EXPECT_EQ(script->dialogs, 1);

    const PlistValue saved = savedSettings();
    ASSERT_EQ(saved.kind(), PlistValue::Kind::Dictionary);
    // MasterBrowser is missing from the keys because Default writes nothing; the order of keys is
    // part of the check.
    EXPECT_EQ(saved.keys(),
              (QStringList{"DOSCodePage",     "NetBIOSNodeType",   "ServerRole",         "WINSServerAddressList",
                           "NetBIOSName",     "Workgroup",         "ServerDescription",  "MaxClients",
                           "LoggingLevel",    "PasswordServer",    "LocalKerberosRealm", "AllowGuestAccess",
                           "SuspendServices", "AllowKerberosAuth", "AllowLanManAuth",    "AllowNTLMAuth",
                           "AllowNTLM2Auth",  "VirtualHomeShares", "VirtualAdminShares", "SigningEnabled",
                           "SigningRequired", "AclsEnabled",       "RegisterWINSName",   "EnabledServices"}));
    // Numbers such as the code page and MaxClients are saved as strings, not integers.
    for (const auto &[key, value] :
         std::initializer_list<std::pair<const char *, const char *>>{{"DOSCodePage", "866"},
                                                                      {"NetBIOSNodeType", "Hybrid"},
                                                                      {"ServerRole", "DomainMember"},
                                                                      {"Workgroup", "SALESTEAM"},
                                                                      {"ServerDescription", "Front office"},
                                                                      {"MaxClients", "42"},
                                                                      {"PasswordServer", "10.1.2.3"}}) {
        EXPECT_EQ(saved.value(QLatin1String(key)).kind(), PlistValue::Kind::String) << key;
        EXPECT_EQ(saved.value(QLatin1String(key)).string(), QLatin1String(value)) << key;
    }
    // The address from the earlier settings comes before the one typed here.
    EXPECT_EQ(saved.value(QStringLiteral("WINSServerAddressList")), strings({"192.168.1.2", "10.0.0.7"}));
    EXPECT_EQ(saved.value(QStringLiteral("EnabledServices")), strings({"print", "disk"}));
    EXPECT_EQ(saved.value(QStringLiteral("AllowNTLMAuth")), PlistValue::fromBoolean(true));
    EXPECT_EQ(saved.value(QStringLiteral("SigningRequired")), PlistValue::fromBoolean(true));
    EXPECT_EQ(saved.value(QStringLiteral("SuspendServices")), PlistValue::fromBoolean(true));
    EXPECT_EQ(saved.value(QStringLiteral("RegisterWINSName")), PlistValue::fromBoolean(true));

    const FolderItem file(settingsFile());
    EXPECT_EQ(file.mode() & 07777, 0644);
    // Owner and group are checked only when the test runs as root.
    if (::geteuid() == 0) {
        EXPECT_EQ(file.ownerName(), QStringLiteral("root"));
        EXPECT_EQ(file.groupName(), QStringLiteral("wheel"));
    }

    const QString conf = system.path(QStringLiteral("/var/db/samba/smb.conf"));
    QFile samba(conf);
    ASSERT_TRUE(samba.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(samba.readAll());
    // Each line shows a setting translated into its smb.conf parameter, for example code page 866
    // as dos charset CP866.
    for (const char *line : {"workgroup = SALESTEAM", "server string = Front office", "max smbd processes = 42",
                             "dos charset = CP866", "wins server = 192.168.1.2 10.0.0.7", "password server = 10.1.2.3",
                             "server signing = mandatory", "load printers = yes", "wins support = no"})
        EXPECT_TRUE(written.contains(QLatin1String(line))) << line << "\n" << written.toStdString();
    // testparm -s checks that the written smb.conf is one Samba accepts, with no parameter it does
    // not know.
    QProcess testparm;
    testparm.start(QStringLiteral("testparm"), {QStringLiteral("-s"), conf});
    ASSERT_TRUE(testparm.waitForFinished(30000));
    const QByteArray complaints = testparm.readAllStandardError();
    EXPECT_EQ(testparm.exitCode(), 0) << complaints.toStdString();
    EXPECT_FALSE(complaints.contains("Unknown parameter")) << complaints.toStdString();

    // After the save the pane has reloaded from the file, so it shows the saved forms and Apply is
    // off again.
    EXPECT_EQ(pane.txtWorkgroup()->text(), QStringLiteral("SALESTEAM"));
    EXPECT_EQ(pane.popServerRole()->currentText(), QStringLiteral("DomainMember - member of an NT4 domain"));
    EXPECT_EQ(pane.popMasterBrowser()->currentText(), QStringLiteral("Default"));
    EXPECT_EQ(pane.lstWINSServerAddressList()->ListCount(), 2);
    EXPECT_FALSE(pane.btnApply()->isEnabled());
}

TEST_F(SMBConfig, FailedRunsReloadAndShowWhatFailed)
{
    struct Case
    {
        const char *name;
        const char *failingTool; // a stand-in that fails, or nullptr
        qint32 dialogAnswer;
        const char *shown;
        bool settingsReplaced;
    };
    // Each case shows a different failure text; settingsReplaced says whether the move ran before
    // the failure.
    const Case cases[] = {
        {"the password request cancelled", nullptr, Authorization::Canceled,
         "Failed to save the config.\n\n\n\nError Code: -60006", false},
        {"the move failing", "mv", Authorization::Success, "Command: /bin/mv", false},
        {"the synchronisation failing", "synchronize-preferences", Authorization::Success,
         "Command: /usr/bin/sudo -u root /usr/libexec/samba/synchronize-preferences --verbose", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedBundle bundle;
        // Each tool wraps the real one with exec, except the failing one, which prints to standard
        // error and exits with 3.
        for (const char *tool : {"chmod", "chown", "mv", "defaults", "synchronize-preferences"}) {
            const QByteArray real = Bundle::path(QStringLiteral("Platform/bin/") + QLatin1String(tool)).toUtf8();
            bundle.addTool(QLatin1String(tool), qstrcmp(tool, c.failingTool) == 0
                                                    ? QByteArray("echo 'refused by the test' >&2; exit 3")
                                                    : "exec '" + real + "' \"$@\"");
        }
        // The override lasts for this case only, so the next case gets a fresh set of tools.
        const BundleOverride inBundle(bundle.root());
        // Forgetting the authorization makes each case meet the password dialog again with its own
        // answer.
        AuthorizationScope::forget();
        script->dialogAnswer = c.dialogAnswer;
        recorder.shown.clear();
        // An empty dictionary means a reload without the new values shows an empty workgroup.
        writeSettings(PlistValue::dictionary());
        pane.LoadSambaConfig(false);
        pane.txtWorkgroup()->setText(QStringLiteral("CHANGED"));
        pane.RaiseHasChanged();
        apply();
        ASSERT_EQ(recorder.shown.size(), 1);
        EXPECT_TRUE(recorder.shown.first().startsWith(QStringLiteral("Failed to save the config.\n\n")));
        EXPECT_TRUE(recorder.shown.first().contains(QLatin1String(c.shown))) << recorder.shown.first().toStdString();
        if (c.failingTool) {
            EXPECT_TRUE(recorder.shown.first().contains(QStringLiteral("refused by the test")));
            // The shown error code is the exit status of the failing tool, 3.
            EXPECT_TRUE(recorder.shown.first().endsWith(QStringLiteral("Error Code: 3")))
                << recorder.shown.first().toStdString();
        }
        // When the move fails the file is still the empty dictionary, so the reload clears the
        // workgroup; when only the synchronisation fails, CHANGED was already moved in.
        EXPECT_EQ(pane.txtWorkgroup()->text(), c.settingsReplaced ? QStringLiteral("CHANGED") : QString())
            << "the pane shows the file as it now is";
        EXPECT_FALSE(pane.btnApply()->isEnabled());
        EXPECT_EQ(temporary.leftovers(), QStringList{});
    }
}

TEST_F(SMBConfig, SavesThatEndEarlyKeepTheValuesAndApplyEnabled)
{
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        const char *shown;
    };
    // Each case breaks a check made before any password is asked, or removes the temporary folder
    // or the helper tool the save needs.
    const Case cases[] = {
        {"a line break in a text", [this] { pane.txtServerDescription()->setText(QStringLiteral("one\ntwo")); },
         "The Server Description \"one\\ntwo\" holds a control character."},
        {"a tab in the code page", [this] { pane.cmbDOSCodePage()->setEditText(QStringLiteral("4\t37")); },
         "The DOS Code Page \"4\\t37\" holds a control character."},
        {"a code page that is not a number", [this] { pane.cmbDOSCodePage()->setEditText(QStringLiteral("Latin")); },
         "The DOS Code Page \"Latin\" is not a number."},
        {"a password server that is a host name",
         [this] { pane.txtPasswordServer()->setText(QStringLiteral("pdc.example")); },
         "The Password Server IP \"pdc.example\" is not an IPv4 address in dotted-quad notation."},
        {"a WINS address out of range",
         [this] {
             // A row of blanks is dropped silently, while the out-of-range row beside it is kept
             // and named.
             pane.lstWINSServerAddressList()->AddRow({QStringLiteral("   ")});
             pane.lstWINSServerAddressList()->AddRow({QStringLiteral("10.0.0.256")});
         },
         "The WINS Server Address \"10.0.0.256\" is not an IPv4 address in dotted-quad notation."},
        {"no temporary folder", [] { qputenv("TMPDIR", "/nonexistent/ferrolin-tests"); },
         "Failed to save the config.\n\nThe temporary folder could not be found."},
        {"no helper tool", [] { Bundle::setRoot(QDir::tempPath() + QStringLiteral("/no-such-bundle")); },
         "Failed to save the config.\n\nThe helper tool 'fl_task' could not be found."},
    };
    // The file's bytes before any case; every refused save must leave them unchanged.
    const QByteArray before = [this] {
        QFile file(settingsFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const QString bundle = Bundle::root();
    const QByteArray temporaryFolder = qgetenv("TMPDIR");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recorder.shown.clear();
        pane.LoadSambaConfig(false);
        c.arrange();
        pane.RaiseHasChanged();
        // Captured before apply so the text fields can be compared afterwards; the refusal must
        // keep what the person typed.
        const QStringList values = shown();
        QStringList kept = addresses();
        // The blank row is the only one the save is allowed to drop.
        kept.removeAll(QStringLiteral("   "));
        apply();
        // The bundle root and TMPDIR are restored straight after apply, before any ASSERT can end
        // the case and leave them changed for the next one.
        Bundle::setRoot(bundle);
        PrivateTemporaryFolder::restore(temporaryFolder);
        ASSERT_EQ(recorder.shown.size(), 1);
        EXPECT_TRUE(recorder.shown.first().startsWith(QStringLiteral("Failed to save the config.\n\n")));
        EXPECT_TRUE(recorder.shown.first().contains(QLatin1String(c.shown))) << recorder.shown.first().toStdString();
        EXPECT_EQ(addresses(), kept) << "only rows of blanks are dropped";
        // Only the text fields are compared, since the code page cases change a combo box that
        // shown() lists without the txt prefix.
        EXPECT_EQ(shown().filter(QStringLiteral("txt")), values.filter(QStringLiteral("txt")));
        EXPECT_TRUE(pane.btnApply()->isEnabled());
        EXPECT_EQ(script->dialogs, 0) << "no password was asked";
        EXPECT_TRUE(script->executions.isEmpty());
        QFile file(settingsFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
        EXPECT_EQ(temporary.leftovers(), QStringList{});
    }
}

TEST_F(SMBConfig, TypedShellTextReachesThePlistVerbatimAndNoCommand)
{
    script->startStatus = Authorization::Denied; // only the document is looked at here
    clearEveryControl();
    pane.txtServerDescription()->setText(QStringLiteral("; rm -rf /"));
    pane.txtLocalKerberosRealm()->setText(QStringLiteral("$(id)"));
    pane.RaiseHasChanged();
    apply();
    const QList<BatchCommand> commands = batch();
    // The earlier load removed the file, so there is no removal: the three replacement commands
    // plus synchronisation make 4.
    ASSERT_EQ(commands.size(), 4);
    for (const BatchCommand &command : commands)
        for (const QString &argument : command.arguments)
            EXPECT_FALSE(argument.contains(QLatin1String("rm -rf")) || argument.contains(QLatin1String("$(id)")))
                << argument.toStdString();

    // Running the batch this time shows the texts reach the saved file exactly as typed.
    script->startStatus = Authorization::Success;
    script->executions.clear();
    pane.txtServerDescription()->setText(QStringLiteral("; rm -rf /"));
    pane.txtLocalKerberosRealm()->setText(QStringLiteral("$(id)"));
    pane.RaiseHasChanged();
    apply();
    const PlistValue saved = savedSettings();
    EXPECT_EQ(saved.value(QStringLiteral("ServerDescription")).string(), QStringLiteral("; rm -rf /"));
    EXPECT_EQ(saved.value(QStringLiteral("LocalKerberosRealm")).string(), QStringLiteral("$(id)"));
}

TEST_F(SMBConfig, ChoosingACodePageRowLeavesItsNumberAlsoWhenTheRowIsCurrent)
{
    // The code page starts at 437 after the load.
    pane.LoadSambaConfig(false);
    page(0);
    ComboBoxUndo *codePage = pane.cmbDOSCodePage();
    // As a person picks a row: the list open, the row marked, Return.
    const auto choose = [codePage](int row) {
        codePage->showPopup();
        codePage->view()->setCurrentIndex(codePage->model()->index(row, 0));
        QTest::keyClick(codePage->view(), Qt::Key_Return);
    };
    ASSERT_EQ(codePage->currentText(), QStringLiteral("437"));
    // The second pick chooses the row that is already current and must still leave 850.
    for (int pick = 1; pick <= 2; ++pick) {
        SCOPED_TRACE(pick);
        choose(2);
        EXPECT_EQ(codePage->currentIndex(), 2);
        EXPECT_EQ(codePage->currentText(), QStringLiteral("850"));
    }
    ASSERT_TRUE(pane.btnApply()->isEnabled());
    apply();
    EXPECT_TRUE(recorder.shown.isEmpty()) << recorder.shown.join(QLatin1String("|")).toStdString();
    // The picked number is saved as a string.
    EXPECT_EQ(savedSettings().value(QStringLiteral("DOSCodePage")), PlistValue::fromString(QStringLiteral("850")));
    EXPECT_EQ(codePage->currentText(), QStringLiteral("850"));
}

// Values smb.conf cannot hold: typed into the pane, Apply refuses them before
// any password, naming the field and the value; put into the settings
// another way, the synchronisation leaves them out and fails, and what it
// wrote is still a file Samba accepts.
TEST_F(SMBConfig, ValuesSmbConfCannotHoldAreRefusedOrFailTheSynchronisation)
{
    struct Case
    {
        const char *name;
        const char *control;
        const char *field;
        const char *key;
        const char *parameter;
        const char *value;
    };
    // Each case gives the control, the field name shown, the settings key, the smb.conf parameter
    // and a value that parameter cannot hold; the Ä case is 15 letters but 30 bytes in UTF-8.
    const Case cases[] = {
        {"a workgroup over 15 characters", "txtWorkgroup", "Workgroup", "Workgroup", "workgroup", "ACCOUNTINGOFFICE"},
        {"a workgroup with brackets", "txtWorkgroup", "Workgroup", "Workgroup", "workgroup", "[SALES]"},
        {"a workgroup of 15 letters in 30 bytes", "txtWorkgroup", "Workgroup", "Workgroup", "workgroup",
         "\u00C4\u00C4\u00C4\u00C4\u00C4\u00C4\u00C4\u00C4\u00C4\u00C4\u00C4\u00C4\u00C4\u00C4\u00C4"},
        {"\"%\" in the description", "txtServerDescription", "Server Description", "ServerDescription", "server string",
         "100% Mac"},
        {"a trailing backslash in the description", "txtServerDescription", "Server Description", "ServerDescription",
         "server string", "Demo\\"},
        {"a leading blank in the description", "txtServerDescription", "Server Description", "ServerDescription",
         "server string", " Demo"},
        {"a scope with spaces", "txtNetBIOSScope", "NetBIOS Scope", "NetBIOSScope", "netbios scope", "my scope"},
        {"code page 0", "cmbDOSCodePage", "DOS Code Page", "DOSCodePage", "dos charset", "0"},
        {"code page 99999", "cmbDOSCodePage", "DOS Code Page", "DOSCodePage", "dos charset", "99999"},
    };
    const QString conf = system.path(QStringLiteral("/var/db/samba/smb.conf"));
    // Returns the exit code, or -1 when the tool did not exit normally, together with its standard
    // error.
    const auto run = [](const char *tool, const QStringList &arguments) {
        QProcess process;
        process.start(Bundle::path(QStringLiteral("Platform/bin/") + QLatin1String(tool)), arguments);
        EXPECT_TRUE(process.waitForFinished(30000));
        return std::pair(process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                         QString::fromUtf8(process.readAllStandardError()));
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recorder.shown.clear();
        pane.LoadSambaConfig(false);
        const QByteArray before = [this] {
            QFile file(settingsFile());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        QWidget *control = pane.findChild<QWidget *>(QLatin1String(c.control));
        auto *entry = qobject_cast<QLineEdit *>(control);
        // For the code page the value is typed into the combo box's line edit.
        if (!entry)
            entry = qobject_cast<QComboBox *>(control)->lineEdit();
        entry->selectAll();
        QTest::keyClicks(entry, QString::fromUtf8(c.value));
        ASSERT_EQ(entry->text(), QString::fromUtf8(c.value));
        apply();
        ASSERT_EQ(recorder.shown.size(), 1);
        // The message names the field and the value as typed, before the reason.
        EXPECT_TRUE(recorder.shown.first().startsWith(
            QStringLiteral("Failed to save the config.\n\nThe %1 \"%2\" cannot be saved: ")
                .arg(QLatin1String(c.field), QString::fromUtf8(c.value))))
            << recorder.shown.first().toStdString();
        EXPECT_EQ(script->dialogs, 0) << "no password was asked";
        EXPECT_TRUE(script->executions.isEmpty());
        EXPECT_TRUE(pane.btnApply()->isEnabled());
        QFile file(settingsFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);

        // Writing the value with defaults skips the pane's own checks, so the synchronisation
        // meets it directly.
        const auto [written, complaint] =
            run("defaults", {QStringLiteral("write"), system.path(QLatin1String(SettingsDomain)), QLatin1String(c.key),
                             QStringLiteral("-string"), QString::fromUtf8(c.value)});
        ASSERT_EQ(written, 0) << complaint.toStdString();
        // The synchronisation must fail and name the key it left out.
        const auto [status, message] = run("synchronize-preferences", {});
        EXPECT_NE(status, 0);
        EXPECT_TRUE(message.contains(QLatin1String(c.key) + QStringLiteral(" left out"))) << message.toStdString();
        QFile samba(conf);
        ASSERT_TRUE(samba.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(samba.readAll());
        // smb.conf lines are indented with a tab, so this looks for the parameter as a written
        // setting.
        EXPECT_FALSE(text.contains(QLatin1Char('\t') + QLatin1String(c.parameter) + QStringLiteral(" = ")))
            << text.toStdString();
        // The other settings are still written when one key is left out.
        EXPECT_TRUE(text.contains(QStringLiteral("\tnetbios name = DEMO-MAC\n"))) << "the rest is written";
        QProcess testparm;
        testparm.start(QStringLiteral("testparm"), {QStringLiteral("-s"), conf});
        ASSERT_TRUE(testparm.waitForFinished(30000));
        EXPECT_EQ(testparm.exitCode(), 0) << testparm.readAllStandardError().toStdString();
        // The original file is restored so the next case starts from the same settings.
        writeFile(settingsFile(), before);
    }
}

TEST_F(SMBConfig, AStoredRoleSmbConfCannotHoldIsRefusedUntilAnotherRowIsChosen)
{
    PlistValue settings = savedSettings();
    // A stored role no smb.conf value matches is kept as a row of its own when loaded.
    settings.insert(QStringLiteral("ServerRole"), PlistValue::fromString(QStringLiteral("Elsewhere")));
    writeSettings(settings);
    pane.LoadSambaConfig(false);
    pane.RaiseHasChanged();
    // Saving the loaded, unchanged role is refused before any command is run.
    apply();
    ASSERT_EQ(recorder.shown.size(), 1);
    EXPECT_TRUE(recorder.shown.first().contains(
        QStringLiteral("The Server Role \"Elsewhere\" cannot be saved: smb.conf takes only Standalone")))
        << recorder.shown.first().toStdString();
    EXPECT_TRUE(script->executions.isEmpty());
    // Row 5 is the Standalone role; choosing it lets the next apply through.
    pane.popServerRole()->setCurrentIndex(5);
    apply();
    // The count staying at 1 shows the second apply showed no message.
    EXPECT_EQ(recorder.shown.size(), 1) << recorder.shown.join(QLatin1String("|")).toStdString();
    EXPECT_EQ(savedSettings().value(QStringLiteral("ServerRole")).string(), QStringLiteral("Standalone"));
}

} // namespace

// The AFP pane's settings: loaded from the server, client and
// network-authorization files the tests write, reset to the server's
// defaults, and saved through the real fl_task and stand-in tools on a
// temporary system root; the scripted authorization plays the person at the
// password dialog and records each batch.
#include "kit/canvas/TexturedButtonQVR.h"
#include "kit/popup/PopupMenuQVR.h"
#include "kit/sidebar/SidebarListbox.h"
#include "kit/text/TextFieldUndo.h"
#include "panes/afp/ccAFPSettings.h"
#include "platform/core/Bundle.h"
#include "platform/core/FakeAuthorization.h"
#include "platform/core/FolderItem.h"
#include "tests/panes/SettingsSaveFixture.h"
#include "tests/support/AuthorizationScope.h"
#include "tests/support/BatchDocument.h"
#include "tests/support/PrivateTemporaryFolder.h"
#include "tests/support/Recorders.h"
#include "tests/support/TempSystem.h"
#include "tests/support/TestPrinters.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <grp.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Domains are absolute system paths without the .plist suffix; plist() puts them under the
// temporary system root.
constexpr char ServerDomain[] = "/Library/Preferences/com.apple.AppleFileServer";
constexpr char ClientDomain[] = "/Library/Preferences/com.apple.AppleShareClient";
constexpr char NetworkDomain[] = "/Library/Preferences/com.apple.NetworkAuthorization";
constexpr char DefaultsFile[] = "/System/Library/CoreServices/AppleFileServer.app/Contents/Resources/Defaults.plist";
constexpr char VersionFile[] = "/System/Library/CoreServices/SystemVersion.plist";

// Builds a plist dictionary from literal pairs, inserting them in the given order.
PlistValue dictionary(std::initializer_list<std::pair<const char *, PlistValue>> entries)
{
    PlistValue result = PlistValue::dictionary();
    for (const auto &[key, value] : entries)
        result.insert(QLatin1String(key), value);
    return result;
}

PlistValue string(const char *text)
{
    return PlistValue::fromString(QString::fromUtf8(text));
}

// Fixture for ccAFPSettings; the helpers write and read the three settings files and the version
// file under the fixture's temporary system root.
class AFPConfig : public SettingsSaveFixture<ccAFPSettings>
{
protected:
    // The domain path is resolved under the temporary root and .plist is appended.
    QString plist(const char *domain) const { return system.path(QLatin1String(domain)) + QStringLiteral(".plist"); }
    void writeSettings(const char *domain, const PlistValue &settings) const
    {
        writeFile(plist(domain), settings.toXml());
    }
    PlistValue saved(const char *domain) const { return PlistValue::readFile(plist(domain)); }
    // The pane reads the product version from this file to choose controls and keys, as the
    // version test below shows.
    void setVersion(const char *version) const
    {
        writeFile(system.path(QLatin1String(VersionFile)),
                  dictionary({{"ProductName", string("Mac OS X")}, {"ProductVersion", string(version)}}).toXml());
    }

    // Selecting all first makes the typed keys replace the text; the keys arrive as key events
    // rather than through setText.
    void type(TextFieldUndo *field, const QString &text)
    {
        field->selectAll();
        QTest::keyClicks(field, text);
    }
    // Reads column 0 of every row in the disabled-UAMs list.
    QStringList uams() const
    {
        QStringList cells;
        for (qint32 row = 0; row < pane.lstSharingClient_afp_disabled_uams()->ListCount(); ++row)
            cells.append(pane.lstSharingClient_afp_disabled_uams()->Cell(row, 0));
        return cells;
    }
    // Joins every message the pane showed with "|", so one string can be checked and printed.
    QString shown() const { return recorder.shown.join(QLatin1String("|")); }
};

TEST_F(AFPConfig, TheEncodingListHoldsTheTableWithItsPublishedNumbers)
{
    struct Case
    {
        const char *stored;
        const char *selected;
    };
    // Each case writes the stored value as a string and expects the popup to select the row named
    // beside it.
    const Case cases[] = {
        {"1536", "ASCII"},
        {"256", "Unicode (UTF-16)"},
        {"1280", "Western (Windows Latin 1)"},
        {"0", "System Default"},
        {"2561", "Japanese (Shift JIS)"},
        {"25", "Chinese Simplified (Mac OS)"},
        {"2562", "KOI8_R"},
        {"513", "Latin1 (ISO)"},
        {"527", "Latin9 (ISO)"},
        {"1040", "Latin1 (MS-DOS)"},
        {"1059", "Chinese Traditional (MS-DOS)"},
        {"1288", "Vietnamese (Windows)"},
        {"1296", "Korean Johab (Windows)"},
        {"2564", "Roman Latin1 (Mac OS)"},
        {"29", "Central European Roman (Mac OS)"},
    };
    PopupMenuQVR *popup = pane.popSharingEncoding();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        writeSettings(ServerDomain, dictionary({{"afpServerEncoding", string(c.stored)}}));
        // Loading twice shows that a reload does not grow the list: it stays at 92 rows, with the
        // separator at 11 and the table from 12 to 91.
        pane.LoadAFPConfig(false);
        pane.LoadAFPConfig(false);
        EXPECT_EQ(popup->count(), 92);
        EXPECT_EQ(popup->itemText(11), QString()) << "the separator";
        EXPECT_EQ(popup->itemText(12), QStringLiteral("ANSI (Windows)"));
        EXPECT_EQ(popup->itemText(91), QStringLiteral("Vietnamese (Windows)"));
        EXPECT_EQ(popup->currentText(), QLatin1String(c.selected));
    }

    // A number not in the table, stored as an integer, gets one extra row at index 92 that shows
    // the number itself; reloading reuses that row rather than adding another.
    writeSettings(ServerDomain, dictionary({{"afpServerEncoding", PlistValue::fromInteger(4242)}}));
    for (int load = 0; load < 2; ++load) {
        pane.LoadAFPConfig(false);
        EXPECT_EQ(popup->count(), 93) << "one row of its own, never two";
        EXPECT_EQ(popup->currentIndex(), 92);
        EXPECT_EQ(popup->currentText(), QStringLiteral("4242"));
    }
    // With no key at all, the extra row stays in place but is emptied and selected.
    writeSettings(ServerDomain, PlistValue::dictionary());
    pane.LoadAFPConfig(false);
    EXPECT_EQ(popup->count(), 93);
    EXPECT_EQ(popup->currentIndex(), 92) << "no stored value: an empty row";
    EXPECT_EQ(popup->currentText(), QString());
}

TEST_F(AFPConfig, AFileWithoutADictionaryLeavesOnlyItsOwnRowsUnset)
{
    // Good files for all three domains; each case breaks one of them and expects only that file's
    // controls to be unset.
    writeSettings(ServerDomain, dictionary({{"guestAccess", PlistValue::fromBoolean(true)},
                                            {"afpTCPPort", PlistValue::fromInteger(548)},
                                            {"reconnectFlag", string("all")}}));
    writeSettings(
        ClientDomain,
        dictionary({{"afp_ssh_allow", PlistValue::fromBoolean(false)},
                    {"afp_disabled_uams", PlistValue::array({string("Cleartxt Passwrd"), string("2-Way Randnum")})}}));
    writeSettings(NetworkDomain, dictionary({{"DefaultName", string("guest")}}));
    struct Case
    {
        const char *name;
        const char *domain;
        std::function<void(const QString &)> arrange;
        qsizetype messages;
    };
    // messages counts dialogs: a missing server file is silent, while a folder in place of the
    // file, an array root or plain text each show one message.
    const Case cases[] = {
        {"no server file", ServerDomain, [](const QString &path) { QFile::remove(path); }, 0},
        {"a server folder", ServerDomain, [](const QString &path) { QFile::remove(path), QDir().mkpath(path); }, 1},
        {"a client array", ClientDomain,
         [](const QString &path) { writeFile(path, PlistValue::array({string("x")}).toXml()); }, 1},
        {"network text", NetworkDomain, [](const QString &path) { writeFile(path, "DefaultName = guest\n"); }, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = plist(c.domain);
        // The original bytes are kept so that each case starts from the good file; the end of the
        // loop removes any folder a case made and writes the bytes back.
        QFile original(path);
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        const QByteArray bytes = original.readAll();
        original.close();
        c.arrange(path);
        recorder.shown.clear();
        // Marking the pane changed before loading means the disabled Apply afterwards proves that
        // the load clears the change state.
        pane.RaiseHasChanged();
        pane.LoadAFPConfig(false);
        // Unset means PartiallyChecked for check boxes, empty for text, Default for popups and no
        // rows for the list; values from the other files still load.
        const bool server = c.domain == ServerDomain, client = c.domain == ClientDomain;
        EXPECT_EQ(pane.chkSharingGuestAccess()->checkState(), server ? Qt::PartiallyChecked : Qt::Checked);
        EXPECT_EQ(pane.txtSharingAfpTCPPort()->text(), server ? QString() : QStringLiteral("548"));
        EXPECT_EQ(pane.popSharingReconnectFlag()->currentText(), server ? QStringLiteral("Default") : "All");
        EXPECT_EQ(pane.chkSharingClient_afp_ssh_allow()->checkState(), client ? Qt::PartiallyChecked : Qt::Unchecked);
        EXPECT_EQ(uams(), client ? QStringList() : QStringList({"Cleartxt Passwrd", "2-Way Randnum"}));
        EXPECT_EQ(pane.txtSharingClient_afp_default_name()->text(),
                  c.domain == NetworkDomain ? QString() : QStringLiteral("guest"));
        EXPECT_FALSE(pane.btnApply()->isEnabled());
        EXPECT_EQ(recorder.shown.size(), c.messages) << shown().toStdString();
        if (c.messages) {
            // The message names the failing domain or says the file cannot be read.
            EXPECT_TRUE(shown().contains(QLatin1String(c.domain)) || shown().contains(QLatin1String("cannot be read")))
                << shown().toStdString();
        }
        QDir(path).removeRecursively();
        writeFile(path, bytes);
    }
    // After all the reloads, every row of the UAMs list is still editable.
    for (qint32 row = 0; row < pane.lstSharingClient_afp_disabled_uams()->ListCount(); ++row)
        EXPECT_EQ(pane.lstSharingClient_afp_disabled_uams()->CellType(row, 0), Listbox::TypeEditable);
}

TEST_F(AFPConfig, SubDictionariesAndMasterBoxes)
{
    const std::array idle = {
        pane.chkSharingidleDisconnectFlagAdminUsers(), pane.chkSharingidleDisconnectFlagGuestUsers(),
        pane.chkSharingidleDisconnectFlagUsersWithOpenFiles(), pane.chkSharingidleDisconnectFlagRegisteredUsers()};
    // A boolean stands where a dictionary is expected: the master box loads, but every sub-flag
    // stays unset.
    writeSettings(ServerDomain, dictionary({{"idleDisconnectOnOff", PlistValue::fromBoolean(true)},
                                            {"idleDisconnectFlag", PlistValue::fromBoolean(true)}}));
    pane.LoadAFPConfig(false);
    EXPECT_EQ(pane.chkSharingIdleDisconnectOnOff()->checkState(), Qt::Checked);
    for (QCheckBox *box : idle)
        EXPECT_EQ(box->checkState(), Qt::PartiallyChecked) << box->objectName().toStdString();

    // Only guestUsers is given, so it alone is checked. With no idleDisconnectOnOff key, the
    // master box becomes PartiallyChecked.
    writeSettings(ServerDomain,
                  dictionary({{"idleDisconnectFlag", dictionary({{"guestUsers", PlistValue::fromBoolean(true)}})},
                              {"activityLog", PlistValue::fromBoolean(true)},
                              {"loggingAttributes", dictionary({{"logLogin", string("no")}})}}));
    pane.LoadAFPConfig(false);
    for (QCheckBox *box : idle)
        EXPECT_EQ(box->checkState(), box == idle[1] ? Qt::Checked : Qt::PartiallyChecked)
            << box->objectName().toStdString();
    // activityLog true enables all six logging boxes, and logLogin given as the string "no" loads
    // as unchecked.
    for (QCheckBox *box :
         {pane.chkSharingloggingAttributesLogCreateFile(), pane.chkSharingloggingAttributesLogOpenFork(),
          pane.chkSharingloggingAttributesLogLogout(), pane.chkSharingloggingAttributesLogDelete(),
          pane.chkSharingloggingAttributesLogCreateDir(), pane.chkSharingloggingAttributesLogLogin()})
        EXPECT_TRUE(box->isEnabled()) << box->objectName().toStdString();
    EXPECT_EQ(pane.chkSharingloggingAttributesLogLogin()->checkState(), Qt::Unchecked);
    EXPECT_EQ(pane.chkSharingIdleDisconnectOnOff()->checkState(), Qt::PartiallyChecked);
    // With the master box unset, the admin-users box idle[0] is disabled.
    EXPECT_FALSE(idle[0]->isEnabled());
    EXPECT_FALSE(pane.btnApply()->isEnabled());
}

TEST_F(AFPConfig, TheSystemVersionChoosesTheControlsAndKeys)
{
    writeSettings(ServerDomain, dictionary({{"permissionsModel", string("own_model")},
                                            {"lock_manager", PlistValue::fromBoolean(true)},
                                            {"SSHTunnel", PlistValue::fromBoolean(true)},
                                            {"tcpWindowSize", PlistValue::fromInteger(256)}}));
    // At 10.5.8 the permissions model and SSH tunnel are shown while bit locking and TCP window
    // size are hidden; at 10.9.5 the pane swaps them.
    setVersion("10.5.8");
    {
        ccAFPSettings older;
        for (int load = 0; load < 2; ++load) {
            // Loaded twice: the unknown model own_model gets one extra fifth row at index 4, which
            // the reload reuses.
            older.LoadAFPConfig(false);
            EXPECT_EQ(older.popSharingPermissionsModel()->count(), 5);
            EXPECT_EQ(older.popSharingPermissionsModel()->currentIndex(), 4);
            EXPECT_EQ(older.popSharingPermissionsModel()->currentText(), QStringLiteral("own_model"));
        }
        EXPECT_EQ(older.chkSharingSSHTunnel()->checkState(), Qt::Checked);
        EXPECT_TRUE(older.chkSharingBitLocking()->isHidden());
        EXPECT_TRUE(older.txtSharingTCPWindowSize()->isHidden());
        EXPECT_TRUE(older.lblSharingTCPWindowSize()->isHidden());
        EXPECT_FALSE(older.popSharingPermissionsModel()->isHidden());
        // The box is hidden on this version, so lock_manager is never read into it.
        EXPECT_EQ(older.chkSharingBitLocking()->checkState(), Qt::Unchecked) << "never read";
    }
    setVersion("10.9.5");
    // The fixture's pane picks up the newer version on this load and reads lock_manager and
    // tcpWindowSize.
    pane.LoadAFPConfig(false);
    EXPECT_TRUE(pane.popSharingPermissionsModel()->isHidden());
    EXPECT_TRUE(pane.lblPermissionsModel()->isHidden());
    EXPECT_TRUE(pane.chkSharingSSHTunnel()->isHidden());
    EXPECT_FALSE(pane.chkSharingBitLocking()->isHidden());
    EXPECT_EQ(pane.chkSharingBitLocking()->checkState(), Qt::Checked);
    EXPECT_EQ(pane.txtSharingTCPWindowSize()->text(), QStringLiteral("256"));
}

// Counts the pane's change reports and edits a field right after each load
// with defaults, while Insert Defaults still holds the flag.
class EditedAfterLoad : public ccAFPSettings
{
public:
    void RaiseHasChanged() override
    {
        ++reports;
        ccAFPSettings::RaiseHasChanged();
    }
    // Insert Defaults passes true; the greeting edit happens after the base load returns but
    // before control returns to Insert Defaults.
    void LoadAFPConfig(bool loadDefaults) override
    {
        ccAFPSettings::LoadAFPConfig(loadDefaults);
        if (loadDefaults)
            txtSharingLoginGreeting()->setText(QStringLiteral("after the load"));
    }
    int reports = 0;
};

TEST_F(AFPConfig, ALoadKeepsTheCallersFlag)
{
    EditedAfterLoad edited;
    edited.LoadAFPConfig(false);
    edited.reports = 0;
    // Insert Defaults loads with defaults, and then the override edits the greeting. Only one
    // report is counted, so the flag was still set when that edit happened.
    edited.btnDefaults_Action();
    EXPECT_EQ(edited.reports, 1) << "only Insert Defaults' own report: the load left the flag set";
    EXPECT_TRUE(edited.btnApply()->isEnabled());
    // A plain load turns Apply off and releases the flag, so the next edit is reported again.
    edited.LoadAFPConfig(false);
    EXPECT_FALSE(edited.btnApply()->isEnabled());
    edited.txtSharingAfpTCPPort()->setText(QStringLiteral("549"));
    EXPECT_EQ(edited.reports, 2) << "edits are reported again";
}

TEST_F(AFPConfig, TheBatchReplacesEachFileThatHasKeys)
{
    script->startStatus = Authorization::Denied; // record the batch, run nothing
    // The expected batch for one file: a defaults delete of the domain, then mv of the temporary
    // file over the plist, chmod 644 and chown root:wheel. The first flag is false only for the
    // delete.
    auto replacement = [this](const char *domain, const QString &temporaryFile) {
        const QString file = plist(domain);
        return QList<BatchCommand>{{false,
                                    QStringLiteral("/usr/bin/defaults"),
                                    {QStringLiteral("delete"), system.path(QLatin1String(domain))}},
                                   {true, QStringLiteral("/bin/mv"), {QStringLiteral("-f"), temporaryFile, file}},
                                   {true, QStringLiteral("/bin/chmod"), {QStringLiteral("644"), file}},
                                   {true, QStringLiteral("/usr/sbin/chown"), {QStringLiteral("root:wheel"), file}}};
    };
    pane.LoadAFPConfig(false);
    const QStringList stored = uams();
    pane.lstSharingClient_afp_disabled_uams()->AddRow({QStringLiteral(" ")});
    pane.lstSharingClient_afp_disabled_uams()->AddRow({QString()});
    pane.lstSharingClient_afp_disabled_uams()->AddRow({QStringLiteral(" DHCAST128 ")});
    pane.RaiseHasChanged();
    click(pane.btnApply());
    QList<BatchCommand> commands = batch();
    // Three files with four commands each.
    ASSERT_EQ(commands.size(), 12);
    QList<BatchCommand> expected;
    for (const char *domain : {ServerDomain, ClientDomain, NetworkDomain})
        expected += replacement(domain, commands.value(expected.size() + 1).arguments.value(1));
    EXPECT_EQ(commands, expected);
    // The refused start reloaded the pane, dropping the three added rows.
    EXPECT_EQ(uams(), stored) << "the refused run reloaded the pane";
    // The client's temporary file, named in the mv at index 5, was deleted because the batch never
    // ran.
    EXPECT_FALSE(QFile::exists(commands.value(5).arguments.value(1))) << "never moved, so deleted";
    EXPECT_EQ(temporary.leftovers(), QStringList{});

    // An empty client dictionary only removes its file; no network file, no removal for it.
    script->executions.clear();
    // With every client control unset and the network file removed, the batch is the four server
    // commands plus one delete of the client domain, with no mv.
    pane.LoadAFPConfig(false);
    for (QCheckBox *box : pane.findChildren<QCheckBox *>())
        if (box->objectName().startsWith(QLatin1String("chkSharingClient_")))
            box->setCheckState(Qt::PartiallyChecked);
    for (TextFieldUndo *field : pane.findChildren<TextFieldUndo *>())
        if (field->objectName().startsWith(QLatin1String("txtSharingClient_")))
            field->clear();
    pane.lstSharingClient_afp_disabled_uams()->DeleteAllRows();
    QFile::remove(plist(NetworkDomain));
    click(pane.btnApply());
    commands = batch();
    ASSERT_EQ(commands.size(), 5);
    EXPECT_EQ(commands.mid(0, 4), replacement(ServerDomain, commands.value(1).arguments.value(1)));
    // Only the defaults delete is compared, so the empty temporary name plays no part.
    EXPECT_EQ(commands.value(4), replacement(ClientDomain, QString()).first());
    EXPECT_EQ(temporary.leftovers(), QStringList{});
}

TEST_F(AFPConfig, ApplyWritesTheThreeFilesThroughTheHelper)
{
    pane.LoadAFPConfig(false);
    page(0);
    type(pane.txtSharingLoginGreeting(), QStringLiteral("Hello there"));
    tick(pane.chkSharingGuestAccess()); // true → false
    page(1);
    type(pane.txtSharingAfpTCPPort(), QStringLiteral("5480"));
    // Index 2 is saved as the string kerberos and shows as Kerberos after the reload.
    pane.popSharingAuthenticationMode()->setCurrentIndex(2);
    page(2);
    pane.chkSharingIdleDisconnectOnOff()->setCheckState(Qt::Checked);
    pane.chkSharingidleDisconnectFlagGuestUsers()->setCheckState(Qt::Checked);
    page(3);
    tick(pane.chkSharingActivityLog());
    page(4);
    for (int tab = 0; tab < 4; ++tab)
        pane.tabClient()->setCurrentIndex(tab);
    pane.chkSharingClient_afp_use_short_name()->setCheckState(Qt::Checked);
    type(pane.txtSharingClient_afp_default_name(), QStringLiteral("visitor"));
    pane.lstSharingClient_afp_disabled_uams()->DeleteAllRows();
    // On save, blank and empty rows are dropped and the padded name is kept as typed, giving the
    // one-element array checked below.
    for (const char *row : {" ", "", " DHCAST128 "})
        pane.lstSharingClient_afp_disabled_uams()->AddRow({QLatin1String(row)});
    type(pane.txtSharingClient_afp_maxDirCache(), QStringLiteral("30"));
    pane.chkSharingClient_afp_prefer_IPv4()->setCheckState(Qt::Checked);
    ASSERT_TRUE(pane.btnApply()->isEnabled());

    click(pane.btnApply());
    // No message means the whole batch succeeded.
    EXPECT_TRUE(recorder.shown.isEmpty()) << shown().toStdString();
    const PlistValue server = saved(ServerDomain), client = saved(ClientDomain), network = saved(NetworkDomain);
    ASSERT_EQ(server.kind(), PlistValue::Kind::Dictionary);
    EXPECT_EQ(server.value(QStringLiteral("afpTCPPort")), string("5480"));
    EXPECT_EQ(server.value(QStringLiteral("loginGreeting")), string("Hello there"));
    EXPECT_EQ(server.value(QStringLiteral("guestAccess")), PlistValue::fromBoolean(false));
    EXPECT_EQ(server.value(QStringLiteral("authenticationMode")), string("kerberos"));
    // The encoding was never touched, so it saves as "0", the System Default row.
    EXPECT_EQ(server.value(QStringLiteral("afpServerEncoding")), string("0"));
    EXPECT_EQ(server.value(QStringLiteral("idleDisconnectFlag")).value(QStringLiteral("guestUsers")),
              PlistValue::fromBoolean(true));
    EXPECT_EQ(server.value(QStringLiteral("loggingAttributes")).kind(), PlistValue::Kind::Dictionary);
    EXPECT_FALSE(server.contains(QStringLiteral("SSHTunnel")));
    EXPECT_FALSE(server.contains(QStringLiteral("permissionsModel")));
    EXPECT_EQ(client.value(QStringLiteral("afp_disabled_uams")), PlistValue::array({string(" DHCAST128 ")}));
    EXPECT_EQ(client.value(QStringLiteral("afp_maxDirCache")), string("30"));
    EXPECT_EQ(client.value(QStringLiteral("afp_prefer_IPv4")), PlistValue::fromBoolean(true));
    // The network file holds exactly these three keys, in this order.
    EXPECT_EQ(network.keys(), (QStringList{"DefaultName", "UseDefaultName", "UseShortName"}));
    EXPECT_EQ(network.value(QStringLiteral("DefaultName")), string("visitor"));
    EXPECT_EQ(network.value(QStringLiteral("UseShortName")), PlistValue::fromBoolean(true));
    for (const char *domain : {ServerDomain, ClientDomain, NetworkDomain}) {
        const FolderItem file(plist(domain));
        // The mode is checked always; owner and group are checked only when running as root, since
        // only root can give files to root.
        EXPECT_EQ(file.mode() & 07777, 0644) << domain;
        if (::geteuid() == 0) {
            EXPECT_EQ(file.ownerName(), QStringLiteral("root"));
            EXPECT_EQ(file.groupName(), QStringLiteral("wheel"));
        }
    }
    // After a save the pane reloads from the files, so the controls show the saved values and
    // Apply is off again.
    EXPECT_EQ(pane.txtSharingAfpTCPPort()->text(), QStringLiteral("5480"));
    EXPECT_EQ(pane.popSharingAuthenticationMode()->currentText(), QStringLiteral("Kerberos"));
    EXPECT_EQ(uams(), QStringList{" DHCAST128 "});
    EXPECT_FALSE(pane.btnApply()->isEnabled());

    // The server's defaults with the live client and network values.
    click(pane.btnDefaults());
    click(pane.btnApply());
    EXPECT_TRUE(recorder.shown.isEmpty()) << shown().toStdString();
    const PlistValue defaults = PlistValue::readFile(system.path(QLatin1String(DefaultsFile)));
    // The port 548 and guestAccess come from the defaults file, while the network and client files
    // are written back equal to the first save.
    EXPECT_EQ(saved(ServerDomain).value(QStringLiteral("afpTCPPort")), string("548"));
    EXPECT_EQ(saved(ServerDomain).value(QStringLiteral("guestAccess")), defaults.value(QStringLiteral("guestAccess")));
    EXPECT_EQ(saved(NetworkDomain), network);
    EXPECT_EQ(saved(ClientDomain), client);
}

TEST_F(AFPConfig, InsertDefaultsWithoutTheDefaultsFile)
{
    writeSettings(ClientDomain, dictionary({{"afp_ssh_allow", PlistValue::fromBoolean(true)}}));
    // Without the defaults file, Insert Defaults unsets the server controls without a message,
    // keeps the client value loaded from the file and enables Apply. Two rounds show it can be
    // repeated.
    QFile::remove(system.path(QLatin1String(DefaultsFile)));
    pane.LoadAFPConfig(false);
    for (int round = 0; round < 2; ++round) {
        click(pane.btnDefaults());
        EXPECT_EQ(pane.chkSharingGuestAccess()->checkState(), Qt::PartiallyChecked);
        EXPECT_EQ(pane.txtSharingLoginGreeting()->text(), QString());
        EXPECT_EQ(pane.popSharingAuthenticationMode()->currentText(), QStringLiteral("Default"));
        EXPECT_EQ(pane.chkSharingClient_afp_ssh_allow()->checkState(), Qt::Checked);
        EXPECT_TRUE(pane.btnApply()->isEnabled());
        EXPECT_TRUE(recorder.shown.isEmpty()) << shown().toStdString();
    }
    // Reload reads the files again, restoring the greeting and turning Apply off.
    click(pane.btnReload());
    EXPECT_EQ(pane.txtSharingLoginGreeting()->text(), QStringLiteral("Welcome to the demo Mac."));
    EXPECT_FALSE(pane.btnApply()->isEnabled());
}

TEST_F(AFPConfig, FailedRunsReloadAndShowWhatFailed)
{
    pane.LoadAFPConfig(false);
    // A canceled password dialog fails the save; the message carries the error code, and the pane
    // reloads, dropping the unsaved greeting.
    script->dialogAnswer = Authorization::Canceled;
    type(pane.txtSharingLoginGreeting(), QStringLiteral("Unsaved"));
    click(pane.btnApply());
    EXPECT_EQ(shown(), QStringLiteral("Failed to save the config.\n\n\n\nError Code: -60006"));
    EXPECT_EQ(pane.txtSharingLoginGreeting()->text(), QStringLiteral("Welcome to the demo Mac.")) << "reloaded";
    EXPECT_FALSE(pane.btnApply()->isEnabled());

    // chown fails: the server file is replaced, the others are untouched.
    if (::getgrnam("wheel") != nullptr)
        GTEST_SKIP() << "the host has a wheel group";
    // Forgets the earlier authorization so this run asks again. Removing the wheel group record
    // from the temporary root makes chown root:wheel fail.
    script->dialogAnswer = Authorization::Success;
    AuthorizationScope::forget();
    recorder.shown.clear();
    QFile::remove(system.path(QStringLiteral("/var/db/dslocal/nodes/Default/groups/wheel.plist")));
    // The client file's bytes before the save, empty if unreadable, kept to prove the file stays
    // untouched.
    const QByteArray client = [this] {
        QFile file(plist(ClientDomain));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    type(pane.txtSharingLoginGreeting(), QStringLiteral("Changed"));
    type(pane.txtSharingClient_afp_maxDirCache(), QStringLiteral("77"));
    click(pane.btnApply());
    // The message names the failing command and includes its result and error code.
    EXPECT_TRUE(shown().startsWith(QStringLiteral("Failed to save the config.\n\nCommand: /usr/sbin/chown root:wheel")))
        << shown().toStdString();
    EXPECT_TRUE(shown().contains(QStringLiteral("Result: "))) << shown().toStdString();
    EXPECT_TRUE(shown().contains(QStringLiteral("Error Code: "))) << shown().toStdString();
    EXPECT_EQ(saved(ServerDomain).value(QStringLiteral("loginGreeting")), string("Changed"));
    QFile file(plist(ClientDomain));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), client);
    // The greeting shows the value now stored in the server file, and Apply is off again.
    EXPECT_EQ(pane.txtSharingLoginGreeting()->text(), QStringLiteral("Changed"));
    EXPECT_FALSE(pane.btnApply()->isEnabled());
}

TEST_F(AFPConfig, SavesThatEndEarlyWriteNothingAndKeepApplyEnabled)
{
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        const char *shown;
    };
    // Each case ends the save before any dialog: a control character in the greeting, a missing
    // temporary folder or a missing helper tool.
    const Case cases[] = {
        {"a line break in the greeting", [this] { pane.txtSharingLoginGreeting()->setText(QStringLiteral("a\nb")); },
         "The loginGreeting \"a\\nb\" holds a control character."},
        {"no temporary folder", [] { qputenv("TMPDIR", "/nonexistent/ferrolin-tests"); },
         "Failed to save the config.\n\nThe temporary folder could not be found."},
        {"no helper tool", [] { Bundle::setRoot(QDir::tempPath() + QStringLiteral("/no-such-bundle")); },
         "Failed to save the config.\n\nThe helper tool 'fl_task' could not be found."},
    };
    const QString bundle = Bundle::root();
    const QByteArray temporaryFolder = qgetenv("TMPDIR");
    // The server file's contents before any case, compared after each one.
    const PlistValue before = saved(ServerDomain);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recorder.shown.clear();
        pane.LoadAFPConfig(false);
        type(pane.txtSharingAfpTCPPort(), QStringLiteral("600"));
        c.arrange();
        click(pane.btnApply());
        // The bundle root and TMPDIR are put back right after the click, so a failing assertion
        // below cannot leak them into later cases or tests.
        Bundle::setRoot(bundle);
        PrivateTemporaryFolder::restore(temporaryFolder);
        ASSERT_EQ(recorder.shown.size(), 1);
        EXPECT_TRUE(shown().contains(QLatin1String(c.shown))) << shown().toStdString();
        // An early failure does not reload, so the typed 600 and the enabled Apply survive; there
        // was no dialog or command, the server file is unchanged and no temporary files are left.
        EXPECT_EQ(pane.txtSharingAfpTCPPort()->text(), QStringLiteral("600")) << "not reloaded";
        EXPECT_TRUE(pane.btnApply()->isEnabled());
        EXPECT_EQ(script->dialogs, 0);
        EXPECT_TRUE(script->executions.isEmpty());
        EXPECT_EQ(saved(ServerDomain), before);
        EXPECT_EQ(temporary.leftovers(), QStringList{});
    }
}

} // namespace

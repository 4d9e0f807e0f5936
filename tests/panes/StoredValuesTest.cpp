// What the SMB and AFP panes do with values they did not make: stored values
// longer than a field takes by typing, and rows of their editable lists
// replaced by a reload or a save while a cell is being edited. Both panes on
// one temporary system root, saved through the real fl_task and stand-ins.
#include "kit/canvas/TexturedButtonQVR.h"
#include "kit/canvas/UtilityButtonBar.h"
#include "kit/sidebar/SidebarListbox.h"
#include "kit/text/TextFieldUndo.h"
#include "panes/afp/ccAFPSettings.h"
#include "panes/smb/ccSMBSettings.h"
#include "tests/panes/SettingsSaveFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

#include <functional>

namespace {

// Domain paths below the fixture's temporary system root; plist() adds ".plist". The table rows
// point at these same arrays, so the first test can match a row's domain by comparing pointers
// rather than text.
constexpr char SmbSettings[] = "/Library/Preferences/SystemConfiguration/com.apple.smb.server";
constexpr char AfpServer[] = "/Library/Preferences/com.apple.AppleFileServer";
constexpr char AfpClient[] = "/Library/Preferences/com.apple.AppleShareClient";

// Picks the pane that owns a field or list; paneOf, load and applyButton branch on it.
enum Which { Smb, Afp };

// A field whose layout limits what is typed into it.
struct Limited
{
    // The pane whose children field() searches for this field.
    Which pane;
    // One of the three domain arrays above, compared by address in the first test.
    const char *domain;
    const char *key;
    // objectName of the TextFieldUndo that findChild looks up.
    const char *field;
    // Characters the field takes by typing or pasting; stored() builds a value one longer, so
    // limit 15 gives sixteen '7's.
    int limit;
    // Part of the refusal of the stored value at Apply, for a value longer
    // than the limit that may not be saved; nullptr: it is saved back.
    const char *refusal = nullptr;
};

// Each refusal quotes the value stored() makes for its row: limit 15 gives the sixteen 7s in the
// text. Rows with a refusal are left out of the first save and tried one at a time.
constexpr Limited LimitedFields[] = {
    {Smb, SmbSettings, "NetBIOSName", "txtNetBIOSName", 15, "The NetBIOS Name \"7777777777777777\" cannot be saved"},
    {Smb, SmbSettings, "MaxClients", "txtMaxConnections", 5},
    {Smb, SmbSettings, "LoggingLevel", "txtLogLevel", 2},
    {Smb, SmbSettings, "PasswordServer", "txtPasswordServer", 15,
     "The Password Server IP \"7777777777777777\" is not an IPv4 address"},
    {Afp, AfpServer, "TCPQuantum", "txtSharingTCPQuantum", 8},
    {Afp, AfpServer, "maxConnections", "txtSharingMaxConnections", 8},
    {Afp, AfpServer, "recon1SrvrKeyTTLHrs", "txtSharingServerTokenKeyTTL", 6},
    {Afp, AfpServer, "recon1TokenTTLMins", "txtSharingReconnectTokenTTL", 6},
    {Afp, AfpServer, "reconnectTTLInMin", "txtSharingreconnectTTLInMin", 6},
    {Afp, AfpServer, "maxThreads", "txtSharingMaxThreads", 8},
    {Afp, AfpServer, "maxGuests", "txtSharingMaxGuests", 8},
    {Afp, AfpServer, "tickleTime", "txtSharingTickleTime", 8},
    {Afp, AfpServer, "afpTCPPort", "txtSharingAfpTCPPort", 8},
    {Afp, AfpServer, "tcpWindowSize", "txtSharingTCPWindowSize", 8},
    {Afp, AfpServer, "clientSleepTime", "txtSharingClientSleepTime", 4},
    {Afp, AfpServer, "idleDisconnectTime", "txtSharingIdleDisconnectTime", 4},
    {Afp, AfpClient, "afp_host_prefs_version", "txtSharingClient_afp_host_prefs_version", 5},
    {Afp, AfpClient, "afp_mount_defaultFlags", "txtSharingClient_afp_mount_defaultFlags", 5},
    {Afp, AfpClient, "afp_maxIOToleranceMSecs", "txtSharingClient_afp_maxIOToleranceMSecs", 4},
    {Afp, AfpClient, "afp_minIOToleranceMSecs", "txtSharingClient_afp_minIOToleranceMSecs", 4},
    {Afp, AfpClient, "afp_active_timeout", "txtSharingClient_afp_active_timeout", 4},
    {Afp, AfpClient, "afp_maxSingleIOToleranceMSecs", "txtSharingClient_afp_maxSingleIOToleranceMSecs", 8},
    {Afp, AfpClient, "afp_minSingleIOToleranceMSecs", "txtSharingClient_afp_minSingleIOToleranceMSecs", 8},
    {Afp, AfpClient, "afp_idle_timeout", "txtSharingClient_afp_idle_timeout", 4},
    {Afp, AfpClient, "afp_wan_quantum", "txtSharingClient_afp_wan_quantum", 8},
    {Afp, AfpClient, "afp_wan_threshold", "txtSharingClient_afp_wan_threshold", 8},
    {Afp, AfpClient, "afp_reconnect_interval", "txtSharingClient_afp_reconnect_interval", 4},
    {Afp, AfpClient, "afp_maxQuantumNbr", "txtSharingClient_afp_maxQuantumNbr", 4},
    {Afp, AfpClient, "afp_minQuantumNbr", "txtSharingClient_afp_minQuantumNbr", 4},
    {Afp, AfpClient, "afp_reconnect_max_time", "txtSharingClient_afp_reconnect_max_time", 4},
    {Afp, AfpClient, "afp_maxQuantumSize", "txtSharingClient_afp_maxQuantumSize", 8},
    {Afp, AfpClient, "afp_minQuantumSize", "txtSharingClient_afp_minQuantumSize", 8},
    {Afp, AfpClient, "afp_debug_level", "txtSharingClient_afp_debug_level", 2},
    {Afp, AfpClient, "afp_maxDirCache", "txtSharingClient_afp_maxDirCache", 4},
    {Afp, AfpClient, "afp_minDirCache", "txtSharingClient_afp_minDirCache", 4},
    {Afp, AfpClient, "afp_maxFileCache", "txtSharingClient_afp_maxFileCache", 4},
    {Afp, AfpClient, "afp_minFileCache", "txtSharingClient_afp_minFileCache", 4},
};

// One character longer than the field takes by typing.
QString stored(const Limited &row)
{
    // For limit 2 this gives "777".
    return QString(row.limit + 1, u'7');
}

// The base fixture supplies the SMB pane as pane, along with system, recorder, script, click and
// writeFile. The AFP pane is added as a member, so both panes read and write under the same
// temporary root.
class StoredValues : public SettingsSaveFixture<ccSMBSettings>
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first. The AFP pane must then be exposed, because the tests send it
        // key clicks through QTest.
        SettingsSaveFixture::SetUp();
        afp.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&afp));
    }

    // Maps a domain array to its file under the temporary root by appending ".plist" to the
    // resolved path.
    QString plist(const char *domain) const { return system.path(QLatin1String(domain)) + QStringLiteral(".plist"); }
    PlistValue read(const char *domain) const { return PlistValue::readFile(plist(domain)); }
    void write(const char *domain, const PlistValue &settings) const { writeFile(plist(domain), settings.toXml()); }
    // Sets the keys in the domain's settings, keeping the others.
    void store(const char *domain, const QList<std::pair<QString, PlistValue>> &values) const
    {
        // Anything read that is not a dictionary is replaced by an empty one so keys can be
        // inserted. The whole dictionary is then written back, so keys not named here survive.
        PlistValue settings = read(domain);
        if (settings.kind() != PlistValue::Kind::Dictionary)
            settings = PlistValue::dictionary();
        for (const auto &[key, value] : values)
            settings.insert(key, value);
        write(domain, settings);
    }

    // The cast gives both branches of the conditional the common type QWidget&.
    QWidget &paneOf(Which which) { return which == Smb ? static_cast<QWidget &>(pane) : afp; }
    // Returns null when no child has that name, and callers dereference the result without
    // checking.
    TextFieldUndo *field(const Limited &row)
    {
        return paneOf(row.pane).findChild<TextFieldUndo *>(QLatin1String(row.field));
    }
    // Makes the pane read its files again; every store() or write() is followed by this before a
    // field is checked.
    void load(Which which)
    {
        if (which == Smb)
            pane.LoadSambaConfig(false);
        else
            afp.LoadAFPConfig(false);
    }
    TexturedButtonQVR *applyButton(Which which) { return which == Smb ? pane.btnApply() : afp.btnApply(); }
    // A person's edit of a field the table does not hold, then Apply.
    void editElsewhereAndApply(Which which)
    {
        // Editing a field not in LimitedFields enables Apply without touching the limited values,
        // so the save writes them back as they were loaded. selectAll makes the typing replace the
        // old text.
        TextFieldUndo *other = which == Smb ? pane.txtServerDescription() : afp.txtSharingLoginGreeting();
        other->selectAll();
        QTest::keyClicks(other, QStringLiteral("Edited"));
        // An ASSERT here returns only from this helper; the calling test keeps running with its
        // failure recorded.
        ASSERT_TRUE(applyButton(which)->isEnabled());
        click(applyButton(which));
    }

    ccAFPSettings afp;
};

TEST_F(StoredValues, LongerThanAFieldTakesStayWholeAndTypingStaysLimited)
{
    // Each pane's values that may be saved, stored together.
    for (const Which which : {Smb, Afp}) {
        // Comparing row.domain == domain by pointer works because both sides point at the same
        // constant arrays.
        for (const char *domain : {SmbSettings, AfpServer, AfpClient}) {
            QList<std::pair<QString, PlistValue>> values;
            for (const Limited &row : LimitedFields) {
                if (row.pane == which && row.domain == domain && !row.refusal)
                    values.append({QLatin1String(row.key), PlistValue::fromString(stored(row))});
            }
            // Skips domains that have no rows for this pane, such as SMB with the AFP domains, so
            // those files are not rewritten.
            if (!values.isEmpty())
                store(domain, values);
        }
        load(which);
        editElsewhereAndApply(which);
        // recorder.shown holds the messages the pane showed; joining them with "|" prints them all
        // if one appears.
        EXPECT_TRUE(recorder.shown.isEmpty()) << recorder.shown.join(QLatin1String("|")).toStdString();
    }
    // Checked only after both panes have saved, so one pane's save must not disturb the values the
    // other pane saved.
    for (const Limited &row : LimitedFields) {
        if (row.refusal)
            continue;
        SCOPED_TRACE(row.key);
        EXPECT_EQ(field(row)->text(), stored(row)) << "shown whole after the save's reload";
        EXPECT_EQ(read(row.domain).value(QLatin1String(row.key)), PlistValue::fromString(stored(row)))
            << "saved back unchanged";
    }

    // A value that may not be saved is refused whole, and its file kept.
    for (const Limited &row : LimitedFields) {
        if (!row.refusal)
            continue;
        SCOPED_TRACE(row.key);
        // original is written back at the end of the iteration. Without it, the next refused row,
        // which is also SMB, would load both bad values.
        const PlistValue original = read(row.domain);
        store(row.domain, {{QLatin1String(row.key), PlistValue::fromString(stored(row))}});
        const QByteArray before = read(row.domain).toXml();
        // These counters are reset so that only this Apply counts: messages shown, password
        // dialogs and script runs.
        recorder.shown.clear();
        script->dialogs = 0;
        const qsizetype runs = script->executions.size();
        load(row.pane);
        EXPECT_EQ(field(row)->text(), stored(row)) << "shown whole";
        editElsewhereAndApply(row.pane);
        ASSERT_EQ(recorder.shown.size(), 1);
        EXPECT_TRUE(recorder.shown.first().startsWith(QStringLiteral("Failed to save the config.\n\n")));
        EXPECT_TRUE(recorder.shown.first().contains(QLatin1String(row.refusal)))
            << recorder.shown.first().toStdString();
        EXPECT_EQ(script->dialogs, 0) << "no password was asked";
        EXPECT_EQ(script->executions.size(), runs) << "nothing ran";
        // The refused save leaves the file byte-for-byte as stored, compared through its XML.
        EXPECT_EQ(read(row.domain).toXml(), before);
        write(row.domain, original);
    }

    // Typing and pasting stay limited: at the end of the long value nothing
    // more goes in, a shorter value grows to the limit only, and a deletion
    // is taken.
    for (const Limited &row : LimitedFields) {
        SCOPED_TRACE(row.key);
        TextFieldUndo *entry = field(row);
        // Stores every row's over-long value, refused ones included, and restores none of them;
        // this loop is the last use of these files.
        store(row.domain, {{QLatin1String(row.key), PlistValue::fromString(stored(row))}});
        load(row.pane);
        ASSERT_EQ(entry->text(), stored(row));
        // Moves the cursor to the end without selecting. The field already holds limit+1
        // characters, so a typed "1" is dropped. Backspace then takes it to the limit, for example
        // 16 to 15, and another "1" still leaves 15.
        entry->end(false);
        QTest::keyClicks(entry, QStringLiteral("1"));
        EXPECT_EQ(entry->text(), stored(row));
        QTest::keyClick(entry, Qt::Key_Backspace);
        EXPECT_EQ(entry->text().size(), row.limit);
        QTest::keyClicks(entry, QStringLiteral("1"));
        EXPECT_EQ(entry->text().size(), row.limit);
        entry->selectAll();
        // With everything selected, limit+2 typed ones replace the text and only limit of them
        // stay: limit 4 leaves "1111".
        QTest::keyClicks(entry, QString(row.limit + 2, u'1'));
        EXPECT_EQ(entry->text(), QString(row.limit, u'1'));
        entry->clear();
        // Sets the shared system clipboard. Pasting limit+1 twos into the empty field keeps the
        // first limit of them.
        QGuiApplication::clipboard()->setText(QString(row.limit + 1, u'2'));
        QTest::keySequence(entry, QKeySequence::Paste);
        EXPECT_EQ(entry->text(), QString(row.limit, u'2')) << "a paste past the limit keeps what fits";
    }
}

// A field without a limit shows and saves back a stored value of any
// length, past the 32,767 characters Qt's line edit holds unless told.
TEST_F(StoredValues, AFortyThousandCharacterGreetingIsShownAndSavedBackWhole)
{
    // "Welcome. " is nine characters; 4445 repeats make 40005, cut to 40000.
    const QString greeting = QStringLiteral("Welcome. ").repeated(4445).left(40000);
    store(AfpServer, {{QStringLiteral("loginGreeting"), PlistValue::fromString(greeting)}});
    load(Afp);
    EXPECT_EQ(afp.txtSharingLoginGreeting()->text(), greeting);
    // Changing maxGuests gives Apply something to save while the greeting stays untouched, so the
    // test sees whether the save writes the greeting back whole.
    TextFieldUndo *other = afp.findChild<TextFieldUndo *>(QStringLiteral("txtSharingMaxGuests"));
    other->selectAll();
    QTest::keyClicks(other, QStringLiteral("7"));
    click(applyButton(Afp));
    EXPECT_TRUE(recorder.shown.isEmpty()) << recorder.shown.join(QLatin1String("|")).toStdString();
    EXPECT_EQ(read(AfpServer).value(QStringLiteral("maxGuests")), PlistValue::fromString(QStringLiteral("7")));
    EXPECT_EQ(read(AfpServer).value(QStringLiteral("loginGreeting")), PlistValue::fromString(greeting));
    EXPECT_EQ(afp.txtSharingLoginGreeting()->text(), greeting) << "shown whole after the save's reload";
}

// The list a pane's add button edits, its rows in the file, and the file.
struct EditedList
{
    const char *name;
    Which pane;
    const char *domain;
    const char *key;
    // Rows in the file when the editor opens.
    QStringList atFirst;
    // Rows stored behind the pane's back before a reload; empty for the save cases, whose expected
    // rows are built from atFirst.
    QStringList later;
    bool reload; // else the edit is saved
};

TEST_F(StoredValues, AnEditorOpenWhenItsListIsRefilledClosesAndWritesNothing)
{
    // Each list is tried once with a reload and once with a save, each case starting from the file
    // it stores.
    const EditedList cases[] = {
        {"WINS, reload",
         Smb,
         SmbSettings,
         "WINSServerAddressList",
         {"10.0.0.1"},
         {"10.0.0.1", "10.0.0.2", "10.0.0.3"},
         true},
        {"WINS, save", Smb, SmbSettings, "WINSServerAddressList", {"10.0.0.1"}, {}, false},
        {"UAMs, reload",
         Afp,
         AfpClient,
         "afp_disabled_uams",
         {"Cleartxt Passwrd"},
         {"Cleartxt Passwrd", "DHCAST128", "Recon1"},
         true},
        {"UAMs, save", Afp, AfpClient, "afp_disabled_uams", {"Cleartxt Passwrd"}, {}, false},
    };
    // Builds the array a list is kept as in the file, one string per row in order; it is used both
    // to store rows and to compare them.
    const auto strings = [](const QStringList &texts) {
        PlistValue list = PlistValue::array();
        for (const QString &text : texts)
            list.append(PlistValue::fromString(text));
        return list;
    };
    for (const EditedList &c : cases) {
        SCOPED_TRACE(c.name);
        SidebarListbox *list =
            c.pane == Smb ? pane.lstWINSServerAddressList() : afp.lstSharingClient_afp_disabled_uams();
        // Both panes' add buttons go by btnWINSAddAddress.
        UtilityButtonBar *add = c.pane == Smb ? pane.btnWINSAddAddress() : afp.btnWINSAddAddress();
        store(c.domain, {{QLatin1String(c.key), strings(c.atFirst)}});
        load(c.pane);
        click(add);
        // The QPointer becomes null if the editor widget is deleted, so later typing is skipped
        // rather than sent to a freed widget.
        const QPointer<QWidget> editor = list->ActiveCellEditor();
        ASSERT_NE(editor, nullptr);
        const QString typed = c.pane == Smb ? QStringLiteral("10.0.0.9") : QStringLiteral("2-Way Randnum");
        QTest::keyClicks(editor, typed);
        // The typed text already sits in the new last row before any reload or save.
        ASSERT_EQ(list->Cell(list->ListCount() - 1, 0), typed);

        QStringList rows = c.later;
        if (c.reload) {
            store(c.domain, {{QLatin1String(c.key), strings(c.later)}});
            click(c.pane == Smb ? pane.btnReload() : afp.btnReload());
        } else {
            click(applyButton(c.pane));
            rows = c.atFirst + QStringList{typed};
        }
        // Refilling the list must close its cell editor.
        EXPECT_EQ(list->ActiveCellEditor(), nullptr);
        // If the editor widget still exists, keys typed into it must change neither the rows nor
        // the file, as the checks below confirm.
        if (editor)
            QTest::keyClicks(editor, QStringLiteral("7"));
        QStringList shown;
        for (qint32 row = 0; row < list->ListCount(); ++row)
            shown.append(list->Cell(row, 0));
        EXPECT_EQ(shown, rows);
        EXPECT_EQ(read(c.domain).value(QLatin1String(c.key)), strings(rows));
        // A disabled Apply shows the editor's late input did not mark the pane as edited.
        EXPECT_FALSE(applyButton(c.pane)->isEnabled());
        EXPECT_TRUE(recorder.shown.isEmpty()) << recorder.shown.join(QLatin1String("|")).toStdString();
    }
}

} // namespace

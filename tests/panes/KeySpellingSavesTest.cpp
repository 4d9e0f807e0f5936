// Records that another program or a hand edit left with an attribute under
// several spellings of its key (a directory key is case-sensitive, so
// "_GUEST" is another attribute than "_guest"), saved from the user and group
// editors through the real fl_task and the stand-ins: an editor shows,
// writes and deletes only the key that its attribute's name gives; every
// other spelling is never shown and keeps its bytes; whatever the order of
// the keys in the file, whether the person left the field, set it or
// emptied it, and over three saves in a row.
#include "platform/core/PlistValue.h"
#include "tests/panes/CountingBundle.h"
#include "tests/panes/PrintedSavesFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <optional>
#include <ostream>

#include <gtest/gtest.h>

using namespace PrintedSaves;

namespace {

using Keys = QList<std::pair<QString, QStringList>>;

// Where the record file holds the key the editor writes.
enum class Layout { KeyFirst, KeyLast, OnlyOtherSpellings };
// What the person does to the field before the first of the saves.
enum class Action { Leave, Set, Empty };

const char *nameOf(Layout layout)
{
    switch (layout) {
    case Layout::KeyFirst:
        return "the key before the other spellings";
    case Layout::KeyLast:
        return "the key after the other spellings";
    case Layout::OnlyOtherSpellings:
        return "only other spellings";
    }
    return "";
}

const char *nameOf(Action action)
{
    switch (action) {
    case Action::Leave:
        return "left";
    case Action::Set:
        return "set";
    case Action::Empty:
        return "emptied";
    }
    return "";
}

// How the control of an attribute shows it, and what setting and emptying
// it mean: a line's text typed anew or cleared; a box ticked or cleared;
// a list's first row removed, or every row (a list shows its rows' texts, or
// the tags a save writes).
enum class Kind { Line, Box, RowTexts, RowTags };

// One attribute an editor writes, as another program left it.
template <class Editor> struct Spelled
{
    const char *name;
    QString key;           // the record file's key that the attribute's name gives
    QStringList held;      // its values
    QStringList showsHeld; // what the control shows of them
    Keys others;           // other spellings of the key, with their values
    int tab;               // the editor's tab that holds the control
    Kind kind;
    QWidget *(*control)(Editor *);
    QString setTo = {};                              // a line's text when set
    UtilityButtonBar *(*remove)(Editor *) = nullptr; // a list's remove button
    bool required = false;                           // a save with the control empty is refused
};

const QString Kerberos5 = QStringLiteral(";Kerberosv5;;lchen@LKDC");

template <class Editor> void PrintTo(const Spelled<Editor> &attribute, std::ostream *out)
{
    *out << attribute.name;
}

// How a test drives its editor.
struct Drive
{
    QString file;                              // the record's file
    std::function<void()> show;                // loads the pane, the record shown in the editor
    std::function<QString(int)> editNeighbour; // retypes another field for the n-th save; that field's key
    std::function<void()> save;                // clicks Save
    QString refusal;                           // the message of a save with the full name empty
};

PlistValue arrayOf(const QStringList &values)
{
    PlistValue array = PlistValue::array();
    for (const QString &value : values)
        array.append(PlistValue::fromString(value));
    return array;
}

// Rewrites the record file with the other spellings at its end, key holding
// held before or after them, or not at all.
void layOut(const QString &file, const QString &key, const QStringList &held, const Keys &others, Layout layout)
{
    PlistValue record = PlistValue::readFile(file);
    record.remove(key);
    for (const auto &[other, values] : others)
        record.remove(other);
    if (layout == Layout::KeyFirst)
        record.insert(key, arrayOf(held));
    for (const auto &[other, values] : others)
        record.insert(other, arrayOf(values));
    if (layout == Layout::KeyLast)
        record.insert(key, arrayOf(held));
    writeTextFile(file, record.toXml());
}

// The values the record file holds under exactly that key; none without it.
std::optional<QStringList> storedUnder(const QString &file, const QString &key)
{
    const PlistValue record = PlistValue::readFile(file);
    if (!record.contains(key))
        return std::nullopt;
    QStringList texts;
    for (const PlistValue &value : record.value(key).items())
        texts.append(value.string());
    return texts;
}

QStringList rowsOf(SidebarListbox *list, bool tags)
{
    QStringList rows;
    for (qint32 row = 0; row < list->ListCount(); ++row)
        rows.append(tags ? list->RowTag(row).toString() : list->Cell(row, 0));
    return rows;
}

// What the control shows, as a save writes it once the person changed it.
QStringList shownBy(Kind kind, QWidget *control)
{
    switch (kind) {
    case Kind::Line: {
        const QString text = qobject_cast<QLineEdit *>(control)->text();
        return text.isEmpty() ? QStringList{} : QStringList{text};
    }
    case Kind::Box:
        return qobject_cast<QCheckBox *>(control)->isChecked() ? QStringList{QStringLiteral("1")} : QStringList{};
    case Kind::RowTexts:
    case Kind::RowTags:
        return rowsOf(qobject_cast<SidebarListbox *>(control), kind == Kind::RowTags);
    }
    return {};
}

// Clicks the list's first row and the remove button.
void removeFirstRow(SidebarListbox *list, UtilityButtonBar *remove)
{
    ASSERT_GT(list->ListCount(), 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowPoint(list, 0));
    QTest::mouseClick(remove, Qt::LeftButton);
    QApplication::processEvents();
}

// Sets the control (set) or empties it, as a person would.
template <class Editor> void change(const Spelled<Editor> &attribute, Editor *editor, bool set)
{
    editor->grpShareDetails()->setCurrentIndex(attribute.tab);
    QWidget *control = attribute.control(editor);
    switch (attribute.kind) {
    case Kind::Line:
        retype(control, set ? attribute.setTo : QString());
        return;
    case Kind::Box:
        if (qobject_cast<QCheckBox *>(control)->isChecked() != set)
            QTest::mouseClick(control, Qt::LeftButton);
        return;
    case Kind::RowTexts:
    case Kind::RowTags: {
        auto *list = qobject_cast<SidebarListbox *>(control);
        // An empty list has nothing to set or empty: it is left.
        while (list->ListCount() > 0 && !::testing::Test::HasFatalFailure()) {
            removeFirstRow(list, attribute.remove(editor));
            if (set)
                break;
        }
        return;
    }
    }
}

// For every layout and action: the record laid out, shown, the action done
// and saved three times, each save with a neighbouring field retyped. A save
// stores in the key what the control shows when the person changed it (none
// for an empty control) and leaves it byte for byte otherwise; it changes
// no other key of the file, other spellings included; after the reload the
// control shows what was saved. A required control left empty refuses the
// save and nothing changes.
template <class Editor>
void expectOnlyTheKeyWritten(const Spelled<Editor> &attribute, Editor *editor, const Drive &drive, Recorders &recorder)
{
    const QByteArray stored = bytesOf(drive.file);
    const auto shown = [&] { return shownBy(attribute.kind, attribute.control(editor)); };
    for (const Layout layout : {Layout::KeyFirst, Layout::KeyLast, Layout::OnlyOtherSpellings}) {
        for (const Action action : {Action::Leave, Action::Set, Action::Empty}) {
            SCOPED_TRACE(std::string(nameOf(layout)) + ", " + nameOf(action));
            writeTextFile(drive.file, stored);
            layOut(drive.file, attribute.key, attribute.held, attribute.others, layout);
            drive.show();
            const bool withKey = layout != Layout::OnlyOtherSpellings;
            std::optional<QStringList> expected = withKey ? std::optional(attribute.held) : std::nullopt;
            QStringList filled = shown();
            EXPECT_EQ(filled, withKey ? attribute.showsHeld : QStringList{}) << "no other spelling shows";
            if (action != Action::Leave)
                change(attribute, editor, action == Action::Set);
            for (int save = 1; save <= 3; ++save) {
                SCOPED_TRACE("save " + std::to_string(save));
                const QString neighbour = drive.editNeighbour(save);
                const QStringList showing = shown();
                const QMap<QString, QString> before = fileAttributes(drive.file);
                recorder.shown.clear();
                drive.save();
                if (attribute.required && showing.isEmpty()) {
                    EXPECT_EQ(recorder.shown, QStringList{drive.refusal});
                    EXPECT_EQ(fileAttributes(drive.file), before);
                    continue;
                }
                EXPECT_EQ(recorder.shown, QStringList{});
                const bool changed = showing != filled;
                if (changed)
                    expected = showing.isEmpty() ? std::nullopt : std::optional(showing);
                EXPECT_EQ(storedUnder(drive.file, attribute.key), expected);
                filled = shown();
                EXPECT_EQ(filled, showing) << "after the reload the control shows what was saved";
                expectFileKept(before, fileAttributes(drive.file),
                               changed ? QStringList{neighbour, attribute.key} : QStringList{neighbour});
            }
        }
    }
    writeTextFile(drive.file, stored);
}

// ---- the user editor

using User = ccUserDetails;

const Spelled<User> UserAttributes[] = {
    {"SMBRID",
     QStringLiteral("smb_rid"),
     {QStringLiteral("1004")},
     {QStringLiteral("1004")},
     {{QStringLiteral("SMB_RID"), {QStringLiteral("9999")}}},
     3,
     Kind::Line,
     [](User *e) -> QWidget * { return e->cmbSMBRID()->lineEdit(); },
     QStringLiteral("1010")},
    {"SMBSID",
     QStringLiteral("smb_sid"),
     {QStringLiteral("S-1-5-21-2004")},
     {QStringLiteral("S-1-5-21-2004")},
     {{QStringLiteral("SMB_SID"), {QStringLiteral("S-1-5-21-9999")}}},
     3,
     Kind::Line,
     [](User *e) -> QWidget * { return e->txtSMBSID(); },
     QStringLiteral("S-1-5-21-3000")},
    {"FullName",
     QStringLiteral("realname"),
     {QStringLiteral("Lee Chen")},
     {QStringLiteral("Lee Chen")},
     {{QStringLiteral("RealName"), {QStringLiteral("Lee")}}, {QStringLiteral("REALNAME"), {QStringLiteral("Chen")}}},
     0,
     Kind::Line,
     [](User *e) -> QWidget * { return e->txtFirstRecordName(); },
     QStringLiteral("Lee Chen-Wu"),
     nullptr,
     true},
    {"DefaultLanguage",
     QStringLiteral("_defaultLanguage"),
     {QStringLiteral("en")},
     {QStringLiteral("en")},
     {{QStringLiteral("_DEFAULTLANGUAGE"), {QStringLiteral("de")}}},
     3,
     Kind::Line,
     [](User *e) -> QWidget * { return e->txtDefaultLanguage(); },
     QStringLiteral("fr")},
    // Left clear beside a spelling that would make Lee the guest account.
    {"GuestFlagClear",
     QStringLiteral("_guest"),
     {QStringLiteral("0")},
     {},
     {{QStringLiteral("_GUEST"), {QStringLiteral("1")}}},
     0,
     Kind::Box,
     [](User *e) -> QWidget * { return e->chkGuestAccount(); }},
    {"GuestFlagTicked",
     QStringLiteral("_guest"),
     {QStringLiteral("1")},
     {QStringLiteral("1")},
     {{QStringLiteral("_Guest"), {QStringLiteral("true")}}},
     0,
     Kind::Box,
     [](User *e) -> QWidget * { return e->chkGuestAccount(); }},
    {"Authorities",
     QStringLiteral("authentication_authority"),
     {Shadow, Kerberos5},
     {Shadow, Kerberos5},
     {{QStringLiteral("Authentication_Authority"), {QStringLiteral(";DisabledUser;")}}},
     2,
     Kind::RowTexts,
     [](User *e) -> QWidget * { return e->lstAuthenticationAuthority(); },
     QString(),
     [](User *e) { return e->btnRemoveAuth(); }},
    {"GroupMembership",
     QStringLiteral("users"),
     {QStringLiteral("admin"), QStringLiteral("staff")},
     {QStringLiteral("admin"), QStringLiteral("staff")},
     {{QStringLiteral("Users"), {QStringLiteral("wheel")}}},
     1,
     Kind::RowTags,
     [](User *e) -> QWidget * { return e->lstGroupMembership(); },
     QString(),
     [](User *e) { return e->btnRemoveGroup(); }},
};

class UserKeySpellings : public UserSaves, public ::testing::WithParamInterface<Spelled<User>>
{
protected:
    void SetUp() override
    {
        UserSaves::SetUp();
        // Lee Chen may become the guest account.
        ASSERT_EQ(DsclStandIn::run({QStringLiteral("localhost"), QStringLiteral("-delete"),
                                    QStringLiteral("/Local/Default/Users/guest"), QStringLiteral("_guest")}),
                  0);
    }
};

} // namespace

TEST_P(UserKeySpellings, OnlyTheKeyOfTheNameIsShownAndWritten)
{
    const Drive drive{
        recordFile(),
        [this] {
            pane()->LoadUserList(LeeGUID);
            ASSERT_EQ(editor()->panMain()->currentIndex(), 1);
        },
        [this](int save) {
            editor()->grpShareDetails()->setCurrentIndex(0);
            retype(editor()->txtUserShell(), QStringLiteral("/bin/sh%1").arg(save));
            return QStringLiteral("shell");
        },
        [this] { QTest::mouseClick(editor()->btnSaveUser(), Qt::LeftButton); },
        QStringLiteral("Failed to save this user as the record name is empty!\n\nEnter a full record name and try "
                       "again."),
    };
    expectOnlyTheKeyWritten(GetParam(), editor(), drive, recorder);
}

INSTANTIATE_TEST_SUITE_P(EachAttribute, UserKeySpellings, ::testing::ValuesIn(UserAttributes),
                         [](const auto &info) { return std::string(info.param.name); });

namespace {

// ---- the group editor

using Group = ccGroupDetails;

const QString StaffGUID = QStringLiteral("C59B5D72-30B4-43A1-9810-F4C900E5F21B");
const QString AdminGUID = QStringLiteral("FA25F37D-1A88-4DE1-9E48-4F083594EBB5");
const QString EveryoneGUID = QStringLiteral("B42CC05B-F2E4-4432-9220-C97B16DC6C9D");
// Another program's spelling names this group, which would show as
// "System Group".
const QString WheelGUID = QStringLiteral("15AC8A9F-0939-4743-ABEB-B794D41F5DE7");

const Spelled<Group> GroupAttributes[] = {
    {"FullName",
     QStringLiteral("realname"),
     {QStringLiteral("Staff")},
     {QStringLiteral("Staff")},
     {{QStringLiteral("RealName"), {QStringLiteral("Staff A")}},
      {QStringLiteral("REALNAME"), {QStringLiteral("Staff B")}}},
     0,
     Kind::Line,
     [](Group *e) -> QWidget * { return e->txtRealName(); },
     QStringLiteral("Staff Team"),
     nullptr,
     true},
    {"SMBSID",
     QStringLiteral("smb_sid"),
     {QStringLiteral("S-1-5-32-546")},
     {QStringLiteral("S-1-5-32-546")},
     {{QStringLiteral("SMB_SID"), {QStringLiteral("S-1-5-32-999")}}},
     0,
     Kind::Line,
     [](Group *e) -> QWidget * { return e->txtSMBSID(); },
     QStringLiteral("S-1-5-32-547")},
    {"GroupMembership",
     QStringLiteral("users"),
     {QStringLiteral("lchen"), QStringLiteral("root")},
     {QStringLiteral("lchen"), QStringLiteral("root")},
     {{QStringLiteral("USERS"), {QStringLiteral("jmorgan")}}},
     1,
     Kind::RowTags,
     [](Group *e) -> QWidget * { return e->lstGroupMembership(); },
     QString(),
     [](Group *e) { return e->btnRemoveGroup(); }},
    {"NestedGroups",
     QStringLiteral("nestedgroups"),
     {AdminGUID, EveryoneGUID},
     {AdminGUID, EveryoneGUID},
     {{QStringLiteral("NestedGroups"), {WheelGUID}}},
     2,
     Kind::RowTags,
     [](Group *e) -> QWidget * { return e->lstNestedGroups(); },
     QString(),
     [](Group *e) { return e->btnRemoveNestedGroup(); }},
    {"Members",
     QStringLiteral("groupmembers"),
     {LeeGUID, RootGUID},
     {LeeGUID, RootGUID},
     {{QStringLiteral("GROUPMEMBERS"), {WheelGUID}}},
     3,
     Kind::RowTags,
     [](Group *e) -> QWidget * { return e->lstMembers(); },
     QString(),
     [](Group *e) { return e->btnRemoveMember(); }},
};

class GroupKeySpellings : public GroupSaves, public ::testing::WithParamInterface<Spelled<Group>>
{
};

} // namespace

TEST_P(GroupKeySpellings, OnlyTheKeyOfTheNameIsShownAndWritten)
{
    const Spelled<Group> &attribute = GetParam();
    // The neighbour is the full name, or the Samba SID when the full name is
    // the attribute under test.
    const bool nameTested = attribute.key == QLatin1String("realname");
    const Drive drive{
        recordFile(),
        [this] {
            pane()->LoadGroupList(StaffGUID);
            ASSERT_EQ(editor()->panMain()->currentIndex(), 1);
        },
        [this, nameTested](int save) {
            editor()->grpShareDetails()->setCurrentIndex(0);
            if (nameTested) {
                retype(editor()->txtSMBSID(), QStringLiteral("S-1-5-32-%1").arg(550 + save));
                return QStringLiteral("smb_sid");
            }
            retype(editor()->txtRealName(), QStringLiteral("Staff %1").arg(save));
            return QStringLiteral("realname");
        },
        [this] { QTest::mouseClick(editor()->btnSaveUser(), Qt::LeftButton); },
        QStringLiteral("Failed to save this group as the record name is empty!\n\nEnter a full record name and try "
                       "again."),
    };
    expectOnlyTheKeyWritten(attribute, editor(), drive, recorder);
}

INSTANTIATE_TEST_SUITE_P(EachAttribute, GroupKeySpellings, ::testing::ValuesIn(GroupAttributes),
                         [](const auto &info) { return std::string(info.param.name); });

// A user or group saved from its editor through the real fl_task, with the
// helper killed before each command of the batch in turn (power lost, the
// system ending it): whatever the moment, the record file holds every
// attribute as before the save or as after it, byte for byte. A value the
// person left is never gone, not even between two commands.
#include "tests/panes/CountingBundle.h"
#include "tests/panes/PrintedSavesFixture.h"

#include <QFile>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

using namespace PrintedSaves;

namespace {

constexpr int kMostCommands = 40; // more than any batch here holds

using FileAttributes = QMap<QString, QString>;

// The keys whose bytes are neither those before nor those after.
QStringList neitherKeys(const FileAttributes &cut, const FileAttributes &before, const FileAttributes &after)
{
    QStringList keys = cut.keys() + before.keys() + after.keys();
    keys.removeDuplicates();
    QStringList neither;
    for (const QString &key : std::as_const(keys)) {
        if (cut.value(key, QStringLiteral("(none)")) != before.value(key, QStringLiteral("(none)")) &&
            cut.value(key, QStringLiteral("(none)")) != after.value(key, QStringLiteral("(none)")))
            neither.append(key);
    }
    return neither;
}

// Saves the record of file as prepare() shows and edits it and a click on
// save writes it: once whole, which changes exactly the keys changed, then
// with the helper killed before its first, second, ... command until a batch
// runs to its end, the record put back as it was stored before each run.
// Each cut leaves the whole record as before or as after. The record is
// left as stored.
void expectEveryCutBeforeOrAfter(const QString &file, Recorders &recorder, const std::function<void()> &prepare,
                                 QWidget *save, const QStringList &changed)
{
    CountingBundle bundle(CountingBundle::Victim::Helper);
    const QByteArray stored = bytesOf(file);
    const FileAttributes before = fileAttributes(file);
    const auto savedWith = [&](int killedAt) {
        writeTextFile(file, stored);
        prepare();
        recorder.shown.clear();
        bundle.killAt(killedAt);
        {
            BundleOverride override(bundle.root());
            QTest::mouseClick(save, Qt::LeftButton);
        }
        return fileAttributes(file);
    };
    const FileAttributes after = savedWith(0);
    ASSERT_EQ(recorder.shown, QStringList{}) << "the whole save went through";
    expectFileKept(before, after, changed);
    for (const QString &key : changed)
        EXPECT_NE(after.value(key), before.value(key)) << key.toStdString() << " was saved";

    int at = 1;
    for (; at <= kMostCommands; ++at) {
        SCOPED_TRACE("helper killed before command " + std::to_string(at));
        const FileAttributes cut = savedWith(at);
        if (bundle.calls() < at)
            break; // the batch ran to its end
        EXPECT_TRUE(cut == before || cut == after)
            << "neither before nor after: " << neitherKeys(cut, before, after).join(' ').toStdString();
    }
    EXPECT_GT(at, 3) << "the batch was cut at several commands";
    EXPECT_LE(at, kMostCommands) << "a batch ran to its end";
    writeTextFile(file, stored);
}

// Lee Chen holds every optional attribute the user editor writes, with
// values another program left (a CR, two values).
const Attributes LeeOptional = {
    {QStringLiteral("_defaultLanguage"), {QStringLiteral("en\r")}},
    {QStringLiteral("_guest"), {QStringLiteral("0")}},
    {QStringLiteral("SMBRID"), {QStringLiteral("1004\r\n")}},
    {QStringLiteral("SMBSID"), {QStringLiteral("S-1-5-21-2004"), QStringLiteral("S-1-5-21-2005\r")}},
};

} // namespace

TEST_F(UserSaves, EveryCutOfASaveLeavesTheUserAsBeforeOrAsAfter)
{
    struct Case
    {
        const char *what;
        std::function<void(ccUserDetails *)> edit;
        QStringList changed; // keys of the record file
    };
    const Case cases[] = {
        {"the full name changed, every optional value left",
         [](ccUserDetails *e) { retype(e->txtFirstRecordName(), QStringLiteral("Lee Chen-Wu")); },
         {"realname"}},
        {"the SMB RID emptied",
         [](ccUserDetails *e) {
             e->grpShareDetails()->setCurrentIndex(3);
             retype(e->cmbSMBRID()->lineEdit(), QString());
         },
         {"smb_rid"}},
        {"the default language set anew",
         [](ccUserDetails *e) {
             e->grpShareDetails()->setCurrentIndex(3);
             retype(e->txtDefaultLanguage(), QStringLiteral("fr"));
         },
         {"_defaultLanguage"}},
    };
    showLee(LeeOptional);
    for (const Case &test : cases) {
        SCOPED_TRACE(test.what);
        expectEveryCutBeforeOrAfter(
            recordFile(), recorder,
            [&] {
                pane()->LoadUserList(QString());
                clickNamed(pane()->lstUsers(), QStringLiteral("Lee"));
                ASSERT_EQ(editor()->panMain()->currentIndex(), 1);
                test.edit(editor());
            },
            editor()->btnSaveUser(), test.changed);
    }
}

TEST_F(GroupSaves, EveryCutOfASaveLeavesTheGroupAsBeforeOrAsAfter)
{
    struct Case
    {
        const char *what;
        std::function<void(ccGroupDetails *)> edit;
        QStringList changed; // keys of the record file
    };
    const Case cases[] = {
        {"the full name changed, the Samba SID left",
         [](ccGroupDetails *e) { retype(e->txtRealName(), QStringLiteral("Staff and Friends")); },
         {"realname"}},
        {"the Samba SID emptied", [](ccGroupDetails *e) { retype(e->txtSMBSID(), QString()); }, {"smb_sid"}},
        {"the Samba SID set anew",
         [](ccGroupDetails *e) { retype(e->txtSMBSID(), QStringLiteral("S-1-5-32-547")); },
         {"smb_sid"}},
    };
    showStaff({{QStringLiteral("SMBSID"), {QStringLiteral("S-1-5-32-546\r"), QStringLiteral("S-1-5-32-548")}}});
    for (const Case &test : cases) {
        SCOPED_TRACE(test.what);
        expectEveryCutBeforeOrAfter(
            recordFile(), recorder,
            [&] {
                pane()->LoadGroupList(QString());
                clickNamed(list(), QStringLiteral("Staff"));
                ASSERT_EQ(editor()->panMain()->currentIndex(), 1);
                test.edit(editor());
            },
            editor()->btnSaveUser(), test.changed);
    }
}

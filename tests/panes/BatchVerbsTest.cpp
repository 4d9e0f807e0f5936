// Every kind of batch the program builds, its roll-back included, speaks only
// the dscl forms a Mac's dscl takes: the batches are recorded by the scripted
// authorization, which runs none of them.
#include "common/core/URLCoding.h"
#include "kit/canvas/TexturedButtonQVR.h"
#include "panes/afp/ccAFPSettings.h"
#include "panes/group_editor/GroupSave.h"
#include "panes/smb/ccSMBSettings.h"
#include "panes/user_editor/UserSave.h"
#include "platform/core/FakeAuthorization.h"
#include "records/ShareSave.h"
#include "tests/records/DirectoryFixture.h"

#include <QDomDocument>
#include <QTest>

namespace {

// The verb of every dscl command of the helper's argument: the word after
// the data source, in the commands and the roll-back alike.
QStringList dsclVerbs(const QString &argument)
{
    // The helper's argument is URL-encoded XML. It is decoded, then parsed, and an unparsable
    // argument fails the test.
    QDomDocument document;
    EXPECT_TRUE(document.setContent(URLCoding::decode(argument)));
    QStringList verbs;
    const QDomNodeList commands = document.elementsByTagName(QStringLiteral("command"));
    for (int i = 0; i < commands.count(); ++i) {
        const QDomElement command = commands.at(i).toElement();
        // Skips every command whose tool is not dscl.
        if (URLCoding::decodeText(command.firstChildElement(QStringLiteral("tool_path")).text()) !=
            QLatin1String("/usr/bin/dscl"))
            continue;
        QStringList arguments;
        for (QDomElement item = command.firstChildElement(QStringLiteral("arguments")).firstChildElement();
             !item.isNull(); item = item.nextSiblingElement())
            arguments.append(URLCoding::decodeText(item.firstChildElement(QStringLiteral("value")).text()));
        // The verb is the argument after "localhost". If "localhost" is absent, indexOf gives -1
        // and the first argument is taken. If nothing follows it, value() gives an empty string.
        const qsizetype source = arguments.indexOf(QStringLiteral("localhost"));
        verbs.append(arguments.value(source + 1));
    }
    return verbs;
}

// Shows the settings pane and waits until it is exposed. It then marks the pane as changed and
// clicks Apply, so the pane builds its save batch.
template <class Pane> void applySettings()
{
    Pane pane;
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane, 30000));
    pane.RaiseHasChanged();
    QTest::mouseClick(pane.btnApply(), Qt::LeftButton, {}, pane.btnApply()->rect().center());
}

class BatchVerbs : public DirectoryFixture
{
};

} // namespace

TEST_F(BatchVerbs, EveryBatchUsesOnlyTheDsclFormsOfAMac)
{
    // Creates "Projects" first, so that editing, renaming and removing it have a record to work
    // on.
    ASSERT_EQ(SharePointQVR::SaveNewShareQVR(newShare()), QStringLiteral("Projects"));
    const SharePointQVR shown = *share(QStringLiteral("Projects"));
    SharePointQVR edited = shown;
    edited.Save_POSIXOwner = QStringLiteral("root");
    edited.Save_POSIXGroup = QStringLiteral("staff");
    edited.Save_POSIXPermissions = QStringLiteral("700");
    SharePointQVR renamed = edited;
    renamed.RecordName = QStringLiteral("Renamed");
    const UserQVR user = users().constFirst();
    const GroupQVR staff = *group(QStringLiteral("staff"));
    UserSave::Form userForm;
    userForm.realName = QStringLiteral("Saved");
    userForm.shownFingerprint = user.Fingerprint();
    GroupSave::Form groupForm;
    groupForm.realName = QStringLiteral("Saved");
    groupForm.shownFingerprint = staff.Fingerprint();

    const auto script = std::make_shared<FakeAuthorization::Script>();
    script->startStatus = Authorization::Denied; // record the batch, run nothing
    AuthorizationScope fake(FakeAuthorization::factory(script));
    const std::pair<const char *, std::function<void()>> kinds[] = {
        {"new share point", [&] { SharePointQVR::SaveNewShareQVR(newShare()); }},
        {"edited share point", [&] { ShareSave::replace(shown, edited); }},
        {"renamed share point", [&] { ShareSave::replace(shown, renamed); }},
        {"share point removal",
         [] { SharePointQVR::RemoveShareQVR(QStringLiteral("/Local/Default/SharePoints/Projects")); }},
        {"user", [&] { UserSave::run(user.RecordName(), userForm); }},
        {"group", [&] { GroupSave::run(staff.RecordName(), groupForm); }},
        {"AFP settings", [] { applySettings<ccAFPSettings>(); }},
        {"SMB settings", [] { applySettings<ccSMBSettings>(); }},
    };
    const QStringList macVerbs{"-create", "-append", "-delete", "-read", "-readall", "-list"};
    for (const auto &[kind, save] : kinds) {
        SCOPED_TRACE(kind);
        // Cleared for each kind, so each kind's executions are counted alone.
        script->executions.clear();
        save();
        ASSERT_EQ(script->executions.size(), 1) << "one batch";
        // The second value of the execution holds the encoded batch.
        const QStringList verbs = dsclVerbs(script->executions.first().value(1));
        for (const QString &verb : verbs)
            EXPECT_TRUE(macVerbs.contains(verb)) << verb.toStdString();
        // "share" matches all four share kinds. Those kinds, the user and the group must issue
        // dscl commands, while the AFP and SMB settings must issue none.
        const bool writesTheDirectory =
            QByteArray(kind).contains("share") || QByteArray(kind) == "user" || QByteArray(kind) == "group";
        EXPECT_EQ(!verbs.isEmpty(), writesTheDirectory) << verbs.join(' ').toStdString();
    }
}

// The privileged batch run: real documents through the real fl_task with the
// direct back-end, and the scripted back-end for what needs a person.
#include "commands/GlobalAuthorization.h"
#include "common/core/URLCoding.h"
#include "common/core/XMLData.h"
#include "platform/core/DirectAuthorization.h"
#include "platform/core/FakeAuthorization.h"
#include "platform/core/FolderItem.h"
#include "platform/core/PolkitAuthorization.h"
#include "tests/support/AuthorizationScope.h"
#include "tests/support/BatchDocument.h"
#include "tests/support/ScriptedBundle.h"
#include "tests/support/TempSystem.h"

#include <gtest/gtest.h>

namespace {

// The calling sequence of every batch.
qint32 runBatch(const QString &tool, const QStringList &arguments, QString &output)
{
    // The empty first string and four false flags are passed the same way by every batch here. The
    // helper's text comes back in output and its status as the return value.
    qint32 code =
        GlobalAuthorization::DoStandardAuthWithResult(QString(), output, false, false, false, false, tool, arguments);
    // Rewrites output and code together: a "Fatal Error" text from the helper becomes a message
    // and a code, as the BatchResult rows show.
    GlobalAuthorization::ProcessQVRAuthHelperResultQVR(output, code);
    return code;
}

class BatchRun : public ::testing::Test
{
protected:
    // batchArguments turns the commands into the argument list for the scripted bundle's helper.
    qint32 run(const QList<BatchCommand> &commands, QString &output)
    {
        return runBatch(bundle.helperPath(), batchArguments(commands), output);
    }
    // A batch that does nothing but succeed.
    qint32 runEmpty(QString &output) { return run({}, output); }

    // Each test gets a fresh simulated system and bundle.
    TempSystem system;
    ScriptedBundle bundle;
    std::shared_ptr<FakeAuthorization::Script> script = std::make_shared<FakeAuthorization::Script>();
    // The fake back-end is built on the shared script, so tests set its answers and read back
    // dialogs, rights and executions through script.
    AuthorizationScope authorization{FakeAuthorization::factory(script)};
};

TEST_F(BatchRun, OutcomesThroughTheRealHelper)
{
    // DirectAuthorization replaces the fake back-end, so these rows reach the real helper's
    // outcomes without any dialog.
    Authorization::setFactory([] { return std::make_unique<DirectAuthorization>(); });
    bundle.addTool(QStringLiteral("chmod"), "[ \"$1\" = 755 ] || { echo \"bad mode $1\"; exit 64; }");
    struct Row
    {
        const char *name;
        QStringList arguments;
        qint32 code;
        QString output;
    };
    // The first member of a batch command says whether its failure stops the batch. The second row
    // fails with mode 7 but is marked false, so the batch still gives 0 and no output, while the
    // third row's failure gives the tool's 64 and its Command and Result lines.
    const QList<Row> rows = {
        {"every command succeeded",
         batchArguments({{true, QStringLiteral("/bin/chmod"), {QStringLiteral("755"), QStringLiteral("/x")}}}), 0,
         QString()},
        {"a failure that may pass", batchArguments({{false, QStringLiteral("/bin/chmod"), {QStringLiteral("7")}}}), 0,
         QString()},
        {"a command failed and stopped the batch",
         batchArguments({{true, QStringLiteral("/bin/chmod"), {QStringLiteral("7"), QStringLiteral("/a b")}}}), 64,
         QStringLiteral("Command: /bin/chmod 7 /a b\nResult: bad mode 7")},
        {"a tool that does not exist", batchArguments({{true, QStringLiteral("/usr/bin/nonesuch"), {}}}), -1,
         QStringLiteral("Helper tool '/usr/bin/nonesuch' could not be found on this system.")},
        {"a document the helper rejects",
         {URLCoding::encode(QStringLiteral("<root/>"))},
         -1,
         QStringLiteral("No commands specified")},
        {"no argument at all", {}, -1, QStringLiteral("No arguments were specified.")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QString output;
        // runBatch is called directly so rows can pass raw argument lists, including an empty one
        // and a bare encoded document.
        EXPECT_EQ(runBatch(bundle.helperPath(), row.arguments, output), row.code);
        EXPECT_EQ(output, row.output);
    }
}

TEST_F(BatchRun, ChangesTheSimulatedSystemThroughTheStandIns)
{
    Authorization::setFactory([] { return std::make_unique<DirectAuthorization>(); });
    if (!QFileInfo(Bundle::path(QStringLiteral("Platform/bin/chmod"))).isExecutable())
        GTEST_SKIP() << "the chmod stand-in is not built";
    const QString file = system.path(QStringLiteral("/Users/Shared/batch.txt"));
    QDir().mkpath(QFileInfo(file).path());
    QFile touch(file);
    ASSERT_TRUE(touch.open(QIODevice::WriteOnly));
    touch.close();
    // Starting from 0600 makes a successful change to 0640 visible afterwards.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    QString output;
    // The bundle's real fl_task, not the scripted helper.
    const QString helper = Bundle::path(QStringLiteral("Resources/Tools/fl_task/fl_task"));
    EXPECT_EQ(
        runBatch(helper, batchArguments({{true, QStringLiteral("/bin/chmod"), {QStringLiteral("640"), file}}}), output),
        0)
        << output.toStdString();
    EXPECT_EQ(output, QString());
    // 0640 is the octal of the "640" argument.
    EXPECT_EQ(FolderItem(file).mode(), 0640);
}

TEST_F(BatchRun, ThePasswordIsAskedOnceAndTheAuthorizationReused)
{
    QString output;
    EXPECT_EQ(runEmpty(output), 0);
    // After the first success the authorization is kept in SavedAuthForm for later batches.
    const QString form = GlobalAuthorization::SavedAuthForm;
    EXPECT_FALSE(form.isEmpty());
    EXPECT_EQ(runEmpty(output), 0);
    EXPECT_EQ(runEmpty(output), 0);
    // Three batches but one dialog: the two later runs reuse the saved form.
    EXPECT_EQ(script->dialogs, 1);
    EXPECT_EQ(script->rights,
              (QStringList{QStringLiteral("com.vorlekhq.Ferrolin"), QStringLiteral("com.vorlekhq.Ferrolin")}));
    EXPECT_EQ(script->executions.size(), 3);
    // An execution records the helper path followed by its arguments; even an empty batch passes
    // its document.
    EXPECT_EQ(script->executions.first(), QStringList{bundle.helperPath()} + batchArguments({}));
}

TEST_F(BatchRun, CancelOrRefusalChangesNothingAndTheNextBatchAsksAgain)
{
    struct Row
    {
        const char *name;
        qint32 answer;
    };
    for (const Row &row : {Row{"cancelled", Authorization::Canceled}, Row{"refused", Authorization::Denied}}) {
        SCOPED_TRACE(row.name);
        // Each row starts with no saved authorization and a reset script.
        AuthorizationScope::forget();
        *script = {};
        script->dialogAnswer = row.answer;
        QString output = QStringLiteral("stale");
        // The dialog's answer becomes the batch's code; "stale" is cleared, nothing is saved and
        // the helper never runs.
        EXPECT_EQ(runEmpty(output), row.answer);
        EXPECT_EQ(output, QString());
        EXPECT_TRUE(GlobalAuthorization::SavedAuthForm.isEmpty());
        EXPECT_TRUE(script->executions.isEmpty());

        script->dialogAnswer = Authorization::Success;
        EXPECT_EQ(runEmpty(output), 0);
        // One refused dialog plus this accepted one.
        EXPECT_EQ(script->dialogs, 2);
        const QString granted = GlobalAuthorization::SavedAuthForm;

        // The saved authorization no longer serves, and the dialog is cancelled.
        script->reuseGranted = false;
        // With reuseGranted false a third dialog shows, and its refusal leaves the form saved
        // earlier in place rather than clearing it.
        script->dialogAnswer = row.answer;
        EXPECT_EQ(runEmpty(output), row.answer);
        EXPECT_EQ(script->dialogs, 3);
        EXPECT_EQ(GlobalAuthorization::SavedAuthForm, granted);
    }
}

TEST_F(BatchRun, LocalFailuresNeverAskForThePassword)
{
    struct Row
    {
        const char *name;
        // Changes the script before the run to bring about that row's failure.
        std::function<void(FakeAuthorization::Script &)> arrange;
        QString tool;
    };
    const QString helper = bundle.helperPath();
    // A missing helper path, an unusable service, or no authorization that can be made: each must
    // give -3 with empty output and no execution.
    const QList<Row> rows = {
        {"the helper is missing", [](FakeAuthorization::Script &) {}, bundle.root() + QStringLiteral("/none")},
        {"the service cannot be used", [](FakeAuthorization::Script &s) { s.available = false; }, helper},
        {"no authorization can be made", [](FakeAuthorization::Script &s) { s.canCreate = false; }, helper},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        *script = {};
        row.arrange(*script);
        QString output;
        EXPECT_EQ(runBatch(row.tool, batchArguments({}), output), -3);
        EXPECT_EQ(output, QString());
        EXPECT_TRUE(script->executions.isEmpty());
    }
    EXPECT_EQ(script->dialogs, 0);
}

TEST_F(BatchRun, ADocumentTooLongForOneArgumentFailsBeforeAnythingStarts)
{
    // ASSERT_GE confirms the encoded document really reaches 128 KiB, so the length limit is what
    // the run meets.
    const QStringList arguments = batchArguments(
        {{true, QStringLiteral("/usr/bin/dscl"), QStringList(3000, QStringLiteral("a value of some length"))}});
    ASSERT_GE(arguments.first().size(), 128 * 1024);
    QString output;
    // The length is refused with -3 before any dialog or execution.
    EXPECT_EQ(runBatch(bundle.helperPath(), arguments, output), -3);
    EXPECT_TRUE(output.startsWith(QStringLiteral("The command document is too long for the helper tool")))
        << output.toStdString();
    EXPECT_EQ(script->dialogs, 0);
    EXPECT_TRUE(script->executions.isEmpty());
}

TEST_F(BatchRun, ARefusedStartPassesTheStatusThrough)
{
    // The fake back-end refuses the start with this status; it is returned unchanged with empty
    // output, and the attempt counts as one execution.
    script->startStatus = Authorization::ToolExecuteFailure;
    QString output;
    EXPECT_EQ(runEmpty(output), Authorization::ToolExecuteFailure);
    EXPECT_EQ(output, QString());
    EXPECT_EQ(script->executions.size(), 1);
}

TEST_F(BatchRun, AHelperThatEndsBadlyWithoutAWordHasFailed)
{
    struct Row
    {
        const char *name;
        QByteArray body;
        qint32 code;
        QString output;
    };
    // Stopped by a signal, it may have run any part of its batch.
    const QList<Row> rows = {
        {"exit status", "exit 3", 3, {}},
        {"only blanks", "printf '  \\n'; exit 4", 4, {}},
        {"a signal", "kill -9 $$", 9, QLatin1String(GlobalAuthorization::kHelperStoppedText)},
        {"a clean end", "exit 0", 0, {}},
    };
    // Each row writes its own script to the same "other" path. A plain exit status passes through,
    // output of blanks only ends up empty, kill -9 gives code 9 with kHelperStoppedText, and a
    // clean end gives 0.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString helper =
            bundle.addScript(QStringLiteral("Resources/Tools/fl_task/other"), "#!/bin/sh\n" + row.body);
        QString output;
        EXPECT_EQ(runBatch(helper, batchArguments({}), output), row.code);
        EXPECT_EQ(output, row.output);
    }
}

TEST_F(BatchRun, LongOutputArrivesWholeWithCharactersSplitAcrossChunks)
{
    // "é" is two bytes: the 1024th and 1025th of the output.
    const QString helper = bundle.addScript(
        QStringLiteral("Resources/Tools/fl_task/other"),
        "#!/bin/sh\nhead -c 1023 /dev/zero | tr '\\0' a; printf '\\303\\251'; head -c 3000 /dev/zero | tr '\\0' b; "
        "printf ' \\n\\n  '\n");
    QString output;
    EXPECT_EQ(runBatch(helper, batchArguments({}), output), 0);
    // The two bytes of "é" arrive in separate chunks yet decode to one character, and the trailing
    // blanks and newlines are dropped.
    EXPECT_EQ(output, QString(1023, QLatin1Char('a')) + QStringLiteral("é") + QString(3000, QLatin1Char('b')));
}

TEST(BatchResult, HelperTextBecomesCodeAndMessage)
{
    // Helper text for a failed command: the marker line, the status, then the command and result
    // lines.
    const QString commandError = QStringLiteral("Fatal Error: Command Error\nError Code: 64\nCommand: /bin/chmod 755 "
                                                "/x\nResult: bad\nmode");
    struct Row
    {
        const char *name;
        QString output;
        qint32 code;
        QString expectedOutput;
        qint32 expectedCode;
    };
    // What remains: everything from "Command:" on, with the code taken from "Error Code:".
    const QString commandLines = QStringLiteral("Command: /bin/chmod 755 /x\nResult: bad\nmode");
    QString crlf = commandError;
    // The same text with CR LF and with CR alone must give the same '\n' result.
    crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QString cr = commandError;
    cr.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    // "-5" is parsed as a negative code, and "Result: " loses its trailing space. "x1" leaves the
    // code at 0, and text after the marker alone gives -1, whatever the letter case. Without a
    // marker only line ends change and the code stays 7; empty text changes nothing.
    const QList<Row> rows = {
        {"command error", commandError, 0, commandLines, 64},
        {"command error with CR LF", crlf, 0, commandLines, 64},
        {"command error with CR", cr, 0, commandLines, 64},
        {"negative status",
         QStringLiteral("Fatal Error: Command Error\nError Code: -5\nCommand: /bin/mv a b\nResult: "), 0,
         QStringLiteral("Command: /bin/mv a b\nResult:"), -5},
        {"status that is no number",
         QStringLiteral("Fatal Error: Command Error\nError Code: x1\nCommand: /bin/mv \nResult: r"), 0,
         QStringLiteral("Command: /bin/mv \nResult: r"), 0},
        {"helper failure", QStringLiteral("Fatal Error: No arguments were specified."), 0,
         QStringLiteral("No arguments were specified."), -1},
        {"marker in any letter case", QStringLiteral("FATAL ERROR: No commands specified\n"), 0,
         QStringLiteral("No commands specified"), -1},
        {"no marker", QStringLiteral("hello\r\nworld"), 7, QStringLiteral("hello\nworld"), 7},
        {"empty", QString(), -60006, QString(), -60006},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QString output = row.output;
        qint32 code = row.code;
        GlobalAuthorization::ProcessQVRAuthHelperResultQVR(output, code);
        EXPECT_EQ(output, row.expectedOutput);
        EXPECT_EQ(code, row.expectedCode);
    }
}

// The polkit back-end's decisions, without pkexec.
class PolkitRules : public PolkitAuthorization
{
public:
    using PolkitAuthorization::commandLine;
    using PolkitAuthorization::mapToolStatus;
};

TEST(PolkitAuthorization, MapsPkexecFailuresOnlyWhenTheHelperWroteNothing)
{
    const PolkitRules rules;
    // pkexec's 126 and 127 become cancel and denial only when the helper wrote nothing; with
    // output, or for other codes, the status passes through.
    EXPECT_EQ(rules.mapToolStatus(126, false), Authorization::Canceled);
    EXPECT_EQ(rules.mapToolStatus(127, false), Authorization::Denied);
    EXPECT_EQ(rules.mapToolStatus(126, true), 126);
    EXPECT_EQ(rules.mapToolStatus(127, true), 127);
    EXPECT_EQ(rules.mapToolStatus(1, false), 1);
    EXPECT_EQ(rules.mapToolStatus(0, false), 0);
}

TEST(PolkitAuthorization, RunsOnlyTheBundlesHelperThroughPkexec)
{
    ScriptedBundle bundle;
    BundleOverride useIt(bundle.root());
    const PolkitRules rules;
    const QString helper = QFileInfo(bundle.helperPath()).canonicalFilePath();
    // A path inside the bundle that goes through ".." is resolved to the canonical helper, which
    // follows /usr/bin/pkexec and precedes the arguments.
    EXPECT_EQ(rules.commandLine(bundle.root() + QStringLiteral("/Resources/Tools/fl_task/../fl_task/fl_task"),
                                {QStringLiteral("doc")}),
              (QStringList{QStringLiteral("/usr/bin/pkexec"), helper, QStringLiteral("doc")}));
    // A script named fl_task at the bundle root, outside Resources/Tools/fl_task.
    const QString beside = bundle.addScript(QStringLiteral("fl_task"), "#!/bin/sh\n");
    // /bin/sh, that look-alike script and an empty path each yield no command line.
    for (const QString &tool : {QStringLiteral("/bin/sh"), beside, QString()})
        EXPECT_FALSE(rules.commandLine(tool, {}));
}

} // namespace

TEST_F(BatchRun, ANulInAnArgumentRefusesTheBatchBeforeThePassword)
{
    QDomDocument document = GlobalAuthorization::CreateQVRAuthHelperCommandXML();
    // A command without a NUL is appended and reported as accepted.
    EXPECT_TRUE(GlobalAuthorization::AppendQVRAuthHelperCmdQVR(document, true, QStringLiteral("/bin/chmod"),
                                                               {QStringLiteral("644"), QStringLiteral("/a")}));
    EXPECT_FALSE(GlobalAuthorization::AppendQVRAuthHelperCmdQVR(
        document, true, QStringLiteral("/usr/bin/dscl"),
        {QStringLiteral("localhost"), QStringLiteral("-delete"),
         QStringLiteral("/Local/Default/Groups/staff") + QChar(0) + QStringLiteral(".x")}));
    // Two tool_path entries after one accepted and one refused append: the refused command is
    // still written to the document.
    EXPECT_EQ(XMLData(document.firstChild())
                  .GetXMLData(QStringLiteral("commands"))
                  .GetRawStrings(QStringLiteral("command/tool_path"))
                  .size(),
              2)
        << "nothing of the batch is left out silently";
    QString output;
    // The document holding a NUL is refused with -3 and a message naming it, before any dialog or
    // execution.
    EXPECT_EQ(runBatch(bundle.helperPath(), GlobalAuthorization::CommandDocumentArgumentsQVR(document), output), -3);
    EXPECT_TRUE(output.contains(QStringLiteral("NUL character"))) << output.toStdString();
    EXPECT_EQ(script->dialogs, 0);
    EXPECT_TRUE(script->executions.isEmpty());
}

TEST(CommandDocumentValues, APercentSignBeforeZerosIsNoNul)
{
    QDomDocument document = GlobalAuthorization::CreateQVRAuthHelperCommandXML();
    EXPECT_TRUE(GlobalAuthorization::AppendQVRAuthHelperCmdQVR(document, true, QStringLiteral("/usr/bin/defaults"),
                                                               {QStringLiteral("100%00"), QStringLiteral("%2500")}));
    const QString argument = GlobalAuthorization::CommandDocumentArgumentsQVR(document).first();
    // After the argument is URL-decoded once, the document text must not contain "%00", even
    // though the value "100%00" holds that sequence literally.
    EXPECT_FALSE(URLCoding::decode(argument).contains("%00"));
}

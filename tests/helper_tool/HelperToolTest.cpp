// fl_task as a black box: the real helper in a scripted bundle, its answer
// on standard output and its 8-bit exit status.
#include "commands/GlobalAuthorization.h"
#include "common/core/RecordDigest.h"
#include "common/core/URLCoding.h"
#include "helper_tool/RollBackJournal.h"
#include "platform/core/Bundle.h"
#include "platform/core/FolderItem.h"
#include "platform/core/FolderLock.h"
#include "platform/core/SafeFileReplace.h"
#include "tests/support/BatchDocument.h"
#include "tests/support/ScriptedBundle.h"
#include "tests/support/TempSystem.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Takes the first of the arguments that batchArguments builds for the commands; the tests pass
// that one string as the helper's command document, alone or beside other arguments.
QString documentArgument(const QList<BatchCommand> &commands)
{
    return batchArguments(commands).first();
}

// The helper reads its argument URL-coded, so hand-written XML goes through the same coding as the
// program's documents before it is passed.
QString encoded(const QString &text)
{
    return URLCoding::encode(text);
}

// The exit status as Linux hands it back: its low 8 bits.
int eightBit(qint32 status)
{
    // Worked example: -101 & 0xff is 155, -104 is 152 (the "256 - 104" of a later row) and -1 is
    // 255, so a negative status in a table compares equal to what QProcess reports.
    return status & 0xff;
}

// One helper run: output is its standard output (the answer), log is its standard error, status
// its exit code, left at -1 until a run fills it.
struct HelperRun
{
    QByteArray output;
    QByteArray log;
    int status = -1;
};

class HelperTool : public ::testing::Test
{
protected:
    // Starts the scripted bundle's helper with the arguments as given and waits up to 30 seconds;
    // a crash fails the NormalExit check instead of passing as an exit status.
    HelperRun run(const QStringList &arguments)
    {
        QProcess helper;
        helper.start(bundle.helperPath(), arguments);
        EXPECT_TRUE(helper.waitForFinished(30000));
        EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
        return {helper.readAllStandardOutput(), helper.readAllStandardError(), helper.exitCode()};
    }

    // A tool that notes its argument count and arguments in the work log,
    // then runs the rest of the body.
    void addRecorder(const QString &name, const QByteArray &rest = {})
    {
        // The body printf writes "<name> <count>:<arguments joined by spaces>" to the shared log,
        // then the rest runs. Example: addRecorder("chmod") and a run of /bin/chmod with "a"
        // appends "chmod 1:a".
        bundle.addTool(name, "printf '" + name.toUtf8() + " %s:%s\\n' \"$#\" \"$*\" >> '" + logPath().toUtf8() + "'\n" +
                                 rest);
    }

    // One log file in the work folder is shared by every recorder tool, so each table row removes
    // it before its run.
    QString logPath() const { return work.path() + QStringLiteral("/ran"); }
    QStringList ran() const
    {
        // No log file means no recorder ran; the empty list is how the tests express "nothing
        // ran".
        QFile file(logPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // SkipEmptyParts drops the empty piece after the final newline, so two recorded runs give
        // exactly two entries.
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // A staged system root for this test; tools see it through FERROLIN_SYSTEM_ROOT and the helper
    // locks it while a batch runs.
    TempSystem system;
    // The helper and the scripts that stand in for the system tools it runs; addTool and addScript
    // write into it.
    ScriptedBundle bundle;
    // Holds the run log and files that must lie outside the system root, such as a symbolic link's
    // target.
    QTemporaryDir work;
};

// Each row must end before any command runs, except the rows expected to succeed, which run the
// single chmod once.
TEST_F(HelperTool, ArgumentsAndDocumentsAreCheckedBeforeAnythingRuns)
{
    addRecorder(QStringLiteral("chmod"));
    // A valid document of one stopping /bin/chmod with the argument "a", reused as a good argument
    // in several rows.
    const QString document = documentArgument({{true, QStringLiteral("/bin/chmod"), {QStringLiteral("a")}}});
    // A document with no commands at all, which the helper accepts as an empty batch.
    const QString emptyBatch = documentArgument({});
    const QStringList ranOnce{QStringLiteral("chmod 1:a")};
    struct Row
    {
        const char *name;
        QStringList arguments;
        QByteArray output;
        qint32 status;
        QStringList ran;
    };
    // Blank or whitespace-only arguments are dropped before counting, so they alone give -101 and
    // beside one document still run it; two documents give -102. A document followed by "%20 "
    // still runs. Text that is no XML, XML cut short and a root without a commands element all
    // give the same -103 message. The expected answers carry no trailing newline.
    const QList<Row> rows = {
        {"no argument", {}, "Fatal Error: No arguments were specified.", -101, {}},
        {"blank arguments only",
         {QString(), QStringLiteral("  "), QStringLiteral("\t")},
         "Fatal Error: No arguments were specified.",
         -101,
         {}},
        {"two documents", {document, document}, "Fatal Error: Invalid argument count.", -102, {}},
        {"blank arguments beside the document", {QString(), document, QStringLiteral("  ")}, "", 0, ranOnce},
        {"surrounding whitespace is kept", {document + QStringLiteral("%20 ")}, "", 0, ranOnce},
        {"text that is no XML", {QStringLiteral("hello")}, "Fatal Error: No commands specified", -103, {}},
        {"unfinished XML",
         {encoded(QStringLiteral("<root><commands>"))},
         "Fatal Error: No commands specified",
         -103,
         {}},
        {"no commands element",
         {encoded(QStringLiteral("<?xml version=\"1.0\"?><root/>"))},
         "Fatal Error: No commands specified",
         -103,
         {}},
        {"empty batch", {emptyBatch}, "", 0, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Clears the previous row's log so ran() shows only this row's runs.
        QFile::remove(logPath());
        const HelperRun result = run(row.arguments);
        EXPECT_EQ(result.output, row.output);
        // The row's status is written signed; the process only returns its low 8 bits.
        EXPECT_EQ(result.status, eightBit(row.status));
        EXPECT_EQ(ran(), row.ran);
    }
}

TEST_F(HelperTool, UnparsableDocumentIsLoggedOnStandardError)
{
    // "<root>" alone is unfinished XML: the answer matches a missing commands element, and only
    // standard error carries the parser's reason.
    const HelperRun result = run({encoded(QStringLiteral("<root>"))});
    EXPECT_EQ(result.output, "Fatal Error: No commands specified");
    EXPECT_TRUE(result.log.contains("The string could not be parsed as XML.")) << result.log.toStdString();
}

TEST_F(HelperTool, MissingToolStopsTheBatchWithThePathAsGiven)
{
    addRecorder(QStringLiteral("chmod"));
    addRecorder(QStringLiteral("chown"));
    // A path the bundle has no tool for, /bin/mv without a tool in this test, a relative path and
    // an empty path all count as missing.
    for (const QString &missing :
         {QStringLiteral("/usr/bin/nonesuch"), QStringLiteral("/bin/mv"), QStringLiteral("bin/chmod"), QString()}) {
        SCOPED_TRACE(missing.toStdString());
        QFile::remove(logPath());
        // The missing tool is marked not to stop on failure, yet the batch still stops there:
        // chown after it never runs.
        const HelperRun result = run({documentArgument({{true, QStringLiteral("/bin/chmod"), {QStringLiteral("1")}},
                                                        {false, missing, {}},
                                                        {true, QStringLiteral("/usr/sbin/chown"), {}}})});
        // The path is quoted exactly as the document gave it, so the empty path shows as ''.
        EXPECT_EQ(result.output,
                  "Fatal Error: Helper tool '" + missing.toUtf8() + "' could not be found on this system.");
        EXPECT_EQ(result.status, eightBit(-104));
        // Only the chmod before the missing tool is logged.
        EXPECT_EQ(ran(), QStringList{QStringLiteral("chmod 1:1")});
    }
}

TEST_F(HelperTool, FailingCommandsStopOnlyWhenTheyAskForIt)
{
    struct Row
    {
        const char *name;
        bool failOnError;
        QByteArray body;
        QByteArray output;
        int status;
        bool nextRuns;
    };
    // The tool's own exit code becomes both the Error Code line and the process status. Result
    // takes standard output when there is any, else standard error. CR LF and a lone CR each
    // become "\n": "a\r\nb\rc\n\r\n" turns into "a\nb\nc\n\n". The command line shows arguments
    // joined by single spaces, unquoted. A failure with fail_on_error false, or error output with
    // status 0, lets chown run.
    const QList<Row> rows = {
        {"standard output wins over error output", true, "echo out; echo err >&2; exit 3",
         "Fatal Error: Command Error\nError Code: 3\nCommand: /bin/chmod 755 /a folder\nResult: out\n", 3, false},
        {"error output when standard output is empty", true, "printf oops >&2; exit 1",
         "Fatal Error: Command Error\nError Code: 1\nCommand: /bin/chmod 755 /a folder\nResult: oops", 1, false},
        {"line ends become the platform's", true, "printf 'a\\r\\nb\\rc\\n\\r\\n'; exit 64",
         "Fatal Error: Command Error\nError Code: 64\nCommand: /bin/chmod 755 /a folder\nResult: a\nb\nc\n\n", 64,
         false},
        {"bytes that are not UTF-8 pass unchanged", true, "printf '\\377\\376x'; exit 2",
         "Fatal Error: Command Error\nError Code: 2\nCommand: /bin/chmod 755 /a folder\nResult: \xff\xfex", 2, false},
        {"error output with status 0 is success", true, "echo warning >&2; exit 0", "", 0, true},
        {"a failure that may pass is passed over", false, "echo out; exit 5", "", 0, true},
    };
    // Only chown records; chmod gets a new body in each row, so ran() counts whether the command
    // after it ran.
    addRecorder(QStringLiteral("chown"));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(logPath());
        // Each row installs its own chmod body under the same tool name before the run.
        bundle.addTool(QStringLiteral("chmod"), row.body);
        const HelperRun result = run({documentArgument(
            {{row.failOnError, QStringLiteral("/bin/chmod"), {QStringLiteral("755"), QStringLiteral("/a folder")}},
             {true, QStringLiteral("/usr/sbin/chown"), {}}})});
        EXPECT_EQ(result.output, row.output);
        EXPECT_EQ(result.status, row.status);
        // One logged line means chown, the second command, ran; none means the first command
        // stopped the batch.
        EXPECT_EQ(ran().size(), row.nextRuns ? 1 : 0);
    }
}

TEST_F(HelperTool, CommandThatCannotStartFailsWithAFixedNonZeroStatus)
{
    // A script whose interpreter does not exist, written where the helper finds /bin/chmod, so the
    // tool cannot be started at all.
    bundle.addScript(QStringLiteral("Platform/bin/chmod"), "#!/nonexistent/interpreter\n");
    const HelperRun result = run({documentArgument({{true, QStringLiteral("/bin/chmod"), {}}})});
    // The launch failure is reported as Error Code 126 with Result "ToolLaunchException";
    // "Command: /bin/chmod " keeps its trailing space when there are no arguments. Only the start
    // is checked, since more text may follow.
    EXPECT_TRUE(result.output.startsWith("Fatal Error: Command Error\nError Code: 126\nCommand: /bin/chmod \n"
                                         "Result: ToolLaunchException\n\n"))
        << result.output.toStdString();
    EXPECT_EQ(result.status, 126);
}

TEST_F(HelperTool, ArgumentsArriveExactlyAndInOrder)
{
    // The tool prints each argument followed by "|" and fails, so its standard output shows up
    // after "Result: " in the answer.
    bundle.addTool(QStringLiteral("defaults"), "printf '%s|' \"$@\"; exit 1");
    // Markup, entity text, quotes with a trailing space, an inner space, percent signs that must
    // not be decoded a second time, non-ASCII text, an empty string and an option-like value must
    // all reach the tool unchanged.
    const QStringList arguments = {
        QStringLiteral("<a>"),  QStringLiteral("&amp;"), QStringLiteral("\"q' "),   QStringLiteral("a b"),
        QStringLiteral("100%"), QStringLiteral("%41+"),  QStringLiteral("Grüße ✓"), QString(),
        QStringLiteral("-x"),   QStringLiteral("v9"),    QStringLiteral("last")};
    // Guards the table so an edit that drops an entry is seen.
    ASSERT_EQ(arguments.size(), 11);
    const HelperRun result = run({documentArgument({{true, QStringLiteral("/usr/bin/defaults"), arguments}})});
    // Worked example: the empty argument shows as "||" between "Grüße ✓" and "-x", and the line
    // ends "last|".
    EXPECT_TRUE(result.output.endsWith("\nResult: " + (arguments.join(QLatin1Char('|')) + QLatin1Char('|')).toUtf8()))
        << result.output.toStdString();
}

TEST_F(HelperTool, ReaderFollowsTheDocumentNotItsNumbering)
{
    addRecorder(QStringLiteral("chmod"));
    addRecorder(QStringLiteral("mv"), "exit 1");
    addRecorder(QStringLiteral("chown"));
    // The <note/> among the commands is passed over. Argument children are taken in document order
    // whatever their names, and a child without a value counts as an empty argument: Item5
    // "first", other "", Item0 "", x "last". So chmod logs 4 arguments, "first   last" with three
    // spaces. A command with no fail_on_error element does not stop on failure: mv exits 1 and
    // chown still runs.
    const QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><commands>"
                                       "<note/>"
                                       "<command><tool_path>%1</tool_path><fail_on_error>True</fail_on_error>"
                                       "<arguments><Item5><value>%2</value></Item5><other/><Item0><value/></Item0>"
                                       "<x><value>%3</value></x></arguments></command>"
                                       "<command><tool_path>%4</tool_path></command>"
                                       "<command><tool_path>%5</tool_path><fail_on_error>0</fail_on_error>"
                                       "</command>"
                                       "</commands></root>")
                            .arg(encoded(QStringLiteral("/bin/chmod")), encoded(QStringLiteral("first")),
                                 encoded(QStringLiteral("last")), encoded(QStringLiteral("/bin/mv")),
                                 encoded(QStringLiteral("/usr/sbin/chown")));
    // The tool paths and values inside were already URL-coded, and the whole document is coded
    // once more, as the program's own documents are.
    const HelperRun result = run({encoded(xml)});
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ran(), (QStringList{QStringLiteral("chmod 4:first   last"), QStringLiteral("mv 0:"),
                                  QStringLiteral("chown 0:")}));
}

TEST_F(HelperTool, SudoRunsOnlyAToolOfTheTableAsRoot)
{
    addRecorder(QStringLiteral("synchronize-shares"));
    addRecorder(QStringLiteral("chmod"));
    const QString sudo = QStringLiteral("/usr/bin/sudo");
    // sudo -u root with a listed tool runs that tool directly: the recorder sees only "--verbose",
    // not sudo's own arguments.
    const HelperRun allowed = run(
        {documentArgument({{true,
                            sudo,
                            {QStringLiteral("-u"), QStringLiteral("root"),
                             QStringLiteral("/usr/libexec/samba/synchronize-shares"), QStringLiteral("--verbose")}}})});
    EXPECT_EQ(allowed.output, "");
    EXPECT_EQ(ran(), QStringList{QStringLiteral("synchronize-shares 1:--verbose")});

    // Refused forms: a user other than root, no -u root at all, a shell that is not listed, and
    // sudo nested inside sudo.
    const QList<QStringList> refused = {
        {QStringLiteral("-u"), QStringLiteral("admin"), QStringLiteral("/bin/chmod")},
        {QStringLiteral("/bin/chmod"), QStringLiteral("644"), QStringLiteral("/x")},
        {QStringLiteral("-u"), QStringLiteral("root"), QStringLiteral("/bin/sh"), QStringLiteral("-c"),
         QStringLiteral("true")},
        {QStringLiteral("-u"), QStringLiteral("root"), sudo, QStringLiteral("-u"), QStringLiteral("root"),
         QStringLiteral("/bin/chmod")},
    };
    for (const QStringList &arguments : refused) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const HelperRun result = run({documentArgument({{true, sudo, arguments}})});
        // A refused sudo form is answered as if /usr/bin/sudo were a missing tool, with -104.
        EXPECT_EQ(result.output, "Fatal Error: Helper tool '/usr/bin/sudo' could not be found on this system.");
        EXPECT_EQ(result.status, eightBit(-104));
    }
    // The log is not cleared in the loop, so one line in total shows that no refused form ran
    // anything, chmod included.
    EXPECT_EQ(ran().size(), 1);
}

TEST_F(HelperTool, SecretValuesNeverAppearInTheLogOrTheAnswer)
{
    // dscl fails, so its command line appears in both the answer and the log, where the masking
    // can be seen.
    bundle.addTool(QStringLiteral("dscl"), "exit 1");
    // The secret attribute names appear bare, with a dsAttrTypeStandard prefix, and with two
    // values; each case must hide every copy of the value.
    const QList<QStringList> commands = {
        {QStringLiteral("localhost"), QStringLiteral("-create"), QStringLiteral("/Local/Default/Users/bob"),
         QStringLiteral("Password"), QStringLiteral("s3cret")},
        {QStringLiteral("localhost"), QStringLiteral("-append"), QStringLiteral("/Local/Default/Users/bob"),
         QStringLiteral("dsAttrTypeStandard:AuthenticationHint"), QStringLiteral("s3cret")},
        {QStringLiteral("localhost"), QStringLiteral("-create"), QStringLiteral("/Local/Default/Users/bob"),
         QStringLiteral("ShadowHashData"), QStringLiteral("s3cret"), QStringLiteral("s3cret")},
    };
    for (const QStringList &arguments : commands) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const HelperRun result = run({documentArgument({{true, QStringLiteral("/usr/bin/dscl"), arguments}})});
        // The attribute name stays readable and only what follows it is replaced by eight
        // asterisks.
        EXPECT_TRUE(result.output.contains("/Local/Default/Users/bob " + arguments[3].toUtf8() + " ********"))
            << result.output.toStdString();
        EXPECT_FALSE(result.output.contains("s3cret"));
        EXPECT_TRUE(result.log.contains(arguments[3].toUtf8() + " ********")) << result.log.toStdString();
        EXPECT_FALSE(result.log.contains("s3cret"));
    }
}

TEST_F(HelperTool, OnlyTheValuesOfSecretAttributesAreHidden)
{
    // Both tools fail so each command line is printed for comparison.
    bundle.addTool(QStringLiteral("dscl"), "exit 1");
    bundle.addTool(QStringLiteral("chown"), "exit 1");
    const QString user = QStringLiteral("/Local/Default/Users/bob");
    struct Case
    {
        const char *tool;
        QStringList arguments;
        QString shown; // the command line after the tool path
    };
    // A chown argument that only contains "Hints", and RealName with the value "Hint Hash", show
    // unchanged; Password, a native hint attribute and KERBEROSKEYS in capitals have their values
    // masked. A one-letter value still shows as eight asterisks, and each of two values gets its
    // own mask.
    const Case cases[] = {
        {"/usr/sbin/chown",
         {QStringLiteral("hashim:staff"), QStringLiteral("/Users/Shared/Hints")},
         QStringLiteral("hashim:staff /Users/Shared/Hints")},
        {"/usr/bin/dscl",
         {QStringLiteral("localhost"), QStringLiteral("-create"), user, QStringLiteral("Password"),
          QStringLiteral("x")},
         QStringLiteral("localhost -create /Local/Default/Users/bob Password ********")},
        {"/usr/bin/dscl",
         {QStringLiteral("localhost"), QStringLiteral("-append"), user, QStringLiteral("dsAttrTypeNative:hint"),
          QStringLiteral("my hint")},
         QStringLiteral("localhost -append /Local/Default/Users/bob dsAttrTypeNative:hint ********")},
        {"/usr/bin/dscl",
         {QStringLiteral("localhost"), QStringLiteral("-create"), user, QStringLiteral("RealName"),
          QStringLiteral("Hint Hash")},
         QStringLiteral("localhost -create /Local/Default/Users/bob RealName Hint Hash")},
        {"/usr/bin/dscl",
         {QStringLiteral("localhost"), QStringLiteral("-create"), user, QStringLiteral("KERBEROSKEYS"),
          QStringLiteral("k1"), QStringLiteral("k2")},
         QStringLiteral("localhost -create /Local/Default/Users/bob KERBEROSKEYS ******** ********")},
    };
    for (const Case &c : cases) {
        // The expected line is the tool path, one space, then the shown arguments.
        const QString line = QLatin1String(c.tool) + QLatin1Char(' ') + c.shown;
        SCOPED_TRACE(line.toStdString());
        const HelperRun result = run({documentArgument({{true, QLatin1String(c.tool), c.arguments}})});
        // Bounded by "\nCommand: " and "\nResult: ", so the whole command line must match, not
        // just part of it.
        EXPECT_TRUE(result.output.contains("\nCommand: " + line.toUtf8() + "\nResult: "))
            << result.output.toStdString();
        // The log line must end right after the masked values.
        EXPECT_TRUE(result.log.contains(line.toUtf8() + "\n")) << result.log.toStdString();
    }
}

TEST_F(HelperTool, ToolsSeeTheCallersSystemRoot)
{
    // chmod prints the variable it received and fails, so the value ends up after "Result: ".
    bundle.addTool(QStringLiteral("chmod"), "printf '%s' \"$FERROLIN_SYSTEM_ROOT\"; exit 1");
    const HelperRun result = run({documentArgument({{true, QStringLiteral("/bin/chmod"), {}}})});
    // The tool's FERROLIN_SYSTEM_ROOT equals this test's staged root.
    EXPECT_TRUE(result.output.endsWith("\nResult: " + system.root().toUtf8())) << result.output.toStdString();
}

TEST_F(HelperTool, UnderPolkitTheSystemRootComesOnlyFromItsConfiguration)
{
    // With that file present the helper would read a real root from it and the expected answer
    // could not occur.
    if (QFileInfo::exists(QStringLiteral("/etc/ferrolin/system-root")))
        GTEST_SKIP() << "this host has a configured system root";
    QProcess helper;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // PKEXEC_UID marks the run as started by polkit; the rest of the environment is the test's
    // own, so any system root it carries is set aside.
    environment.insert(QStringLiteral("PKEXEC_UID"), QStringLiteral("1000"));
    helper.setProcessEnvironment(environment);
    // An empty batch, so the answer can only come from the missing configuration.
    helper.start(bundle.helperPath(), {documentArgument({})});
    ASSERT_TRUE(helper.waitForFinished(30000));
    EXPECT_EQ(helper.readAllStandardOutput(),
              "Fatal Error: The system root is not configured in /etc/ferrolin/system-root.");
    // The status is -1, so the process returns 255.
    EXPECT_EQ(helper.exitCode(), eightBit(-1));
}

} // namespace

// The process interface ends an argument at its first NUL: "staff<NUL>.x"
// would reach dscl as "staff". The staged helper with the real stand-ins.
TEST(HelperToolDocument, ANulInAnyCommandRefusesTheWholeBatch)
{
    TempSystem system;
    // A plain file made readable and writable by its owner alone, so a chmod 777 that ran would
    // show in its mode.
    const QString file = system.path(QStringLiteral("/Users/Shared/nul.txt"));
    QDir().mkpath(QFileInfo(file).path());
    QFile touch(file);
    ASSERT_TRUE(touch.open(QIODevice::WriteOnly));
    touch.close();
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The staged group record a dscl -delete in the first batch would remove.
    const QString staff = system.path(QStringLiteral("/var/db/dslocal/nodes/Default/groups/staff.plist"));
    ASSERT_TRUE(QFileInfo::exists(staff));
    const QString nul(QChar(0));
    // In the first batch the NUL sits in a dscl argument, in the second in the tool path; each
    // time the chmod before it must not run.
    const QList<QList<BatchCommand>> batches = {
        {{true, QStringLiteral("/bin/chmod"), {QStringLiteral("777"), file}},
         {true,
          QStringLiteral("/usr/bin/dscl"),
          {QStringLiteral("localhost"), QStringLiteral("-delete"),
           QStringLiteral("/Local/Default/Groups/staff") + nul + QStringLiteral(".x")}}},
        {{true, QStringLiteral("/bin/chmod"), {QStringLiteral("777"), file}},
         {true, QStringLiteral("/usr/bin/dscl") + nul + QStringLiteral("x"), {}}},
    };
    for (const QList<BatchCommand> &batch : batches) {
        QProcess helper;
        helper.start(Bundle::path(QStringLiteral("Resources/Tools/fl_task/fl_task")), batchArguments(batch));
        ASSERT_TRUE(helper.waitForFinished(30000));
        // Commands are counted from 1 in the message, so the dscl command is command 2.
        EXPECT_EQ(helper.readAllStandardOutput(), "Fatal Error: Invalid command document: command 2 holds a NUL "
                                                  "character in its tool path or an argument.");
        EXPECT_EQ(helper.exitCode(), eightBit(-103));
        EXPECT_TRUE(QFileInfo::exists(staff)) << "the group is still there";
        // Still 0600 after either batch: the check happens before the first command.
        EXPECT_EQ(FolderItem(file).mode(), 0600);
    }
}

TEST_F(HelperTool, TheRollBackRunsWhenAStoppingCommandFailsAndOnlyThen)
{
    // chmod records and succeeds, chown records and fails with 3, mv records and fails with 5.
    addRecorder(QStringLiteral("chmod"));
    addRecorder(QStringLiteral("chown"), "exit 3");
    addRecorder(QStringLiteral("mv"), "exit 5");
    struct Row
    {
        const char *what;
        QList<BatchCommand> commands;
        int status;
        QStringList ran;
    };
    const BatchCommand chmod{true, QStringLiteral("/bin/chmod"), {QStringLiteral("a")}};
    const BatchCommand failing{true, QStringLiteral("/usr/sbin/chown"), {QStringLiteral("b")}};
    const BatchCommand passedOver{false, QStringLiteral("/usr/sbin/chown"), {QStringLiteral("b")}};
    const BatchCommand missing{true, QStringLiteral("/usr/bin/nosuchtool"), {}};
    // The roll-back runs in the order it was appended; mv fails but chmod still runs after it.
    const QStringList rollBack{QStringLiteral("mv 1:r1"), QStringLiteral("chmod 1:r2")};
    // Success and a failure that may pass run no roll-back. A stopping failure skips the commands
    // after it, runs every roll-back command and keeps the failing command's status 3, not mv's 5.
    // A missing tool also triggers the roll-back, with -104 (152).
    const Row rows[] = {
        {"all ran", {chmod}, 0, {QStringLiteral("chmod 1:a")}},
        {"a failure passed over", {passedOver, chmod}, 0, {QStringLiteral("chown 1:b"), QStringLiteral("chmod 1:a")}},
        {"a stopping failure: every roll-back command, whatever fails",
         {chmod, failing, chmod},
         3,
         QStringList{QStringLiteral("chmod 1:a"), QStringLiteral("chown 1:b")} + rollBack},
        {"a missing tool", {chmod, missing}, 256 - 104, QStringList{QStringLiteral("chmod 1:a")} + rollBack},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        QFile::remove(logPath());
        // Built with the program's own GlobalAuthorization builders, so the test covers the format
        // the program sends.
        QDomDocument document = GlobalAuthorization::CreateQVRAuthHelperCommandXML();
        for (const BatchCommand &command : row.commands)
            GlobalAuthorization::AppendQVRAuthHelperCmdQVR(document, command.failOnError, command.tool,
                                                           command.arguments);
        GlobalAuthorization::AppendQVRAuthHelperRollbackCmdQVR(document, QStringLiteral("/bin/mv"), {"r1"});
        GlobalAuthorization::AppendQVRAuthHelperRollbackCmdQVR(document, QStringLiteral("/bin/chmod"), {"r2"});
        // The finished document becomes the helper's argument list in the same way the program
        // passes it.
        const HelperRun result = run(GlobalAuthorization::CommandDocumentArgumentsQVR(document));
        EXPECT_EQ(result.status, eightBit(row.status));
        EXPECT_EQ(ran(), row.ran);
    }
}

namespace {

// The helper's argument for a batch with a roll-back of one /bin/mv per
// roll-back argument, as the program builds it.
QStringList rollBackBatch(const QList<BatchCommand> &commands, const QStringList &rollBack)
{
    // The same builders as the roll-back test, with one roll-back entry per string in rollBack.
    QDomDocument document = GlobalAuthorization::CreateQVRAuthHelperCommandXML();
    for (const BatchCommand &command : commands)
        GlobalAuthorization::AppendQVRAuthHelperCmdQVR(document, command.failOnError, command.tool, command.arguments);
    for (const QString &argument : rollBack)
        GlobalAuthorization::AppendQVRAuthHelperRollbackCmdQVR(document, QStringLiteral("/bin/mv"), {argument});
    return GlobalAuthorization::CommandDocumentArgumentsQVR(document);
}

// The journal that a helper cut off in a batch with the roll-back "mv left"
// leaves, as it writes it.
QByteArray leftJournal()
{
    // A batch with no commands leaves only the roll-back section; the argument is URL-decoded into
    // the plain XML that stands in the journal.
    return URLCoding::decodeText(rollBackBatch({}, {QStringLiteral("left")}).first()).toUtf8();
}

// A file as the helper writes its journal: its user's alone.
void writePrivate(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // ASSERT inside a void helper only returns from it; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // Set after writing, since the file is created with a mode that depends on the umask.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
}

// Elements nested depth deep.
QString nested(int depth)
{
    // Worked example: depth 3 gives "<a><a><a></a></a></a>".
    return QStringLiteral("<a>").repeated(depth) + QStringLiteral("</a>").repeated(depth);
}

} // namespace

// The roll-back of a batch is in the journal, the helper user's alone, from
// before its first command until its end; a journal that a cut-off run left
// is run before anything else, once.
TEST_F(HelperTool, TheJournalHoldsTheRollBackWhileABatchRunsAndALeftOneRunsFirst)
{
    // The journal lies under the staged system root, not the host's /var/db.
    const QString journal = system.path(QStringLiteral("/var/db/ferrolin/fl_task.journal"));
    // While chmod runs it also logs the journal's octal mode; stat's error output is discarded, so
    // a missing journal adds no line.
    addRecorder(QStringLiteral("chmod"),
                "stat -c 'journal %a' '" + journal.toUtf8() + "' >> '" + logPath().toUtf8() + "' 2>/dev/null; exit 0");
    addRecorder(QStringLiteral("mv"));
    const BatchCommand chmod{true, QStringLiteral("/bin/chmod"), {QStringLiteral("a")}};

    QFile::remove(logPath());
    // A batch whose roll-back is "mv r"; it succeeds, so mv must not appear in the log.
    HelperRun result = run(rollBackBatch({chmod}, {QStringLiteral("r")}));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ran(), QStringList({QStringLiteral("chmod 1:a"), QStringLiteral("journal 600")}))
        << "the roll-back was in the journal, the helper's alone, when the first command ran";
    EXPECT_FALSE(QFile::exists(journal)) << "and gone after the last";

    QFile::remove(logPath());
    QDir().mkpath(QFileInfo(journal).path());
    // A journal as a helper cut off mid-batch would leave it, with the mode 0600.
    writePrivate(journal, leftJournal());
    // This batch has no roll-back of its own, yet the left "mv left" runs before its chmod.
    result = run(rollBackBatch({chmod}, {}));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ran(), QStringList({QStringLiteral("mv 1:left"), QStringLiteral("chmod 1:a")}))
        << "the left roll-back ran first; this batch has no roll-back, so no journal";
    EXPECT_TRUE(result.log.contains("cut off")) << result.log.toStdString();
    // The left journal is removed once it has run.
    EXPECT_FALSE(QFile::exists(journal));
}

// Whatever stands in the journal's place, the next batch runs: what cannot
// be a roll-back the helper wrote is set aside unrun, with a line in the
// log, and the new file of a helper stopped while it wrote the journal is
// removed.
TEST_F(HelperTool, ALeftJournalThatCannotBeRunIsSetAsideAndTheNextBatchesRun)
{
    const QString folder = system.path(QStringLiteral("/var/db/ferrolin"));
    const QString journal = folder + QStringLiteral("/fl_task.journal");
    const QByteArray journalName = QFile::encodeName(journal);
    addRecorder(QStringLiteral("chmod"));
    addRecorder(QStringLiteral("mv"));
    // The left journal grown to size bytes by a comment, which the reader
    // passes over.
    const auto padded = [](qint64 size) {
        const QByteArray left = leftJournal();
        const QByteArray open("<!--"), close("-->"), end("</root>");
        const qint64 fill = size - left.size() - open.size() - close.size();
        return left.chopped(end.size()) + open + QByteArray(fill, 'x') + close + end;
    };
    // leave puts something in the journal's place; logged is a piece of the log; setAside says one
    // refused- file must remain; leftRan is what the left journal runs.
    struct Row
    {
        const char *what;
        std::function<void()> leave;
        QByteArray logged;
        bool setAside;
        QStringList leftRan;
    };
    // Exactly the largest size still runs; one byte more is refused, with 262144 bytes named as
    // the limit. Nesting 5000 deep, a mode others can read, no runnable roll-back, a folder, a
    // FIFO and a symbolic link are each moved to a refused- name unrun. A leftover temporary file
    // of the file replacement is removed, neither run nor kept.
    const Row rows[] = {
        {"a journal at the largest the helper writes runs",
         [&] { writePrivate(journal, padded(RollBackJournal::MaximumSize)); },
         "A batch was cut off before its end",
         false,
         {QStringLiteral("mv 1:left")}},
        {"larger than any the helper writes",
         [&] { writePrivate(journal, padded(RollBackJournal::MaximumSize + 1)); },
         " is larger than any the helper writes (262144 bytes); it was set aside as fl_task.journal.refused-",
         true,
         {}},
        {"nested deeper than any roll-back",
         [&] { writePrivate(journal, leftJournal().replace("<value>left</value>", nested(5000).toUtf8())); },
         " nests its elements more than 6 deep; it was set aside as fl_task.journal.refused-",
         true,
         {}},
        {"others may read it",
         [&] {
             writePrivate(journal, leftJournal());
             // Loosens the journal to 0644 after writePrivate made it private.
             ASSERT_EQ(::chmod(journalName.constData(), 0644), 0);
         },
         " is not the helper's alone; it was set aside as fl_task.journal.refused-",
         true,
         {}},
        {"no command document",
         [&] { writePrivate(journal, "<root><rollback>"); },
         " holds no roll-back that can be run; it was set aside as fl_task.journal.refused-",
         true,
         {}},
        {"a folder",
         [&] {
             // The journal's path becomes a folder holding a valid roll-back.
             ASSERT_TRUE(QDir().mkpath(journal));
             writePrivate(journal + QStringLiteral("/inside"), leftJournal());
         },
         " is not a regular file; it was set aside as fl_task.journal.refused-",
         true,
         {}},
        {"a FIFO",
         [&] { ASSERT_EQ(::mkfifo(journalName.constData(), 0600), 0); },
         " is not a regular file; it was set aside as fl_task.journal.refused-",
         true,
         {}},
        {"a symbolic link to a roll-back",
         [&] {
             // The link's target lies in the work folder and holds a valid roll-back; the link is
             // refused regardless.
             writePrivate(work.filePath(QStringLiteral("elsewhere")), leftJournal());
             ASSERT_TRUE(QFile::link(work.filePath(QStringLiteral("elsewhere")), journal));
         },
         " is a symbolic link; it was set aside as fl_task.journal.refused-",
         true,
         {}},
        {"the new file of a helper stopped while it wrote the journal",
         [&] {
             // The name SafeFileReplace gives its new file for the journal, as a helper stopped
             // mid-write would leave it.
             writePrivate(folder + QLatin1Char('/') +
                              QFile::decodeName(SafeFileReplace::temporaryName("fl_task.journal")),
                          leftJournal());
         },
         "1 unfinished journal file(s) of a helper stopped while it wrote one were removed from " + folder.toUtf8() +
             ".",
         false,
         {}},
    };
    const BatchCommand chmod{true, QStringLiteral("/bin/chmod"), {QStringLiteral("a")}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // A fresh folder for each row, so a refused- file of an earlier row cannot be counted.
        ASSERT_TRUE(QDir(folder).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(folder));
        row.leave();
        QFile::remove(logPath());
        // The batch must succeed whatever was left in the journal's place.
        HelperRun result = run(rollBackBatch({chmod}, {}));
        EXPECT_EQ(result.status, 0) << result.output.toStdString();
        EXPECT_EQ(ran(), row.leftRan + QStringList{QStringLiteral("chmod 1:a")});
        EXPECT_TRUE(result.log.contains(row.logged)) << result.log.toStdString();
        struct stat info;
        // lstat is used so that even a symbolic link left at the path would count.
        EXPECT_NE(::lstat(journalName.constData(), &info), 0) << "nothing is left in the journal's place";
        // System and Hidden are included so a FIFO or a dot file would also show up.
        const QStringList entries =
            QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
        // A set-aside row leaves exactly its refused- file; any other row leaves the folder empty.
        EXPECT_EQ(entries.size(), row.setAside ? 1 : 0) << entries.join(' ').toStdString();
        if (row.setAside && !entries.isEmpty()) {
            EXPECT_TRUE(entries.first().startsWith(QStringLiteral("fl_task.journal.refused-")));
        }

        QFile::remove(logPath());
        // A new journal can be written after the set-aside, and its roll-back does not run since
        // the batch succeeds.
        result = run(rollBackBatch({chmod}, {QStringLiteral("r")}));
        EXPECT_EQ(result.status, 0) << "a batch with a roll-back writes its journal: " << result.output.toStdString();
        EXPECT_EQ(ran(), QStringList{QStringLiteral("chmod 1:a")});
    }
}

// A document nested deeper than any the program writes is refused before
// any of it is built, wherever the nesting is; nothing runs, and the next
// batch does.
TEST_F(HelperTool, ADocumentNestedDeeperThanTheProgramWritesIsRefused)
{
    addRecorder(QStringLiteral("chmod"));
    addRecorder(QStringLiteral("mv"));
    const QString journal = system.path(QStringLiteral("/var/db/ferrolin/fl_task.journal"));
    // A command of chmod holding "a" and then more.
    const auto command = [](const QString &more) {
        // "%2Fbin%2Fchmod" is /bin/chmod URL-coded; more goes inside the arguments element after
        // the "a" argument.
        return QStringLiteral("<command><tool_path>%2Fbin%2Fchmod</tool_path><fail_on_error>True</fail_on_error>"
                              "<arguments><Item0><value>a</value></Item0>%1</arguments></command>")
            .arg(more);
    };
    const QString deep = nested(5000);
    struct Row
    {
        const char *where;
        QString document;
    };
    // Worked example for the last row: root, commands, command, arguments, Item1, value is 6
    // levels, so the <a/> inside value is the 7th and refused. The other rows put 5000 levels in
    // the roll-back, in a command, or in a note the reader would pass over.
    const Row rows[] = {
        {"in the roll-back section",
         QStringLiteral("<root><commands>%1</commands><rollback>%2</rollback></root>").arg(command({}), command(deep))},
        {"in the command section", QStringLiteral("<root><commands>%1</commands></root>").arg(command(deep))},
        {"in an element the reader passes over",
         QStringLiteral("<root><commands>%1</commands><note>%2</note></root>").arg(command({}), deep)},
        {"one level past a value", QStringLiteral("<root><commands>%1</commands></root>")
                                       .arg(command(QStringLiteral("<Item1><value><a/></value></Item1>")))},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.where);
        QFile::remove(logPath());
        HelperRun result = run({encoded(row.document)});
        // The whole document is refused with -107 before any part of it runs.
        EXPECT_EQ(result.output, "Fatal Error: Invalid command document: its elements nest more than 6 deep.");
        EXPECT_EQ(result.status, eightBit(-107));
        EXPECT_TRUE(result.log.contains("The command document nests its elements more than 6 deep; nothing was run."))
            << result.log.toStdString();
        // Even the valid first command of the roll-back row did not run.
        EXPECT_TRUE(ran().isEmpty());
        EXPECT_FALSE(QFile::exists(journal)) << "no journal was written";

        // The log was left empty by the refused run, so the chmod line alone shows the next batch
        // ran.
        result = run(rollBackBatch({{true, QStringLiteral("/bin/chmod"), {QStringLiteral("a")}}}, {}));
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(ran(), QStringList{QStringLiteral("chmod 1:a")}) << "the next batch ran";
    }
}

// A fingerprint names the attributes it covers, or none for the whole record.
TEST_F(HelperTool, ARecordWhoseCheckedAttributesAreNotAsTheProgramReadThemRunsNothing)
{
    addRecorder(QStringLiteral("chmod"));
    const QString dscl = Bundle::path(QStringLiteral("Platform/bin/dscl"));
    bundle.addTool(QStringLiteral("dscl"), "exec '" + dscl.toUtf8() + "' \"$@\"");
    const QString path = QStringLiteral("/Local/Default/Users/jmorgan");
    // Two standard attributes and one native attribute; _guest starts out missing from the record.
    const QStringList names{QStringLiteral("dsAttrTypeStandard:RealName"),
                            QStringLiteral("dsAttrTypeStandard:UniqueID"), QStringLiteral("dsAttrTypeNative:_guest")};
    const auto runDscl = [&](const QStringList &arguments) {
        QProcess process;
        process.start(dscl, arguments);
        EXPECT_TRUE(process.waitForFinished(30000));
        // Every read or change made by the test itself must succeed.
        EXPECT_EQ(process.exitCode(), 0) << arguments.join(' ').toStdString();
        return process.readAllStandardOutput();
    };
    // The attributes as the program reads them.
    const auto read = [&](const QStringList &attributes) {
        // The record as the program reads it: dscl -plist -read with the named attributes, or the
        // whole record when none are named.
        const QByteArray printed =
            runDscl(QStringList{QStringLiteral("-plist"), QStringLiteral("localhost"), QStringLiteral("-read"), path} +
                    attributes);
        return RecordDigest::Fingerprint{attributes, RecordDigest::ofPrintedRecord(printed, attributes)};
    };
    // One stopping chmod, a roll-back chmod and the record check; the roll-back lets the test see
    // that a refused check runs neither part.
    const auto check = [&](const QString &record, const RecordDigest::Fingerprint &fingerprint) {
        QFile::remove(logPath());
        QDomDocument document = GlobalAuthorization::CreateQVRAuthHelperCommandXML();
        GlobalAuthorization::AppendQVRAuthHelperCmdQVR(document, true, QStringLiteral("/bin/chmod"), {"a"});
        GlobalAuthorization::AppendQVRAuthHelperRollbackCmdQVR(document, QStringLiteral("/bin/chmod"), {"r"});
        GlobalAuthorization::AppendQVRAuthHelperCheckQVR(document, record, fingerprint);
        return run(GlobalAuthorization::CommandDocumentArgumentsQVR(document));
    };

    struct Row
    {
        const char *what;
        QStringList change; // a dscl command run first, if any
        QString record;
        bool namedRuns; // checked by the named attributes
        bool wholeRuns; // checked whole
    };
    // An attribute that is not named, even a differently cased spelling of a named one, changes
    // only the whole-record digest. Creating _guest fills the named native attribute, and changing
    // or removing RealName changes a named value, so both checks refuse. A record that no longer
    // exists refuses both.
    const Row rows[] = {
        {"as read", {}, path, true, true},
        {"an attribute that is not named added",
         {QStringLiteral("-create"), path, QStringLiteral("ShadowHashDataCopy"), QStringLiteral("secret")},
         path,
         true,
         false},
        {"an attribute that is not named changed",
         {QStringLiteral("-create"), path, QStringLiteral("UserShell"), QStringLiteral("/bin/zsh")},
         path,
         true,
         false},
        {"an attribute that is not named removed",
         {QStringLiteral("-delete"), path, QStringLiteral("SMBSID")},
         path,
         true,
         false},
        {"another spelling of a named attribute added",
         {QStringLiteral("-create"), path, QStringLiteral("dsAttrTypeNative:_GUEST"), QStringLiteral("1")},
         path,
         true,
         false},
        {"a named attribute that was missing added",
         {QStringLiteral("-create"), path, QStringLiteral("_guest"), QStringLiteral("1")},
         path,
         false,
         false},
        {"a named attribute changed",
         {QStringLiteral("-create"), path, QStringLiteral("RealName"), QStringLiteral("Someone Else")},
         path,
         false,
         false},
        {"a named attribute removed",
         {QStringLiteral("-delete"), path, QStringLiteral("RealName")},
         path,
         false,
         false},
        {"gone since", {}, QStringLiteral("/Local/Default/Users/nosuchuser"), false, false},
    };
    // Rows do not reset the records: both fingerprints are read fresh before each change, so
    // earlier rows' changes are part of the baseline.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const RecordDigest::Fingerprint fingerprints[] = {read(names), read({})};
        if (!row.change.isEmpty())
            runDscl(QStringList{QStringLiteral("localhost")} + row.change);
        for (const RecordDigest::Fingerprint &fingerprint : fingerprints) {
            const bool whole = fingerprint.attributes.isEmpty();
            SCOPED_TRACE(whole ? "checked whole" : "checked by the named attributes");
            // An empty digest would make the comparison meaningless.
            ASSERT_FALSE(fingerprint.digest.isEmpty());
            const HelperRun result = check(row.record, fingerprint);
            if (whole ? row.wholeRuns : row.namedRuns) {
                EXPECT_EQ(result.status, 0) << result.output.toStdString();
                EXPECT_EQ(ran(), QStringList{QStringLiteral("chmod 1:a")});
                continue;
            }
            // The refusal quotes the dscl read the helper made, with the fingerprint's attribute
            // names appended; a whole-record check names none.
            const QStringList reading = QStringList{QStringLiteral("/usr/bin/dscl"), QStringLiteral("-plist"),
                                                    QStringLiteral("localhost"), QStringLiteral("-read"), row.record} +
                                        fingerprint.attributes;
            // Error Code shows -105 signed while the process status is its 8-bit form.
            EXPECT_EQ(result.status, eightBit(-105));
            EXPECT_TRUE(result.output.startsWith(
                "Fatal Error: Command Error\nError Code: -105\nCommand: " + reading.join(' ').toUtf8() + "\nResult: "))
                << result.output.toStdString();
            // The check stops the batch before its first command, so its roll-back does not run
            // either.
            EXPECT_TRUE(ran().isEmpty()) << "neither the batch nor its roll-back ran";
        }
    }
}

// A check that no record is at a path (a renamed record's new name) lets
// the batch run only while no record answers to that name, in any case.
TEST_F(HelperTool, ACheckThatANameIsFreeRunsNothingOnceARecordHasIt)
{
    addRecorder(QStringLiteral("chmod"));
    bundle.addTool(QStringLiteral("dscl"),
                   "exec '" + Bundle::path(QStringLiteral("Platform/bin/dscl")).toUtf8() + "' \"$@\"");
    // A free name runs; the existing user refuses, and so does the same name in capitals.
    const std::pair<const char *, bool> rows[] = {
        {"/Local/Default/Users/nosuchuser", true},
        {"/Local/Default/Users/jmorgan", false},
        {"/Local/Default/Users/JMORGAN", false},
    };
    for (const auto &[record, runs] : rows) {
        SCOPED_TRACE(record);
        QFile::remove(logPath());
        QDomDocument document = GlobalAuthorization::CreateQVRAuthHelperCommandXML();
        GlobalAuthorization::AppendQVRAuthHelperCmdQVR(document, true, QStringLiteral("/bin/chmod"), {"a"});
        // The builder reports whether it could add the check; a false would leave the batch
        // unchecked.
        ASSERT_TRUE(GlobalAuthorization::AppendQVRAuthHelperAbsentCheckQVR(document, QLatin1String(record)));
        const HelperRun result = run(GlobalAuthorization::CommandDocumentArgumentsQVR(document));
        if (runs) {
            EXPECT_EQ(result.status, 0) << result.output.toStdString();
            EXPECT_EQ(ran(), QStringList{QStringLiteral("chmod 1:a")});
            continue;
        }
        EXPECT_EQ(result.status, eightBit(-105));
        EXPECT_TRUE(result.output.endsWith("was made since the records were read; nothing was run."))
            << result.output.toStdString();
        EXPECT_TRUE(ran().isEmpty());
    }
}

TEST_F(HelperTool, NoValueCanForgeALineOfTheLog)
{
    addRecorder(QStringLiteral("chmod"));
    // chown prints a line break of its own and fails with 3, so the batch stops and the roll-back
    // runs.
    addRecorder(QStringLiteral("chown"), "printf 'out\\nFORGED line\\n'; exit 3");
    const QString forged = QStringLiteral("\nFORGED line");
    QDomDocument document = GlobalAuthorization::CreateQVRAuthHelperCommandXML();
    // A newline, a CR with a terminal escape, tab, BEL, DEL, NEL and the Unicode line and
    // paragraph separators, each of which could start or hide a log line.
    GlobalAuthorization::AppendQVRAuthHelperCmdQVR(document, true, QStringLiteral("/bin/chmod"),
                                                   {QStringLiteral("a") + forged, QStringLiteral("b\r\x1b[2Jc"),
                                                    QStringLiteral("\t\x07\x7f\u0085"),
                                                    QStringLiteral("e\u2028FORGED\u2029line")});
    GlobalAuthorization::AppendQVRAuthHelperCmdQVR(document, true, QStringLiteral("/usr/sbin/chown"),
                                                   {QStringLiteral("d") + forged});
    // A roll-back tool path with a newline is not found, which is logged and does not stop the
    // next roll-back command.
    GlobalAuthorization::AppendQVRAuthHelperRollbackCmdQVR(document, QStringLiteral("/bin/chmod") + forged, {"r"});
    GlobalAuthorization::AppendQVRAuthHelperRollbackCmdQVR(document, QStringLiteral("/usr/sbin/chown"),
                                                           {QStringLiteral("r") + forged});
    const HelperRun result = run(GlobalAuthorization::CommandDocumentArgumentsQVR(document));
    // The status stays the failing chown's 3, not that of any roll-back command.
    ASSERT_EQ(result.status, 3);

    // One line per command and per roll-back report, each value escaped.
    const QList<QByteArray> lines = result.log.split('\n');
    const QList<QByteArray> expected = {"/bin/chmod a\\nFORGED line b\\r\\x1b[2Jc \\t\\x07\\x7f\\x85 "
                                        "e\\u2028FORGED\\u2029line",
                                        "/usr/sbin/chown d\\nFORGED line",
                                        "Roll-back: helper tool '/bin/chmod\\nFORGED line' could not be found.",
                                        "/usr/sbin/chown r\\nFORGED line",
                                        "Roll-back: status 3: out\\nFORGED line\\n",
                                        ""};
    EXPECT_EQ(lines, expected) << result.log.toStdString();
    EXPECT_FALSE(result.log.contains('\x1b'));
    EXPECT_FALSE(result.log.contains('\r'));
    // Nor does a reader that splits on every Unicode line break.
    EXPECT_EQ(QString::fromUtf8(result.log).split(QRegularExpression(QStringLiteral("\\R"))).size(), expected.size());
}

TEST_F(HelperTool, ABatchWaitsForTheSystemOnlyUpToItsBoundThenIsRefused)
{
    addRecorder(QStringLiteral("chmod"));
    const QStringList document{documentArgument({{true, QStringLiteral("/bin/chmod"), {QStringLiteral("a")}}})};
    {
        // Another batch that does not end holds the system root.
        const FolderLock other(system.root(), LOCK_EX);
        ASSERT_TRUE(other.held());
        // 0 refuses at once; 50 waits 50 ms and then refuses.
        for (const char *bound : {"0", "50"}) {
            SCOPED_TRACE(bound);
            // Set in the test's own environment, which QProcess passes on to the helper.
            qputenv("FERROLIN_HELPER_LOCK_WAIT_MS", bound);
            const HelperRun result = run(document);
            EXPECT_EQ(result.status, eightBit(-106));
            EXPECT_TRUE(result.output.startsWith("Fatal Error: Command Error\nError Code: -106\nCommand: "))
                << result.output.toStdString();
            EXPECT_TRUE(result.output.endsWith("\nResult: Another change is being saved. Try again in a moment."))
                << result.output.toStdString();
            EXPECT_TRUE(ran().isEmpty()) << "nothing ran";

            // The program's result parser reads the answer and must come out with BusyCode.
            QString output = QString::fromUtf8(result.output);
            qint32 code = 0;
            GlobalAuthorization::ProcessQVRAuthHelperResultQVR(output, code);
            EXPECT_EQ(code, GlobalAuthorization::BusyCode) << "the program learns the code";
        }
    }
    // The lock is no longer held once its block has closed; the bound is still 50 here, and the
    // batch runs because the root is free.
    const HelperRun result = run(document);
    qunsetenv("FERROLIN_HELPER_LOCK_WAIT_MS");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ran(), QStringList{QStringLiteral("chmod 1:a")}) << "once the other batch has ended";
}

// A FIFO or a device named like a record: chown, which looks owner and group
// names up in the nodes, passes it over and ends, so its batch ends and the
// next batch runs. The staged helper with the real stand-ins.
TEST(HelperToolRecords, AFifoOrDeviceNamedLikeARecordHoldsNoBatch)
{
    TempSystem system;
    // Records of the staged nodes are files under users and groups; the FIFO and the device take
    // record-like names in each.
    const QString nodes = system.path(QStringLiteral("/var/db/dslocal/nodes/Default"));
    const QByteArray fifo = QFile::encodeName(nodes + QStringLiteral("/users/x.plist"));
    const QByteArray device = QFile::encodeName(nodes + QStringLiteral("/groups/x.plist"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0644), 0);
    // A device that reads without end (as /dev/zero); a FIFO where none can be made.
    if (::mknod(device.constData(), S_IFCHR | 0644, ::makedev(1, 5)) != 0) {
        ASSERT_EQ(::mkfifo(device.constData(), 0644), 0);
    }
    struct stat deviceBefore;
    // Kept so the end of the test can show the device was left as it was.
    ASSERT_EQ(::lstat(device.constData(), &deviceBefore), 0);
    const QString file = system.path(QStringLiteral("/Users/Shared/owned.txt"));
    QDir().mkpath(QFileInfo(file).path());
    QFile touch(file);
    ASSERT_TRUE(touch.open(QIODevice::WriteOnly));
    touch.close();

    const auto runBatch = [&](const QList<BatchCommand> &batch) {
        QProcess helper;
        helper.start(Bundle::path(QStringLiteral("Resources/Tools/fl_task/fl_task")), batchArguments(batch));
        // The batch is expected to end well within the bound.
        const bool ended = helper.waitForFinished(30000); // only bounds a hang
        if (!ended) {
            // Frees a chown held by the FIFO, the device gone first so that
            // it is not read without end.
            ::unlink(device.constData());
            // Opening the FIFO for writing releases a reader blocked in open; with no reader the
            // open fails and there is nothing to close.
            const int writer = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
            helper.waitForFinished(30000);
        }
        EXPECT_TRUE(ended) << "the batch ended";
        // The exit code is returned even after a hang, so a hang also fails the status checks.
        return helper.exitCode();
    };
    EXPECT_EQ(runBatch({{true, QStringLiteral("/usr/sbin/chown"), {QStringLiteral("jmorgan:staff"), file}}}), 0);
    // Only a run as root can have changed the owner, so only then are the ids checked.
    if (::geteuid() == 0) {
        // 501 and 20 are the ids that the owner and group of the chown resolve to in the staged
        // records.
        EXPECT_EQ(FolderItem(file).ownerId(), 501u);
        EXPECT_EQ(FolderItem(file).groupId(), 20u);
    }
    EXPECT_EQ(runBatch({{true, QStringLiteral("/bin/chmod"), {QStringLiteral("600"), file}}}), 0);
    // 07777 strips the file-type bits, leaving the permission bits chmod set.
    EXPECT_EQ(FolderItem(file).mode() & 07777, 0600) << "the next batch ran";

    struct stat fifoAfter, deviceAfter;
    ASSERT_EQ(::lstat(fifo.constData(), &fifoAfter), 0);
    ASSERT_EQ(::lstat(device.constData(), &deviceAfter), 0);
    EXPECT_TRUE(S_ISFIFO(fifoAfter.st_mode));
    // Mode and device number are both unchanged, whichever of the two kinds of node was made.
    EXPECT_EQ(deviceAfter.st_mode, deviceBefore.st_mode) << "left as it was";
    EXPECT_EQ(deviceAfter.st_rdev, deviceBefore.st_rdev);
}

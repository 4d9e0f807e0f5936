#include "commands/GlobalAuthorization.h"

#include "common/core/URLCoding.h"
#include "common/core/UniversalExtension.h"
#include "common/core/XMLData.h"
#include "common/core/XMLExtension.h"
#include "platform/core/FolderItem.h"
#include "platform/core/ToolProcess.h"

#include <algorithm>

namespace {

constexpr qint32 kLocalFailure = -3;
constexpr qint32 kReadChunk = 1024;
// Linux refuses a single command-line argument of this many bytes or more
// (MAX_ARG_STRLEN, the terminating NUL included).
constexpr qint64 kArgumentLimit = 128 * 1024;

// The text after the first occurrence of the marker, up to a further one;
// the marker is matched in any letter case.
QString fieldAfter(const QString &text, const QString &marker)
{
    return text.split(marker, Qt::KeepEmptyParts, Qt::CaseInsensitive).value(1);
}

QString tooLongMessage(qint64 size)
{
    return QStringLiteral("The command document is too long for the helper tool: its argument takes %1 bytes, "
                          "but one command-line argument holds at most %2 bytes.")
        .arg(size)
        .arg(kArgumentLimit - 1);
}

// The markup is URL-encoded once and every value twice, so "%00" in the
// once-decoded argument is a NUL inside a value: no tool can be given it as
// it stands (an argument ends at its first NUL), so the batch is refused.
bool holdsNul(const QString &argument)
{
    return URLCoding::decode(argument).contains("%00");
}

// Obtains the rights on auth: the saved authorization when it can be rebuilt
// and the right authorised on it, else a new one through the password
// dialog. 0 when granted.
qint32 obtainRights(Authorization &auth)
{
    using namespace GlobalAuthorization;
    if (!SavedAuthForm.isEmpty() && auth.newAuthorizationFromExternalForm(SavedAuthForm)) {
        auth.authorize(QLatin1String(kRightName), Authorization::ExtendRights | Authorization::InteractionAllowed);
        if (auth.authorized())
            return 0;
    }
    if (!auth.newAuthorization())
        return kLocalFailure;
    auth.simpleAuthorize();
    return auth.authorized() ? 0 : auth.lastError();
}

bool holdsNulCharacter(const QString &text)
{
    return text.contains(QChar(0));
}

// A list of texts under parent: <name><Item0><value>…</value></Item0>…</name>.
void appendList(QDomDocument &document, QDomElement &parent, const QString &name, const QStringList &texts)
{
    QDomElement values = document.createElement(name);
    parent.appendChild(values);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        QDomElement item = document.createElement(QStringLiteral("Item") + QString::number(i));
        values.appendChild(item);
        XMLExtension::SetString(item, QStringLiteral("value"), texts[i], true);
    }
}

// One command element at the end of list; false when a text holds a NUL.
bool appendCommand(QDomDocument &document, QDomNode list, bool failOnError, const QString &toolPath,
                   const QStringList &arguments)
{
    const bool nul = holdsNulCharacter(toolPath) || std::any_of(arguments.begin(), arguments.end(), holdsNulCharacter);
    QDomElement command = document.createElement(QStringLiteral("command"));
    list.appendChild(command);
    XMLExtension::SetString(command, QStringLiteral("tool_path"), toolPath, true);
    XMLExtension::SetBoolean(command, QStringLiteral("fail_on_error"), failOnError);
    appendList(document, command, QStringLiteral("arguments"), arguments);
    return !nul;
}

// The document's section of that name, made when it has none: the checks
// before the commands, the roll-back after them.
QDomElement section(QDomDocument &document, const QString &name)
{
    QDomElement root = document.documentElement();
    QDomElement found = root.firstChildElement(name);
    if (!found.isNull())
        return found;
    found = document.createElement(name);
    if (name == QLatin1String("checks"))
        root.insertBefore(found, root.firstChildElement(QStringLiteral("commands")));
    else
        root.appendChild(found);
    return found;
}

} // namespace

namespace GlobalAuthorization {

std::unique_ptr<Authorization> SavedAuth;
QString SavedAuthForm;

QDomDocument CreateQVRAuthHelperCommandXML()
{
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("root"));
    document.appendChild(root);
    root.appendChild(document.createElement(QStringLiteral("commands")));
    return document;
}

bool AppendQVRAuthHelperCmdQVR(QDomDocument &document, bool failOnError, const QString &toolPath,
                               const QStringList &arguments)
{
    return appendCommand(document, XMLData(document.firstChild()).GetNode(QStringLiteral("commands")), failOnError,
                         toolPath, arguments);
}

QStringList CommandDocumentArgumentsQVR(const QDomDocument &document)
{
    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + document.toString(-1);
    return {URLCoding::encode(text)};
}

qint32 DoStandardAuthWithResult(const QString &, QString &output, bool, bool, bool, bool, const QString &toolPath,
                                const QStringList &arguments)
{
    output.clear();
    if (!FolderItem(toolPath).exists())
        return kLocalFailure;
    for (const QString &argument : arguments) {
        if (holdsNul(argument)) {
            output = QStringLiteral("A command of the batch holds a NUL character in its tool path or an argument; "
                                    "nothing was run.");
            return kLocalFailure;
        }
        const qint64 size = argument.toUtf8().size();
        if (size >= kArgumentLimit) {
            output = tooLongMessage(size);
            return kLocalFailure;
        }
    }

    std::unique_ptr<Authorization> auth = Authorization::create();
    if (!auth->available())
        return kLocalFailure;
    auth->setKeepRights(true);
    if (const qint32 refused = obtainRights(*auth))
        return refused;
    SavedAuthForm = auth->externalForm();
    SavedAuth = std::move(auth);

    Authorization &running = *SavedAuth;
    running.execute(toolPath, arguments);
    if (running.lastError() != Authorization::Success)
        return running.lastError();
    QByteArray answer;
    while (!running.eofStream())
        answer += running.readStream(kReadChunk);
    output = UniversalExtension::EnsureUTF8EncodingQVR(answer).trimmed();

    // A helper that ended badly without a word has failed, whatever it
    // managed before; its status is the only account of what happened. One
    // stopped by a signal may have run any part of its batch.
    const qint32 status = running.toolStatus();
    if (status == 0 || !output.isEmpty())
        return 0;
    if (running.toolEndedBySignal())
        output = QLatin1String(kHelperStoppedText);
    return status;
}

void ProcessQVRAuthHelperResultQVR(QString &output, qint32 &code)
{
    output = ToolProcess::normalizedLineEnds(output);
    if (output.isEmpty())
        return;
    if (output.contains(QLatin1String("Fatal Error: Command Error"), Qt::CaseInsensitive)) {
        const QString status = fieldAfter(output, QStringLiteral("Error Code:")).section(QLatin1Char('\n'), 0, 0);
        code = UniversalExtension::ToInt32(UniversalExtension::LeadingNumber(status.trimmed()));
        output = QStringLiteral("Command: ") + fieldAfter(output, QStringLiteral("Command: ")).trimmed();
    } else if (output.contains(QLatin1String("Fatal Error: "), Qt::CaseInsensitive)) {
        code = -1;
        output = fieldAfter(output, QStringLiteral("Fatal Error: ")).trimmed();
    }
}

bool AppendQVRAuthHelperRollbackCmdQVR(QDomDocument &document, const QString &toolPath, const QStringList &arguments,
                                       bool required)
{
    return appendCommand(document, section(document, QStringLiteral("rollback")), required, toolPath, arguments);
}

bool AppendQVRAuthHelperCheckQVR(QDomDocument &document, const QString &recordPath,
                                 const RecordDigest::Fingerprint &fingerprint)
{
    QDomElement check = document.createElement(QStringLiteral("check"));
    section(document, QStringLiteral("checks")).appendChild(check);
    XMLExtension::SetString(check, QStringLiteral("record_path"), recordPath, true);
    appendList(document, check, QStringLiteral("attributes"), fingerprint.attributes);
    XMLExtension::SetString(check, QStringLiteral("digest"), QString::fromLatin1(fingerprint.digest), true);
    return !holdsNulCharacter(recordPath) &&
           std::none_of(fingerprint.attributes.begin(), fingerprint.attributes.end(), holdsNulCharacter);
}

bool AppendQVRAuthHelperAbsentCheckQVR(QDomDocument &document, const QString &recordPath)
{
    // A check without a digest: nothing must print at the path.
    return AppendQVRAuthHelperCheckQVR(document, recordPath, {});
}

} // namespace GlobalAuthorization

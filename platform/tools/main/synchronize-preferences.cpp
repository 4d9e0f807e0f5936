// Writes the [global] section of <root>/var/db/samba/smb.conf from the SMB
// server's settings (or, without them, the server's defaults) and includes
// the shares file of synchronize-shares. A setting that smb.conf cannot hold
// (SambaSettings) is left out with a message on standard error, and the
// tool then ends with status 1 once it has written the rest.
#include "common/core/GlobalMethods.h"
#include "platform/core/ControlCharacters.h"
#include "platform/core/PlistValue.h"
#include "platform/core/SambaSettings.h"
#include "platform/core/SystemRoot.h"
#include "platform/tools/SafeFile.h"
#include "platform/tools/SambaConfig.h"
#include "platform/tools/ToolSupport.h"

#include <QFileInfo>

namespace {

// Prefix for every message sent through ToolSupport::fail, including the notices about settings
// that were left out.
constexpr char Tool[] = "synchronize-preferences";
// Like the other paths here, it is resolved under the system root by SystemRoot::path before it is
// read.
constexpr char Settings[] = "/Library/Preferences/SystemConfiguration/com.apple.smb.server.plist";
constexpr char ServerMarker[] = "/System/Library/CoreServices/ServerVersion.plist";
// %1 becomes "Server" or "Desktop", chosen in loadSettings from whether ServerMarker exists.
constexpr char Defaults[] = "/System/Library/CoreServices/SmbFileServer.bundle/Versions/A/Resources/%1Defaults.plist";

// A plist key and the smb.conf parameter its value is written under, once held() accepts it.
struct TextSetting
{
    const char *key;
    const char *parameter;
};

constexpr TextSetting TextSettings[] = {
    {"Workgroup", "workgroup"},           {"NetBIOSName", "netbios name"},       {"ServerDescription", "server string"},
    {"MaxClients", "max smbd processes"}, {"LoggingLevel", "log level"},         {"KerberosRealm", "realm"},
    {"NetBIOSScope", "netbios scope"},    {"PasswordServer", "password server"},
};

// Whether a setting was left out: the tool then fails.
bool leftOut = false;

// Booleans, integers and reals keep their type. Every other kind is read as value.string().
QVariant variantOf(const PlistValue &value)
{
    switch (value.kind()) {
    case PlistValue::Kind::Boolean:
        return value.boolean();
    case PlistValue::Kind::Integer:
        return value.integer();
    case PlistValue::Kind::Real:
        return value.real();
    default:
        return value.string();
    }
}

// Marks the run as failed and reports the value escaped. It returns an empty string so callers can
// use the result as "nothing to write".
QString warnLeftOut(const char *key, const QString &value, const QString &why)
{
    leftOut = true;
    ToolSupport::fail(
        Tool,
        QStringLiteral("%1 left out: \"%2\": %3").arg(QLatin1String(key), ControlCharacters::escaped(value), why));
    return {};
}

// The value of the key as text when smb.conf can hold it; "" (and the
// setting left out) when not.
QString held(const char *key, const QString &value)
{
    // An empty problem from SambaSettings::Problem means smb.conf can hold the value.
    const QString problem = SambaSettings::Problem(QLatin1String(key), value);
    return problem.isEmpty() ? value : warnLeftOut(key, value, problem);
}

QString textLine(const PlistValue &settings, const TextSetting &setting)
{
    if (!settings.contains(QLatin1String(setting.key)))
        return {};
    // Numbers pass through QVariant::toString, so an integer 10 becomes "10".
    const QString value = held(setting.key, variantOf(settings.value(QLatin1String(setting.key))).toString());
    // An empty result, whether the value was rejected or was stored as an empty string, writes no
    // line.
    return value.isEmpty() ? QString() : SambaConfig::line(QLatin1String(setting.parameter), value);
}

// Expands one held setting into "parameter = value" strings. Each string is split at its first " =
// ", and the rest after it, including any later " = ", is the value.
QString choiceLines(const PlistValue &settings, const char *key)
{
    if (!settings.contains(QLatin1String(key)))
        return {};
    QString lines;
    for (const QString &line :
         SambaSettings::ChoiceLines(QLatin1String(key), held(key, settings.value(QLatin1String(key)).string())))
        lines += SambaConfig::line(line.section(QStringLiteral(" = "), 0, 0), line.section(QStringLiteral(" = "), 1));
    return lines;
}

// -1 absent, else 0 or 1.
int flag(const PlistValue &settings, const char *key)
{
    if (!settings.contains(QLatin1String(key)))
        return -1;
    return GlobalMethods::CBool(variantOf(settings.value(QLatin1String(key)))) ? 1 : 0;
}

QString yesNo(bool on)
{
    return on ? QStringLiteral("yes") : QStringLiteral("no");
}

QString flagLines(const PlistValue &settings)
{
    QString lines;
    // True maps to "Bad User" and false to "Never".
    if (flag(settings, "AllowGuestAccess") >= 0)
        lines += SambaConfig::line(QStringLiteral("map to guest"), flag(settings, "AllowGuestAccess")
                                                                       ? QStringLiteral("Bad User")
                                                                       : QStringLiteral("Never"));
    const int ntlm = flag(settings, "AllowNTLMAuth");
    const int ntlm2 = flag(settings, "AllowNTLM2Auth");
    // ntlm 1 gives "yes", otherwise ntlm2 0 gives "disabled". Anything else gives "ntlmv2-only":
    // for example ntlm 0 with ntlm2 absent, or ntlm absent with ntlm2 1.
    if (ntlm >= 0 || ntlm2 >= 0)
        lines += SambaConfig::line(QStringLiteral("ntlm auth"), ntlm == 1    ? QStringLiteral("yes")
                                                                : ntlm2 == 0 ? QStringLiteral("disabled")
                                                                             : QStringLiteral("ntlmv2-only"));
    const int signing = flag(settings, "SigningEnabled");
    const int required = flag(settings, "SigningRequired");
    // required 1 gives "mandatory", otherwise signing 0 gives "disabled", otherwise "auto". For
    // example, signing absent with required 0 gives "auto".
    if (signing >= 0 || required >= 0)
        lines += SambaConfig::line(QStringLiteral("server signing"), required == 1  ? QStringLiteral("mandatory")
                                                                     : signing == 0 ? QStringLiteral("disabled")
                                                                                    : QStringLiteral("auto"));
    if (flag(settings, "AclsEnabled") >= 0)
        lines += SambaConfig::line(QStringLiteral("nt acl support"), yesNo(flag(settings, "AclsEnabled")));
    return lines;
}

QString listLines(const PlistValue &settings)
{
    QString lines;
    QStringList wins;
    for (const PlistValue &item : settings.value(QStringLiteral("WINSServerAddressList")).items()) {
        // Each address is checked on its own; rejected ones are left out and the rest are joined
        // by spaces.
        if (const QString address = held("WINSServerAddressList", item.string()); !address.isEmpty())
            wins.append(address);
    }
    if (!wins.isEmpty())
        lines += SambaConfig::line(QStringLiteral("wins server"), wins.join(QLatin1Char(' ')));
    // Services are compared in lower case. If EnabledServices is absent, none of the three lines
    // is written.
    if (settings.contains(QStringLiteral("EnabledServices"))) {
        QStringList services;
        for (const PlistValue &item : settings.value(QStringLiteral("EnabledServices")).items())
            services.append(item.string().toLower());
        lines += SambaConfig::line(QStringLiteral("wins support"), yesNo(services.contains(QStringLiteral("wins"))));
        const bool printing = services.contains(QStringLiteral("print"));
        lines += SambaConfig::line(QStringLiteral("load printers"), yesNo(printing));
        lines += SambaConfig::line(QStringLiteral("disable spoolss"), yesNo(!printing));
    }
    if (settings.contains(QStringLiteral("DOSCodePage"))) {
        const QString codePage =
            held("DOSCodePage", variantOf(settings.value(QStringLiteral("DOSCodePage"))).toString());
        if (!codePage.isEmpty())
            lines += SambaConfig::line(QStringLiteral("dos charset"), QStringLiteral("CP") + codePage);
    }
    return lines;
}

// The shares file of synchronize-shares, when its path can stand as a value.
QString includeLine()
{
    // The shares file sits in the same folder as smb.conf.
    const QString shares = SambaConfig::folder() + QStringLiteral("/smb.shares");
    QString problem;
    if (!SambaSettings::Usable(shares, &problem))
        return warnLeftOut("include", shares, problem);
    return SambaConfig::line(QStringLiteral("include"), shares);
}

// The server's settings, else its defaults; an empty dictionary without
// either. False when a file exists but cannot be read or holds no
// dictionary; no file is opened through a symbolic link.
bool loadSettings(PlistValue *settings, QString *source, QString *error)
{
    // The marker is checked under the system root, like every path read here.
    const QString server = QFileInfo::exists(SystemRoot::path(QLatin1String(ServerMarker))) ? QStringLiteral("Server")
                                                                                            : QStringLiteral("Desktop");
    // The settings file is tried first and the defaults second; the first file that exists decides
    // the result.
    for (const QString &macPath : {QString::fromLatin1(Settings), QString::fromLatin1(Defaults).arg(server)}) {
        const QString path = SystemRoot::path(macPath);
        QByteArray bytes;
        bool missing = false;
        // A missing file moves on to the next one. Any other read error returns false with
        // SafeFile's message.
        if (!SafeFile::read(path, &bytes, error, &missing)) {
            if (missing)
                continue;
            return false;
        }
        QString problem;
        *settings = PlistValue::parse(bytes, &problem);
        // A nil parse result means the text could not be parsed; its problem becomes the error.
        if (settings->isNil())
            *error = QStringLiteral("%1: %2").arg(path, problem);
        *source = macPath;
        if (settings->kind() == PlistValue::Kind::Dictionary)
            return true;
        if (!settings->isNil())
            *error = QStringLiteral("%1 holds no dictionary").arg(path);
        return false;
    }
    *settings = PlistValue::dictionary();
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // The only argument accepted is a single "--verbose".
    const bool verbose = argc == 2 && QByteArrayView(argv[1]) == "--verbose";
    if (argc > 2 || (argc == 2 && !verbose))
        return ToolSupport::fail(Tool, QStringLiteral("usage: synchronize-preferences [--verbose]"));
    PlistValue settings;
    QString source = QStringLiteral("built-in defaults");
    QString error;
    if (!loadSettings(&settings, &source, &error))
        return ToolSupport::fail(Tool, error);
    QString text = QStringLiteral("# SMB server settings from %1, written by synchronize-preferences.\n"
                                  "# Changes made here are replaced at the next synchronisation.\n[global]\n")
                       .arg(source);
    for (const TextSetting &setting : TextSettings)
        text += textLine(settings, setting);
    // The text settings come first, then the choice, flag and list lines, and the include line
    // last.
    text += choiceLines(settings, "ServerRole") + choiceLines(settings, "MasterBrowser") + flagLines(settings) +
            listLines(settings);
    text += includeLine();
    // The file is written even when some setting was left out; verbose output shows exactly the
    // text written.
    if (!SambaConfig::write(QStringLiteral("smb.conf"), text, &error))
        return ToolSupport::fail(Tool, error);
    if (verbose)
        ToolSupport::print(text.toUtf8());
    // Status 1 reports that at least one setting was left out, even though smb.conf was written.
    return leftOut ? 1 : 0;
}

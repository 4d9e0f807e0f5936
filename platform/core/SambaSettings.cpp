/*
 * Checks a setting's value against the rule its key has in one table, and turns the two choice
 * settings into the smb.conf lines they stand for. Problem() finds the key's rule, applies the
 * Usable() checks that every line shares, and then lets fits() apply the rule's own test. For a
 * choice, that test asks whether ChoiceLines() knows the value; otherwise it checks the byte limit
 * and then the pattern. ChoiceLines() reads a second table, so a choice value is valid exactly
 * when that table has a row for its key and value.
 */
#include "platform/core/SambaSettings.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

struct Rule
{
    const char *key;
    // What the whole value must match beyond being usable; none: nothing
    // more, or, for a choice, one of its values.
    const char *pattern;
    const char *problem; // when it does not
    // When set, the value is looked up among the Choices rows of the same key, and pattern is not
    // used.
    bool choice = false;
    // At most this many bytes in UTF-8, as smb.conf counts; 0: any number.
    int maxBytes = 0;
};

// Only the brackets are refused here; the length is checked by maxBytes in UTF-8 bytes, so eight
// "é" fail, being eight characters but 16 bytes.
constexpr char NetBIOSName[] = "^[^\\[\\]]+$";
constexpr char NetBIOSNameProblem[] = "smb.conf takes at most 15 bytes (in UTF-8) and no \"[\" or \"]\"";
constexpr int NetBIOSNameBytes = 15;
// Nine digits at most, so 999999999 is the largest value accepted; a sign or blank is refused too.
constexpr char Number[] = "^[0-9]{1,9}$";
constexpr char NumberProblem[] = "smb.conf takes a whole number of at most 9 digits";
constexpr char Realm[] = "^[A-Za-z0-9.-]+$";
constexpr char RealmProblem[] = "smb.conf takes only letters, digits, \".\" and \"-\"";

// A row with neither a pattern nor a choice, like ServerDescription, takes any usable value; the
// choice rows leave the pattern null because Choices lists their values.
constexpr Rule Rules[] = {
    {"Workgroup", NetBIOSName, NetBIOSNameProblem, false, NetBIOSNameBytes},
    {"NetBIOSName", NetBIOSName, NetBIOSNameProblem, false, NetBIOSNameBytes},
    {"ServerDescription", nullptr, nullptr},
    {"MaxClients", Number, NumberProblem},
    {"LoggingLevel", Number, NumberProblem},
    {"KerberosRealm", Realm, RealmProblem},
    {"NetBIOSScope", Realm, RealmProblem},
    {"PasswordServer", "^[A-Za-z0-9.:*-]+$", "smb.conf takes only letters, digits, \".\", \":\", \"*\" and \"-\""},
    {"WINSServerAddressList", "^[^ ]+$", "smb.conf takes an address without blanks"},
    {"DOSCodePage", "^[0-9]{3,4}$", "smb.conf takes a code page number of 3 or 4 digits"},
    {"ServerRole", nullptr,
     "smb.conf takes only Standalone, DomainMember, ActiveDirectoryMember, PrimaryDomainController or "
     "BackupDomainController",
     true},
    {"MasterBrowser", nullptr, "smb.conf takes only Local, Domain or None", true},
};

struct Choice
{
    const char *key;
    const char *value;
    const char *lines; // what it becomes, one line each
};

// Several rows share a key; ChoiceLines takes the first row whose value matches in any letter
// case, and "\n" separates the parameters of one row.
constexpr Choice Choices[] = {
    {"ServerRole", "Standalone", "server role = standalone server"},
    {"ServerRole", "DomainMember", "server role = member server\nsecurity = domain"},
    {"ServerRole", "ActiveDirectoryMember", "server role = member server\nsecurity = ads"},
    {"ServerRole", "PrimaryDomainController", "server role = classic primary domain controller"},
    {"ServerRole", "BackupDomainController", "server role = classic backup domain controller"},
    {"MasterBrowser", "Local", "local master = yes\ndomain master = no"},
    {"MasterBrowser", "Domain", "local master = yes\ndomain master = yes"},
    {"MasterBrowser", "None", "local master = no\ndomain master = no"},
};

bool fits(const Rule &rule, const QString &value)
{
    if (rule.choice)
        return !SambaSettings::ChoiceLines(QLatin1String(rule.key), value).isEmpty();
    // The byte count is checked before the pattern; a 16-byte NetBIOSName fails here whatever it
    // holds.
    if (rule.maxBytes > 0 && value.toUtf8().size() > rule.maxBytes)
        return false;
    // The patterns are anchored with ^ and $, so the whole value must match, not just part of it.
    return !rule.pattern || QRegularExpression(QLatin1String(rule.pattern)).match(value).hasMatch();
}

} // namespace

namespace SambaSettings {

// The checks run in this order and only the first that fails is reported; " %" gives the "%"
// clause, not the blanks one.
bool Usable(const QString &value, QString *problem)
{
    if (value.isEmpty())
        *problem = QStringLiteral("it is empty");
    else if (std::any_of(value.begin(), value.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        *problem = QStringLiteral("it holds a control character");
    else if (value.contains(QLatin1Char('%')))
        *problem = QStringLiteral("it holds \"%\"");
    else if (value.endsWith(QLatin1Char('\\')))
        *problem = QStringLiteral("it ends with a backslash, which joins the next line to it");
    else if (value != value.trimmed())
        *problem = QStringLiteral("it begins or ends with blanks");
    else
        return true;
    return false;
}

QString Problem(const QString &key, const QString &value)
{
    const auto rule = std::find_if(std::begin(Rules), std::end(Rules),
                                   [&key](const Rule &each) { return key == QLatin1String(each.key); });
    // A key with no rule gets "" without even the Usable checks.
    if (rule == std::end(Rules))
        return {};
    QString problem;
    // Usable's problem wins over the rule's, so "15%" for MaxClients reports the "%" and not the
    // digits rule.
    if (!Usable(value, &problem))
        return problem;
    return fits(*rule, value) ? QString() : QLatin1String(rule->problem);
}

QStringList ChoiceLines(const QString &key, const QString &value)
{
    for (const Choice &choice : Choices) {
        // The key must match exactly, the value in any case: ("MasterBrowser", "domain") matches
        // the Domain row and gives "local master = yes" and "domain master = yes".
        if (key == QLatin1String(choice.key) && value.compare(QLatin1String(choice.value), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(choice.lines).split(QLatin1Char('\n'));
    }
    return {};
}

} // namespace SambaSettings

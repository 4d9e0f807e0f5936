/*
 * Holds the program's named texts as a fixed table of keys and English defaults, searched in
 * order. Text finds the row for a key and passes its English default to GlobalLocalization::Lookup
 * as the fallback for the current language. EnglishDefault and Contains read the same table
 * without translating.
 */
#include "shell/LocalizedTexts.h"

#include "common/core/DebugLog.h"
#include "shell/GlobalLocalization.h"

namespace {

// One row of the catalogue; both fields point at string literals in the table.
struct Entry
{
    // Compared as Latin-1 against the QString key, so a key matches as written only when it is
    // plain ASCII; case matters.
    const char *key;
    // Decoded as UTF-8, and it may hold "^0"-style placeholders that the caller fills with
    // LocalizeQVR: "Version ^0" with the argument "2" gives "Version 2".
    const char *english;
};

// Line breaks of the English defaults are carriage returns; a message for
// the message box separates its header from its description by an empty
// line.
constexpr Entry Catalogue[] = {
    {"CoreApplication.kLocal_CannotCheckUpdatesWhileInProgress",
     "Cannot check for updates while an update is in progress.\r\rPlease wait for the existing update check to "
     "complete and try again."},
    {"ccBugReporter.kLocal_BugReporterNeedsDetails",
     "Sorry, we cannot submit this report as you have not specified any details about this issue.\r\rOften "
     "reports are not enough just by themselves. We need a detailed explanation of what you were doing when this "
     "issue occurred. Every click and key press are important."},
    {"ccBugReporter.kLocal_BugReporterNeedsEMail",
     "Sorry, we cannot submit this report as you have not specified an e-mail address, and we need it to process "
     "this request.\r\rIf we cannot reproduce this issue from the details in the report, we may need to contact "
     "you for more information. Additionally, without specifying an e-mail address, we would not be able to "
     "contact you when this bug has been resolved."},
    {"ccBugReporter.kLocal_BugReporterNeedsUnique",
     "Please only submit the same bug report once.\r\rThank you for your interest in improving our products; "
     "however, unfortunately, additional identical bug reports cannot help us resolve the bug. If you have "
     "information you would like to add to your other bug report, please visit the applicable support ticket and "
     "append a reply."},
    {"wndAbout.kLocal_Version", "Version ^0"},
    {"wndSuggestUpgrade.kLocal_WindowTitle", "Unsupported Operating System"},
    {"wndSuggestUpgrade.kGUI_MainAlert", "This application is not supported on this version of your operating system."},
    {"wndSuggestUpgrade.kGUI_ShortHelp",
     "Please check the system requirements. Launch will continue; however, keep in mind, some features may "
     "simply not work or cause the program to become unstable."},
};

// A linear search where the first row with an equal key wins, so the later row of a duplicated key
// is never read.
const Entry *find(const QString &key)
{
    for (const Entry &entry : Catalogue) {
        if (key == QLatin1String(entry.key))
            return &entry;
    }
    return nullptr;
}

} // namespace

namespace LocalizedTexts {

QString Text(const QString &key)
{
    const Entry *entry = find(key);
    if (!entry) {
        // An unknown key is logged rather than treated as an error, and the caller gets an empty
        // text.
        DebugLog::write(QStringLiteral("No localised text is named ") + key);
        return {};
    }
    return GlobalLocalization::Lookup(key, QString::fromUtf8(entry->english));
}

QString EnglishDefault(const QString &key)
{
    const Entry *entry = find(key);
    // Unlike Text, an unknown key here gives no log line.
    return entry ? QString::fromUtf8(entry->english) : QString();
}

bool Contains(const QString &key)
{
    return find(key) != nullptr;
}

} // namespace LocalizedTexts

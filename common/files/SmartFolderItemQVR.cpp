/*
 * Keeps several ways of finding a file again and turns them into and out of an XML text. Create
 * builds a reference from XML or from a bare text, GetFile tries the stored ways in a fixed order,
 * and each lookup ends in UpdateFromFile, which caches an existing item in m_lastFile and rewrites
 * all the ways from it. The getters for name, icon, kind and existence all resolve through
 * GetFile, so each may refresh the stored ways as a side effect.
 */
#include "common/files/SmartFolderItemQVR.h"

#include "common/core/DebugLog.h"
#include "common/core/XMLExtension.h"
#include "common/files/FolderItemIcons.h"
#include "common/files/FolderItemLocators.h"
#include "common/files/SandboxQVR.h"
#include "common/prefs/CorePreferences.h"
#include "common/prefs/GlobalMethodsDebugging.h"
#include "common/prefs/PreferenceKeys.h"

#include <QDomDocument>

#include <functional>

namespace {

const QString Unknown = QStringLiteral("unknown");

// Writes to the debug log only while debugging is enabled in the preferences.
void debug(const char *line)
{
    if (GlobalMethods::DebuggingEnabledQVR())
        DebugLog::write(QString::fromLatin1(line));
}

// The XML form's elements, in their order.
struct Element
{
    const char *name;
    std::function<QString(const SmartFolderItemQVR &)> text;
};

// GetXML writes these elements in this order; each lambda reads one member.
const Element Elements[] = {
    {"rel_data", [](const SmartFolderItemQVR &r) { return QString::fromUtf8(r.LocateRelativeData); }},
    {"abs_path", [](const SmartFolderItemQVR &r) { return r.LocateAbsolutePath; }},
    {"url_path", [](const SmartFolderItemQVR &r) { return r.LocateURLPath; }},
    {"shell_path", [](const SmartFolderItemQVR &r) { return r.LocateShellPath; }},
    {"backup_file_name", [](const SmartFolderItemQVR &r) { return r.BackupFileName; }},
    {"mac_bookmark_data", [](const SmartFolderItemQVR &r) { return r.LocateMacBookmarkData; }},
};

} // namespace

SmartFolderItemQVR::Pointer SmartFolderItemQVR::Create(const QString &text)
{
    if (text.isEmpty())
        return nullptr;
    auto reference = std::make_shared<SmartFolderItemQVR>();
    const XMLData xml = XMLExtension::LoadXMLStr(text, false);
    if (xml.Exists()) {
        reference->LocateRelativeData = xml.GetURLDecodedString(QStringLiteral("rel_data"), QString(), true).toLatin1();
        reference->LocateAbsolutePath = xml.GetURLDecodedString(QStringLiteral("abs_path"), QString(), false);
        reference->LocateURLPath = xml.GetURLDecodedString(QStringLiteral("url_path"), QString(), false);
        reference->LocateShellPath = xml.GetURLDecodedString(QStringLiteral("shell_path"), QString(), false);
        reference->BackupFileName = xml.GetURLDecodedString(QStringLiteral("backup_file_name"), QString(), false);
    } else {
        // Not the XML form: try the text as every kind of locator.
        reference->LocateRelativeData = text.toUtf8();
        reference->LocateAbsolutePath = reference->LocateURLPath = reference->LocateShellPath = text;
    }
    const FolderItem item = reference->GetFile();
    // Guesses from a bare text are not kept: they are cleared, and refilled by UpdateFromFile only
    // if GetFile found an existing item.
    if (!xml.Exists()) {
        reference->LocateRelativeData.clear();
        reference->LocateAbsolutePath.clear();
        reference->LocateURLPath.clear();
        reference->LocateShellPath.clear();
    }
    reference->UpdateFromFile(item);
    return reference;
}

SmartFolderItemQVR::Pointer SmartFolderItemQVR::Create(const FolderItem &item)
{
    if (item.isNull() || !item.exists())
        return nullptr;
    auto reference = std::make_shared<SmartFolderItemQVR>();
    reference->UpdateFromFile(item);
    return reference;
}

QString SmartFolderItemQVR::GetXML()
{
    // Refreshing first makes the written ways describe where the item is now, not where it was
    // when last stored.
    UpdateFromFile(GetFile());
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("root"));
    document.appendChild(root);
    for (const Element &element : Elements)
        XMLExtension::SetString(root, QString::fromLatin1(element.name), element.text(*this), true);
    // An indent of -1 writes the document with no added whitespace.
    return document.toString(-1);
}

FolderItem SmartFolderItemQVR::GetFile()
{
    // The cached item short-circuits every lookup while it still exists.
    if (!m_lastFile.isNull() && m_lastFile.exists())
        return m_lastFile;

    FolderItem item;
    const auto missing = [&] { return item.isNull() || !item.exists(); };
    // Each way is tried only while no existing item has been found.
    if (missing() && !LocateMacBookmarkData.isEmpty()) {
        debug("Restoring file from Mac Bookmark Data");
        item = SandboxQVR::RestoreFileFromBookmarkData(LocateMacBookmarkData, FolderItem());
    }
    if (missing() && !LocateRelativeData.isEmpty()) {
        debug("Restoring file from relative data");
        // The location record is resolved, relative to the root folder, only when the
        // extensive-resolution preference is on; its result, even a null one, replaces what the
        // bookmark text gave.
        if (CorePreferences::GetPrefsBoolValue(PreferenceKeys::ResolveFileLocationsExtensively))
            item = FolderItemLocators::FromSaveInfo(LocateRelativeData, FolderItem(QStringLiteral("/")));
    }
    const struct
    {
        const QString &path;
        const char *line;
        FolderItem (*lookUp)(const QString &);
    } paths[] = {
        {LocateAbsolutePath, "Restoring file from absolute path", FolderItemLocators::FromAbsolutePath},
        {LocateURLPath, "Restoring file from URL path", FolderItemLocators::FromURLPath},
        {LocateShellPath, "Restoring file from shell path", FolderItemLocators::FromShellPath},
    };
    for (const auto &way : paths) {
        // Paths holding a NUL character are skipped.
        if (!missing() || way.path.isEmpty() || way.path.contains(QChar(0)))
            continue;
        debug(way.line);
        // A non-null result is kept even if it does not exist, so when nothing exists the last
        // path that gave a non-null item wins.
        if (const FolderItem found = way.lookUp(way.path); !found.isNull())
            item = found;
    }
    // UpdateFromFile ignores a null or missing item, so failed lookups leave the stored ways
    // unchanged.
    UpdateFromFile(item);
    return item;
}

void SmartFolderItemQVR::UpdateFromFile(const FolderItem &item)
{
    // A missing item never overwrites the stored ways, so they survive until the file can be found
    // again.
    if (item.isNull() || !item.exists())
        return;
    m_lastFile = item;
    LocateRelativeData = FolderItemLocators::SaveInfo(item, FolderItem());
    LocateAbsolutePath = FolderItemLocators::AbsolutePath(item);
    LocateShellPath = FolderItemLocators::ShellPath(item);
    LocateURLPath = FolderItemLocators::URLPath(item);
    BackupFileName = item.name();
    LocateMacBookmarkData = SandboxQVR::CreateBookmarkDataQVR(item, FolderItem());
}

QString SmartFolderItemQVR::GetFileDisplayName()
{
    const FolderItem item = GetFile();
    if (!item.isNull())
        return FolderItemLocators::DisplayName(item);
    // A found item's display name is used even when the item does not exist.
    return BackupFileName.isEmpty() ? Unknown : BackupFileName;
}

QImage SmartFolderItemQVR::GetFileIcon(qint32 size, const QImage &fallback)
{
    const FolderItem item = GetFile();
    if (item.isNull() || !item.exists())
        return fallback;
    const QImage icon = FolderItemExtension::IconQVR(item, size, false, -1);
    return icon.isNull() ? fallback : icon;
}

SmartFolderItemQVR::Pointer SmartFolderItemQVR::DuplicateMe() const
{
    return std::make_shared<SmartFolderItemQVR>(*this);
}

bool SmartFolderItemQVR::GetFileExists()
{
    const FolderItem item = GetFile();
    return !item.isNull() && item.exists();
}

QString SmartFolderItemQVR::GetFileKind()
{
    const FolderItem item = GetFile();
    return item.isNull() ? Unknown : FolderItemLocators::Kind(item);
}

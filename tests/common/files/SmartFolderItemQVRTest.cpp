/*
 * Tests SmartFolderItemQVR, a reference that keeps several locators for one file: a relative
 * record, an absolute path, a URL path, a shell path, a backup name and a bookmark text. GetFile
 * answers a held item while it exists. Otherwise it tries the locators in a fixed order and, once
 * one finds the item, rewrites all of them from it. Create builds a reference from a FolderItem,
 * from its XML form, or from a bare locator text, and the XMLDataFiles getters build references
 * from stored element texts. GetFile reads the ResolveFileLocationsExtensively and ShowDebugMenu
 * preferences, so the fixture reloads preferences around each test.
 */
#include "common/files/SmartFolderItemQVR.h"
#include "common/core/DebugLog.h"
#include "common/core/URLCoding.h"
#include "common/core/XMLExtension.h"
#include "common/files/FolderItemLocators.h"
#include "common/files/XMLDataFiles.h"
#include "common/prefs/CorePreferences.h"
#include "common/prefs/PreferenceKeys.h"
#include "tests/common/TouchFile.h"
#include "tests/support/TempSystem.h"
#include "tests/support/TestPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Preferences are reloaded in SetUp and unloaded in TearDown, so a value one test sets through
// SetPrefsValue is not meant to reach the next test.
class SmartFolderItem : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CorePreferences::Unload();
        CorePreferences::Load();
    }
    void TearDown() override
    {
        // The logging test installs an observer that appends to a list local to that test, so the
        // observer is cleared before that list is gone.
        DebugLog::setObserver(nullptr);
        CorePreferences::Unload();
    }

    // Creates an empty file of that name in the test's temporary folder and returns it.
    FolderItem touch(const QString &name) { return touchFile(dir.filePath(name)); }

    // The seven stored values describe the item.
    static void expectDescribes(const SmartFolderItemQVR &reference, const FolderItem &item)
    {
        EXPECT_EQ(reference.LocateAbsolutePath, FolderItemLocators::AbsolutePath(item));
        EXPECT_EQ(reference.LocateURLPath, FolderItemLocators::URLPath(item));
        EXPECT_EQ(reference.LocateShellPath, FolderItemLocators::ShellPath(item));
        EXPECT_EQ(reference.BackupFileName, item.name());
        // The record is checked by the item it resolves to, with no reference folder, rather than
        // by its bytes.
        EXPECT_EQ(FolderItemLocators::FromSaveInfo(reference.LocateRelativeData, FolderItem()), item);
        // Only the prefix of the bookmark text is checked (the URL path and kind 02); the base64
        // record after it is covered by the SandboxQVR tests.
        EXPECT_TRUE(reference.LocateMacBookmarkData.startsWith(FolderItemLocators::URLPath(item) +
                                                               QStringLiteral("_bookmark:02")));
    }

    static void expectEmpty(const SmartFolderItemQVR &reference)
    {
        // An empty reference: no record and every text empty.
        EXPECT_TRUE(reference.LocateRelativeData.isEmpty());
        for (const QString &value : {reference.LocateAbsolutePath, reference.LocateURLPath, reference.LocateShellPath,
                                     reference.BackupFileName, reference.LocateMacBookmarkData})
            EXPECT_EQ(value, QString());
    }

    TempSystem system;
    QTemporaryDir dir;
};

TEST_F(SmartFolderItem, NothingToReferToGivesNoReference)
{
    // An empty text, a null item and an item that does not exist all give no reference at all.
    EXPECT_EQ(SmartFolderItemQVR::Create(QString()), nullptr);
    EXPECT_EQ(SmartFolderItemQVR::Create(FolderItem()), nullptr);
    EXPECT_EQ(SmartFolderItemQVR::Create(FolderItem(dir.filePath(QStringLiteral("missing")))), nullptr);
}

TEST_F(SmartFolderItem, ATextThatIsNoXMLIsTriedAsEveryLocator)
{
    // Spaces and parentheses in the name make the URL and shell forms differ from the plain path,
    // so each form's decoding is exercised.
    const FolderItem file = touch(QStringLiteral("My Report (final).txt"));
    struct Case
    {
        const char *name;
        QString text;
    };
    const Case cases[] = {{"shell path", FolderItemLocators::ShellPath(file)},
                          {"absolute path", file.path()},
                          {"URL path", FolderItemLocators::URLPath(file)}};
    for (const Case &c : cases) {
        const SmartFolderItemQVR::Pointer reference = SmartFolderItemQVR::Create(c.text);
        ASSERT_NE(reference, nullptr) << c.name;
        expectDescribes(*reference, file);
        EXPECT_TRUE(reference->GetFileExists()) << c.name;
    }
    // A text that names nothing, or names a missing file, still gives a reference, only an empty
    // one. This differs from Create of a missing FolderItem, which gives none.
    for (const QString &nothing : {QStringLiteral("names nothing"), dir.filePath(QStringLiteral("no such file"))}) {
        const SmartFolderItemQVR::Pointer reference = SmartFolderItemQVR::Create(nothing);
        ASSERT_NE(reference, nullptr);
        expectEmpty(*reference);
        EXPECT_FALSE(reference->GetFileExists());
    }
}

TEST_F(SmartFolderItem, TheLastItemIsAnsweredWhileItExists)
{
    const FolderItem file = touch(QStringLiteral("a.txt"));
    const SmartFolderItemQVR::Pointer reference = SmartFolderItemQVR::Create(file);
    ASSERT_NE(reference, nullptr);
    // The held item still exists, so GetFile answers it without consulting or rewriting the
    // locators; the overwritten path stays as set.
    reference->LocateAbsolutePath = QStringLiteral("/elsewhere");
    EXPECT_EQ(reference->GetFile(), file);
    EXPECT_EQ(reference->LocateAbsolutePath, QStringLiteral("/elsewhere")); // nothing refreshed

    SmartFolderItemQVR empty;
    EXPECT_TRUE(empty.GetFile().isNull());
    expectEmpty(empty);
}

TEST_F(SmartFolderItem, TheLocationRecordIsUsedOnlyWhenResolvingExtensively)
{
    const FolderItem file = touch(QStringLiteral("a.txt"));
    SmartFolderItemQVR reference;
    // Only the record is set. With the preference off it is not tried, so nothing is found and no
    // locator, the backup name included, is filled in.
    reference.LocateRelativeData = FolderItemLocators::SaveInfo(file, FolderItem());
    EXPECT_TRUE(reference.GetFile().isNull());
    EXPECT_EQ(reference.BackupFileName, QString());

    // The same reference, with extensive resolving on, finds the file through the record and then
    // fills in every locator from it.
    CorePreferences::SetPrefsValue(PreferenceKeys::ResolveFileLocationsExtensively, true, false);
    EXPECT_EQ(reference.GetFile(), file);
    expectDescribes(reference, file);
}

TEST_F(SmartFolderItem, APathHoldingACharacterZeroIsSkipped)
{
    const FolderItem file = touch(QStringLiteral("a.txt"));
    SmartFolderItemQVR reference;
    // The part before the zero names an existing file, yet the whole path is not used; once the
    // zero is gone the same path is found.
    reference.LocateAbsolutePath = file.path() + QChar(0) + QStringLiteral("tail");
    EXPECT_TRUE(reference.GetFile().isNull());
    reference.LocateAbsolutePath = file.path();
    EXPECT_EQ(reference.GetFile(), file);
}

TEST_F(SmartFolderItem, AFoundItemRefreshesEveryWayOfFindingIt)
{
    const FolderItem file = touch(QStringLiteral("old name.txt"));
    const SmartFolderItemQVR::Pointer reference = SmartFolderItemQVR::Create(file);
    // The XML is taken before the rename, so it holds the old name in every locator.
    const QString storedXML = reference->GetXML();
    const FolderItem renamed(dir.filePath(QStringLiteral("new name.txt")));
    ASSERT_TRUE(QFile::rename(file.path(), renamed.path()));

    // A copy of the stored form finds the renamed file through its bookmark
    // text, then holds the new name everywhere.
    const SmartFolderItemQVR::Pointer restored = SmartFolderItemQVR::Create(storedXML);
    // Read back from XML, the reference holds no item, and the old path no longer exists, so it
    // reports no file while keeping the old backup name.
    ASSERT_NE(restored, nullptr);
    EXPECT_FALSE(restored->GetFileExists());
    EXPECT_EQ(restored->BackupFileName, QStringLiteral("old name.txt"));
    // The bookmark is not part of what is read back; hand it over as a Mac would keep it.
    restored->LocateMacBookmarkData = reference->LocateMacBookmarkData;
    // Found through the bookmark text, the renamed file then replaces the old name in all stored
    // values.
    EXPECT_EQ(restored->GetFile(), renamed);
    expectDescribes(*restored, renamed);

    // The same through a path that still names it.
    SmartFolderItemQVR byShellPath;
    // The stale absolute path is tried before the shell path and fails. The shell path then finds
    // the file, and the refresh overwrites the stale absolute path too.
    byShellPath.LocateAbsolutePath = file.path();
    byShellPath.LocateShellPath = FolderItemLocators::ShellPath(renamed);
    EXPECT_EQ(byShellPath.GetFile(), renamed);
    expectDescribes(byShellPath, renamed);
}

TEST_F(SmartFolderItem, TheXMLFormRoundTrips)
{
    // Non-ASCII letters, an ampersand and angle brackets must survive the XML form's escaping and
    // come back unchanged.
    const FolderItem file = touch(QStringLiteral("Grüße & <mehr>.txt"));
    const SmartFolderItemQVR::Pointer reference = SmartFolderItemQVR::Create(file);
    const QString xml = reference->GetXML();
    // The root element opens with rel_data, and each of the six values has its own element.
    EXPECT_TRUE(xml.startsWith(QLatin1String("<root><rel_data>"))) << xml.toStdString();
    for (const char *element :
         {"rel_data", "abs_path", "url_path", "shell_path", "backup_file_name", "mac_bookmark_data"})
        EXPECT_TRUE(xml.contains(QStringLiteral("<%1>").arg(QLatin1String(element)))) << element;

    const SmartFolderItemQVR::Pointer back = SmartFolderItemQVR::Create(xml);
    ASSERT_NE(back, nullptr);
    expectDescribes(*back, file);

    // The item gone: the five stored values come back unchanged, the bookmark empty.
    QFile::remove(file.path());
    // With the file gone, nothing resolves on reading, so the five stored texts come back as
    // written and the bookmark text stays empty.
    const SmartFolderItemQVR::Pointer stale = SmartFolderItemQVR::Create(xml);
    ASSERT_NE(stale, nullptr);
    EXPECT_EQ(stale->LocateRelativeData, reference->LocateRelativeData);
    EXPECT_EQ(stale->LocateAbsolutePath, reference->LocateAbsolutePath);
    EXPECT_EQ(stale->LocateURLPath, reference->LocateURLPath);
    EXPECT_EQ(stale->LocateShellPath, reference->LocateShellPath);
    EXPECT_EQ(stale->BackupFileName, reference->BackupFileName);
    EXPECT_EQ(stale->LocateMacBookmarkData, QString());
    // GetXML writes the bookmark element last, so the output equals the input up to that element,
    // followed by an empty one.
    EXPECT_EQ(stale->GetXML(), xml.left(xml.indexOf(QLatin1String("<mac_bookmark_data>"))) +
                                   QStringLiteral("<mac_bookmark_data></mac_bookmark_data></root>"));
}

TEST_F(SmartFolderItem, ItemQueriesFallBackWhenNothingIsFound)
{
    const FolderItem file = touch(QStringLiteral("notes.txt"));
    const SmartFolderItemQVR::Pointer reference = SmartFolderItemQVR::Create(file);
    EXPECT_EQ(reference->GetFileDisplayName(), QStringLiteral("notes.txt"));
    EXPECT_FALSE(reference->GetFileKind().isEmpty());
    // An existing file has a real kind, not the "unknown" that a lost one reports.
    EXPECT_NE(reference->GetFileKind(), QStringLiteral("unknown"));

    // DuplicateMe copies the stored values, and the copy resolves to the same file.
    const SmartFolderItemQVR::Pointer copy = reference->DuplicateMe();
    EXPECT_EQ(copy->LocateAbsolutePath, reference->LocateAbsolutePath);
    EXPECT_EQ(copy->LocateMacBookmarkData, reference->LocateMacBookmarkData);
    EXPECT_EQ(copy->GetFile(), file);

    QImage fallback(4, 4, QImage::Format_ARGB32);
    fallback.fill(Qt::red);
    QFile::remove(file.path());
    // A reference that finds nothing falls back: the display name comes from BackupFileName, the
    // kind is "unknown" and the icon is the image passed in.
    SmartFolderItemQVR lost;
    lost.BackupFileName = QStringLiteral("notes.txt");
    EXPECT_EQ(lost.GetFileDisplayName(), QStringLiteral("notes.txt"));
    EXPECT_EQ(lost.GetFileKind(), QStringLiteral("unknown"));
    EXPECT_EQ(lost.GetFileIcon(32, fallback), fallback);
    EXPECT_FALSE(lost.GetFileExists());
    lost.BackupFileName.clear();
    // With no backup name either, the display name is "unknown" as well.
    EXPECT_EQ(lost.GetFileDisplayName(), QStringLiteral("unknown"));
}

TEST_F(SmartFolderItem, TheWaysTriedAreLoggedInDebuggingMode)
{
    QStringList lines;
    DebugLog::setObserver([&](const QString &line) { lines << line; });
    SmartFolderItemQVR reference;
    // Every locator points at something missing, so GetFile tries each one in turn and finds
    // nothing.
    reference.LocateMacBookmarkData = QStringLiteral("file:///nowhere/a");
    reference.LocateRelativeData = "record";
    reference.LocateAbsolutePath = QStringLiteral("/nowhere/a");
    reference.LocateURLPath = QStringLiteral("file:///nowhere/a");
    reference.LocateShellPath = QStringLiteral("/nowhere/a");
    reference.GetFile();
    // While ShowDebugMenu is off, the attempts are not logged.
    EXPECT_TRUE(lines.isEmpty());

    CorePreferences::SetPrefsValue(PreferenceKeys::ShowDebugMenu, true, false);
    reference.GetFile();
    // Each line is written as a locator is tried, so the list gives GetFile's order: bookmark,
    // relative data, absolute path, URL path, shell path.
    EXPECT_EQ(lines, QStringList({QStringLiteral("Restoring file from Mac Bookmark Data"),
                                  QStringLiteral("Restoring file from relative data"),
                                  QStringLiteral("Restoring file from absolute path"),
                                  QStringLiteral("Restoring file from URL path"),
                                  QStringLiteral("Restoring file from shell path")}));
}

TEST_F(SmartFolderItem, XMLDataGettersMakeReferencesOfStoredTexts)
{
    const FolderItem file = touch(QStringLiteral("a b.txt"));
    // Element texts are stored URL-encoded, so the XML form is encoded before it is placed in the
    // document.
    const QString stored = URLCoding::encode(SmartFolderItemQVR::Create(file)->GetXML());
    const XMLData view = XMLExtension::LoadXMLStr(
        QStringLiteral("<prefs empty=\"\"><file>%1</file><path>%2</path><gone>%3</gone></prefs>")
            .arg(stored, URLCoding::encode(file.path()), URLCoding::encode(dir.filePath(QStringLiteral("gone")))),
        false);
    ASSERT_TRUE(view.Exists());

    // GetSmartFile decodes the element text and makes a reference of it, here from the XML form.
    const SmartFolderItemQVR::Pointer reference = XMLDataFiles::GetSmartFile(view, QStringLiteral("file"), nullptr);
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->GetFile(), file);
    EXPECT_EQ(XMLDataFiles::GetFile(view, QStringLiteral("file"), FolderItem()), file);
    // A plain path in an element works as well as the XML form.
    EXPECT_EQ(XMLDataFiles::GetFile(view, QStringLiteral("path"), FolderItem()), file);
    // A plain path that names nothing leaves a reference without locators.
    EXPECT_TRUE(XMLDataFiles::GetFile(view, QStringLiteral("gone"), file).isNull());

    // Nothing found: the very default; a found empty text: no reference.
    const auto fallback = std::make_shared<SmartFolderItemQVR>();
    // A missing element returns the very default pointer passed in, not a copy of it.
    EXPECT_EQ(XMLDataFiles::GetSmartFile(view, QStringLiteral("missing"), fallback), fallback);
    EXPECT_EQ(XMLDataFiles::GetFile(view, QStringLiteral("missing"), file), file);
    // An element or attribute that exists but is empty gives no reference and a null item, not the
    // default.
    EXPECT_EQ(XMLDataFiles::GetSmartFile(view, QStringLiteral("@empty"), fallback), nullptr);
    EXPECT_TRUE(XMLDataFiles::GetFile(view, QStringLiteral("@empty"), file).isNull());
}

} // namespace

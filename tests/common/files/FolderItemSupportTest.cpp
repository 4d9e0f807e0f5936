/*
 * Exercises the FolderItemSupport lookups: where support files and frameworks are found relative
 * to the application bundle, walking path components below an item, reading a bundle's information
 * dictionary, and the path and name helpers. The fixture builds a bundle folder inside a temporary
 * holder folder and points Bundle::setRoot at it for each test. TearDown puts back the previous
 * root, so every lookup runs against files the test placed itself. place() creates a file, with
 * its parent folders, under the holder and returns its path for comparison with what the lookups
 * answer.
 */
#include "common/files/FolderItemSupport.h"

#include "platform/core/Bundle.h"
#include "tests/common/TestFiles.h"
#include "tests/support/Recorders.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace FolderItemExtension;

namespace {

// A bundle folder "Ferrolin" inside a holder folder, with Internals beside it.
class SupportFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The root is set through a static call and is shared by the whole process, so the old
        // value is kept for TearDown to restore.
        m_staged = Bundle::root();
        QDir().mkpath(bundle() + QStringLiteral("/Resources"));
        QDir().mkpath(bundle() + QStringLiteral("/Frameworks"));
        Bundle::setRoot(bundle());
    }
    void TearDown() override { Bundle::setRoot(m_staged); }

    QString holder() const { return m_dir.path(); }
    QString bundle() const { return holder() + QStringLiteral("/Ferrolin"); }
    // Each file's content is its own relative path, so every placed file is a distinct, non-empty
    // file.
    QString place(const QString &relative) const
    {
        const QString path = holder() + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).path());
        TestFiles::write(path, relative.toUtf8());
        return path;
    }

    QTemporaryDir m_dir;
    QString m_staged;
};

// The helper tool's path components. This tool is expected to be found only inside the bundle.
const QStringList Helper{QStringLiteral("Tools"), QStringLiteral("fl_task"), QStringLiteral("fl_task")};
const QStringList Notes{QStringLiteral("HTML"), QStringLiteral("releasenotes.html")};

TEST_F(SupportFilesTest, TheBundleComesFirst)
{
    // Three copies are placed; the copy inside the bundle must win over the two beside it.
    const QString inside = place(QStringLiteral("Ferrolin/Resources/Tools/fl_task/fl_task"));
    place(QStringLiteral("Internals/Resources/Tools/fl_task/fl_task"));
    place(QStringLiteral("Tools/fl_task/fl_task"));
    EXPECT_EQ(GetLocalSupportFileQVR(false, Helper).path(), inside);
}

TEST_F(SupportFilesTest, TheHelperToolIsNeverTakenFromBesideTheBundle)
{
    place(QStringLiteral("Internals/Resources/Tools/fl_task/fl_task"));
    place(QStringLiteral("Tools/fl_task/fl_task"));
    const FolderItem found = GetLocalSupportFileQVR(false, Helper);
    // Either no item or an item for a file that does not exist is accepted. A copy beside the
    // bundle must never be answered for this tool.
    EXPECT_TRUE(found.isNull() || !found.exists()) << found.path().toStdString();
}

TEST_F(SupportFilesTest, OtherFilesAreLookedForBesideTheBundleInOrder)
{
    // With no copy anywhere the lookup gives no item.
    EXPECT_TRUE(GetLocalSupportFileQVR(false, Notes).isNull());
    // Copies are added from the lowest rank upward. Each new copy takes over, which shows the
    // search order: bundle Resources first, then Internals/Resources, then the holder folder.
    const QString holderCopy = place(QStringLiteral("HTML/releasenotes.html"));
    EXPECT_EQ(GetLocalSupportFileQVR(false, Notes).path(), holderCopy);
    const QString internalsCopy = place(QStringLiteral("Internals/Resources/HTML/releasenotes.html"));
    EXPECT_EQ(GetLocalSupportFileQVR(false, Notes).path(), internalsCopy);
    const QString bundleCopy = place(QStringLiteral("Ferrolin/Resources/HTML/releasenotes.html"));
    EXPECT_EQ(GetLocalSupportFileQVR(false, Notes).path(), bundleCopy);

    // For a file found nowhere an item is still given. It must not exist, and it must not lie in
    // the per-user folder used by the next test.
    const FolderItem missing = GetLocalSupportFileQVR(false, {QStringLiteral("HTML"), QStringLiteral("none.html")});
    EXPECT_FALSE(missing.exists());
    EXPECT_FALSE(missing.path().contains(QStringLiteral("com.vorleksw.Ferrolin")));
}

TEST_F(SupportFilesTest, PerUserFilesLieInTheApplicationSupportFolder)
{
    // Per-user files resolve inside GenericDataLocation under the application's identifier folder.
    // That folder is created first, but the file itself need not exist.
    const QString support = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QDir().mkpath(support + QStringLiteral("/com.vorleksw.Ferrolin"));
    EXPECT_EQ(GetLocalSupportFileQVR(true, {QStringLiteral("cache.plist")}).path(),
              support + QStringLiteral("/com.vorleksw.Ferrolin/cache.plist"));
}

TEST_F(SupportFilesTest, FrameworksFollowTheSameOrder)
{
    // No framework exists yet, so any item returned must point at a missing file.
    EXPECT_FALSE(GetFramework(QStringLiteral("Sparkle.framework")).exists());
    const QString beside = place(QStringLiteral("Internals/Frameworks/Sparkle.framework"));
    // Internals/Frameworks beside the bundle is used until the bundle's own Frameworks has a copy.
    EXPECT_EQ(GetFramework(QStringLiteral("Sparkle.framework")).path(), beside);
    const QString inside = place(QStringLiteral("Ferrolin/Frameworks/Sparkle.framework"));
    EXPECT_EQ(GetFramework(QStringLiteral("Sparkle.framework")).path(), inside);
}

TEST_F(SupportFilesTest, WalkingComponents)
{
    const FolderItem start(holder());
    // A null start gives null, whatever the components.
    EXPECT_TRUE(GetSubFolderItem(FolderItem(), {QStringLiteral("a")}).isNull());
    // An empty component list returns the start unchanged.
    EXPECT_EQ(GetSubFolderItem(start, {}), start);
    // Only the last component may be missing, which gives a pending item inside an existing
    // folder. A missing folder earlier in the walk gives null.
    const FolderItem pending = GetSubFolderItem(start, {QStringLiteral("Ferrolin"), QStringLiteral("new.txt")});
    EXPECT_EQ(pending.path(), bundle() + QStringLiteral("/new.txt"));
    EXPECT_FALSE(pending.exists());
    EXPECT_TRUE(GetSubFolderItem(start, {QStringLiteral("missing"), QStringLiteral("new.txt")}).isNull());
    // ".." and a component that contains '/' are both refused, so a walk cannot leave the start
    // folder or skip levels.
    EXPECT_TRUE(GetSubFolderItem(start, {QStringLiteral("..")}).isNull());
    EXPECT_TRUE(GetSubFolderItem(start, {QStringLiteral("a/b")}).isNull());

    // Below a file there is nothing, whether the file is the start or on
    // the way.
    const QString file = place(QStringLiteral("notes.txt"));
    EXPECT_TRUE(GetSubFolderItem(start, {QStringLiteral("notes.txt"), QStringLiteral("x")}).isNull());
    EXPECT_TRUE(GetSubFolderItem(FolderItem(file), {QStringLiteral("x")}).isNull());
    // A file is still a valid final component.
    EXPECT_EQ(GetSubFolderItem(start, {QStringLiteral("notes.txt")}).path(), file);
}

TEST_F(SupportFilesTest, BundlesReadTheirInformationDictionary)
{
    PlistValue info = PlistValue::dictionary();
    info.insert(QStringLiteral("NSUIElement"), PlistValue::fromBoolean(true));
    // Info.plist goes under Contents as XML, and BundleQVR reads its values from there.
    TestFiles::write(place(QStringLiteral("Other.app/Contents/Info.plist")), info.toXml());
    const std::optional<BundleInfo> other = BundleQVR(FolderItem(holder() + QStringLiteral("/Other.app")));
    ASSERT_TRUE(other.has_value());
    EXPECT_TRUE(other->valueForInfoDictionaryKey(QStringLiteral("NSUIElement")).boolean());
    // A key that is not in the dictionary reads as nil, not as an error.
    EXPECT_TRUE(other->valueForInfoDictionaryKey(QStringLiteral("Missing")).isNil());
    // A missing bundle folder or a null item gives no bundle information at all.
    EXPECT_FALSE(BundleQVR(FolderItem(holder() + QStringLiteral("/none.app"))).has_value());
    EXPECT_FALSE(BundleQVR(FolderItem()).has_value());
}

TEST(FolderItemPaths, UnixPathsAndHomeAbbreviation)
{
    Recorders recorders;
    const QString home = QDir::homePath();
    const FolderItem below(home + QStringLiteral("/Documents/x.log"));
    EXPECT_EQ(UnixPathQVR(below), home + QStringLiteral("/Documents/x.log"));
    // The second argument abbreviates the home prefix to '~'.
    EXPECT_EQ(UnixPathQVR(below, true), QStringLiteral("~/Documents/x.log"));
    // A path outside home is left unchanged even when abbreviation is asked for.
    EXPECT_EQ(UnixPathQVR(FolderItem(QStringLiteral("/tmp/x")), true), QStringLiteral("/tmp/x"));
    EXPECT_EQ(UnixPathQVR(FolderItem()), QString());
    // Only the null item is logged, with an empty path after the message text.
    EXPECT_EQ(recorders.log, QStringList{QStringLiteral("Failed to get UNIX path for file: ")});

    EXPECT_EQ(PathToAbsoluteQVR(QStringLiteral("/tmp/x")), QStringLiteral("/tmp/x"));
    EXPECT_EQ(PathToAbsoluteQVR(QStringLiteral("~")), home);
    EXPECT_EQ(PathToAbsoluteQVR(QStringLiteral("~/Library")), home + QStringLiteral("/Library"));
    // "~bob/x" is not read as another user's home. The tilde is replaced by the home path with no
    // separator added, which gives home + "bob/x".
    EXPECT_EQ(PathToAbsoluteQVR(QStringLiteral("~bob/x")), home + QStringLiteral("bob/x"));
    EXPECT_EQ(PathToFolderItemQVR(QStringLiteral("~/Library")).path(), home + QStringLiteral("/Library"));
}

TEST(FolderItemPaths, FileNameExtensions)
{
    // Only the last extension is removed, and a leading dot does not start an extension.
    // ".profile" stays whole, ".profile.bak" loses only ".bak", and "name." loses just its
    // trailing dot.
    const std::pair<const char *, const char *> withoutExtension[] = {
        {"report", "report"}, {".profile", ".profile"},          {"a.b.c", "a.b"},
        {"name.", "name"},    {"archive.tar.gz", "archive.tar"}, {".profile.bak", ".profile"},
    };
    for (const auto &[name, expected] : withoutExtension)
        EXPECT_EQ(FileNameWithoutExtension(QLatin1String(name)), QLatin1String(expected)) << name;

    const QString longName(300, QLatin1Char('n'));
    const QString renamed = FileNameWithNewExtension(longName, QStringLiteral(".plist"));
    // 249 characters plus ".plist" makes 255, so the stem is cut to make room for the new
    // extension.
    EXPECT_EQ(renamed, QString(249, QLatin1Char('n')) + QStringLiteral(".plist"));
    EXPECT_EQ(FileNameWithNewExtension(QStringLiteral("QVRTemp-abc"), QStringLiteral(".plist")),
              QStringLiteral("QVRTemp-abc.plist"));
    // An extension of 256 characters is already over the limit, and the expected result is the
    // extension alone, with no part of the name.
    EXPECT_EQ(FileNameWithNewExtension(QStringLiteral("a.txt"), QString(256, QLatin1Char('e'))),
              QString(256, QLatin1Char('e')));
}

} // namespace

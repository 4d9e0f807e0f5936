/*
 * Tests how share, group and user records pick their icons, and how loaded records are found by
 * name. Shares fall back to stock bundle pictures when their folder is empty or missing. Groups,
 * and users without a picture, give stock pictures for 16 or 48 points and throw std::out_of_range
 * for other sizes. A user's photo or picture file is scaled down to fit, keeping its aspect, with
 * a second picture of double size. Picture files are read under the TempSystem root and read again
 * when they change.
 */
#include "common/engine/CoreEngineNameLookup.h"
#include "common/pictures/BundlePictures.h"
#include "records/GroupQVR.h"
#include "records/SharePointQVR.h"
#include "records/UserQVR.h"
#include "tests/records/CannedOutput.h"
#include "tests/support/TempSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A solid image of the given size; only its dimensions matter to the checks.
QImage filled(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return image;
}

} // namespace

TEST(RecordIcons, ShareWithoutFolderShowsTheStockIcons)
{
    // Both an empty path and a folder that does not exist take the stock share icons.
    for (const QString &path : {QString(), QStringLiteral("/no/such/folder")}) {
        SharePointQVR share;
        share.DirectoryPath = path;
        const PictureQVR small = share.Icon16();
        EXPECT_EQ(small.Pic, BundlePictures::picture(QStringLiteral("picGenericShareIconSmall")));
        EXPECT_EQ(small.Pic2x, BundlePictures::picture(QStringLiteral("picGenericShareIconSmall2x")));
        EXPECT_FALSE(small.Pic.isNull());
        EXPECT_EQ(share.Icon48(), BundlePictures::picture(QStringLiteral("picGenericShareIcon")));
    }
    QTemporaryDir folder;
    SharePointQVR share;
    share.DirectoryPath = folder.path();
    // A real folder gives non-null icons; which picture it gives is not checked.
    EXPECT_FALSE(share.Icon16().Pic.isNull());
    EXPECT_FALSE(share.Icon48().isNull());
}

TEST(RecordIcons, GroupIconsAreStockOf16Or48Points)
{
    const GroupQVR group;
    EXPECT_EQ(group.GetIcon(16).Pic, BundlePictures::picture(QStringLiteral("picIconGroup")));
    EXPECT_EQ(group.GetIcon(48).Pic2x, BundlePictures::picture(QStringLiteral("picIconGroup482x")));
    // Groups only have 16 and 48 point icons; any other size throws.
    EXPECT_THROW(group.GetIcon(32), std::out_of_range);
}

TEST(RecordIcons, UserPhotoIsFittedAndKeptWhenSmall)
{
    UserQVR user;
    user.JPEGPhoto = filled(10, 10);
    // A 10x10 photo is smaller than 16 points and keeps its size, even for the double-size
    // picture.
    EXPECT_EQ(user.GetIcon(16).Pic.size(), QSize(10, 10));
    EXPECT_EQ(user.GetIcon(16).Pic2x.size(), QSize(10, 10));

    user.JPEGPhoto = filled(256, 128);
    // 256x128 fitted to 16 points scales by 16/256, giving 16x8, and the double-size picture is
    // 32x16.
    EXPECT_EQ(user.GetIcon(16).Pic.size(), QSize(16, 8));
    EXPECT_EQ(user.GetIcon(16).Pic2x.size(), QSize(32, 16));
    EXPECT_EQ(user.GetIcon(32).Pic.size(), QSize(32, 16)) << "any size works with a picture";
    EXPECT_EQ(user.GetIcon(32).Pic2x.size(), QSize(64, 32));
}

TEST(RecordIcons, UserPictureFileOrStockIcon)
{
    // TempSystem provides a temporary system root, and PicturePath is resolved inside it through
    // system.path.
    TempSystem system;
    UserQVR user;
    user.PicturePath = QStringLiteral("/Library/User Pictures/Missing.png");
    // The picture file does not exist, so the stock user icons are used.
    EXPECT_EQ(user.GetIcon(16).Pic, BundlePictures::picture(QStringLiteral("picIconUser")));
    EXPECT_EQ(user.GetIcon(48).Pic, BundlePictures::picture(QStringLiteral("picIconUser48")));
    EXPECT_THROW(user.GetIcon(32), std::out_of_range);

    ASSERT_TRUE(QDir().mkpath(system.path(QStringLiteral("/Library/User Pictures"))));
    ASSERT_TRUE(filled(64, 64).save(system.path(QStringLiteral("/Library/User Pictures/Rose.png"))));
    user.PicturePath = QStringLiteral("/Library/User Pictures/Rose.png");
    // The 64x64 file is scaled down to 48x48.
    EXPECT_EQ(user.GetIcon(48).Pic.size(), QSize(48, 48));
}

// Pictures are read once per path, a missing one included, yet a file that
// appears, changes or goes is seen at the next call, and each system root
// reads its own.
TEST(RecordIcons, UserPictureFilesAreKeptUntilTheyChange)
{
    // The path as the record stores it; each root resolves it to its own file.
    const QString mac = QStringLiteral("/Library/User Pictures/Kept.png");
    const PictureQVR stock = BundlePictures::pair(QStringLiteral("picIconUser"));
    UserQVR user;
    user.PicturePath = mac;
    const TempSystem system;
    const QString file = system.path(mac);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    // The second call gives the stock picture from the remembered miss.
    for (int call = 0; call < 2; ++call)
        EXPECT_EQ(user.GetIcon(16).Pic, stock.Pic) << "missing, call " << call;

    ASSERT_TRUE(filled(64, 64).save(file));
    EXPECT_EQ(user.GetIcon(16).Pic.size(), QSize(16, 16)) << "a file that appeared";
    EXPECT_EQ(user.GetIcon(16).Pic2x.size(), QSize(32, 32));
    EXPECT_EQ(user.GetIcon(48).Pic.size(), QSize(48, 48)) << "another size of the same file";
    // Rewriting the file with another size must replace the kept picture: 64x32 fitted to 16 gives
    // 16x8.
    ASSERT_TRUE(filled(64, 32).save(file));
    EXPECT_EQ(user.GetIcon(16).Pic.size(), QSize(16, 8)) << "a changed file";

    {
        // A second TempSystem switches the root while it lives, and that root has no picture file.
        const TempSystem other;
        EXPECT_EQ(user.GetIcon(16).Pic, stock.Pic) << "another root, without the file";
    }
    EXPECT_EQ(user.GetIcon(16).Pic.size(), QSize(16, 8)) << "the first root again";
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_EQ(user.GetIcon(16).Pic, stock.Pic) << "a file gone";
}

TEST(RecordIcons, LoadedRecordsServeTheNameLookup)
{
    using CannedOutput::record;
    // Canned dscl output for one group named staff and one user whose RealName is also Staff.
    QList<GroupQVR> groups;
    ASSERT_TRUE(GroupQVR::LoadGroupArrayQVR(
        groups, 0,
        CannedOutput::text({record({{"dsAttrTypeStandard:RecordName", {"staff"}},
                                    {"dsAttrTypeStandard:GeneratedUID", {"ABCDEFAB-CDEF-ABCD-EFAB-CDEF00000014"}}})})));
    QList<UserQVR> users;
    ASSERT_TRUE(UserQVR::LoadUserArrayQVR(
        users, 0,
        CannedOutput::text({record({{"dsAttrTypeStandard:RecordName", {"ann"}},
                                    {"dsAttrTypeStandard:RealName", {"Staff"}},
                                    {"dsAttrTypeStandard:GeneratedUID", {"11111111-2222-3333-4444-555555555555"}}})})));
    const auto groupPointers = DirectoryRecordPointers(groups);
    const auto userPointers = DirectoryRecordPointers(users);
    // STAFF finds the group although the user's RealName is Staff too; the name matches without
    // regard to case.
    EXPECT_EQ(CoreEngine::FindUserOrGroupQVR(QStringLiteral("STAFF"), groupPointers, userPointers), &groups.first());
    // A GeneratedUID finds the user that holds it.
    EXPECT_EQ(CoreEngine::FindUserOrGroupQVR(QStringLiteral("11111111-2222-3333-4444-555555555555"), groupPointers,
                                             userPointers),
              &users.first());
    EXPECT_EQ(CoreEngine::FindUserOrGroupQVR(QStringLiteral("nobody"), groupPointers, userPointers), nullptr);
}
